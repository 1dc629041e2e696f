// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// Headless mode end to end with the inputs and names that could lose
// photos: additions holding a path, letter case, names that meet within a
// batch, damaged and unwritable files, a settings file that is a pipe. Every
// input is made by the test itself.
#include <fcntl.h>
#include <gtest/gtest.h>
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

#include "CoreTestSupport.h"
#include "HostileJpeg.h"
#include "JpegTestTools.h"
#include "app/cli/Headless.h"
#include "tests/cli/PageArguments.h"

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
      if (!IsOutputRecord(entry.path())) files[entry.path().string()] = entry.is_regular_file() ? ReadAll(entry.path()) : "(folder)";
    return files;
  }

  Names Photos() const {
    Names names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path("photos")))
      if (!IsOutputRecord(entry.path())) names.push_back(entry.path().filename());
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
      for (const char* place : {"--prefix", "--suffix"}) {
        SCOPED_TRACE(std::string(page) + " " + place + " " + addition);
        EXPECT_EQ(Run({"--method", page, place, addition, "--overwrite", "--output-dir", dir.Path("out"), input}), 2);
        EXPECT_EQ(err.str(), std::string("skalora-resize: The name addition \"") + addition +
                                 "\" holds a \"/\". It is put into file names and cannot lead into another "
                                 "folder; remove the \"/\".\n");
      }
    }
    WriteAll(environment.SettingsPath, "[Settings]\nAdd to Filename=../\n");
    EXPECT_EQ(Run({"--method", page, input}), 2);
    EXPECT_NE(err.str().find("\"../\" holds a \"/\""), std::string::npos) << err.str();
    std::filesystem::remove(environment.SettingsPath);
  }
  EXPECT_EQ(Snapshot(), before);
}

// "Add to Filename=other.jpg<NUL>x" in the settings file once made
// photo.jpg's output replace other.jpg: the name checks saw the whole value,
// the file system only the part before the NUL. A file whose tail a crash
// filled with NULs wrote every output of a batch to the one file "# ". An
// addition holding any control character is refused, from the settings
// file or from --prefix, before any file is touched; the message shows the
// character written out.
TEST_F(HeadlessSafetyTest, AdditionHoldingAControlCharacterIsRefusedBeforeAnyFileIsTouched) {
  Photo("photo.jpg", 40, 30);
  Photo("other.jpg", 30, 40);
  Photo("third.jpg", 20, 10);
  const auto before = Snapshot();
  const std::string refusal = "\" holds a control character. It is put into file names, which would not be "
                              "the names shown; remove it.\n";
  const struct {
    const char* name;
    std::string settings;  // the settings file's addition line
    Names options;
    std::string shown;  // the addition as the message shows it
  } cases[] = {
      {"NUL in the settings file", std::string("Add to Filename=other.jpg\0x", 27), {}, "other.jpg\\x00x"},
      {"settings file's tail filled with NULs", std::string("Add to Filename=# \0\0\0\0", 22), {}, "# \\x00\\x00\\x00\\x00"},
      {"line break from --prefix", "", {"--prefix", "a\nb"}, "a\\nb"},
      {"escape sequence from --prefix", "", {"--prefix", "\x1b[2J"}, "\\x1b[2J"},
      {"DEL from --prefix", "", {"--prefix", "#\x7f"}, "#\\x7f"},
  };
  for (const char* page : kPages) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(page) + ": " + c.name);
      WriteAll(environment.SettingsPath, "[Settings]\n" + c.settings + "\n");
      Names arguments = {"--method", page, "--overwrite"};
      arguments.insert(arguments.end(), c.options.begin(), c.options.end());
      for (const char* name : {"photo.jpg", "other.jpg", "third.jpg"}) arguments.push_back(dir.Path("photos/") + name);
      EXPECT_EQ(Run(arguments), 2);
      EXPECT_EQ(err.str(), "skalora-resize: The name addition \"" + c.shown + refusal);
      std::filesystem::remove(environment.SettingsPath);
      EXPECT_EQ(Snapshot(), before);
    }
  }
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
    Names arguments = PageArguments(c.page, {"--size", "60"});
    arguments.insert(arguments.end(), {"--prefix", "", "--overwrite", upper, lower});
    EXPECT_EQ(Run(arguments), 0) << err.str();
    EXPECT_EQ(Size(upper), c.upper);
    EXPECT_EQ(Size(lower), c.lower);
    EXPECT_EQ(Photos(), (Names{"a.JPG", "a.jpg"}));
  }
}

