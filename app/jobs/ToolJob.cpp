#include "app/jobs/ToolJob.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "app/batch/FileSteps.h"
#include "app/choices/ChoiceTable.h"
#include "app/jobs/ChildProcess.h"
#include "app/jobs/DamagedData.h"
#include "app/jobs/OutputName.h"
#include "app/jobs/OverwriteQuestion.h"
#include "image/AtomicFile.h"
#include "image/Errors.h"
#include "image/FileNames.h"

namespace {

// The IJG tools end with 2 when they only had warnings (for instance a
// truncated input, whose missing part comes out grey); the output is there.
constexpr int kExitWarning = 2;

// A pipe whose ends close with it.
struct Pipe {
  int read = -1, write = -1;
  Pipe() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error(std::string("Cannot make a pipe: ") + std::strerror(errno));
    read = fds[0];
    write = fds[1];
  }
  ~Pipe() { Close(); }
  void Close() {
    if (read >= 0) close(read);
    if (write >= 0) close(write);
    read = write = -1;
  }
};

// What a tool wrote to standard error, its lines joined with "; ".
std::string Words(const ChildResult& result) {
  std::string words;
  std::size_t start = 0;
  while (start < result.ErrorOutput.size()) {
    std::size_t end = result.ErrorOutput.find('\n', start);
    if (end == std::string::npos) end = result.ErrorOutput.size();
    std::string line = result.ErrorOutput.substr(start, end - start);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (!line.empty()) words += (words.empty() ? "" : "; ") + line;
    start = end + 1;
  }
  return words;
}

bool Succeeded(const ChildResult& result) {
  return result.Exited && (result.ExitCode == 0 || result.ExitCode == kExitWarning);
}

// "djpeg: <its words>", or how it ended when it said nothing.
std::string FailureOf(const std::string& tool, const ChildResult& result) {
  std::string reason = Words(result);
  if (reason.empty())
    reason = result.Exited ? "ended with exit code " + std::to_string(result.ExitCode)
                           : "ended by signal " + std::to_string(result.Signal);
  return FileNamePart(tool) + ": " + reason;
}

// The failure to report for the pair, or empty. When cjpeg fails, djpeg
// loses its reader and ends by SIGPIPE: that is cjpeg's failure, not djpeg's.
std::string PipelineFailure(const std::string& djpegPath, const ChildResult& djpeg, const std::string& cjpegPath,
                            const ChildResult& cjpeg) {
  const bool djpegLostItsReader = !djpeg.Exited && djpeg.Signal == SIGPIPE;
  if (!Succeeded(djpeg) && !djpegLostItsReader) return FailureOf(djpegPath, djpeg);
  if (!Succeeded(cjpeg)) return FailureOf(cjpegPath, cjpeg);
  if (!Succeeded(djpeg)) return FailureOf(djpegPath, djpeg);
  return {};
}

}  // namespace

void ConvertWithTools(WorkingState& state, JobHost& host, const std::string& fileName) {
  const Choices choices = host.CurrentChoices();
  const std::string addition = SettleAddition(state, host, choices.Addition);

  // Every file would fail the same way: this ends the batch.
  if (state.DjpegPath.empty() || state.CjpegPath.empty())
    throw std::runtime_error("djpeg and cjpeg were not found, neither beside the program nor on PATH");

  TFileSteps steps(host);
  try {
    // djpeg takes the ratio as the window shows it: "1/2", "1/4", "1/8".
    const ChoiceItem* ratio = ChosenItem(&Choices::Scale, choices.Scale);
    if (ratio == nullptr) throw ToolFailure("No scale ratio is chosen");

    // Absolute paths throughout: a name that starts with "-" stays a file
    // name for the tools, whatever their working directory.
    std::error_code ec;
    const std::string input = std::filesystem::absolute(fileName, ec).string();
    if (ec) throw ToolFailure("Cannot find the directory of " + fileName + ": " + ec.message());
    const std::string inputDir = DirectoryPart(input);
    const std::string output = OutputNameKeepingExtension(input, addition);

    // The program's own look at the file before any tool runs: only a
    // regular JPEG file within the pixel limit goes on.
    try {
      state.JpegImage.MaxPixels = choices.MaxPixels;
      state.JpegImage.ReadJpegFile(input);
    } catch (const std::bad_alloc&) {
      throw ToolFailure("not enough memory to read the file");
    } catch (const std::exception& error) {
      throw ToolFailure(error.what());
    }
    if (state.BatchOutputs != nullptr) {
      try {
        state.BatchOutputs->Claim(fileName, output);
      } catch (const std::exception& error) {
        throw ToolFailure(error.what());
      }
    }

    std::vector<std::string> djpegArgs{state.DjpegPath};
    if (choices.FastDct) djpegArgs.insert(djpegArgs.end(), {"-dct", "int"});
    if (choices.DontUpsample) djpegArgs.push_back("-nosmooth");
    if (choices.OnePass) djpegArgs.push_back("-onepass");
    // The same bounds as the program's own decoder; djpeg counts in KiB.
    djpegArgs.insert(djpegArgs.end(), {"-scale", ratio->Text, "-maxmemory",
                                       std::to_string(JpegMemoryCeiling(choices.MaxPixels) / 1024), "-maxscans",
                                       std::to_string(kMaxScans), input});
    const std::vector<std::string> cjpegArgs{state.CjpegPath, "-dct", "fast", "-quality",
                                             std::to_string(choices.Quality)};

    steps.Step();
    // Only a complete output replaces an existing file, which may be the
    // input itself: djpeg has read it all before cjpeg's output gets a name.
    TAtomicFileReplacement jpeg(output);
    Pipe pipe;
    TChildProcess djpeg(djpegArgs, inputDir, -1, pipe.write);
    TChildProcess cjpeg(cjpegArgs, inputDir, pipe.read, jpeg.Descriptor());
    pipe.Close();
    if (!WaitForChildren({&djpeg, &cjpeg}, host.StopDescriptor())) throw EStopped();
    steps.Step();

    if (const std::string failure = PipelineFailure(state.DjpegPath, djpeg.Result(), state.CjpegPath, cjpeg.Result());
        !failure.empty())
      throw ToolFailure(failure);
    std::vector<std::string> warnings;
    for (const auto& [tool, result] : {std::pair{state.DjpegPath, &djpeg.Result()}, {state.CjpegPath, &cjpeg.Result()}}) {
      if (result->ExitCode != kExitWarning) continue;
      const std::string words = Words(*result);
      warnings.push_back(words.empty() ? FileNamePart(tool) + " reported damaged data" : words);
    }
    if (!warnings.empty() && choices.Strict) throw ToolFailure(DamagedDataFailure(warnings.front()));
    ThrowIfStopRequested(host);

    jpeg.Commit();
    steps.Step();
    for (const std::string& warning : warnings) host.ReportWarning(fileName, warning);
  } catch (const EFCreateError& error) {
    // No output could be made in that folder: this file fails, the batch
    // goes on.
    throw ToolFailure(error.what());
  }
}
