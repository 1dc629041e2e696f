#include "app/core/ToolJob.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "app/core/BatchDriver.h"
#include "app/core/ChildProcess.h"
#include "app/core/OutputName.h"
#include "app/core/OverwriteQuestion.h"
#include "image/AtomicFile.h"
#include "image/Errors.h"

namespace {

// The items of the djpeg box, in order.
constexpr const char* kScaleRatios[] = {"1/2", "1/4", "1/8"};

// The IJG tools end with 2 when they only had warnings (for instance a
// truncated input, whose missing part comes out grey); the output is there.
constexpr int kExitWarning = 2;

// Runs one tool; a failure becomes a ToolFailure with the tool's own words.
void RunTool(const std::vector<std::string>& args, const std::string& workDir) {
  const ChildResult result = RunChild(args, workDir);
  if (result.Exited && (result.ExitCode == 0 || result.ExitCode == kExitWarning)) return;

  std::string reason;
  std::size_t start = 0;
  while (start < result.ErrorOutput.size()) {
    std::size_t end = result.ErrorOutput.find('\n', start);
    if (end == std::string::npos) end = result.ErrorOutput.size();
    std::string line = result.ErrorOutput.substr(start, end - start);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (!line.empty()) reason += (reason.empty() ? "" : "; ") + line;
    start = end + 1;
  }
  if (reason.empty())
    reason = result.Exited ? "ended with exit code " + std::to_string(result.ExitCode)
                           : "ended by signal " + std::to_string(result.Signal);
  throw ToolFailure(FileNamePart(args[0]) + ": " + reason);
}

}  // namespace

void ConvertWithTools(WorkingState& state, JobHost& host, const std::string& fileName) {
  const FileChoices choices = host.CurrentChoices();
  const std::string addition = SettleAddition(state, host, choices.Addition);

  // Every file would fail the same way: this ends the batch.
  if (state.DjpegPath.empty() || state.CjpegPath.empty())
    throw std::runtime_error("djpeg and cjpeg were not found, neither beside the program nor on PATH");

  int stepsLeft = 3;
  auto step = [&] {
    host.StepProgress();
    --stepsLeft;
  };
  try {
    if (choices.Scale < 0 || choices.Scale > 2) throw ToolFailure("No scale ratio is chosen");

    // Absolute paths throughout: a name that starts with "-" stays a file
    // name for the tools, whatever their working directory.
    std::error_code ec;
    const std::string input = std::filesystem::absolute(fileName, ec).string();
    if (ec) throw ToolFailure("Cannot find the directory of " + fileName + ": " + ec.message());
    const std::string inputDir = DirectoryPart(input);
    const std::string inputName = FileNamePart(input);
    const std::string output = inputDir + addition + inputName;

    std::vector<std::string> djpeg{state.DjpegPath};
    if (choices.FastDct) djpeg.insert(djpeg.end(), {"-dct", "int"});
    if (choices.DontUpsample) djpeg.push_back("-nosmooth");
    if (choices.OnePass) djpeg.push_back("-onepass");

    // A scratch file of our own for the decoded picture, deleted at the end
    // (never the user's "tmp.pnm").
    TAtomicFileReplacement pnm(inputDir + "tmp.pnm");
    djpeg.insert(djpeg.end(), {"-scale", kScaleRatios[choices.Scale], "-outfile", pnm.TempPath(), input});

    step();
    RunTool(djpeg, inputDir);
    step();

    // cjpeg writes to a name of its own; only a complete output replaces
    // an existing file, which may be the input itself.
    TAtomicFileReplacement jpeg(output);
    RunTool({state.CjpegPath, "-dct", "fast", "-quality", std::to_string(choices.Quality), "-outfile",
             jpeg.TempPath(), pnm.TempPath()},
            inputDir);
    jpeg.Commit();
    step();
  } catch (const ToolFailure&) {
    while (stepsLeft > 0) step();
    throw;
  } catch (const EFCreateError& error) {
    // No scratch file or output could be made in that folder: this file
    // fails, the batch goes on.
    while (stepsLeft > 0) step();
    throw ToolFailure(error.what());
  }
}
