// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "app/batch/BatchDriver.h"
#include "app/jobs/DefaultJobs.h"
#include "app/program/ExecutableLocation.h"
#include "app/jobs/ToolJob.h"
#include "CameraJpeg.h"
#include "Differences.h"
#include "SampleJpegs.h"
#include "HostileJpeg.h"
#include "CoreTestSupport.h"

namespace {

std::string AsText(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

const std::string kSample = testsupport::SampleJpegText(testsupport::SampleKind::Baseline);  // 227 x 149
const std::string kRealDjpeg = "/usr/bin/djpeg";
const std::string kRealCjpeg = "/usr/bin/cjpeg";

// Width and height from a JPEG file's frame header; {0, 0} for anything else.
std::pair<int, int> JpegSize(const std::string& path) {
  // Walks the header segments from just after the two-byte start marker until it meets a frame
  // header. The picture data is not decoded, so a matching size does not prove that the rest of
  // the file is intact.
  const std::string d = ReadAll(path);
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(d[i]); };
  if (d.size() < 4 || byte(0) != 0xFF || byte(1) != 0xD8) return {0, 0};
  std::size_t i = 2;
  // The bound keeps byte(i + 8), the last one a frame header is read for, inside the string.
  while (i + 9 < d.size() && byte(i) == 0xFF) {
    const unsigned marker = byte(i + 1);
    const std::size_t length = byte(i + 2) << 8 | byte(i + 3);
    // C4, C8 and CC lie within the frame header range but mark other segments, so their bytes must
    // not be taken for a size. In a real frame header the height stands before the width, hence
    // the crossed offsets in the result.
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
      return {byte(i + 7) << 8 | byte(i + 8), byte(i + 5) << 8 | byte(i + 6)};
    // The stored length counts its own two bytes but not the two marker bytes: a segment at 2 with
    // length 16 puts the next marker at 20.
    i += 2 + length;
  }
  return {0, 0};
}

std::vector<std::string> Lines(const std::string& path) {
  std::vector<std::string> lines;
  std::istringstream in(ReadAll(path));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Wrappers around the real tools that log their working directory and
// arguments (one a line), and what djpeg's standard input is, before
// running the tool.
class ToolJobTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const std::string tool : {"djpeg", "cjpeg"})
      WriteScript(tools.Path(tool), "pwd > '" + tools.Path(tool) + ".log'\nprintf '%s\\n' \"$@\" >> '" +
                                        tools.Path(tool) + ".log'\n" +
                                        (tool == "djpeg" ? "readlink /proc/$$/fd/0 > '" + tools.Path("djpeg.stdin") + "'\n" : "") +
                                        "exec /usr/bin/" + tool + " \"$@\"\n");
    state.DjpegPath = tools.Path("djpeg");
    state.CjpegPath = tools.Path("cjpeg");
    host.Choices.ActivePage = Page::FixedRatio;
  }

  std::string CopySample(const std::string& name, const std::string& content = kSample) {
    WriteAll(pics.Path(name), content);
    return pics.Path(name);
  }
  std::vector<std::string> DjpegLog() { return Lines(tools.Path("djpeg.log")); }
  // The wrapper stores the target of the /proc link for descriptor 0, which for a redirected file
  // is its absolute path. This shows which file djpeg was given although no argument names it.
  std::string DjpegInput() { return Lines(tools.Path("djpeg.stdin")).at(0); }
  std::vector<std::string> CjpegLog() { return Lines(tools.Path("cjpeg.log")); }

  // The tool job on its own, with the order a batch would make of `name`
  // under the host's choices and the host's stop requests; the steps it
  // took are kept. Convert expects the file to be written.
  TFileResult Run(const std::string& name) {
    TFileWork work(host, nullptr, nullptr, nullptr);
    TFileResult result = ConvertWithTools(state, FileOrderOf(name, host.Choices, overwriteConfirmed), work);
    steps = work.Steps();
    return result;
  }
  void Convert(const std::string& name) {
    const TFileResult result = Run(name);
    EXPECT_EQ(result.End, JobEnd::Written) << name << ": " << result.Failure;
    warnings = result.Warnings;
  }
  // The files as a batch runs them with this job: the overwrite question;
  // its answer kept in `overwriteConfirmed`.
  BatchOutcome RunThroughBatch(const std::vector<std::string>& names) {
    const auto job = [this](const TFileOrder& order, TFileWork& work) { return ConvertWithTools(state, order, work); };
    return BatchDriver(host, JobsRunning(job), &overwriteConfirmed).Run(names, ErrorPolicy::StopAtError);
  }

  TempDir tools, pics;
  WorkingState state;
  FakeHost host;
  bool overwriteConfirmed = false;
  int steps = 0;                      // of the last file
  std::vector<std::string> warnings;  // of the last file written
};

