// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// Headless mode end to end: where outputs go and what they are called, as
// a photographer runs the program week after week. A second run over the
// same folder, the addition as the settings file keeps it, an output
// folder, the addition at the end, the file's date. Every input is made by
// the test itself.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "CoreTestSupport.h"
#include "HostileJpeg.h"
#include "JpegTestTools.h"
#include "OtherPhotos.h"
#include "app/cli/Headless.h"
#include "app/settings/Settings.h"
#include "files/FileNames.h"
#include "tests/cli/PageArguments.h"

namespace {

using Names = std::vector<std::string>;

class HeadlessOutputsTest : public ::testing::Test {
 protected:
  HeadlessOutputsTest() {
    environment.SettingsPath = dir.Path("Skalora.ini");
    if (std::filesystem::exists("/usr/bin/djpeg") && std::filesystem::exists("/usr/bin/cjpeg")) {
      environment.DjpegPath = "/usr/bin/djpeg";
      environment.CjpegPath = "/usr/bin/cjpeg";
    }
  }

  // The pages that can run here.
  Names Pages() const { return environment.DjpegPath.empty() ? Names{"resample"} : Names{"resample", "fixed"}; }

  // A picture of the given size at NAME (folders made as needed).
  std::string Photo(const std::string& name, int width, int height) {
    std::filesystem::create_directories(std::filesystem::path(dir.Path(name)).parent_path());
    jpegtest::WriteBytes(dir.Path(name), hostile::PhotoLike({.width = width, .height = height}));
    return dir.Path(name);
  }

  int Run(Names arguments) {
    err.str("");
    std::ostringstream out;
    return RunHeadless(arguments, environment, out, err);
  }

  // The JPEG files of a folder, as a shell's "*.jpg *.JPG" gives them.
  Names Jpegs(const std::string& folder) const {
    Names names;
    for (const std::string& name : Entries(folder))
      if (name.ends_with(".jpg") || name.ends_with(".JPG")) names.push_back(dir.Path(folder + "/" + name));
    return names;
  }

  Names Entries(const std::string& folder) const {
    Names names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path(folder)))
      if (!IsOutputRecord(entry.path())) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Every file under `folder` with its content.
  std::map<std::string, std::string> Snapshot(const std::string& folder) const {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path(folder)))
      if (!IsOutputRecord(entry.path())) files[entry.path().string()] = entry.is_regular_file() ? ReadAll(entry.path()) : "(folder)";
    return files;
  }

  static int Width(const std::string& path) { return jpegtest::InspectJpeg(jpegtest::ReadBytes(path)).width; }

  TempDir dir;
  HeadlessEnvironment environment;
  std::ostringstream err;
};

// Every "Resize to" mode end to end on the Resample page; the Fixed Ratio
// page keeps its scale ratio (1/4) whatever mode the settings file holds.
TEST_F(HeadlessOutputsTest, EveryResizeToModeEndToEnd) {
  const std::string wide = Photo("modes/wide.jpg", 400, 300);
  const std::string tall = Photo("modes/tall.jpg", 90, 400);
  const struct {
    Names options;
    int wideWidth, wideHeight, tallWidth, tallHeight;
  } cases[] = {
      {{"--resize-to", "longest", "--size", "200"}, 200, 150, 45, 200},
      {{"--resize-to", "height", "--size", "100"}, 133, 100, 22, 100},
      {{"--resize-to", "width", "--size", "100"}, 100, 75, 100, 444},
      {{"--resize-to", "box", "--size", "200x100"}, 133, 100, 22, 100},
      {{"--resize-to", "box", "--size", "120x1000"}, 120, 90, 120, 533},
      {{"--resize-to", "percent", "--size", "50"}, 200, 150, 45, 200},
      {{"--resize-to", "percent", "--size", "25"}, 100, 75, 22, 100},
      {{"--resize-to", "box", "--size", "1920x1080", "--no-enlarge"}, 400, 300, 90, 400},
      {{"--resize-to", "percent", "--size", "150", "--no-enlarge"}, 400, 300, 90, 400},
  };
  for (const auto& c : cases) {
    Names arguments = c.options;
    SCOPED_TRACE(arguments[1] + " " + arguments[3]);
    arguments.insert(arguments.end(), {"--suffix", "-out", wide, tall});
    ASSERT_EQ(Run(arguments), 0) << err.str();
    const auto wideOut = jpegtest::InspectJpeg(jpegtest::ReadBytes(dir.Path("modes/wide-out.jpg")));
    const auto tallOut = jpegtest::InspectJpeg(jpegtest::ReadBytes(dir.Path("modes/tall-out.jpg")));
    EXPECT_EQ(wideOut.width, c.wideWidth);
    EXPECT_EQ(wideOut.height, c.wideHeight);
    EXPECT_EQ(tallOut.width, c.tallWidth);
    EXPECT_EQ(tallOut.height, c.tallHeight);
  }
  if (environment.DjpegPath.empty()) return;
  for (const char* mode : {"3", "4"}) {
    WriteAll(environment.SettingsPath, std::string("[Settings]\nResize to=") + mode + "\nSize=50\n");
    ASSERT_EQ(Run({"--method", "fixed", "--suffix", "-fixed", wide}), 0) << err.str();
    EXPECT_EQ(Width(dir.Path("modes/wide-fixed.jpg")), 100) << mode;
  }
}

