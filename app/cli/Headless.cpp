#include "app/cli/Headless.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <exception>
#include <functional>
#include <iostream>
#include <optional>
#include <string_view>

#include "app/batch/BatchDriver.h"
#include "app/program/ExecutableLocation.h"
#include "app/cli/HeadlessHost.h"
#include "app/jobs/OutputName.h"
#include "app/jobs/DefaultJobs.h"
#include "app/jobs/ResampleJob.h"
#include "app/settings/Settings.h"
#include "app/cli/StopSignals.h"
#include "app/program/Version.h"

namespace {

// Index of `value` in `names`, or nothing.
template <std::size_t N>
std::optional<int> IndexOf(const char* const (&names)[N], const std::string& value) {
  for (std::size_t i = 0; i < N; ++i)
    if (value == names[i]) return static_cast<int>(i);
  return std::nullopt;
}

constexpr const char* kMethods[] = {"resample", "fixed"};        // page 0, page 1
constexpr const char* kSides[] = {"longest", "height", "width"};  // ResizeGroup
constexpr const char* kFilters[] = {"sharp", "normal", "fast"};   // FilterBox
constexpr const char* kScales[] = {"1/2", "1/4", "1/8"};          // djpegBox

template <std::size_t N>
std::string Alternatives(const char* const (&names)[N]) {
  std::string text;
  for (std::size_t i = 0; i < N; ++i) text += (i == 0 ? "" : "|") + std::string(names[i]);
  return text;
}

template <std::size_t N>
int Choice(const std::string& option, const std::string& value, const char* const (&names)[N]) {
  if (const auto index = IndexOf(names, value)) return *index;
  throw EHeadlessUsage(option + ": unknown value \"" + value + "\" (use " + Alternatives(names) +
                       ")");
}

// The most pixels a JPEG file can describe (65500 × 65500): a pixel limit
// of this size refuses nothing.
constexpr std::uint64_t kLargestJpegPixels = std::uint64_t{65500} * 65500;

template <typename Integer>
Integer Number(const std::string& option, const std::string& value, Integer low, Integer high) {
  Integer number = 0;
  const char* end = value.data() + value.size();
  const auto [stop, error] = std::from_chars(value.data(), end, number);
  if (value.empty() || error != std::errc() || stop != end)
    throw EHeadlessUsage(option + ": \"" + value + "\" is not a number");
  if (number < low || number > high)
    throw EHeadlessUsage(option + ": " + value + " is out of range (" + std::to_string(low) +
                         " to " + std::to_string(high) + ")");
  return number;
}

// The settings file's values as the window's controls would hold them.
FileChoices StoredChoices(const StoredSettings& stored) {
  FileChoices choices;
  choices.ActivePage = stored.ActivePage;
  choices.Addition = stored.AddToFilename;
  choices.ResizeTo = stored.ResizeTo;
  choices.Size = stored.Size;
  choices.Quality = stored.JpegQuality;
  choices.Scale = stored.Scale;
  choices.FastDct = stored.FastDct;
  choices.DontUpsample = stored.DontUpsample;
  choices.OnePass = stored.OnePass;
  choices.MaxPixels = stored.MaxPixels;
  return choices;
}

// A job that also reports its file's failure on stderr at once, before the
// driver notes it and goes on with the next file.
using FileJob = std::function<void(WorkingState&, JobHost&, const std::string&)>;
FileJob ReportingFailures(FileJob job, HeadlessHost& host) {
  return [job = std::move(job), &host](WorkingState& state, JobHost& jobHost,
                                       const std::string& fileName) {
    try {
      job(state, jobHost, fileName);
    } catch (const EStopped&) {
      throw;  // not a failure of the file
    } catch (const std::exception& error) {
      host.ShowError(fileName + ": " + error.what());
      throw;
    }
  };
}

int RunRequest(const std::vector<std::string>& arguments, const HeadlessEnvironment& environment,
               std::ostream& out, std::ostream& err);

}  // namespace

