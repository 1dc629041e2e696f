#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include "app/settings/Settings.h"
#include "CoreTestSupport.h"

namespace {

constexpr const char* kFirstWrite =
    "[Window]\n"
    "Top=200\n"
    "Left=200\n"
    "ActivePage=0\n"
    "[Settings]\n"
    "Add to Filename=# \n"
    "Resize to=0\n"
    "Size=600\n"
    "Jpeg-Quality=60\n"
    "Scale=1\n"
    "Filter=0\n"
    "Overwrite=0\n"
    "FastDct=0\n"
    "DontUpsample=0\n"
    "OnePass=0\n"
    "[Limits]\n"
    "MaxPixels=268435456\n"
    "[Encoding]\n"
    "Optimize=1\n"
    "Progressive=0\n"
    "Subsampling=0\n"
    "[Photo]\n"
    "AutoOrient=1\n"
    "KeepProfile=1\n"
    "KeepMetadata=0\n"
    "NeverEnlarge=0\n"
    "[Tones]\n"
    "LegacyWeights=0\n";

TEST(Settings, NoFileGivesTheDefaults) {
  TempDir dir;
  const StoredSettings s = ReadSettings(dir.Path("Skalora.ini"));
  EXPECT_EQ(s.Top, 200);
  EXPECT_EQ(s.Left, 200);
  EXPECT_EQ(s.ActivePage, Page::Resample);
  EXPECT_EQ(s.Addition, "# ");
  EXPECT_EQ(s.ResizeTo, ResizeSide::LongestSide);
  EXPECT_EQ(s.Size, 600);
  EXPECT_EQ(s.Filter, ResizeFilter::Sharp);
  EXPECT_EQ(s.Scale, ScaleRatio::Quarter);
  EXPECT_EQ(s.Quality, 60);
  EXPECT_FALSE(s.Overwrite || s.FastDct || s.DontUpsample || s.OnePass);
  EXPECT_EQ(s.MaxPixels, 268435456u);
  EXPECT_TRUE(s.AutoOrient && s.KeepProfile);
  EXPECT_FALSE(s.KeepMetadata || s.NeverEnlarge);
}

TEST(Settings, FirstWriteHoldsEverySectionInWriteOrder) {
  TempDir dir;
  WriteSettings(dir.Path("Skalora.ini"), StoredSettings{});
  EXPECT_EQ(ReadAll(dir.Path("Skalora.ini")), kFirstWrite);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"Skalora.ini"}) << "no temporary file left";
}

TEST(Settings, AdditionLosesItsTrailingBlankAfterARoundTrip) {
  TempDir dir;
  WriteSettings(dir.Path("Skalora.ini"), StoredSettings{});
  EXPECT_EQ(ReadSettings(dir.Path("Skalora.ini")).Addition, "#");
}

TEST(Settings, RoundTripKeepsEveryValue) {
  TempDir dir;
  StoredSettings s;
  s.Top = -5;
  s.Left = 1700;
  s.ActivePage = Page::FixedRatio;
  s.Addition = "small ";
  s.ResizeTo = ResizeSide::Width;
  s.Size = 1234;
  s.Filter = ResizeFilter::VerySharp;
  s.Scale = ScaleRatio::None;
  s.Quality = 0;
  s.Overwrite = s.FastDct = s.DontUpsample = s.OnePass = true;
  s.MaxPixels = 5000000000;  // beyond 32 bits
  s.AutoOrient = s.KeepProfile = false;
  s.KeepMetadata = s.NeverEnlarge = true;
  s.LegacyWeights = true;
  s.Optimize = false;
  s.Progressive = Progression::Never;
  s.Subsampling = ChromaSubsampling::Full;
  WriteSettings(dir.Path("Skalora.ini"), s);
  const StoredSettings r = ReadSettings(dir.Path("Skalora.ini"));
  EXPECT_EQ(r.Top, -5);
  EXPECT_EQ(r.Left, 1700);
  EXPECT_EQ(r.ActivePage, Page::FixedRatio);
  EXPECT_EQ(r.Addition, "small");
  EXPECT_EQ(r.ResizeTo, ResizeSide::Width);
  EXPECT_EQ(r.Size, 1234);
  EXPECT_EQ(r.Filter, ResizeFilter::VerySharp);
  EXPECT_EQ(r.Scale, ScaleRatio::None);
  EXPECT_EQ(r.Quality, 0);
  EXPECT_TRUE(r.Overwrite && r.FastDct && r.DontUpsample && r.OnePass);
  EXPECT_EQ(r.MaxPixels, 5000000000u);
  EXPECT_FALSE(r.AutoOrient || r.KeepProfile);
  EXPECT_TRUE(r.KeepMetadata && r.NeverEnlarge);
  EXPECT_TRUE(r.LegacyWeights);
  EXPECT_FALSE(r.Optimize);
  EXPECT_EQ(r.Progressive, Progression::Never);
  EXPECT_EQ(r.Subsampling, ChromaSubsampling::Full);
}