// "--resize-to fill --size 1080" once wrote 1080 × 600: the height came
// from the settings file's box. One number is a square box.
TEST_F(HeadlessOutputsTest, OneNumberIsASquareBoxWhateverTheSettingsFileHolds) {
  const std::string wide = Photo("square/wide.jpg", 400, 300);
  WriteAll(environment.SettingsPath, "[Settings]\nBox width=300\nBox height=60\n");
  const struct {
    const char* mode;
    int width, height;
  } cases[] = {{"box", 120, 90}, {"fill", 120, 120}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    ASSERT_EQ(Run({"--resize-to", c.mode, "--size", "120", "--suffix", std::string("-") + c.mode, wide}), 0) << err.str();
    const auto out = jpegtest::InspectJpeg(jpegtest::ReadBytes(dir.Path(std::string("square/wide-") + c.mode + ".jpg")));
    EXPECT_EQ(out.width, c.width);
    EXPECT_EQ(out.height, c.height);
  }
}

// The window left on "Fixed Ratio" (ActivePage=1) once made
// "--resize-to box --size 1920x1080" write a quarter-size file, silently:
// a size option now runs the Resample page. A run on the settings file's
// Fixed Ratio page says so, on a terminal only.
TEST_F(HeadlessOutputsTest, TheSettingsFilesPageYieldsToAPageOption) {
  if (environment.DjpegPath.empty()) GTEST_SKIP() << "djpeg and cjpeg are not installed";
  const std::string photo = Photo("photos/a.jpg", 400, 300);
  WriteAll(environment.SettingsPath, "[Window]\nActivePage=1\n");
  ASSERT_EQ(Run({"--resize-to", "box", "--size", "200x100", "--suffix", "-box", photo}), 0) << err.str();
  EXPECT_EQ(Width(dir.Path("photos/a-box.jpg")), 133);
  EXPECT_EQ(err.str(), "");

  const std::string note = "skalora-resize: resizing on the \"Fixed Ratio (much faster)\" page, which the settings "
                           "file \"" + environment.SettingsPath + "\" chooses (--method resample for the other)\n";
  for (const bool terminal : {false, true}) {
    environment.ProgressOnTerminal = terminal;
    ASSERT_EQ(Run({"--suffix", "-stored", photo}), 0) << err.str();
    EXPECT_EQ(Width(dir.Path("photos/a-stored.jpg")), 100);
    EXPECT_EQ(err.str().find(note) != std::string::npos, terminal) << err.str();
    // A page the command line chose needs no word.
    ASSERT_EQ(Run({"--method", "fixed", "--suffix", "-stored", photo}), 0) << err.str();
    ASSERT_EQ(Run({"--scale", "1/2", "--suffix", "-half", photo}), 0) << err.str();
    EXPECT_EQ(err.str().find("resizing on"), std::string::npos) << err.str();
    EXPECT_EQ(Width(dir.Path("photos/a-half.jpg")), 200);
  }
}