TEST_F(ToolJobTest, ScalesByEachRatioWithExactlyTheseArguments) {
  const struct {
    ScaleRatio scale;
    const char* ratio;
    int width, height;
  } cases[] = {{ScaleRatio::Half, "1/2", 114, 75},
               {ScaleRatio::Quarter, "1/4", 57, 38},
               {ScaleRatio::Eighth, "1/8", 29, 19}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ratio);
    const std::string input = CopySample("a.jpg");
    host.Choices.Scale = c.scale;
    Convert(input);

    EXPECT_EQ(JpegSize(pics.Path("# a.jpg")), std::make_pair(c.width, c.height));
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(pics.Entries(), (std::vector<std::string>{"# a.jpg", "a.jpg"})) << "no scratch file";

    // djpeg reads the input from its standard input and writes to its
    // standard output, cjpeg reads its standard input and writes to its
    // own: no file names at all.
    const auto djpeg = DjpegLog();
    ASSERT_EQ(djpeg.size(), 7u);
    EXPECT_EQ(djpeg[0] + "/", pics.Path()) << "working directory";
    EXPECT_EQ(std::vector<std::string>(djpeg.begin() + 1, djpeg.end()),
              (std::vector<std::string>{"-scale", c.ratio, "-maxmemory", "2162688", "-maxscans", "500"}));
    EXPECT_EQ(DjpegInput(), input);
    const auto cjpeg = CjpegLog();
    EXPECT_EQ(cjpeg, (std::vector<std::string>{djpeg[0], "-dct", "fast", "-quality", "60", "-optimize"}));
    std::filesystem::remove(pics.Path("# a.jpg"));
  }
}

