#include "app/core/ToolJob.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "app/core/AtomicWrite.h"
#include "app/core/BatchDriver.h"
#include "app/core/ChildProcess.h"

namespace {

// The items of the djpeg box, in order.
constexpr const char* kScaleRatios[] = {"1/2", "1/4", "1/8"};

// The IJG tools end with 2 when they only had warnings (for instance a
// truncated input, whose missing part comes out grey); the output is there.
constexpr int kExitWarning = 2;

// A temporary file this job created; removed again unless kept.
class OwnTempFile {
 public:
  // Creates a fresh, empty file named like ".skalora-XXXXXX<suffix>" in dir.
  OwnTempFile(const std::string& dir, const std::string& suffix) {
    std::string name = dir + ".skalora-XXXXXX" + suffix;
    const int fd = mkstemps(name.data(), static_cast<int>(suffix.size()));
    if (fd < 0)
      throw ToolFailure("Cannot create a temporary file in " + (dir.empty() ? std::string(".") : dir) + ": " +
                        std::strerror(errno));
    // The tools open the file by its name; the output takes the permission
    // bits a newly created file would have.
    fchmod(fd, NewFileMode());
    close(fd);
    path_ = name;
  }
  ~OwnTempFile() {
    if (!path_.empty()) unlink(path_.c_str());
  }
  OwnTempFile(const OwnTempFile&) = delete;
  OwnTempFile& operator=(const OwnTempFile&) = delete;

  const std::string& Path() const { return path_; }
  // Renames the file over `target`; afterwards it is no longer ours.
  void CommitAs(const std::string& target) {
    if (rename(path_.c_str(), target.c_str()) != 0)
      throw ToolFailure("Cannot write " + target + ": " + std::strerror(errno));
    path_.clear();
  }

 private:
  std::string path_;
};

std::string BaseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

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
  throw ToolFailure(BaseName(args[0]) + ": " + reason);
}

}  // namespace

void ConvertWithTools(WorkingState& state, JobHost& host, const std::string& fileName) {
  const FileChoices choices = host.CurrentChoices();
  std::string addition = choices.Addition;
  if (addition.empty() && !state.OverwriteConfirmed) {
    if (host.AskOverwrite()) {
      state.OverwriteConfirmed = true;
    } else {
      addition = "_";
      host.SetAddition(addition);
    }
  }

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
    const std::string inputDir = input.substr(0, input.rfind('/') + 1);
    const std::string inputName = input.substr(inputDir.size());
    const std::string output = inputDir + addition + inputName;
    const std::string outputDir = output.substr(0, output.rfind('/') + 1);

    std::vector<std::string> djpeg{state.DjpegPath};
    if (choices.FastDct) djpeg.insert(djpeg.end(), {"-dct", "int"});
    if (choices.DontUpsample) djpeg.push_back("-nosmooth");
    if (choices.OnePass) djpeg.push_back("-onepass");

    OwnTempFile pnm(inputDir, ".pnm");
    djpeg.insert(djpeg.end(), {"-scale", kScaleRatios[choices.Scale], "-outfile", pnm.Path(), input});

    step();
    RunTool(djpeg, inputDir);
    step();

    // cjpeg writes to a name of its own; only a complete output replaces
    // an existing file, which may be the input itself.
    OwnTempFile jpeg(outputDir, ".jpg");
    RunTool({state.CjpegPath, "-dct", "fast", "-quality", std::to_string(choices.Quality), "-outfile",
             jpeg.Path(), pnm.Path()},
            inputDir);
    jpeg.CommitAs(output);
    step();
  } catch (const ToolFailure&) {
    while (stepsLeft > 0) step();
    throw;
  }
}
