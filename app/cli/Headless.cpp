// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cli/Headless.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string_view>

#include "app/batch/BatchDriver.h"
#include "app/batch/FolderPhotos.h"
#include "app/batch/OutputPlace.h"
#include "app/batch/ResultCounts.h"
#include "app/batch/WorkerCount.h"
#include "app/cli/HeadlessHost.h"
#include "app/cli/HeadlessOptions.h"
#include "app/cli/NameList.h"
#include "app/cli/StopSignals.h"
#include "app/jobs/DefaultJobs.h"
#include "app/jobs/ResampleJob.h"
#include "app/program/ExecutableLocation.h"
#include "app/program/Version.h"
#include "app/settings/Settings.h"
#include "files/PrintableText.h"
#include "messages/Messages.h"

namespace {

// One line on stderr after the program's name; names and values from the
// command line or the files hold any byte, so control characters are
// written out (PrintableText).
void Say(std::ostream& err, const std::string& message) {
  err << "skalora-resize: " << PrintableText(message) << '\n';
}

// A folder of outputs as the last line shows it: absolute, without a "/" at
// its end.
std::string ShownFolder(const std::string& folder) {
  std::string shown = std::filesystem::absolute(folder.empty() ? "." : folder).lexically_normal().string();
  if (shown.size() > 1 && shown.back() == '/') shown.pop_back();
  return shown;
}

int RunRequest(const std::vector<std::string>& arguments, const HeadlessEnvironment& environment,
               std::ostream& out, std::ostream& err) {
  std::vector<std::string> settingsNotes;
  Choices defaults = ReadSettings(environment.SettingsPath, settingsNotes);
  // Whether outputs may replace their inputs is this command line's
  // decision (--overwrite), never a confirmation stored by the window.
  defaults.Overwrite = false;
  const std::vector<Preset> presets = AllPresets(ReadUserPresets(environment.SettingsPath, settingsNotes));
  HeadlessRequest request;
  try {
    request = ParseHeadlessArguments(arguments, defaults, presets);
  } catch (const EHeadlessUsage& error) {
    Say(err, error.what());
    err << Message(MessageId::TryHelp) << '\n';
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
  if (request.ListPresets) {
    out << PresetList(presets);
    return 0;
  }
  const bool quiet = request.Verbosity == Verbosity::Quiet;
  // Said on a terminal, or anywhere with --verbose: the page the settings
  // file chose, the last line of counts.
  const bool talk = !quiet && (environment.ProgressOnTerminal || request.Verbosity == Verbosity::Verbose);
  // Each settings value not used as it stands, before anything is done.
  if (!quiet)
    for (const std::string& note : settingsNotes) Say(err, note);
  if (!request.FilesFrom.empty()) {
    try {
      AppendNameList(request.FilesFrom, request.NullSeparated, environment.StandardInput, request.Files);
    } catch (const EHeadlessUsage& error) {
      Say(err, error.what());
      return 2;
    }
  }
  // From --prefix, --suffix or the settings file: refused before any file
  // is touched. The output folder is made, with its parents, when missing.
  std::string refusal = AdditionRefusal(request.Choices.Addition);
  if (refusal.empty()) refusal = MakeOutputFolder(request.Choices.OutputFolder);
  if (!refusal.empty()) {
    Say(err, refusal);
    return 2;
  }

  const auto setup = std::make_shared<JobSetup>();
  setup->DjpegPath = environment.DjpegPath;
  setup->CjpegPath = environment.CjpegPath;

  // As in the window, the Fixed Ratio page exists only when both tools do.
  Choices& choices = request.Choices;
  if (choices.ActivePage != Page::Resample && (setup->DjpegPath.empty() || setup->CjpegPath.empty())) {
    if (request.WasGiven(&Choices::ActivePage)) {
      Say(err, Message(MessageId::FixedNeedsTools));
      return 2;
    }
    choices.ActivePage = Page::Resample;
  }
  // The other page than the default, chosen by no option of this command
  // line but left behind by the window, is said (on a terminal, or with
  // --verbose): the run does not resize as size options would have it.
  if (talk && !request.WasGiven(&Choices::ActivePage) && choices.ActivePage == Page::FixedRatio)
    Say(err, Message(MessageId::PageFromSettings, PageName(Page::FixedRatio), environment.SettingsPath,
                     ChosenItem(&Choices::ActivePage, Page::Resample)->Word));

  // Only a hand-edited settings file leaves a choice empty; say which option
  // fills it rather than failing every file.
  if (choices.ActivePage == Page::Resample) {
    PrepareResampleBatch(*setup, choices.Filter);
    if (!ResampleRefusal(*setup, choices).empty()) {
      const bool noFilter = choices.Filter == ResizeFilter::None;
      const ChoiceRow& missing = noFilter ? ChoiceRowOf(&Choices::Filter) : ChoiceRowOf(&Choices::ResizeTo);
      Say(err, Message(noFilter ? MessageId::SettingsChooseNoFilter : MessageId::SettingsChooseNoSide,
                       OptionSynopsis(missing)));
      return 2;
    }
  }

  const TStopSignals stopSignals;
  THeadlessHost host(choices, environment.ProgressOnTerminal && !quiet, err, &stopSignals);
  host.SetFailuresOnly(quiet);
  host.SetVerbose(request.Verbosity == Verbosity::Verbose);
  const FolderWalk walk = request.Recurse ? FolderWalk::WithSubfolders : FolderWalk::OwnPhotosOnly;
  BatchDriver driver(host, DefaultBatchJobs(setup));
  const BatchOutcome outcome = driver.Run(request.Files, ErrorPolicy::ContinueAfterError,
                                          request.Jobs > 0 ? request.Jobs : DefaultWorkerCount(), walk);
  for (const FileFailure& failure : outcome.Failures)
    if (failure.FileName.empty()) Say(err, failure.Message);
  if (const std::string holding = HoldingFolder(outcome); talk)
    Say(err, ResultText(outcome, holding.empty() ? "" : ShownFolder(holding)));
  if (outcome.Interrupted) {
    const int signal = stopSignals.Received();
    // The files the batch was to resize: neither skipped names nor earlier outputs.
    const std::vector<TBatchName> names = PhotosOfNames(request.Files, request.Recurse, choices.OutputFolder);
    const auto jpegFiles = std::count_if(names.begin(), names.end(), [&](const TBatchName& name) {
      return name.SkipReason.empty() && name.Failure.empty() && SkipReason(name.Name, choices).empty();
    });
    const auto failed = std::count_if(outcome.Failures.begin(), outcome.Failures.end(),
                                      [](const FileFailure& failure) { return !failure.FileName.empty(); });
    Say(err, Message(MessageId::StoppedBySignal, StopSignalName(signal), outcome.Processed + failed, jpegFiles));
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
    Say(err, error.what());
    return 1;
  }
}

bool IsHeadlessCommandLine(int argc, char** argv) {
  if (argc < 2) return false;
  const std::string_view first = argv[1];
  return first == kNoWindowOption || first == "--help" || first == "-h" || first == "--version" ||
         first == "--list-presets";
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