HeadlessRequest ParseHeadlessArguments(const std::vector<std::string>& arguments,
                                       const FileChoices& defaults, int defaultFilter) {
  HeadlessRequest request;
  request.Choices = defaults;
  request.FilterChoice = defaultFilter;

  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      request.Files.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }

    // "--name value" or "--name=value".
    std::string name = argument;
    std::optional<std::string> inlineValue;
    if (const std::size_t equals = argument.find('='); equals != std::string::npos) {
      name = argument.substr(0, equals);
      inlineValue = argument.substr(equals + 1);
    }
    const auto value = [&]() -> std::string {
      if (inlineValue) return *inlineValue;
      if (i + 1 >= arguments.size()) throw EHeadlessUsage(name + ": a value is missing");
      return arguments[++i];
    };
    const auto flag = [&]() {
      if (inlineValue) throw EHeadlessUsage(name + " takes no value");
      return true;
    };

    FileChoices& choices = request.Choices;
    if (name == "--method") {
      choices.ActivePage = Choice(name, value(), kMethods);
      request.MethodGiven = true;
    } else if (name == "--resize-to") {
      choices.ResizeTo = Choice(name, value(), kSides);
    } else if (name == "--size") {
      choices.Size = Number(name, value(), 10, 10000);
    } else if (name == "--filter") {
      request.FilterChoice = Choice(name, value(), kFilters);
    } else if (name == "--scale") {
      choices.Scale = Choice(name, value(), kScales);
    } else if (name == "--fast-dct") {
      choices.FastDct = flag();
    } else if (name == "--dont-upsample") {
      choices.DontUpsample = flag();
    } else if (name == "--one-pass") {
      choices.OnePass = flag();
    } else if (name == "--quality") {
      choices.Quality = Number(name, value(), 0, 100);
    } else if (name == "--prefix") {
      choices.Addition = value();
    } else if (name == "--strict") {
      choices.Strict = flag();
    } else if (name == "--max-pixels") {
      choices.MaxPixels = Number<std::uint64_t>(name, value(), 1, kLargestJpegPixels);
    } else if (name == "--overwrite") {
      request.Overwrite = flag();
    } else if (name == "--help" || name == "-h") {
      request.Help = flag();
    } else if (name == "--version") {
      request.Version = flag();
    } else {
      throw EHeadlessUsage("unknown option \"" + argument + "\"");
    }
  }
  if (!request.Help && !request.Version && request.Files.empty()) throw EHeadlessUsage("no files given");
  return request;
}

std::string HeadlessUsage() {
  return R"(Usage: skalora-resize --no-window [options] FILE...
  or:  skalora-resize [FILE...]
  or:  skalora-resize --help | --version

Resizes JPEG photos and writes each result beside its input, named with an
addition in front ("# photo.jpg" for "photo.jpg"). Without --no-window the
window opens and resizes the FILEs given. Only names ending in ".jpg" (any
letter case) are resized; other names are skipped.

Every choice starts from the window's settings file (Skalora.ini); these
options override it for this run, and the settings file is never written:

  --method resample|fixed    "Resample" page, or "Fixed Ratio" (djpeg and
                             cjpeg beside the program or on PATH)
  --resize-to longest|height|width
                             the side that gets --size pixels
  --size N                   pixels, 10 to 10000
  --filter sharp|normal|fast
                             "sharp - slow" (Lanczos3), "normal - slow"
                             (Mitchell), "very sharp - fast" (nearest pixel)
  --scale 1/2|1/4|1/8        Fixed Ratio: scale ratio
  --fast-dct                 Fixed Ratio: use fast integer DCT
  --dont-upsample            Fixed Ratio: don't use high-quality upsampling
  --one-pass                 Fixed Ratio: use 1-pass quantization
  --quality N                JPEG quality, 0 to 100
  --prefix TEXT              the addition put in front of every output
                             name; may be empty ("")
  --overwrite                with an empty --prefix, let the outputs replace
                             their inputs; without it "_" is put in front
  --strict                   a damaged file fails and is not written (without
                             it, it is written and reported as a warning)
  --max-pixels N             refuse pictures of more than N pixels, 1 to
                             4290250000 (default 268435456, or the settings
                             file's [Limits] MaxPixels)
  --help                     show this text
  --version                  show the program's version
  --                         every later argument is a FILE

Progress is shown on stderr when that is a terminal. A file that fails gets
one line "FILE: reason" on stderr, and the run goes on with the next file.
A damaged file that could still be read is written, with one line
"FILE: warning: what the JPEG library said". Each name that is skipped
(not a .jpg file) gets a line of its own with that reason.

SIGINT (Ctrl-C), SIGTERM and SIGHUP stop the run: the files in hand are
abandoned, no half-written or temporary file stays, and one line says how
many files were done.

Exit status: 0 when every JPEG file was written (warnings included), 1 when a
file failed, 2 on a usage error (the message names the option or value) or a
name addition holding a "/", 128 + the signal's number when stopped by one.
)";
}