// "a.JPG a.jpg" once wrote "# a.jpg" twice, the second silently replacing
// the first. Within a batch an output is written once; names meet however
// they are spelled ("./b.jpg", "b.jpg"). An earlier run's output among the
// names is skipped, no input of the batch: the new output replaces it.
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
    const std::string earlierOutput = dir.Path("photos/# x.jpg");
    EXPECT_EQ(Run({"--method", page, "x.jpg"}), 0);
    Photo("b.jpg", 40, 40);
    // One file given by two names is resized once.
    EXPECT_EQ(Run({"--method", page, "x.jpg", "# x.jpg", "./b.jpg", "b.jpg"}), 0);
    EXPECT_EQ(err.str(), "# x.jpg: skipped (an output of an earlier run, of x.jpg)\n"
                         "b.jpg: skipped (already in the batch: resized once)\n");
    // x.jpg's new output (40 × 30 to 600 pixels, or a quarter) in its place.
    EXPECT_EQ(Size(earlierOutput), std::string(page) == "resample" ? std::make_pair(600, 450) : std::make_pair(10, 8));
    EXPECT_EQ(Photos(), (Names{"# b.jpg", "# x.jpg", "b.jpg", "x.jpg"}));
  }
  std::filesystem::current_path(oldDir);
}

// "cannot be created" says why, and names the output on both pages.
TEST_F(HeadlessSafetyTest, OutputThatCannotBeCreatedIsNamedWithTheSystemsReason) {
  const std::string input = Photo(std::string(250, 'n') + ".jpg", 40, 30);  // 254 bytes; the output 256
  for (const char* page : kPages) {
    SCOPED_TRACE(page);
    EXPECT_EQ(Run({"--method", page, input}), 1);
    EXPECT_EQ(err.str(), input + ": File " + dir.Path("photos/# " + std::string(250, 'n') + ".jpg") +
                             " cannot be created: File name too long\n");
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
    Names arguments = PageArguments(page, {"--size", "300"});
    arguments.insert(arguments.end(), {"--max-pixels", "60000", photo});
    EXPECT_EQ(Run(arguments), 0) << err.str();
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
  // The Fixed Ratio page only makes pictures smaller, whatever side the
  // settings file names.
  WriteAll(environment.SettingsPath, "[Settings]\nResize to=1\n");
  EXPECT_EQ(Run({"--method", "fixed", thin}), 0) << err.str();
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
  // twice, and its coefficients for the optimized tables: 3 bytes a pixel
  // at 4:2:0), the file and 64 MiB beside them.
  const std::uint64_t resample = 3 * 2048 * 2048 * 128ull + 16384 * 16383 * 3ull + 600 * 16384 * 3ull +
                                 2 * 600 * 600 * 3ull + 600 * 600 * 3ull + bytes.size() + 64 * kMiB;
  // The coefficients, djpeg's picture at half the size three times and
  // cjpeg's coefficients of it (optimized tables: two more), the file, 64 MiB.
  const std::uint64_t fixed = 3 * 2048 * 2048 * 128ull + 5 * (8192 * 8192 * 3ull) + bytes.size() + 64 * kMiB;
  const struct {
    const char* page;
    std::uint64_t needed;
  } cases[] = {{"resample", resample}, {"fixed", fixed}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    Names arguments = PageArguments(c.page, {}, {"--scale", "1/2"});
    arguments.insert(arguments.end(), {"--max-memory", "1000", input});
    EXPECT_EQ(Run(arguments), 1);
    EXPECT_EQ(err.str(), input + ": the file needs about " + std::to_string((c.needed + kMiB - 1) / kMiB) +
                             " MiB, more than the run's memory budget of 1000 MiB\n");
    EXPECT_EQ(Photos(), (Names{"big.jpg"}));
  }
}

// A pipe named like a photo once held the batch for ever: it is refused in
// words, before any tool. A folder named like a photo is a folder: it stands
// for the photos in it, here none.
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
    EXPECT_EQ(err.str(), pipe + ": File " + pipe + " cannot be opened: it is a named pipe, not a file\n" + folder +
                             ": skipped (a folder with no photo)\n");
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

// "--files-from /dev/zero" once grew one name until memory ran out, with
// --null it skipped empty names for ever at full load, and a 100 MB name was
// read whole and printed on stderr. A device other than a pipe or a terminal
// is refused; a name no path can be, or a stretch of 1 MiB without a name,
// ends the run with a message naming the list; nothing is touched.
TEST_F(HeadlessSafetyTest, ListsAreReadWithinBounds) {
  const std::string photo = Photo("a.jpg", 40, 30);
  WriteAll(dir.Path("long-name.txt"), std::string(1 << 20, 'n') + ".jpg\n");
  WriteAll(dir.Path("blank-lines.txt"), std::string((1 << 20) + 1, '\n') + photo + "\n");
  WriteAll(dir.Path("empty-names.txt"), std::string((1 << 20) + 1, '\0') + photo);
  const auto before = Snapshot();
  const std::string zero = "\"/dev/zero\" is a device, not a list of names\n";
  const struct {
    const char* what;
    Names list;  // the list's options
    const char* standardInput;
    std::string message;  // after "skalora-resize: --files-from: "
  } cases[] = {
      {"/dev/zero by name", {"/dev/zero"}, nullptr, zero},
      {"/dev/zero by name, NUL-ended", {"/dev/zero", "--null"}, nullptr, zero},
      {"/dev/zero on standard input", {"-"}, "/dev/zero", "standard input is a device, not a list of names\n"},
      {"a name of 1 MiB", {dir.Path("long-name.txt")}, nullptr,
       "\"" + dir.Path("long-name.txt") + "\" holds a name longer than 4095 bytes (line 1)\n"},
      {"1 MiB of blank lines", {dir.Path("blank-lines.txt")}, nullptr,
       "\"" + dir.Path("blank-lines.txt") + "\" gives no name in 1 MiB\n"},
      {"1 MiB of empty names", {dir.Path("empty-names.txt"), "--null"}, nullptr,
       "\"" + dir.Path("empty-names.txt") + "\" gives no name in 1 MiB\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Names arguments{"--files-from"};
    arguments.insert(arguments.end(), c.list.begin(), c.list.end());
    arguments.push_back(photo);
    const int input = c.standardInput != nullptr ? open(c.standardInput, O_RDONLY | O_CLOEXEC) : 0;
    environment.StandardInput = input;
    EXPECT_EQ(Run(arguments), 2);
    if (c.standardInput != nullptr) close(input);
    EXPECT_EQ(err.str(), "skalora-resize: --files-from: " + c.message);
    EXPECT_EQ(Snapshot(), before);
  }
  // An empty list on /dev/null is no error.
  environment.StandardInput = open("/dev/null", O_RDONLY | O_CLOEXEC);
  EXPECT_EQ(Run({"--files-from", "-", photo}), 0) << err.str();
  close(environment.StandardInput);
  EXPECT_EQ(Size(dir.Path("photos/# a.jpg")), std::make_pair(600, 450));
}

// A list made on Windows once kept a CR on every name: all skipped, exit 0,
// nothing written. The CR before a line end goes; with --null every byte
// belongs to the name, a CR at its end too (shown written out).
TEST_F(HeadlessSafetyTest, ListWithWindowsLineEndsNamesItsFiles) {
  const std::string a = Photo("a.jpg", 40, 30), b = Photo("b.jpg", 30, 40);
  WriteAll(dir.Path("crlf.txt"), a + "\r\n" + b + "\r\n");
  EXPECT_EQ(Run({"--files-from", dir.Path("crlf.txt")}), 0) << err.str();
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(Photos(), (Names{"# a.jpg", "# b.jpg", "a.jpg", "b.jpg"}));
  WriteAll(dir.Path("nul.txt"), a + "\r\n" + '\0');
  EXPECT_EQ(Run({"--files-from", dir.Path("nul.txt"), "--null"}), 0) << err.str();
  EXPECT_EQ(err.str(),
            a + "\\r\\n: skipped (not a photo (.jpg, .jpeg, .heic, .heif, .hif, .avif, .png, .tif, .tiff or .webp))\n");
}

// A name holding a line break once broke the one-line-per-file promise on
// stderr, and one holding escape sequences reached the terminal (clearing
// it, faking lines). Every control character is written out, whichever
// message shows the name: a failure, a warning, a skipped name.
TEST_F(HeadlessSafetyTest, NamesWithControlCharactersStayOneLineAndInert) {
  const std::string missing = dir.Path("photos/two\nlines.jpg");
  const std::string broken = dir.Path("photos/\x1b[2J\x1b[Hfake.jpg");
  const std::string damaged = dir.Path("photos/bell\a\x1b]0;title\x07.jpg");
  const std::string skipped = dir.Path("photos/\r\x1b[Kdone.txt");
  WriteAll(broken, "not a JPEG");
  jpegtest::WriteBytes(damaged, hostile::CutShort(hostile::PhotoLike({.width = 300, .height = 200})));
  EXPECT_EQ(Run({missing, broken, damaged, skipped}), 1);
  const std::string errors = err.str();
  // Two lines for the damaged file: the library's two warnings.
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 5) << errors;
  EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                          [](unsigned char c) { return c != '\n' && (c < 0x20 || c == 0x7f); }),
            0)
      << errors;
  const std::string photos = dir.Path("photos/");
  for (const std::string& shown : {photos + "two\\nlines.jpg: ", photos + "\\x1b[2J\\x1b[Hfake.jpg: ",
                                   photos + "bell\\x07\\x1b]0;title\\x07.jpg: warning: ",
                                   photos + "\\r\\x1b[Kdone.txt: skipped (not a photo (.jpg, .jpeg, .heic, .heif, "
                                            ".hif, .avif, .png, .tif, .tiff or .webp))\n"})
    EXPECT_NE(errors.find(shown), std::string::npos) << shown << "\n" << errors;
}