// A file written before the photo choices existed reads as it always did,
// with their defaults; a later write adds their section after the others
// and leaves every earlier line as it stood. A key missing from the section
// gives its default.
TEST(Settings, FileWithoutThePhotoSectionGetsItsDefaultsAndGainsItAtTheEnd) {
  TempDir dir;
  std::string old = kFirstWrite;
  old.erase(old.find("[Photo]"));
  old.replace(old.find("=# "), 3, "=x");  // a blank at its end would not come back
  WriteAll(dir.Path("Skalora.ini"), old);
  StoredSettings s = ReadSettings(dir.Path("Skalora.ini"));
  EXPECT_TRUE(s.AutoOrient && s.KeepProfile);
  EXPECT_FALSE(s.KeepMetadata || s.NeverEnlarge);
  s.NeverEnlarge = true;
  WriteSettings(dir.Path("Skalora.ini"), s);
  const std::string written = ReadAll(dir.Path("Skalora.ini"));
  EXPECT_EQ(written.substr(0, old.size()), old);
  EXPECT_EQ(written.substr(old.size()),
            "[Photo]\nAutoOrient=1\nKeepProfile=1\nKeepMetadata=0\nNeverEnlarge=1\n[Tones]\nLegacyWeights=0\n");

  WriteAll(dir.Path("Skalora.ini"), "[Photo]\nKeepMetadata=1\nAutoOrient=0\n");
  s = ReadSettings(dir.Path("Skalora.ini"));
  EXPECT_FALSE(s.AutoOrient);
  EXPECT_TRUE(s.KeepProfile);
  EXPECT_TRUE(s.KeepMetadata);
  EXPECT_FALSE(s.NeverEnlarge);
}

// Stored values outside a control's range: the value the control ends up
// with (a list index as a number, -1 for no item).
TEST(Settings, OutOfRangeValuesTakeTheControlsOwnValue) {
  using Value = int (*)(const StoredSettings&);
  const Value filter = [](const StoredSettings& s) { return static_cast<int>(s.Filter); };
  const Value scale = [](const StoredSettings& s) { return static_cast<int>(s.Scale); };
  const Value quality = [](const StoredSettings& s) { return s.Quality; };
  const Value size = [](const StoredSettings& s) { return s.Size; };
  const Value resizeTo = [](const StoredSettings& s) { return static_cast<int>(s.ResizeTo); };
  const Value top = [](const StoredSettings& s) { return s.Top; };
  const Value page = [](const StoredSettings& s) { return static_cast<int>(s.ActivePage); };
  const struct {
    const char* line;
    Value value;
    int expected;
  } cases[] = {{"[Settings]\nFilter=5", filter, -1},
               {"[Settings]\nFilter=-1", filter, -1},
               {"[Settings]\nScale=3", scale, -1},
               {"[Settings]\nJpeg-Quality=150", quality, 100},
               {"[Settings]\nJpeg-Quality=-4", quality, 0},
               {"[Settings]\nSize=5", size, 10},
               {"[Settings]\nSize=20000", size, 10000},
               {"[Settings]\nResize to=7", resizeTo, 2},
               {"[Settings]\nResize to=-3", resizeTo, -1},
               {"[Window]\nTop=0x10", top, 16},
               {"[Window]\nTop=$1F", top, 31},
               {"[Window]\nTop=12px", top, 200},
               {"[Window]\nActivePage=2", page, -1},
               {"[Window]\nActivePage=1", page, 1}};
  TempDir dir;
  for (const auto& c : cases) {
    WriteAll(dir.Path("Skalora.ini"), std::string(c.line) + "\n");
    EXPECT_EQ(c.value(ReadSettings(dir.Path("Skalora.ini"))), c.expected) << c.line;
  }
}

