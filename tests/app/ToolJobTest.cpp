/*
 * Runs ConvertWithTools on a sample JPEG in temporary folders and checks the files it leaves, the
 * arguments it passes and the errors it throws. The fixture points the state at shell wrappers
 * that log each call and then run the real djpeg or cjpeg, so a test can compare both the command
 * line and the resulting picture. Other cases swap in failing scripts or unusable paths to
 * separate failures of one file from errors that end the job. The FindTools tests cover the search
 * for the two programs and carry a broken one through BatchDriver.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>

#include "app/core/BatchDriver.h"
#include "app/core/ExecutableLocation.h"
#include "app/core/ToolJob.h"
#include "Differences.h"
#include "SampleJpegs.h"
#include "tests/app/TestSupport.h"

namespace {

const std::string kSample = testsupport::SampleJpegText(testsupport::SampleKind::Baseline);  // 227 x 149
const std::string kRealDjpeg = "/usr/bin/djpeg";
const std::string kRealCjpeg = "/usr/bin/cjpeg";

// Width and height from a JPEG file's frame header; {0, 0} for anything else.
std::pair<int, int> JpegSize(const std::string& path) {
  // The bytes are read as unsigned char because a plain char may be signed, and 0xFF would then
  // compare as -1.
  const std::string d = ReadAll(path);
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(d[i]); };
  if (d.size() < 4 || byte(0) != 0xFF || byte(1) != 0xD8) return {0, 0};
  std::size_t i = 2;
  // The bound keeps the reads below, which reach i + 8, inside the data; a truncated file falls
  // through to {0, 0}.
  while (i + 9 < d.size() && byte(i) == 0xFF) {
    const unsigned marker = byte(i + 1);
    const std::size_t length = byte(i + 2) << 8 | byte(i + 3);
    // C0 to CF are frame headers except C4, C8 and CC, which have other uses. In a frame header
    // the height is at offset 5 from the marker and the width at offset 7, both high byte first.
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
      return {byte(i + 7) << 8 | byte(i + 8), byte(i + 5) << 8 | byte(i + 6)};
    // The length field counts its own two bytes but not the two of the marker, hence the extra 2.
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
// arguments (one a line) before running the tool.
class ToolJobTest : public testing::Test {
 protected:
  // The wrapper's first redirection truncates the log, so a log describes only the tool's latest
  // run. With exec the tool takes the shell's place, and its exit status reaches the job
  // unchanged.
  void SetUp() override {
    for (const char* tool : {"djpeg", "cjpeg"})
      WriteScript(tools.Path(tool), "pwd > '" + tools.Path(tool) + ".log'\nprintf '%s\\n' \"$@\" >> '" +
                                        tools.Path(tool) + ".log'\nexec /usr/bin/" + tool + " \"$@\"\n");
    state.DjpegPath = tools.Path("djpeg");
    state.CjpegPath = tools.Path("cjpeg");
    host.Choices.ActivePage = kFixedRatioPage;
  }

  std::string CopySample(const std::string& name) {
    WriteAll(pics.Path(name), kSample);
    return pics.Path(name);
  }
  // Entry 0 is the working directory and the arguments start at entry 1, so argument n of the tool
  // is entry n.
  std::vector<std::string> DjpegLog() { return Lines(tools.Path("djpeg.log")); }
  std::vector<std::string> CjpegLog() { return Lines(tools.Path("cjpeg.log")); }

  // The wrappers and their logs live apart from the pictures, so pics.Entries() shows only what a
  // conversion left there.
  TempDir tools, pics;
  WorkingState state;
  FakeHost host;
};

TEST_F(ToolJobTest, ScalesByEachRatioWithTheDocumentedArguments) {
  // The expected sizes are rounded up: 227 / 8 = 28.375 gives 29, and 149 / 8 = 18.625 gives 19.
  const struct {
    int scale;
    const char* ratio;
    int width, height;
  } cases[] = {{0, "1/2", 114, 75}, {1, "1/4", 57, 38}, {2, "1/8", 29, 19}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ratio);
    const std::string input = CopySample("a.jpg");
    host.Choices.Scale = c.scale;
    // The host is shared by all the cases, so the count starts again to check three steps for each
    // conversion.
    host.Steps = 0;
    ConvertWithTools(state, host, input);

    EXPECT_EQ(JpegSize(pics.Path("# a.jpg")), std::make_pair(c.width, c.height));
    EXPECT_EQ(host.Steps, 3);
    EXPECT_EQ(pics.Entries(), (std::vector<std::string>{"# a.jpg", "a.jpg"})) << "temporary PNM removed";

    const auto djpeg = DjpegLog();
    ASSERT_EQ(djpeg.size(), 6u);
    // pwd prints no trailing slash, while the folder's path has one.
    EXPECT_EQ(djpeg[0] + "/", pics.Path()) << "working directory";
    // The temporary name is not known beforehand, so it is taken from the log; the check on
    // cjpeg's last argument then proves that cjpeg reads the file djpeg wrote.
    const std::string temp = djpeg[4];
    EXPECT_EQ(std::vector<std::string>(djpeg.begin() + 1, djpeg.end()),
              (std::vector<std::string>{"-scale", c.ratio, "-outfile", temp, input}));
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(temp.rfind(pics.Path(".skalora-"), 0), 0u) << temp;

    const auto cjpeg = CjpegLog();
    ASSERT_EQ(cjpeg.size(), 8u);
    EXPECT_EQ(cjpeg[0] + "/", pics.Path());
    EXPECT_EQ(std::vector<std::string>(cjpeg.begin() + 1, cjpeg.begin() + 6),
              (std::vector<std::string>{"-dct", "fast", "-quality", "60", "-outfile"}));
    EXPECT_EQ(cjpeg[6].rfind(pics.Path(".skalora-"), 0), 0u) << "written under a temporary name";
    EXPECT_EQ(cjpeg[7], temp);
    // Without this, an output left from the previous ratio could be mistaken for the next one's.
    std::filesystem::remove(pics.Path("# a.jpg"));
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
    ConvertWithTools(state, host, input);
    const auto djpeg = DjpegLog();
    std::vector<std::string> expected = c.options;
    // Ending the expected list with "-scale" proves that the options come directly before it and
    // that nothing else precedes them.
    expected.push_back("-scale");
    EXPECT_EQ(std::vector<std::string>(djpeg.begin() + 1, djpeg.begin() + 1 + expected.size()), expected);
    // The tests that leave Scale alone get the 1/4 size, 57 x 38.
    EXPECT_EQ(JpegSize(pics.Path("# a.jpg")), std::make_pair(57, 38));
  }
}

TEST_F(ToolJobTest, QualityGoesToCjpeg) {
  const std::string input = CopySample("a.jpg");
  std::size_t sizes[2];
  for (int quality : {0, 100}) {
    host.Choices.Quality = quality;
    ConvertWithTools(state, host, input);
    // Entry 4 follows the directory, "-dct", "fast" and "-quality".
    EXPECT_EQ(CjpegLog()[4], std::to_string(quality));
    // Quality 0 goes to slot 0 and 100 to slot 1; the size is read at once because the next run
    // writes the same output name.
    sizes[quality / 100] = ReadAll(pics.Path("# a.jpg")).size();
  }
  EXPECT_LT(sizes[0], sizes[1]);
}

TEST_F(ToolJobTest, OutputKeepsTheExtensionsLetterCase) {
  ConvertWithTools(state, host, CopySample("B.JPG"));
  EXPECT_EQ(pics.Entries(), (std::vector<std::string>{"# B.JPG", "B.JPG"}));
}

TEST_F(ToolJobTest, EmptyAdditionWithYesReplacesTheInputOnlyWhenComplete) {
  const std::string first = CopySample("a.jpg"), second = CopySample("b.jpg");
  host.Choices.Addition = "";
  host.OverwriteAnswer = true;
  ConvertWithTools(state, host, first);
  // The second call shares the state, where the Yes is remembered, so it must not ask again.
  ConvertWithTools(state, host, second);
  EXPECT_EQ(host.Questions, 1) << "asked once";
  EXPECT_TRUE(state.OverwriteConfirmed);
  EXPECT_TRUE(host.Additions.empty());
  EXPECT_EQ(pics.Entries(), (std::vector<std::string>{"a.jpg", "b.jpg"}));
  EXPECT_EQ(JpegSize(first), std::make_pair(57, 38));
  EXPECT_EQ(JpegSize(second), std::make_pair(57, 38));
}

TEST_F(ToolJobTest, EmptyAdditionWithNoUsesAnUnderscore) {
  const std::string input = CopySample("a.jpg");
  host.Choices.Addition = "";
  // OverwriteAnswer keeps its initial value here, which counts as No.
  ConvertWithTools(state, host, input);
  EXPECT_EQ(host.Questions, 1);
  EXPECT_FALSE(state.OverwriteConfirmed);
  EXPECT_EQ(host.Additions, std::vector<std::string>{"_"});
  EXPECT_EQ(pics.Entries(), (std::vector<std::string>{"_a.jpg", "a.jpg"}));
  EXPECT_TRUE(testsupport::SameBytes(kSample, ReadAll(input)));
}

TEST_F(ToolJobTest, UsersOwnTmpPnmIsLeftAlone) {
  WriteAll(pics.Path("tmp.pnm"), "mine");
  ConvertWithTools(state, host, CopySample("a.jpg"));
  EXPECT_EQ(ReadAll(pics.Path("tmp.pnm")), "mine");
  EXPECT_EQ(pics.Entries(), (std::vector<std::string>{"# a.jpg", "a.jpg", "tmp.pnm"}));
}

TEST_F(ToolJobTest, RelativeNameStartingWithADashStaysAFileName) {
  CopySample("-x.jpg");
  const auto oldDir = std::filesystem::current_path();
  // The relative name must resolve to the copy. Passed on as it stands, "-x.jpg" would look like
  // an option to djpeg, so the log must show the full path.
  std::filesystem::current_path(pics.Path());
  ConvertWithTools(state, host, "-x.jpg");
  // The current directory belongs to the whole process, so it is put back before the checks.
  std::filesystem::current_path(oldDir);
  EXPECT_EQ(DjpegLog().back(), pics.Path("-x.jpg"));
  EXPECT_EQ(JpegSize(pics.Path("# -x.jpg")), std::make_pair(57, 38));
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
      // cjpeg writes half a file into its -outfile (argument 6), then fails.
      {"cjpeg fails midway", "cjpeg", "printf 'half' > \"$6\"; exit 3\n", "cjpeg: ended with exit code 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir fakes;
    WriteScript(fakes.Path(c.tool), c.script);
    // Only the tool under test is faked. The comparison goes through std::string because == on two
    // const char pointers compares addresses.
    state.DjpegPath = std::string(c.tool) == "djpeg" ? fakes.Path("djpeg") : kRealDjpeg;
    state.CjpegPath = std::string(c.tool) == "cjpeg" ? fakes.Path("cjpeg") : kRealCjpeg;
    // Empty, confirmed addition: the output's name is the input's own.
    state.OverwriteConfirmed = true;
    host.Choices.Addition = "";
    host.Steps = 0;
    const std::string input = CopySample("a.jpg");
    try {
      ConvertWithTools(state, host, input);
      ADD_FAILURE() << "no error";
    } catch (const ToolFailure& e) {
      // The cases show where the message comes from: the tool's error output if it wrote some,
      // otherwise the signal or the exit code.
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    // A failed file still takes its three steps, which keeps a batch's progress bar in line with
    // the number of files.
    EXPECT_EQ(host.Steps, 3);
    EXPECT_EQ(pics.Entries(), std::vector<std::string>{"a.jpg"});
    EXPECT_TRUE(testsupport::SameBytes(kSample, ReadAll(input)));
  }
}

TEST_F(ToolJobTest, MissingRatioFailsTheFileWithoutRunningTools) {
  host.Choices.Scale = -1;
  EXPECT_THROW(ConvertWithTools(state, host, CopySample("a.jpg")), ToolFailure);
  EXPECT_EQ(host.Steps, 3);
  EXPECT_EQ(pics.Entries(), std::vector<std::string>{"a.jpg"});
  // A wrapper creates its log before doing anything else, so a missing log means djpeg was never
  // started.
  EXPECT_FALSE(std::filesystem::exists(tools.Path("djpeg.log")));
}

TEST_F(ToolJobTest, ToolThatCannotStartEndsTheJob) {
  state.DjpegPath = tools.Path("nowhere/djpeg");
  try {
    ConvertWithTools(state, host, CopySample("a.jpg"));
    FAIL() << "no error";
  } catch (const ToolFailure&) {
    FAIL() << "a tool that cannot start is not a per-file failure";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(tools.Path("nowhere/djpeg")), std::string::npos) << e.what();
  }
  EXPECT_EQ(pics.Entries(), std::vector<std::string>{"a.jpg"});

  state.DjpegPath.clear();  // not found at start
  try {
    ConvertWithTools(state, host, pics.Path("a.jpg"));
    ADD_FAILURE() << "no error";
  } catch (const ToolFailure&) {
    ADD_FAILURE() << "missing tools are not a per-file failure";
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(pics.Entries(), std::vector<std::string>{"a.jpg"});
}

TEST(FindTools, BothBesideTheExecutableOrEachFromPath) {
  TempDir exe, path1, path2;
  WriteScript(path1.Path("djpeg"), "");
  WriteScript(path2.Path("djpeg"), "");
  WriteScript(path2.Path("cjpeg"), "");
  // The first folder has only djpeg and the second has both, so the results show that each tool is
  // looked up on its own, in PATH order.
  const std::string searchPath = path1.Path() + ":" + path2.Path();

  EXPECT_FALSE(FindTools(exe.Path(), "").BothFound());
  ToolPaths found = FindTools(exe.Path(), searchPath);
  EXPECT_EQ(found.DjpegPath, path1.Path("djpeg")) << "first on PATH";
  EXPECT_EQ(found.CjpegPath, path2.Path("cjpeg"));

  // One tool beside the executable is not enough to use that directory.
  WriteScript(exe.Path("djpeg"), "");
  EXPECT_EQ(FindTools(exe.Path(), searchPath).DjpegPath, path1.Path("djpeg"));
  EXPECT_EQ(FindTools(exe.Path(), "").CjpegPath, "");

  // A file that is not executable does not count.
  WriteAll(exe.Path("cjpeg"), "");
  EXPECT_EQ(FindTools(exe.Path(), searchPath).DjpegPath, path1.Path("djpeg"));
  // Only the permission changes here, so the switch to the executable's folder is due to cjpeg
  // becoming executable.
  chmod(exe.Path("cjpeg").c_str(), 0755);
  found = FindTools(exe.Path(), searchPath);
  EXPECT_EQ(found.DjpegPath, exe.Path("djpeg"));
  EXPECT_EQ(found.CjpegPath, exe.Path("cjpeg"));
}

// A broken djpeg found the normal way (beside the executable, or first on
// PATH) fails every file; the batch reports each one and loses nothing.
TEST(FindTools, FailingToolIsReportedByTheBatch) {
  for (bool beside : {true, false}) {
    SCOPED_TRACE(beside ? "beside the executable" : "on PATH");
    TempDir fakes, pics;
    WriteScript(fakes.Path("djpeg"), "echo 'Not a JPEG file' >&2; exit 1\n");
    // The folder beside the executable counts only when it holds both tools; without this cjpeg
    // the search would go on to /usr/bin and miss the broken djpeg.
    if (beside) WriteScript(fakes.Path("cjpeg"), "exec /usr/bin/cjpeg \"$@\"\n");
    const ToolPaths tools = beside ? FindTools(fakes.Path(), "/usr/bin") : FindTools("", fakes.Path() + ":/usr/bin");
    ASSERT_EQ(tools.DjpegPath, fakes.Path("djpeg"));

    WorkingState state;
    state.DjpegPath = tools.DjpegPath;
    state.CjpegPath = tools.CjpegPath;
    FakeHost host;
    host.Choices.ActivePage = kFixedRatioPage;
    WriteAll(pics.Path("a.jpg"), kSample);
    WriteAll(pics.Path("b.jpg"), kSample);
    // Both files are tried despite StopAtError, because a failing tool raises a ToolFailure.
    const auto outcome = BatchDriver(state, host, DefaultBatchJobs())
                             .Run({pics.Path("a.jpg"), pics.Path("b.jpg")}, ErrorPolicy::StopAtError);
    ASSERT_EQ(outcome.Failures.size(), 2u);
    EXPECT_EQ(outcome.Failures[1].FileName, pics.Path("b.jpg"));
    EXPECT_EQ(outcome.Failures[1].Message, "djpeg: Not a JPEG file");
    // Two files at three steps each, although both failed.
    EXPECT_EQ(host.PositionsSeen.size(), 6u);
    EXPECT_EQ(pics.Entries(), (std::vector<std::string>{"a.jpg", "b.jpg"}));
  }
}

}  // namespace