// The output choices as cjpeg spells them, after the quality; "as the
// input" makes a progressive input's output progressive, as on the
// Resample page; "auto" subsampling keeps colour at every pixel from
// quality 90 on.
TEST_F(ToolJobTest, OutputChoicesGoToCjpeg) {
  const struct {
    bool optimize;
    Progression progressive;
    bool progressiveInput;
    ChromaSubsampling subsampling;
    int quality;
    std::vector<std::string> options;
  } cases[] = {
      {false, Progression::AsInput, false, ChromaSubsampling::Half, 60, {}},
      {true, Progression::AsInput, false, ChromaSubsampling::Half, 60, {"-optimize"}},
      {false, Progression::AsInput, true, ChromaSubsampling::Half, 60, {"-progressive"}},
      {false, Progression::Never, true, ChromaSubsampling::Half, 60, {}},
      {false, Progression::Always, false, ChromaSubsampling::Half, 60, {"-progressive"}},
      {true, Progression::Always, false, ChromaSubsampling::Full, 60, {"-optimize", "-progressive", "-sample", "1x1"}},
      {false, Progression::Never, false, ChromaSubsampling::Half, 95, {}},
      {false, Progression::Never, false, ChromaSubsampling::Auto, 89, {}},
      {false, Progression::Never, false, ChromaSubsampling::Auto, 90, {"-sample", "1x1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.options) + " at quality " + std::to_string(c.quality));
    const std::string input =
        c.progressiveInput ? CopySample("a.jpg", testsupport::SampleJpegText(testsupport::SampleKind::Progressive))
                           : CopySample("a.jpg");
    host.Choices.Optimize = c.optimize;
    host.Choices.Progressive = c.progressive;
    host.Choices.Subsampling = c.subsampling;
    host.Choices.Quality = c.quality;
    Convert(input);
    const auto cjpeg = CjpegLog();
    ASSERT_GE(cjpeg.size(), 5u);
    EXPECT_EQ(cjpeg[4], std::to_string(c.quality));
    EXPECT_EQ(std::vector<std::string>(cjpeg.begin() + 5, cjpeg.end()), c.options);
  }
}

TEST_F(ToolJobTest, OptionBoxesGoBeforeTheScaleInFixedOrder) {
  const struct {
    bool fastDct, dontUpsample, onePass;
    std::vector<std::string> options;
  } cases[] = {{true, false, false, {"-dct", "int"}},
               {false, true, false, {"-nosmooth"}},
               {false, false, true, {"-onepass"}},
               {true, true, true, {"-dct", "int", "-nosmooth", "-onepass"}}};
  for (const auto& c : cases) {
    const std::string input = CopySample("a.jpg");
    host.Choices.FastDct = c.fastDct;
    host.Choices.DontUpsample = c.dontUpsample;
    host.Choices.OnePass = c.onePass;
    Convert(input);
    const auto djpeg = DjpegLog();
    std::vector<std::string> expected = c.options;
    expected.push_back("-scale");
    EXPECT_EQ(std::vector<std::string>(djpeg.begin() + 1, djpeg.begin() + 1 + expected.size()), expected);
    EXPECT_EQ(JpegSize(pics.Path("# a.jpg")), std::make_pair(57, 38));
  }
}

// cjpeg gets the quality the JPEG object gets (0 as 1, which cjpeg reads
// alike: the same bytes).
TEST_F(ToolJobTest, QualityGoesToCjpegAndThePixelLimitToDjpeg) {
  const std::string input = CopySample("a.jpg");
  const struct {
    int choice;
    const char* quality;
  } cases[] = {{0, "1"}, {1, "1"}, {100, "100"}};
  std::vector<std::string> outputs;
  for (const auto& c : cases) {
    host.Choices.Quality = c.choice;
    Convert(input);
    EXPECT_EQ(CjpegLog()[4], c.quality) << c.choice;
    outputs.push_back(ReadAll(pics.Path("# a.jpg")));
  }
  EXPECT_EQ(outputs[0], outputs[1]);
  EXPECT_LT(outputs[1].size(), outputs[2].size());

  // The JPEG object's ceiling, in KiB: 8 bytes a pixel and 64 MiB.
  host.Choices.MaxPixels = 1 << 20;
  Convert(input);
  EXPECT_EQ(DjpegLog()[4], "73728");
}

TEST_F(ToolJobTest, OutputKeepsTheExtensionsLetterCase) {
  Convert(CopySample("B.JPG"));
  EXPECT_EQ(pics.Entries(), (std::vector<std::string>{"# B.JPG", "B.JPG"}));
}

TEST_F(ToolJobTest, EmptyAdditionWithYesReplacesTheInputOnlyWhenComplete) {
  const std::string first = CopySample("a.jpg"), second = CopySample("b.jpg");
  host.Choices.Addition = "";
  host.OverwriteAnswer = true;
  EXPECT_TRUE(RunThroughBatch({first, second}).Failures.empty());
  EXPECT_EQ(host.Questions, 1) << "asked once";
  EXPECT_TRUE(overwriteConfirmed);
  EXPECT_TRUE(host.Additions.empty());
  EXPECT_EQ(pics.Entries(), (std::vector<std::string>{"a.jpg", "b.jpg"}));
  EXPECT_EQ(JpegSize(first), std::make_pair(57, 38));
  EXPECT_EQ(JpegSize(second), std::make_pair(57, 38));
}

TEST_F(ToolJobTest, EmptyAdditionWithNoUsesAnUnderscore) {
  const std::string input = CopySample("a.jpg");
  host.Choices.Addition = "";
  EXPECT_TRUE(RunThroughBatch({input}).Failures.empty());
  EXPECT_EQ(host.Questions, 1);
  EXPECT_FALSE(overwriteConfirmed);
  EXPECT_EQ(host.Additions, std::vector<std::string>{"_"});
  EXPECT_EQ(pics.Entries(), (std::vector<std::string>{"_a.jpg", "a.jpg"}));
  EXPECT_TRUE(testsupport::SameBytes(kSample, ReadAll(input)));
}

TEST_F(ToolJobTest, UsersOwnTmpPnmIsLeftAlone) {
  WriteAll(pics.Path("tmp.pnm"), "mine");
  Convert(CopySample("a.jpg"));
  EXPECT_EQ(ReadAll(pics.Path("tmp.pnm")), "mine");
  EXPECT_EQ(pics.Entries(), (std::vector<std::string>{"# a.jpg", "a.jpg", "tmp.pnm"}));
}

TEST_F(ToolJobTest, RelativeNameStartingWithADashStaysAFileName) {
  CopySample("-x.jpg");
  const auto oldDir = std::filesystem::current_path();
  std::filesystem::current_path(pics.Path());
  Convert("-x.jpg");
  std::filesystem::current_path(oldDir);
  EXPECT_EQ(DjpegInput(), pics.Path("-x.jpg"));
  EXPECT_EQ(JpegSize(pics.Path("# -x.jpg")), std::make_pair(57, 38));
}

// The three ways a picture takes between the tools: piped from one to the
// other; through this program to be turned upright (a camera file stored
// on its side); back through this program to get the photo information.
struct Route {
  const char* name;
  std::string input;
  bool keepMetadata;
};
std::vector<Route> Routes(int width, int height) {
  // One picture serves all three routes. Orientation 6 forces the turn, whereas the last file is
  // already upright, so only keepMetadata takes it off the direct pipe.
  const testsupport::RawImage picture = testsupport::PhotoLike(width, height);
  return {{"piped", AsText(testsupport::CameraJpeg(picture, {.Exif = false})), false},
          {"turned", AsText(testsupport::CameraJpeg(picture, {.Orientation = 6})), false},
          {"brought back", AsText(testsupport::CameraJpeg(picture, {.Orientation = 1})), true}};
}

TEST_F(ToolJobTest, FailingToolLeavesNothingBehindAndLosesNothing) {
  const struct {
    const char* name;
    const char* tool;
    const char* script;
    const char* message;
  } cases[] = {
      {"djpeg fails", "djpeg", "echo 'boom' >&2; exit 1\n", "djpeg: boom"},
      {"djpeg killed", "djpeg", "kill -9 $$\n", "djpeg: ended by signal 9"},
      // cjpeg writes half a file, then fails; djpeg loses its reader on the
      // way (its output is larger than a pipe holds), which is no fault of its own.
      {"cjpeg fails midway", "cjpeg", "printf 'half'; exit 3\n", "cjpeg: ended with exit code 3"},
  };
  for (const Route& route : Routes(1024, 768)) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(route.name) + ": " + c.name);
      const std::string& large = route.input;
      host.Choices.KeepMetadata = route.keepMetadata;
      TempDir fakes;
      WriteScript(fakes.Path(c.tool), c.script);
      state.DjpegPath = std::string(c.tool) == "djpeg" ? fakes.Path("djpeg") : kRealDjpeg;
      state.CjpegPath = std::string(c.tool) == "cjpeg" ? fakes.Path("cjpeg") : kRealCjpeg;
      // Empty, confirmed addition: the output's name is the input's own.
      overwriteConfirmed = true;
      host.Choices.Addition = "";
      const std::string input = CopySample("a.jpg", large);
      const TFileResult result = Run(input);
      EXPECT_EQ(result.End, JobEnd::FileFailed);
      EXPECT_EQ(result.Failure, c.message);
      EXPECT_EQ(pics.Entries(), std::vector<std::string>{"a.jpg"});
      EXPECT_TRUE(testsupport::SameBytes(large, ReadAll(input)));
    }
  }
}