TEST(Settings, PixelLimitIsACountOfOneOrMore) {
  const std::pair<const char*, std::uint64_t> cases[] = {
      {"1000", 1000},       {"1", 1},           {"0", 268435456},  {"-5", 268435456},
      {"0x100", 268435456}, {"12e3", 268435456}, {"", 268435456},   {"99999999999999999999", 268435456}};
  TempDir dir;
  for (const auto& [value, expected] : cases) {
    WriteAll(dir.Path("Skalora.ini"), std::string("[Limits]\nMaxPixels=") + value + "\n");
    EXPECT_EQ(ReadSettings(dir.Path("Skalora.ini")).MaxPixels, expected) << value;
  }
}

TEST(Settings, BooleansAreReadAsIntegers) {
  TempDir dir;
  WriteAll(dir.Path("Skalora.ini"), "[Settings]\nOverwrite=true\nFastDct=2\nDontUpsample=0x0\nOnePass=-1\n");
  const StoredSettings s = ReadSettings(dir.Path("Skalora.ini"));
  EXPECT_FALSE(s.Overwrite) << "a word is no number: the default";
  EXPECT_TRUE(s.FastDct);
  EXPECT_FALSE(s.DontUpsample);
  EXPECT_TRUE(s.OnePass);
}

TEST(Settings, WriteKeepsTheUsersLinesAndReplacesValuesInPlace) {
  TempDir dir;
  WriteAll(dir.Path("Skalora.ini"),
           "; my settings\n"
           "[settings]\n"
           "SIZE = 800\n"
           "Colour=blue\n"
           "\n"
           "[Other]\n"
           "x=1\n");
  StoredSettings s;
  s.Size = 900;
  WriteSettings(dir.Path("Skalora.ini"), s);
  EXPECT_EQ(ReadAll(dir.Path("Skalora.ini")),
            "; my settings\n"
            "[settings]\n"
            "Size=900\n"
            "Colour=blue\n"
            "Add to Filename=# \n"
            "Resize to=0\n"
            "Jpeg-Quality=60\n"
            "Scale=1\n"
            "Filter=0\n"
            "Overwrite=0\n"
            "FastDct=0\n"
            "DontUpsample=0\n"
            "OnePass=0\n"
            "\n"
            "[Other]\n"
            "x=1\n"
            "[Window]\n"
            "Top=200\n"
            "Left=200\n"
            "ActivePage=0\n"
            "[Limits]\n"
            "MaxPixels=268435456\n"
            "[Encoding]\n"
            "Optimize=1\n"
            "Progressive=0\n"
            "Subsampling=0\n"
            "[Photo]\n"
            "AutoOrient=1\n"
            "KeepProfile=1\n"
            "KeepMetadata=0\n"
            "NeverEnlarge=0\n"
            "[Tones]\n"
            "LegacyWeights=0\n");
}

