// Headless mode end to end with the inputs and names that could lose
// photos: additions holding a path, letter case, names that meet within a
// batch, damaged and unwritable files, a settings file that is a pipe. Every
// input is made by the test itself.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "HostileJpeg.h"
#include "JpegTestTools.h"
#include "CoreTestSupport.h"
#include "app/cli/Headless.h"

namespace {

using Names = std::vector<std::string>;

const char* const kPages[] = {"resample", "fixed"};

class HeadlessSafetyTest : public ::testing::Test {
 protected:
  HeadlessSafetyTest() {
    environment.SettingsPath = dir.Path("Skalora.ini");
    environment.DjpegPath = "/usr/bin/djpeg";
    environment.CjpegPath = "/usr/bin/cjpeg";
    std::filesystem::create_directory(dir.Path("photos"));
  }

  // A picture of the given size at photos/NAME.
  std::string Photo(const std::string& name, int width, int height) {
    jpegtest::WriteBytes(dir.Path("photos/" + name), hostile::PhotoLike({.width = width, .height = height}));
    return dir.Path("photos/" + name);
  }

  int Run(const Names& arguments) {
    err.str("");
    std::ostringstream out;
    return RunHeadless(arguments, environment, out, err);
  }

  // Every file under the scratch directory with its content.
  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path()))
      files[entry.path().string()] = entry.is_regular_file() ? ReadAll(entry.path()) : "(folder)";
    return files;
  }

  Names Photos() const {
    Names names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path("photos")))
      names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  static std::pair<int, int> Size(const std::string& path) {
    const auto facts = jpegtest::InspectJpeg(jpegtest::ReadBytes(path));
    return {facts.width, facts.height};
  }

  TempDir dir;
  HeadlessEnvironment environment;
  std::ostringstream err;
};

// "--prefix ./" once replaced the input without --overwrite, "../" wrote
// into the parent folder and "/" at the root. From the command line or from
// the settings file, such an addition stops the run before any file.
TEST_F(HeadlessSafetyTest, AdditionHoldingAPathIsRefusedBeforeAnyFileIsTouched) {
  std::filesystem::create_directory(dir.Path("photos/sub"));
  const std::string input = Photo("sub/a.jpg", 40, 30);
  const auto before = Snapshot();
  for (const char* page : kPages) {
    for (const char* addition : {"./", "../", "/", "sub/", "x/../"}) {
      SCOPED_TRACE(std::string(page) + " " + addition);
      EXPECT_EQ(Run({"--method", page, "--prefix", addition, "--overwrite", input}), 2);
      EXPECT_EQ(err.str(), std::string("skalora-resize: The name addition \"") + addition +
                               "\" holds a \"/\". It is put in front of file names and cannot lead into another "
                               "folder; remove the \"/\".\n");
    }
    WriteAll(environment.SettingsPath, "[Settings]\nAdd to Filename=../\n");
    EXPECT_EQ(Run({"--method", page, input}), 2);
    EXPECT_NE(err.str().find("\"../\" holds a \"/\""), std::string::npos) << err.str();
    std::filesystem::remove(environment.SettingsPath);
  }
  EXPECT_EQ(Snapshot(), before);
}