// djpeg ends with 2 on damaged data it could still read: the output is
// written and the tool's words reported, or, with Strict, nothing is written.
TEST_F(ToolJobTest, DamagedInputIsWrittenWithAWarningOrRefusedWhenStrict) {
  const hostile::Bytes cut = hostile::CutShort(hostile::PhotoLike({.width = 227, .height = 149}));
  const std::string input = CopySample("cut.jpg", AsText(cut));
  Convert(input);
  EXPECT_EQ(JpegSize(pics.Path("# cut.jpg")), std::make_pair(57, 38));
  EXPECT_EQ(warnings, std::vector<std::string>{"Premature end of JPEG file"});

  std::filesystem::remove(pics.Path("# cut.jpg"));
  host.Choices.Strict = true;
  const TFileResult strict = Run(input);
  EXPECT_EQ(strict.End, JobEnd::FileFailed);
  EXPECT_EQ(strict.Failure, "damaged data, not written: Premature end of JPEG file");
  EXPECT_TRUE(strict.Warnings.empty());
  EXPECT_EQ(pics.Entries(), std::vector<std::string>{"cut.jpg"});
}

// The program reads the header itself first: a file that is no JPEG fails
// in its own words, and no tool runs.
TEST_F(ToolJobTest, HeaderIsCheckedBeforeAnyToolRuns) {
  const std::string input = CopySample("notes.jpg", "not a picture");
  const TFileResult result = Run(input);
  EXPECT_EQ(result.End, JobEnd::FileFailed);
  EXPECT_EQ(result.Failure.rfind("JPEG error #", 0), 0u) << result.Failure;
  EXPECT_FALSE(std::filesystem::exists(tools.Path("djpeg.log")));
  EXPECT_EQ(pics.Entries(), std::vector<std::string>{"notes.jpg"});
}

