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

#include "JpegFixtures.h"
#include "TestSupport.h"
#include "app/core/Headless.h"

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
    jpegtest::WriteBytes(dir.Path("photos/" + name), fixtures::SmallJpeg(width, height));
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
  jpegtest::WriteBytes(input, fixtures::CutShort(fixtures::SmallJpeg(300, 200)));
  for (const char* page : kPages) {
    SCOPED_TRACE(page);
    EXPECT_EQ(Run({"--method", page, input}), 0);
    EXPECT_EQ(err.str(), input + ": warning: Premature end of JPEG file\n");
    EXPECT_EQ(Photos(), (Names{"# cut.jpg", "cut.jpg"}));
    std::filesystem::remove(dir.Path("photos/# cut.jpg"));

    EXPECT_EQ(Run({"--method", page, "--strict", input}), 1);
    EXPECT_EQ(err.str(), input + ": damaged data, not written: Premature end of JPEG file\n");
    EXPECT_EQ(Photos(), (Names{"cut.jpg"}));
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