// With an empty addition each output replaces its own input and nothing
// else: "a.JPG" is not written over its neighbour "a.jpg", on either page.
TEST_F(HeadlessSafetyTest, EmptyAdditionReplacesOnlyTheFileItself) {
  const struct {
    const char* page;
    std::pair<int, int> upper, lower;  // sizes of a.JPG and a.jpg afterwards
  } cases[] = {{"resample", {60, 40}, {40, 60}}, {"fixed", {75, 50}, {50, 75}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    const std::string upper = Photo("a.JPG", 300, 200), lower = Photo("a.jpg", 200, 300);
    EXPECT_EQ(Run({"--method", c.page, "--prefix", "", "--overwrite", "--size", "60", upper, lower}), 0)
        << err.str();
    EXPECT_EQ(Size(upper), c.upper);
    EXPECT_EQ(Size(lower), c.lower);
    EXPECT_EQ(Photos(), (Names{"a.JPG", "a.jpg"}));
  }
}

// "a.JPG a.jpg" once wrote "# a.jpg" twice, the second silently replacing
// the first. Within a batch an output is written once and never replaces
// another input; names meet however they are spelled ("./b.jpg", "b.jpg").
TEST_F(HeadlessSafetyTest, FilesOfABatchNeverReplaceEachOther) {
  const std::string upper = Photo("a.JPG", 300, 200), lower = Photo("a.jpg", 200, 300);
  EXPECT_EQ(Run({"--size", "60", upper, lower}), 1);
  EXPECT_EQ(err.str(), lower + ": its output " + dir.Path("photos/# a.jpg") + " is already the output of " +
                           upper + " in this batch; nothing was written\n");
  EXPECT_EQ(Size(dir.Path("photos/# a.jpg")), std::make_pair(60, 40));  // a.JPG's

  const auto oldDir = std::filesystem::current_path();
  std::filesystem::current_path(dir.Path("photos"));
  for (const char* page : kPages) {
    SCOPED_TRACE(page);
    for (const std::string& name : Photos()) std::filesystem::remove(name);
    Photo("x.jpg", 40, 30);
    const std::string earlierOutput = Photo("# x.jpg", 30, 40);
    Photo("b.jpg", 40, 40);
    EXPECT_EQ(Run({"--method", page, "x.jpg", "# x.jpg", "./b.jpg", "b.jpg"}), 1);
    EXPECT_NE(err.str().find("x.jpg: its output would replace # x.jpg, another file of this batch"),
              std::string::npos)
        << err.str();
    EXPECT_NE(err.str().find("# b.jpg is already the output of ./b.jpg in this batch"), std::string::npos)
        << err.str();
    EXPECT_EQ(Size(earlierOutput), std::make_pair(30, 40));
    EXPECT_EQ(Photos(), (Names{"# # x.jpg", "# b.jpg", "# x.jpg", "b.jpg", "x.jpg"}));
  }
  std::filesystem::current_path(oldDir);
}

// "cannot be created" says why, and names the output on both pages.
TEST_F(HeadlessSafetyTest, OutputThatCannotBeCreatedIsNamedWithTheSystemsReason) {
  const std::string input = Photo(std::string(250, 'n') + ".jpg", 40, 30);  // 254 bytes; the output 256
  for (const char* page : kPages) {
    SCOPED_TRACE(page);
    EXPECT_EQ(Run({"--method", page, input}), 1);
    EXPECT_EQ(err.str(), input + ": Datei " + dir.Path("photos/# " + std::string(250, 'n') + ".jpg") +
                             " kann nicht erstellt werden: File name too long\n");
    EXPECT_EQ(Photos().size(), 1u);
  }
}

// A damaged file that still decodes is written and reported; --strict makes
// it a failure that writes nothing.
TEST_F(HeadlessSafetyTest, DamagedFileIsWrittenWithAWarningOrRefusedWhenStrict) {
  const std::string input = dir.Path("photos/cut.jpg");
  jpegtest::WriteBytes(input, hostile::CutShort(hostile::PhotoLike({.width = 300, .height = 200})));
  for (const char* page : kPages) {
    SCOPED_TRACE(page);
    EXPECT_EQ(Run({"--method", page, input}), 0);
    // The library's first words, then any more it had (djpeg says only the first).
    EXPECT_EQ(err.str().rfind(input + ": warning: Premature end of JPEG file\n", 0), 0u) << err.str();
    std::istringstream lines(err.str());
    for (std::string line; std::getline(lines, line);)
      EXPECT_EQ(line.rfind(input + ": warning: ", 0), 0u) << line;
    EXPECT_EQ(Photos(), (Names{"# cut.jpg", "cut.jpg"}));
    std::filesystem::remove(dir.Path("photos/# cut.jpg"));

    EXPECT_EQ(Run({"--method", page, "--strict", input}), 1);
    EXPECT_EQ(err.str(), input + ": damaged data, not written: Premature end of JPEG file\n");
    EXPECT_EQ(Photos(), (Names{"cut.jpg"}));
  }
}

// A file of 2 KB whose header claims 65500 × 65500 pixels once took 12.7 GB
// and a minute on the Resample page, and a 3.2 GB scratch file on the Fixed
// Ratio page. It is refused from its header on both, with its size; the
// limit comes from --max-pixels or the settings file.
TEST_F(HeadlessSafetyTest, PictureAboveThePixelLimitIsRefusedFromItsHeader) {
  const std::string bomb = dir.Path("photos/bomb.jpg"), progressiveBomb = dir.Path("photos/bombp.jpg");
  const hostile::Bytes small = hostile::PhotoLike({.width = 16, .height = 16});
  const hostile::Bytes smallProgressive = hostile::PhotoLike({.width = 16, .height = 16, .progressive = true});
  jpegtest::WriteBytes(bomb, hostile::WithClaimedSize(small, 65500, 65500));
  jpegtest::WriteBytes(progressiveBomb, hostile::WithClaimedSize(smallProgressive, 65500, 65500));
  const std::string photo = Photo("photo.jpg", 300, 200);  // 60000 pixels
  const std::string tooLarge = " pixels, more than the limit of ";
  for (const char* page : kPages) {
    SCOPED_TRACE(page);
    EXPECT_EQ(Run({"--method", page, bomb, progressiveBomb}), 1);
    EXPECT_EQ(err.str(), bomb + ": the picture is 65500 × 65500" + tooLarge + "268435456 pixels\n" +
                             progressiveBomb + ": the picture is 65500 × 65500" + tooLarge + "268435456 pixels\n");

    EXPECT_EQ(Run({"--method", page, "--max-pixels", "59999", photo}), 1);
    EXPECT_EQ(err.str(), photo + ": the picture is 300 × 200" + tooLarge + "59999 pixels\n");
    WriteAll(environment.SettingsPath, "[Limits]\nMaxPixels=59999\n");
    EXPECT_EQ(Run({"--method", page, photo}), 1);
    EXPECT_EQ(err.str(), photo + ": the picture is 300 × 200" + tooLarge + "59999 pixels\n");
    std::filesystem::remove(environment.SettingsPath);
    EXPECT_EQ(Photos(), (Names{"bomb.jpg", "bombp.jpg", "photo.jpg"}));

    // (Its output, not enlarged, is within the limit too.)
    EXPECT_EQ(Run({"--method", page, "--max-pixels", "60000", "--size", "300", photo}), 0) << err.str();
    std::filesystem::remove(dir.Path("photos/# photo.jpg"));
  }
}

// A 3000 × 1 picture resized to a height of 600 once became a target of
// 1,800,000 × 600 pixels (3.3 GB, 8 to 15 s) before the encoder refused it;
// 20000 × 2 reached 10.8 GB. Such an output is refused from the header.
TEST_F(HeadlessSafetyTest, OutputBeyondJpegOrThePixelLimitIsRefusedFromTheHeader) {
  const std::string thin = Photo("thin.jpg", 3000, 1), thinner = Photo("thinner.jpg", 20000, 2);
  const std::string photo = Photo("photo.jpg", 300, 200);
  EXPECT_EQ(Run({"--resize-to", "height", thin, thinner}), 1);
  EXPECT_EQ(err.str(), thin + ": the output would be 1800000 × 600 pixels, more than JPEG's 65500 pixels a side\n" +
                           thinner + ": the output would be 6000000 × 600 pixels, more than JPEG's 65500 pixels a side\n");
  EXPECT_EQ(Run({"--resize-to", "width", "--size", "600", "--max-pixels", "239999", photo}), 1);
  EXPECT_EQ(err.str(), photo + ": the output would be 600 × 400 pixels, more than the limit of 239999 pixels\n");
  EXPECT_EQ(Photos(), (Names{"photo.jpg", "thin.jpg", "thinner.jpg"}));

  // Right at the limits, the outputs are made.
  EXPECT_EQ(Run({"--resize-to", "width", "--size", "600", "--max-pixels", "240000", photo}), 0) << err.str();
  EXPECT_EQ(Size(dir.Path("photos/# photo.jpg")), std::make_pair(600, 400));
  const std::string edge = Photo("edge.jpg", 6550, 1);
  EXPECT_EQ(Run({"--resize-to", "height", "--size", "10", edge}), 0) << err.str();
  EXPECT_EQ(Size(dir.Path("photos/# edge.jpg")), std::make_pair(65500, 10));
  // The Fixed Ratio page only makes pictures smaller.
  EXPECT_EQ(Run({"--method", "fixed", "--resize-to", "height", thin}), 0) << err.str();
}

// A progressive file that repeats a scan thousands of times once kept the
// decoders busy for minutes; from the 501st scan on it fails, on both pages.
TEST_F(HeadlessSafetyTest, EndlessScansAreCutOff) {
  const std::string input = dir.Path("photos/scans.jpg");
  const hostile::Bytes progressive = hostile::PhotoLike({.width = 64, .height = 48, .progressive = true});
  jpegtest::WriteBytes(input, hostile::WithLastScanRepeated(progressive, 2000 - hostile::ScanCount(progressive)));
  const struct {
    const char* page;
    const char* message;
  } cases[] = {{"resample", ": the file has more than 500 scans\n"},
               {"fixed",
                ": djpeg: Inconsistent progression sequence for component 0 coefficient 1; "
                "Scan number 501 exceeds maximum scans (500)\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    EXPECT_EQ(Run({"--method", c.page, input}), 1);
    EXPECT_EQ(err.str(), input + c.message);
    EXPECT_EQ(Photos(), (Names{"scans.jpg"}));
  }
}

// A progressive file whose last scan repeats up to the scan cap took 16 s
// at 8192 × 8192 (0.85 MB), 63 s and 1.6 GB at 16384 × 16383, on either
// page. Its scans ask for far more passes over its picture than a photo's:
// refused from its header, before any decoding or tool.
TEST_F(HeadlessSafetyTest, ScansAskingForTooMuchWorkAreRefusedOnBothPages) {
  const std::string input = dir.Path("photos/work.jpg");
  const hostile::Bytes progressive = hostile::PhotoLike({.width = 64, .height = 48, .progressive = true});
  for (const auto& [width, height] : {std::pair{8192, 8192}, std::pair{16384, 16383}}) {
    jpegtest::WriteBytes(input, hostile::WithLastScanRepeated(hostile::WithClaimedSize(progressive, width, height),
                                                              499 - hostile::ScanCount(progressive)));
    for (const char* page : kPages) {
      SCOPED_TRACE(std::string(page) + " " + std::to_string(width));
      const auto start = std::chrono::steady_clock::now();
      EXPECT_EQ(Run({"--method", page, input}), 1);
      EXPECT_EQ(err.str(), input + ": the file's scans pass over its picture more than 32 times\n");
      EXPECT_EQ(Photos(), (Names{"work.jpg"}));
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    }
  }
}

// A 1 KB progressive 4:4:4 file whose header says 16384 × 16383, stored on
// its side, takes about 2.4 GB on one worker, and as much again on every
// other. The run's files share a memory budget; a file that needs more
// than all of it is refused before its work starts, on both pages.
TEST_F(HeadlessSafetyTest, AFileNeedingMoreThanTheMemoryBudgetIsRefused) {
  const std::string input = dir.Path("photos/big.jpg");
  const hostile::Bytes bytes = hostile::WithOrientations(
      hostile::WithClaimedSize(hostile::PhotoLike({.width = 64, .height = 48, .progressive = true, .fullResolution = true}),
                               16384, 16383),
      {6});
  jpegtest::WriteBytes(input, bytes);
  constexpr std::uint64_t kMiB = 1 << 20;
  // Its coefficients (3 × 2048 × 2048 blocks of 128 bytes), the upright
  // picture, the work picture (600 × 16384) and the output (600 × 600,
  // twice), the file and 64 MiB beside them.
  const std::uint64_t resample = 3 * 2048 * 2048 * 128ull + 16384 * 16383 * 3ull + 600 * 16384 * 3ull +
                                 2 * 600 * 600 * 3ull + bytes.size() + 64 * kMiB;
  // The coefficients, djpeg's picture at half the size three times, the file, 64 MiB.
  const std::uint64_t fixed = 3 * 2048 * 2048 * 128ull + 3 * (8192 * 8192 * 3ull) + bytes.size() + 64 * kMiB;
  const struct {
    const char* page;
    std::uint64_t needed;
  } cases[] = {{"resample", resample}, {"fixed", fixed}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    EXPECT_EQ(Run({"--method", c.page, "--scale", "1/2", "--max-memory", "1000", input}), 1);
    EXPECT_EQ(err.str(), input + ": the file needs about " + std::to_string((c.needed + kMiB - 1) / kMiB) +
                             " MiB, more than the run's memory budget of 1000 MiB\n");
    EXPECT_EQ(Photos(), (Names{"big.jpg"}));
  }
}

// A pipe or a folder named like a photo once held the batch for ever (the
// pipe) or failed in no words: each is refused in words, before any tool.
TEST_F(HeadlessSafetyTest, NamesThatAreNoFilesAreRefusedWithoutWaiting) {
  ASSERT_EQ(mkfifo(dir.Path("photos/pipe.jpg").c_str(), 0600), 0);
  std::filesystem::create_directory(dir.Path("photos/folder.jpg"));
  const std::string photo = Photo("photo.jpg", 30, 20);
  const std::string pipe = dir.Path("photos/pipe.jpg"), folder = dir.Path("photos/folder.jpg");
  for (const char* page : kPages) {
    SCOPED_TRACE(page);
    auto run = std::async(std::launch::async, [&] { return Run({"--method", page, pipe, folder, photo}); });
    int holder = -1;
    if (run.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      ADD_FAILURE() << "the run waits for the pipe";
      holder = open(pipe.c_str(), O_RDWR);
    }
    EXPECT_EQ(run.get(), 1);
    if (holder >= 0) close(holder);
    EXPECT_EQ(err.str(), pipe + ": Datei " + pipe + " kann nicht geöffnet werden: it is a named pipe, not a file\n" +
                             folder + ": Datei " + folder + " kann nicht geöffnet werden: it is a folder\n");
    EXPECT_EQ(Photos(), (Names{"# photo.jpg", "folder.jpg", "photo.jpg", "pipe.jpg"}));
    std::filesystem::remove(dir.Path("photos/# photo.jpg"));
  }
}

// djpeg once opened the input by its name after the program had checked
// the file: a name swapped for a named pipe in between held the batch for
// ever, one swapped for another file had a file decoded that was never
// checked. djpeg reads the file that was checked, whatever the name means
// by the time it runs.
TEST_F(HeadlessSafetyTest, FixedRatioToolsReadTheFileThatWasChecked) {
  const std::string photo = dir.Path("photos/photo.jpg"), output = dir.Path("photos/# photo.jpg");
  const std::string pipe = dir.Path("pipe"), other = dir.Path("other.jpg");
  const std::string djpeg = dir.Path("djpeg");
  for (const bool toPipe : {true, false}) {
    SCOPED_TRACE(toPipe ? "a named pipe" : "another file");
    Photo("photo.jpg", 300, 200);
    if (toPipe)
      ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    else
      jpegtest::WriteBytes(other, hostile::PhotoLike({.width = 80, .height = 40}));
    // The name is swapped between the program's check and djpeg's start.
    WriteScript(djpeg, "mv -f '" + (toPipe ? pipe : other) + "' '" + photo + "'\nexec /usr/bin/djpeg \"$@\"\n");
    environment.DjpegPath = djpeg;
    auto run = std::async(std::launch::async, [&] { return Run({"--method", "fixed", "--scale", "1/2", photo}); });
    int holder = -1;
    if (run.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      ADD_FAILURE() << "the run waits for the pipe";
      holder = open(photo.c_str(), O_RDWR);
    }
    EXPECT_EQ(run.get(), 0) << err.str();
    if (holder >= 0) close(holder);
    EXPECT_EQ(Size(output), std::make_pair(150, 100));
    std::filesystem::remove(output);
    std::filesystem::remove(photo);
  }
}

// A pipe in the settings file's place once held the start for ever. It
// reads as no settings file; the run goes on with the defaults.
TEST_F(HeadlessSafetyTest, SettingsFileThatIsAPipeDoesNotHoldTheRun) {
  ASSERT_EQ(mkfifo(environment.SettingsPath.c_str(), 0600), 0);
  const std::string input = Photo("a.jpg", 300, 200);
  auto run = std::async(std::launch::async, [&] { return Run({input}); });
  int holder = -1;
  if (run.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    ADD_FAILURE() << "the run waits for the settings file";
    holder = open(environment.SettingsPath.c_str(), O_RDWR);
  }
  EXPECT_EQ(run.get(), 0);
  if (holder >= 0) close(holder);
  EXPECT_EQ(Size(dir.Path("photos/# a.jpg")), std::make_pair(600, 400));
}

}  // namespace