// On its way through this program a picture fails in words of its own: a
// djpeg that writes no picture, a cjpeg that writes no JPEG file.
TEST_F(ToolJobTest, APictureThatCannotPassThroughTheProgramFailsTheFile) {
  const std::vector<Route> routes = Routes(64, 48);
  const struct {
    const Route& route;
    const char* tool;
    const char* message;
  } cases[] = {
      {routes[1], "djpeg", "djpeg's picture could not be turned upright: no binary PPM or PGM picture"},
      {routes[2], "cjpeg", "cjpeg: the encoded picture does not begin like a JPEG file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.route.name);
    TempDir fakes;
    WriteScript(fakes.Path(c.tool), "cat > /dev/null; printf 'nonsense'\n");
    state.DjpegPath = std::string(c.tool) == "djpeg" ? fakes.Path("djpeg") : kRealDjpeg;
    state.CjpegPath = std::string(c.tool) == "cjpeg" ? fakes.Path("cjpeg") : kRealCjpeg;
    host.Choices.KeepMetadata = c.route.keepMetadata;
    const TFileResult result = Run(CopySample("a.jpg", c.route.input));
    EXPECT_EQ(result.End, JobEnd::FileFailed);
    EXPECT_EQ(result.Failure, c.message);
    EXPECT_EQ(pics.Entries(), std::vector<std::string>{"a.jpg"});
  }
}

// A stop request while the tools run kills them at once; nothing is written.
TEST_F(ToolJobTest, StopRequestKillsTheToolsAndLeavesNothing) {
  for (const Route& route : Routes(64, 48)) {
    SCOPED_TRACE(route.name);
    host.Choices.KeepMetadata = route.keepMetadata;
    std::filesystem::remove(tools.Path("cjpeg.pid"));
    WriteScript(tools.Path("cjpeg"), "echo $$ > '" + tools.Path("cjpeg.pid") + "'\nexec sleep 60\n");
    int stop[2];
    ASSERT_EQ(pipe(stop), 0);
    host.StopFd = stop[0];
    std::thread stopper([&] {
      while (!std::filesystem::exists(tools.Path("cjpeg.pid"))) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      ASSERT_EQ(write(stop[1], "x", 1), 1);
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Run(CopySample("a.jpg", route.input)).End, JobEnd::Stopped);
    stopper.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    const pid_t cjpeg = std::stoi(ReadAll(tools.Path("cjpeg.pid")));
    EXPECT_NE(kill(cjpeg, 0), 0) << "cjpeg still runs";
    EXPECT_EQ(pics.Entries(), std::vector<std::string>{"a.jpg"});
    close(stop[0]);
    close(stop[1]);
  }
}

TEST_F(ToolJobTest, MissingRatioFailsTheFileWithoutRunningTools) {
  host.Choices.Scale = ScaleRatio::None;
  EXPECT_EQ(Run(CopySample("a.jpg")).End, JobEnd::FileFailed);
  EXPECT_EQ(pics.Entries(), std::vector<std::string>{"a.jpg"});
  EXPECT_FALSE(std::filesystem::exists(tools.Path("djpeg.log")));
}

TEST_F(ToolJobTest, ToolThatCannotStartEndsTheJob) {
  state.DjpegPath = tools.Path("nowhere/djpeg");
  // Not a failure of this file (JobEnd::FileFailed): every file would fail.
  const TFileResult cannotStart = Run(CopySample("a.jpg"));
  EXPECT_EQ(cannotStart.End, JobEnd::Failed);
  EXPECT_NE(cannotStart.Failure.find(tools.Path("nowhere/djpeg")), std::string::npos) << cannotStart.Failure;
  EXPECT_EQ(pics.Entries(), std::vector<std::string>{"a.jpg"});

  state.DjpegPath.clear();  // not found at start
  EXPECT_EQ(Run(pics.Path("a.jpg")).End, JobEnd::Failed);
  EXPECT_EQ(pics.Entries(), std::vector<std::string>{"a.jpg"});
}

// A broken djpeg found the normal way (beside the executable, or first on
// PATH) fails every file; the batch reports each one and loses nothing.
TEST(FindTools, FailingToolIsReportedByTheBatch) {
  for (bool beside : {true, false}) {
    SCOPED_TRACE(beside ? "beside the executable" : "on PATH");
    TempDir fakes, pics;
    WriteScript(fakes.Path("djpeg"), "echo 'Not a JPEG file' >&2; exit 1\n");
    if (beside) WriteScript(fakes.Path("cjpeg"), "exec /usr/bin/cjpeg \"$@\"\n");
    const ToolPaths tools = beside ? FindTools(fakes.Path(), "/usr/bin") : FindTools("", fakes.Path() + ":/usr/bin");
    ASSERT_EQ(tools.DjpegPath, fakes.Path("djpeg"));

    const auto setup = std::make_shared<JobSetup>();
    setup->DjpegPath = tools.DjpegPath;
    setup->CjpegPath = tools.CjpegPath;
    FakeHost host;
    host.Choices.ActivePage = Page::FixedRatio;
    WriteAll(pics.Path("a.jpg"), kSample);
    WriteAll(pics.Path("b.jpg"), kSample);
    const auto outcome = BatchDriver(host, DefaultBatchJobs(setup))
                             .Run({pics.Path("a.jpg"), pics.Path("b.jpg")}, ErrorPolicy::StopAtError);
    ASSERT_EQ(outcome.Failures.size(), 2u);
    EXPECT_EQ(outcome.Failures[1].FileName, pics.Path("b.jpg"));
    EXPECT_EQ(outcome.Failures[1].Message, "djpeg: Not a JPEG file");
    EXPECT_EQ(host.PositionsSeen.size(), 6u);
    EXPECT_EQ(pics.Entries(), (std::vector<std::string>{"a.jpg", "b.jpg"}));
  }
}

}  // namespace