// A run on a terminal, or with --verbose anywhere, ends with the window's
// result line: what became of its files and where the outputs lie.
// --quiet leaves only the failures.
TEST_F(HeadlessOutputsTest, TheLastLineCountsTheFilesAndQuietLeavesOnlyFailures) {
  const Names inputs = {Photo("photos/a.jpg", 40, 30), Photo("photos/b.jpg", 40, 30), dir.Path("photos/bad.jpg"),
                        dir.Path("photos/notes.txt")};
  WriteAll(inputs[2], "not a photo");
  WriteAll(inputs[3], "");
  const std::string failure = inputs[2] + ": JPEG error #53: Not a JPEG file: starts with 0x6e 0x6f\n";
  const std::string skipped =
      inputs[3] + ": skipped (not a photo (.jpg, .jpeg, .heic, .heif, .hif, .avif, .png, .tif, .tiff or .webp))\n";
  const std::string last = "skalora-resize: 2 written, 1 failed, 1 skipped — in " + dir.Path("photos") + "\n";
  const auto run = [&](bool terminal, Names options) {
    environment.ProgressOnTerminal = terminal;
    options.insert(options.end(), inputs.begin(), inputs.end());
    EXPECT_EQ(Run(options), 1);
    return err.str();
  };
  EXPECT_EQ(run(false, {}), failure + skipped);
  EXPECT_EQ(run(false, {"--verbose"}), failure + skipped + last);
  const std::string onTerminal = run(true, {});
  EXPECT_TRUE(onTerminal.ends_with("\r\033[K" + last)) << onTerminal;
  EXPECT_NE(onTerminal.find(failure), std::string::npos);
  EXPECT_NE(onTerminal.find(skipped), std::string::npos);
  EXPECT_EQ(run(true, {"--quiet"}), failure);
  EXPECT_EQ(run(false, {"--verbose", "--quiet"}), failure) << "the last one given counts";

  // Outputs in several folders; a relative output folder shown in full.
  const std::string other = Photo("more/c.jpg", 40, 30);
  environment.ProgressOnTerminal = false;
  EXPECT_EQ(Run({"--verbose", inputs[0], other}), 0);
  EXPECT_EQ(err.str(), "skalora-resize: 2 written — in 2 folders\n");
  // Several folders under a chosen output folder: that folder is named.
  Photo("tree/c.jpg", 40, 30);
  Photo("tree/day1/d.jpg", 40, 30);
  EXPECT_EQ(Run({"--verbose", "--output-dir", dir.Path("web"), dir.Path("tree")}), 0);
  EXPECT_EQ(Snapshot("web").size(), 3u);
  EXPECT_EQ(err.str(), "skalora-resize: 2 written — in " + dir.Path("web") + "\n");
  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(dir.Path(""));
  EXPECT_EQ(Run({"--verbose", "--output-dir", "web/./small/", inputs[0]}), 0);
  std::filesystem::current_path(here);
  EXPECT_EQ(err.str(), "skalora-resize: 1 written — in " + dir.Path("web/small") + "\n");
}

// "At most N KB" end to end, on each page: the outputs fit, --verbose
// names the quality chosen for each file (in input order, before the last
// line), and a file above the limit even at quality 1 is written and
// reported with its size.
TEST_F(HeadlessOutputsTest, TheFileSizeLimitHoldsAndVerboseNamesTheQuality) {
  const Names inputs = {Photo("a.jpg", 800, 600), Photo("b.jpg", 640, 480)};
  for (const std::string& page : Pages()) {
    SCOPED_TRACE(page);
    Names arguments = {"--method", page, "--quality", "90", "--max-file-size", "20K", "--verbose", "--overwrite"};
    if (page == "resample") arguments.insert(arguments.end(), {"--size", "400"});
    if (page == "fixed") arguments.insert(arguments.end(), {"--scale", "1/2"});
    arguments.insert(arguments.end(), inputs.begin(), inputs.end());
    ASSERT_EQ(Run(arguments), 0) << err.str();
    const std::string said = err.str();
    std::size_t at = 0;
    for (const std::string& input : inputs) {
      const std::string output = dir.Path("# " + std::filesystem::path(input).filename().string());
      EXPECT_LE(std::filesystem::file_size(output), 20000u);
      const std::size_t line = said.find(input + ": written at quality ", at);
      ASSERT_NE(line, std::string::npos) << said;
      const int quality = std::stoi(said.substr(line + input.size() + 21));
      EXPECT_GE(quality, 1);
      EXPECT_LT(quality, 90);
      at = line + 1;
    }
    EXPECT_NE(said.find("skalora-resize: 2 written", at), std::string::npos) << said;

    arguments[5] = "1";
    ASSERT_EQ(Run(arguments), 0) << err.str();
    EXPECT_NE(err.str().find(inputs[0] + ": warning: "), std::string::npos) << err.str();
    EXPECT_NE(err.str().find(" KB at the lowest quality, above 1 KB\n" + inputs[0] + ": written at quality 1\n"),
              std::string::npos)
        << err.str();
  }
}