namespace {

int RunRequest(const std::vector<std::string>& arguments, const HeadlessEnvironment& environment,
               std::ostream& out, std::ostream& err) {
  const StoredSettings stored = ReadSettings(environment.SettingsPath);
  HeadlessRequest request;
  try {
    request = ParseHeadlessArguments(arguments, StoredChoices(stored), stored.Filter);
  } catch (const EHeadlessUsage& error) {
    err << "skalora-resize: " << error.what()
        << "\nTry \"skalora-resize --no-window --help\" for more information.\n";
    return 2;
  }
  if (request.Help) {
    out << HeadlessUsage();
    return 0;
  }
  if (request.Version) {
    out << VersionLine() << '\n';
    return 0;
  }
  // From --prefix or the settings file: refused before any file is touched.
  if (const std::string refusal = AdditionRefusal(request.Choices.Addition); !refusal.empty()) {
    err << "skalora-resize: " << refusal << '\n';
    return 2;
  }

  WorkingState state;
  state.DjpegPath = environment.DjpegPath;
  state.CjpegPath = environment.CjpegPath;
  // Whether outputs may replace their inputs is this command line's
  // decision (--overwrite), not a confirmation stored by the window.
  state.OverwriteConfirmed = false;

  // As in the window, the Fixed Ratio page exists only when both tools do.
  FileChoices& choices = request.Choices;
  if (choices.ActivePage != kResamplePage && (state.DjpegPath.empty() || state.CjpegPath.empty())) {
    if (request.MethodGiven) {
      err << "skalora-resize: --method fixed needs djpeg and cjpeg beside the program or on PATH\n";
      return 2;
    }
    choices.ActivePage = kResamplePage;
  }

  // Only a hand-edited settings file leaves a choice empty; say which option
  // fills it rather than failing every file.
  if (choices.ActivePage == kResamplePage) {
    PrepareResampleBatch(state, request.FilterChoice);
    if (!ResampleRefusal(state, choices).empty()) {
      err << "skalora-resize: the settings file chooses no "
          << (request.FilterChoice < 0 ? "filter; give --filter sharp|normal|fast"
                                       : "side to resize; give --resize-to longest|height|width")
          << '\n';
      return 2;
    }
  }

  const TStopSignals stopSignals;
  HeadlessHost host(choices, request.FilterChoice, request.Overwrite,
                    environment.ProgressOnTerminal, err, &stopSignals);
  int jpegFiles = 0;
  for (const std::string& name : request.Files) {
    if (HasJpgExtension(name))
      ++jpegFiles;
    else
      host.ShowError(name + ": skipped (not a .jpg file)");
  }

  BatchJobs jobs = DefaultBatchJobs();
  jobs.ResampleFile = ReportingFailures(std::move(jobs.ResampleFile), host);
  jobs.ConvertWithTools = ReportingFailures(std::move(jobs.ConvertWithTools), host);
  BatchDriver driver(state, host, std::move(jobs));
  const BatchOutcome outcome = driver.Run(request.Files, ErrorPolicy::ContinueAfterError);
  for (const FileFailure& failure : outcome.Failures)
    if (failure.FileName.empty()) err << "skalora-resize: " << failure.Message << '\n';
  if (outcome.Interrupted) {
    const int signal = stopSignals.Received();
    const auto failed = std::count_if(outcome.Failures.begin(), outcome.Failures.end(),
                                      [](const FileFailure& failure) { return !failure.FileName.empty(); });
    err << "skalora-resize: stopped by " << StopSignalName(signal) << " after " << outcome.Processed + failed
        << " of " << jpegFiles << " files\n";
    return 128 + signal;
  }
  return outcome.Failures.empty() ? 0 : 1;
}

}  // namespace

int RunHeadless(const std::vector<std::string>& arguments, const HeadlessEnvironment& environment,
                std::ostream& out, std::ostream& err) {
  try {
    return RunRequest(arguments, environment, out, err);
  } catch (const std::exception& error) {
    err << "skalora-resize: " << error.what() << '\n';
    return 1;
  }
}

bool IsHeadlessCommandLine(int argc, char** argv) {
  if (argc < 2) return false;
  const std::string_view first = argv[1];
  return first == kNoWindowOption || first == "--help" || first == "-h" || first == "--version";
}

int RunHeadless(int argc, char** argv) {
  // The arguments after "--no-window"; --help and --version stand first
  // without it.
  const int skipped = argc > 1 && std::string_view(argv[1]) == kNoWindowOption ? 2 : 1;
  const std::vector<std::string> arguments(argv + std::min(argc, skipped), argv + argc);
  const std::string executableDir = ExecutableDirectory();
  const char* searchPath = std::getenv("PATH");
  const ToolPaths tools = FindTools(executableDir, searchPath != nullptr ? searchPath : "");

  HeadlessEnvironment environment;
  environment.SettingsPath = SettingsFilePath(executableDir);
  environment.DjpegPath = tools.DjpegPath;
  environment.CjpegPath = tools.CjpegPath;
  environment.ProgressOnTerminal = isatty(STDERR_FILENO) == 1;
  return RunHeadless(arguments, environment, std::cout, std::cerr);
}