// The copy of a private (0600) photo once came out readable by everyone,
// and an output replaced over one with setuid and setgid bits kept them. A
// new output takes its input's permission bits within the umask; a
// replaced one keeps only the permission bits it had.
TEST_F(HeadlessSafetyTest, OutputsTakeOnlyPermissionBits) {
  const mode_t saved = umask(022);
  for (const char* page : kPages) {
    SCOPED_TRACE(page);
    const std::string privatePhoto = Photo("private.jpg", 40, 30), shared = Photo("shared.jpg", 40, 30);
    ASSERT_EQ(chmod(privatePhoto.c_str(), 0600), 0);
    ASSERT_EQ(chmod(shared.c_str(), 0666), 0);
    const std::string replaced = dir.Path("photos/# shared.jpg");
    WriteAll(replaced, "old");
    ASSERT_EQ(chmod(replaced.c_str(), 06755), 0);
    EXPECT_EQ(Run({"--method", page, "--replace-existing", privatePhoto, shared}), 0) << err.str();
    struct stat status {};
    ASSERT_EQ(stat(dir.Path("photos/# private.jpg").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    ASSERT_EQ(stat(replaced.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0755u);
    EXPECT_NE(ReadAll(replaced), "old");
    for (const std::string& name : Photos()) std::filesystem::remove(dir.Path("photos/" + name));
  }
  umask(saved);
}

}  // namespace