// After a first run over "*.jpg", a second one once refused every original
// ("would replace ... another file of this batch") and resized each old
// output again as "# # a.jpg". Now the old outputs are skipped with their
// reason, and every original is resized again over its old output, with
// the addition in front or at the end, on both pages.
TEST_F(HeadlessOutputsTest, SecondRunOverTheSameFolderResizesEveryOriginalAgain) {
  const auto isOutput = [](const std::string& name) {
    return name.find("# ") != std::string::npos || name.find("-web") != std::string::npos;
  };
  for (const std::string& page : Pages()) {
    for (const Names& addition : {Names{"--prefix", "# "}, Names{"--suffix", "-web"}}) {
      SCOPED_TRACE(page + " " + addition[0]);
      std::filesystem::remove_all(dir.Path("photos"));
      Photo("photos/a.jpg", 300, 200);
      Photo("photos/b.JPG", 200, 300);
      // The second run makes larger outputs than the first.
      const Names runs[] = {PageArguments(page, {"--size", "60"}, {"--scale", "1/4"}),
                            PageArguments(page, {"--size", "80"}, {"--scale", "1/2"})};
      std::map<std::string, std::string> afterFirst;
      for (Names arguments : runs) {
        arguments.insert(arguments.end(), addition.begin(), addition.end());
        std::string skipped;
        for (const std::string& name : Jpegs("photos")) {
          arguments.push_back(name);
          // The record beside the outputs knows each one's photo.
          const std::string photo = FileNamePart(name).find('a') != std::string::npos ? "a.jpg" : "b.JPG";
          if (isOutput(name)) skipped += name + ": skipped (an output of an earlier run, of " + photo + ")\n";
        }
        EXPECT_EQ(Run(arguments), 0);
        EXPECT_EQ(err.str(), skipped);
        if (afterFirst.empty()) afterFirst = Snapshot("photos");
      }
      ASSERT_EQ(afterFirst.size(), 4u);
      EXPECT_EQ(Snapshot("photos").size(), 4u) << "no output of an output";
      for (const auto& [name, content] : afterFirst) {
        if (isOutput(name))
          EXPECT_GT(Width(name), jpegtest::InspectJpeg(std::vector<std::uint8_t>(content.begin(), content.end())).width)
              << "not resized again: " << name;
        else
          EXPECT_EQ(ReadAll(name), content) << "an original changed: " << name;
      }
    }
  }
}

// A name that merely carries the addition is a photo: cameras and phones
// name bursts "IMG_..._1.jpg". With --suffix _1 it was skipped and then
// replaced by its neighbour's output; with --prefix IMG every photo was
// skipped. Now each is resized, and none replaces another.
TEST_F(HeadlessOutputsTest, APhotoThatCarriesTheAdditionIsAPhoto) {
  for (const std::string jobs : {"1", "2"}) {
    SCOPED_TRACE(jobs + " workers");
    std::filesystem::remove_all(dir.Path("burst"));
    const std::string first = Photo("burst/IMG_20240101_120000.jpg", 160, 120);
    const std::string second = Photo("burst/IMG_20240101_120000_1.jpg", 120, 160);
    const std::string secondBytes = ReadAll(second);
    EXPECT_EQ(Run({"--jobs", jobs, "--size", "40", "--suffix", "_1", first, second}), 1);
    EXPECT_EQ(err.str(), first + ": its output would replace " + second +
                             ", another file of this batch; nothing was written\n");
    EXPECT_EQ(ReadAll(second), secondBytes);
    EXPECT_EQ(Entries("burst"), (Names{"IMG_20240101_120000.jpg", "IMG_20240101_120000_1.jpg",
                                       "IMG_20240101_120000_1_1.jpg"}));
    EXPECT_EQ(Run({"--jobs", jobs, "--size", "40", "--prefix", "IMG", first, second}), 0);
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(Entries("burst").size(), 5u) << "IMGIMG_... of both";
  }
}

// An output folder that already holds photos: with an empty addition the
// outputs once replaced them without a word. Now each stays and its photo
// fails with one line naming it; --replace-existing lets them go.
TEST_F(HeadlessOutputsTest, AFileInTheWayStaysUnlessReplacingIsAgreed) {
  for (const std::string& page : Pages()) {
    for (const std::string jobs : {"1", "2"}) {
      SCOPED_TRACE(page + ", " + jobs + " workers");
      std::filesystem::remove_all(dir.Path("in"));
      Photo("in/a.jpg", 160, 120);
      const std::string original = Photo("in/sub/a.jpg", 200, 150);
      const std::string bytes = ReadAll(original);
      Names arguments = PageArguments(page, {"--size", "40"});
      arguments.insert(arguments.end(), {"--jobs", jobs, "--prefix", "", "--output-dir", dir.Path("in/sub"),
                                         dir.Path("in")});
      EXPECT_EQ(Run(arguments), 1);
      EXPECT_EQ(err.str(), dir.Path("in/a.jpg") + ": its output " + original +
                               " is already there, and this program did not write it for this photo: it is left as "
                               "it is, and nothing was written\n");
      EXPECT_EQ(ReadAll(original), bytes);
      Names agreed = arguments;
      agreed.insert(agreed.begin(), "--replace-existing");
      EXPECT_EQ(Run(agreed), 0);
      EXPECT_NE(ReadAll(original), bytes);
    }
  }
}