TEST(Settings, UnwritableFileIsReportedByNameAndTheOldFileStays) {
  TempDir dir;
  // A directory where the file should be: the rename over it fails.
  std::filesystem::create_directory(dir.Path("Skalora.ini"));
  try {
    WriteSettings(dir.Path("Skalora.ini"), StoredSettings{});
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(dir.Path("Skalora.ini")), std::string::npos) << e.what();
  }
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"Skalora.ini"}) << "temporary file removed";

  // A parent that is a file: nothing can be created there at all.
  WriteAll(dir.Path("plain"), "x");
  EXPECT_THROW(WriteSettings(dir.Path("plain/Skalora.ini"), StoredSettings{}), std::runtime_error);
}

// A pipe or a device in the settings file's place: read as no file, without
// waiting for a writer, and never replaced.
TEST(Settings, NameThatIsNoRegularFileReadsAsNoneAndIsNotReplaced) {
  TempDir dir;
  ASSERT_EQ(mkfifo(dir.Path("pipe.ini").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", dir.Path("device.ini"));
  for (const char* name : {"pipe.ini", "device.ini"}) {
    SCOPED_TRACE(name);
    const std::string path = dir.Path(name);
    auto run = std::async(std::launch::async, [&] {
      const int size = ReadSettings(path).Size;
      try {
        WriteSettings(path, StoredSettings{});
      } catch (const std::runtime_error& e) {
        return std::make_pair(size, std::string(e.what()));
      }
      return std::make_pair(size, std::string("written"));
    });
    int holder = -1;
    if (run.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
      ADD_FAILURE() << "the settings file is waited for";
      holder = open(path.c_str(), O_RDWR);  // a writer lets every open go on
    }
    const auto [size, message] = run.get();
    if (holder >= 0) close(holder);
    EXPECT_EQ(size, 600);
    EXPECT_EQ(message, "Datei " + path + " kann nicht erstellt werden: it is not a regular file");
  }
  struct stat status;
  EXPECT_TRUE(lstat(dir.Path("pipe.ini").c_str(), &status) == 0 && S_ISFIFO(status.st_mode));
  EXPECT_TRUE(lstat(dir.Path("device.ini").c_str(), &status) == 0 && S_ISLNK(status.st_mode));
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"device.ini", "pipe.ini"}));
}

TEST(Settings, FileLivesBesideTheExecutableWhenItCan) {
  TempDir dir;
  EXPECT_EQ(SettingsFilePath(dir.Path()), dir.Path("Skalora.ini"));
  EXPECT_EQ(SettingsFilePath(dir.Path().substr(0, dir.Path().size() - 1)), dir.Path("Skalora.ini"));

  const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
  const std::string saved = oldXdg ? oldXdg : "";
  setenv("XDG_CONFIG_HOME", dir.Path("config").c_str(), 1);
  EXPECT_EQ(SettingsFilePath(dir.Path("missing/")), dir.Path("config/skalora/Skalora.ini"));
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(SettingsFilePath(dir.Path("missing/")), std::string(std::getenv("HOME")) + "/.config/skalora/Skalora.ini");
  if (oldXdg) setenv("XDG_CONFIG_HOME", saved.c_str(), 1);

  // WriteSettings creates the config directory on the first write.
  WriteSettings(dir.Path("config/skalora/Skalora.ini"), StoredSettings{});
  EXPECT_EQ(ReadAll(dir.Path("config/skalora/Skalora.ini")), kFirstWrite);
}

// Root may write to /usr/bin, but an installed program's settings belong to
// each user (the tests run as root in CI).
TEST(Settings, InstalledProgramKeepsItsFileInTheUsersConfiguration) {
  TempDir dir;
  const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
  const std::string saved = oldXdg ? oldXdg : "";
  setenv("XDG_CONFIG_HOME", dir.Path("config").c_str(), 1);
  for (const char* installed : {"/usr/bin", "/usr/bin/", "/usr/local/bin/", "/opt/skalora/", "/bin/"})
    EXPECT_EQ(SettingsFilePath(installed), dir.Path("config/skalora/Skalora.ini")) << installed;
  if (oldXdg) setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  else unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