// The output folder is the input folder, or is named too: the outputs of the
// first run are known by their record and never resized again, and each
// photo's new output replaces its earlier one.
TEST_F(HeadlessOutputsTest, OutputsAreNeverInputsWhereverTheyLie) {
  for (const std::string jobs : {"1", "2"}) {
    SCOPED_TRACE(jobs + " workers");
    std::filesystem::remove_all(dir.Path("in"));
    std::filesystem::remove_all(dir.Path("out"));
    Photo("in/a.jpg", 160, 120);
    Photo("in/b.jpg", 120, 160);
    Photo("src/c.jpg", 120, 160);
    for (const std::string size : {"40", "60"}) {
      EXPECT_EQ(Run({"--jobs", jobs, "--size", size, "--output-dir", dir.Path("in"), dir.Path("in")}), 0);
      EXPECT_EQ(Run({"--jobs", jobs, "--size", size, "--output-dir", dir.Path("out"), dir.Path("src"), dir.Path("out")}), 0);
    }
    EXPECT_EQ(Entries("in"), (Names{"# a.jpg", "# b.jpg", "a.jpg", "b.jpg"}));
    EXPECT_EQ(Width(dir.Path("in/# a.jpg")), 60) << "the second run's output";
    EXPECT_EQ(Entries("out"), (Names{"# c.jpg"}));
    EXPECT_EQ(err.str(), dir.Path("out/") + "# c.jpg: skipped (an output of an earlier run, of c.jpg)\n");
  }
}

// The window wrote "Add to Filename=# " and the reader dropped the blank, so
// from the second start every output was named "#photo.jpg". A settings
// file written today keeps it; one written before reads as it did.
TEST_F(HeadlessOutputsTest, AdditionFromTheSettingsFileKeepsItsBlank) {
  const std::string input = Photo("photos/photo.jpg", 40, 30);
  WriteSettings(environment.SettingsPath, StoredSettings{});
  EXPECT_EQ(Run({"--size", "20", input}), 0) << err.str();
  WriteAll(environment.SettingsPath, "[Settings]\nAdd to Filename=# \n");
  EXPECT_EQ(Run({"--size", "20", input}), 0) << err.str();
  EXPECT_EQ(Entries("photos"), (Names{"# photo.jpg", "#photo.jpg", "photo.jpg"}));
}

// The addition at the end goes before the extension, whose letter case
// stays; a name that would carry it is an earlier output only there.
TEST_F(HeadlessOutputsTest, SuffixGoesBeforeTheExtension) {
  for (const std::string& page : Pages()) {
    SCOPED_TRACE(page);
    std::filesystem::remove_all(dir.Path("photos"));
    const Names inputs = {Photo("photos/photo.jpg", 40, 30), Photo("photos/IMG_1.JPG", 40, 30),
                          Photo("photos/scan.jpeg", 40, 30), Photo("photos/-web x.jpg", 40, 30)};
    Names arguments = PageArguments(page, {"--size", "20"});
    arguments.insert(arguments.end(), {"--suffix", "-web"});
    arguments.insert(arguments.end(), inputs.begin(), inputs.end());
    EXPECT_EQ(Run(arguments), 0) << err.str();
    EXPECT_EQ(Entries("photos"), (Names{"-web x-web.jpg", "-web x.jpg", "IMG_1-web.JPG", "IMG_1.JPG",
                                        "photo-web.jpg", "photo.jpg", "scan-web.jpeg", "scan.jpeg"}));
  }
}

// --output-dir makes the folder with its parents and writes every output
// there; with an empty addition the outputs carry the inputs' names,
// nothing is replaced and nothing is asked. Outputs that would meet (a.jpg
// of two folders) follow the collision rule: the second fails, naming both;
// so does an output that would replace another input of the batch. Two
// workers write what one writes.
TEST_F(HeadlessOutputsTest, OutputFolderTakesTheOutputsOfEveryFolder) {
  const Names inputs = {Photo("one/a.jpg", 300, 200), Photo("two/a.jpg", 200, 300), Photo("three/b.JPG", 120, 90),
                        Photo("one/c.jpg", 100, 100)};
  for (const std::string& page : Pages()) {
    std::map<std::string, std::string> written[2];
    for (const int jobs : {1, 2}) {
      SCOPED_TRACE(page + " on " + std::to_string(jobs));
      const std::string out = dir.Path("web/" + page + std::to_string(jobs) + "/new");
      const auto originals = Snapshot("one");
      Names arguments = PageArguments(page, {"--size", "60"});
      arguments.insert(arguments.end(), {"--prefix", "", "--output-dir", out, "--jobs", std::to_string(jobs)});
      arguments.insert(arguments.end(), inputs.begin(), inputs.end());
      EXPECT_EQ(Run(arguments), 1);
      EXPECT_EQ(err.str(), inputs[1] + ": its output " + out + "/a.jpg is already the output of " + inputs[0] +
                               " in this batch; nothing was written\n");
      EXPECT_EQ(Snapshot("one"), originals) << "no input replaced";
      for (const auto& [name, content] : Snapshot("web/" + page + std::to_string(jobs)))
        written[jobs - 1][name.substr(name.rfind('/'))] = content;
      EXPECT_EQ(Width(out + "/a.jpg"), page == "fixed" ? 75 : 60) << "one/a.jpg's";
    }
    EXPECT_EQ(written[0].size(), 4u);  // "/new", a.jpg, b.JPG, c.jpg
    EXPECT_TRUE(written[1] == written[0]) << page << ": two workers wrote other bytes";
  }

  // An output that would replace another input of the batch.
  const std::string inOut = Photo("web/x/# c.jpg", 30, 30);
  EXPECT_EQ(Run({"--size", "20", "--output-dir", dir.Path("web/x"), inputs[3], inOut}), 1);
  EXPECT_EQ(err.str(), inputs[3] + ": its output would replace " + inOut +
                           ", another file of this batch; nothing was written\n");
  EXPECT_EQ(Entries("web/x"), (Names{"# # c.jpg", "# c.jpg"}));
}

// A folder stands for the photos in it and in its subfolders: files first,
// then subfolders, each by name; hidden ones, non-photos and a link to a
// folder left out; a named folder without a photo said once. Beside the originals
// each output lies beside its photo; an output folder gets the same tree.
TEST_F(HeadlessOutputsTest, FolderStandsForThePhotosInItsTree) {
  Photo("tree/b.JPG", 40, 30);
  Photo("tree/a.jpg", 30, 40);
  Photo("tree/.hidden.jpg", 30, 30);
  Photo("tree/.thumbs/t.jpg", 30, 30);
  Photo("tree/2024/e.jpg", 50, 50);
  Photo("tree/2024/day1/d.jpeg", 60, 30);
  Photo("tree/2024/day1/c.jpg", 30, 60);
  WriteAll(dir.Path("tree/notes.txt"), "");
  WriteAll(dir.Path("tree/2024/raw.cr2"), "");
  std::filesystem::create_directories(dir.Path("tree/empty"));
  WriteAll(dir.Path("tree/empty/readme.txt"), "");
  std::filesystem::create_directory_symlink(dir.Path("tree/2024"), dir.Path("tree/link"));

  std::map<std::string, std::string> written[2];
  for (const int jobs : {1, 2}) {
    SCOPED_TRACE(std::to_string(jobs) + " workers");
    const std::string out = dir.Path("out" + std::to_string(jobs));
    EXPECT_EQ(Run({"--size", "20", "--output-dir", out, "--jobs", std::to_string(jobs), dir.Path("tree")}), 0);
    EXPECT_EQ(err.str(), "");
    for (const auto& [name, content] : Snapshot("out" + std::to_string(jobs)))
      written[jobs - 1][name.substr(out.size())] = content;
  }
  const std::map<std::string, std::string>& tree = written[0];
  Names names;
  for (const auto& [name, content] : tree) names.push_back(name + (content == "(folder)" ? "/" : ""));
  EXPECT_EQ(names, (Names{"/# a.jpg", "/# b.jpg", "/2024/", "/2024/# e.jpg", "/2024/day1/", "/2024/day1/# c.jpg",
                          "/2024/day1/# d.jpeg"}));
  EXPECT_TRUE(written[1] == written[0]) << "two workers wrote other files";
  EXPECT_EQ(Width(dir.Path("out1/2024/day1/# c.jpg")), 10);

  // Beside the originals, and the folder's own photos only.
  EXPECT_EQ(Run({"--size", "20", "--no-recurse", dir.Path("tree")}), 0);
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(Entries("tree"), (Names{"# a.jpg", "# b.jpg", ".hidden.jpg", ".thumbs", "2024", "a.jpg", "b.JPG",
                                    "empty", "link", "notes.txt"}));
  WriteAll(dir.Path("list"), dir.Path("tree/2024") + "\n");  // a folder in a list is a folder too
  EXPECT_EQ(Run({"--size", "20", "--files-from", dir.Path("list")}), 0);
  EXPECT_EQ(Entries("tree/2024/day1"), (Names{"# c.jpg", "# d.jpeg", "c.jpg", "d.jpeg"}));
  EXPECT_EQ(Entries("tree/.thumbs"), (Names{"t.jpg"}));
  EXPECT_EQ(Run({"--size", "20", dir.Path("tree/empty")}), 0);
  EXPECT_EQ(err.str(), dir.Path("tree/empty") + ": skipped (a folder with no photo)\n");
}

TEST_F(HeadlessOutputsTest, OutputFolderThatCannotBeMadeIsAUsageError) {
  const std::string input = Photo("photos/a.jpg", 40, 30);
  WriteAll(dir.Path("photos/file"), "x");
  const auto before = Snapshot("");
  for (const std::string& folder : {dir.Path("photos/file"), dir.Path("photos/file/sub")}) {
    EXPECT_EQ(Run({"--output-dir", folder, input}), 2);
    EXPECT_EQ(err.str().rfind("skalora-resize: Cannot make the output folder " + folder + ": ", 0), 0u) << err.str();
  }
  EXPECT_EQ(Snapshot(""), before);
}

// Every output was dated at the moment it was written, and --overwrite
// reset the original's date. Now each output takes its input's
// modification and access time, also when it replaces its input, on both
// pages; --no-keep-date dates it as written.
TEST_F(HeadlessOutputsTest, OutputsKeepTheirOriginalsDate) {
  const timespec accessed{1000000000, 123456789}, modified{999999000, 987654321};
  const auto dated = [&](const std::string& path) {
    const timespec times[2] = {accessed, modified};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  };
  const auto times = [](const std::string& path) {
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    return std::make_pair(status.st_atim, status.st_mtim);
  };
  const auto same = [](const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; };
  for (const std::string& page : Pages()) {
    SCOPED_TRACE(page);
    std::filesystem::remove_all(dir.Path("photos"));
    const std::string input = Photo("photos/a.jpg", 40, 30);
    dated(input);
    Names arguments = PageArguments(page, {"--size", "20"});
    arguments.push_back(input);
    EXPECT_EQ(Run(arguments), 0) << err.str();
    const auto [outAccessed, outModified] = times(dir.Path("photos/# a.jpg"));
    EXPECT_TRUE(same(outModified, modified) && same(outAccessed, accessed));

    arguments.insert(arguments.end() - 1, {"--no-keep-date", "--suffix", "-now"});
    EXPECT_EQ(Run(arguments), 0) << err.str();
    EXPECT_GT(times(dir.Path("photos/a-now.jpg")).second.tv_sec, modified.tv_sec + 1000);

    dated(input);  // reading it may have moved its access time
    arguments = PageArguments(page, {"--size", "20"});
    arguments.insert(arguments.end(), {"--prefix", "", "--overwrite", input});
    EXPECT_EQ(Run(arguments), 0) << err.str();
    const auto [replacedAccessed, replacedModified] = times(input);
    EXPECT_TRUE(same(replacedModified, modified) && same(replacedAccessed, accessed));
    EXPECT_LT(Width(input), 40) << "replaced by its output";
  }
}

}  // namespace

namespace {

// Photos of other kinds end to end, on one worker and on two: each written
// as a JPEG named ".jpg"; a HEIC and a JPEG of one name (as phones export
// both) would write one output, so the later of the two is refused naming
// both; the Fixed Ratio page skips all but the JPEG.
TEST_F(HeadlessOutputsTest, OtherPhotosEndToEndAndTheirNamesMeet) {
  const otherphotos::Samples picture = otherphotos::PhotoSamples(96, 64, 3, 8);
  std::filesystem::create_directories(dir.Path("phone"));
  jpegtest::WriteBytes(dir.Path("phone/IMG_0001.HEIC"), otherphotos::EncodeHeic(picture));
  Photo("phone/IMG_0001.JPG", 96, 64);
  jpegtest::WriteBytes(dir.Path("phone/scan.png"), otherphotos::EncodePng(picture));
  jpegtest::WriteBytes(dir.Path("phone/web.webp"), otherphotos::EncodeWebp(picture));
  jpegtest::WriteBytes(dir.Path("phone/pages.tif"), otherphotos::EncodeTiff({picture, picture}));
  const std::vector<std::uint8_t> avif = otherphotos::EncodeAvif(picture);
  ASSERT_FALSE(avif.empty()) << "avifenc";
  jpegtest::WriteBytes(dir.Path("phone/photo.avif"), avif);
  for (const char* jobs : {"1", "2"}) {
    SCOPED_TRACE(jobs);
    for (const std::string& name : Entries("phone"))
      if (name.starts_with("# ")) std::filesystem::remove(dir.Path("phone/" + name));
    EXPECT_EQ(Run({"--jobs", jobs, "--size", "48", dir.Path("phone")}), 1);
    EXPECT_EQ(Entries("phone"),
              (Names{"# IMG_0001.jpg", "# pages.jpg", "# photo.jpg", "# scan.jpg", "# web.jpg", "IMG_0001.HEIC",
                     "IMG_0001.JPG", "pages.tif", "photo.avif", "scan.png", "web.webp"}));
    for (const char* output : {"# IMG_0001.jpg", "# pages.jpg", "# photo.jpg", "# scan.jpg", "# web.jpg"})
      EXPECT_EQ(Width(dir.Path("phone/") + output), 48) << output;
    EXPECT_EQ(err.str(), dir.Path("phone/IMG_0001.JPG") + ": its output " + dir.Path("phone/# IMG_0001.jpg") +
                             " is already the output of " + dir.Path("phone/IMG_0001.HEIC") +
                             " in this batch; nothing was written\n" + dir.Path("phone/pages.tif") +
                             ": warning: only its first picture was written; 1 more were left out\n");
  }
  if (environment.DjpegPath.empty()) return;
  for (const std::string& name : Entries("phone"))
    if (name.starts_with("# ")) std::filesystem::remove(dir.Path("phone/" + name));
  EXPECT_EQ(Run({"--method", "fixed", dir.Path("phone")}), 0);
  EXPECT_EQ(Entries("phone").front(), "# IMG_0001.JPG");
  const std::string skipped = ": skipped (the Fixed Ratio page reads JPEG files only)\n";
  EXPECT_EQ(err.str(), dir.Path("phone/IMG_0001.HEIC") + skipped + dir.Path("phone/pages.tif") + skipped +
                           dir.Path("phone/photo.avif") + skipped + dir.Path("phone/scan.png") + skipped +
                           dir.Path("phone/web.webp") + skipped);
}

// The outputs of other photos are recorded as a JPEG's are ("# IMG_0001.jpg"
// as the output of IMG_0001.HEIC): a second run skips them as earlier
// outputs and replaces each with its photo's new output, on one worker and
// on two.
TEST_F(HeadlessOutputsTest, OtherPhotosOutputsAreKnownAsEarlierOutputs) {
  const otherphotos::Samples picture = otherphotos::PhotoSamples(96, 64, 3, 8);
  for (const char* jobs : {"1", "2"}) {
    SCOPED_TRACE(jobs);
    std::filesystem::remove_all(dir.Path("phone"));
    std::filesystem::create_directories(dir.Path("phone"));
    jpegtest::WriteBytes(dir.Path("phone/IMG_0001.HEIC"), otherphotos::EncodeHeic(picture));
    jpegtest::WriteBytes(dir.Path("phone/scan.png"), otherphotos::EncodePng(picture));
    for (const std::string size : {"40", "60"}) {
      EXPECT_EQ(Run({"--jobs", jobs, "--size", size, dir.Path("phone")}), 0);
    }
    EXPECT_EQ(Entries("phone"), (Names{"# IMG_0001.jpg", "# scan.jpg", "IMG_0001.HEIC", "scan.png"}));
    EXPECT_EQ(Width(dir.Path("phone/# IMG_0001.jpg")), 60) << "the second run's output";
    EXPECT_EQ(Width(dir.Path("phone/# scan.jpg")), 60) << "the second run's output";
    EXPECT_EQ(err.str(), dir.Path("phone/") +
                             "# IMG_0001.jpg: skipped (an output of an earlier run, of IMG_0001.HEIC)\n" +
                             dir.Path("phone/") + "# scan.jpg: skipped (an output of an earlier run, of scan.png)\n");
  }
}

}  // namespace
