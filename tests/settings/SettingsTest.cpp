// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "CoreTestSupport.h"
#include "app/settings/Settings.h"

namespace {

constexpr const char* kFirstWrite =
    "[Window]\n"
    "Top=200\n"
    "Left=200\n"
    "ActivePage=0\n"
    "[Settings]\n"
    "Add to Filename=\"# \"\n"
    "Resize to=0\n"
    "Size=600\n"
    "Jpeg-Quality=60\n"
    "Scale=1\n"
    "Filter=0\n"
    "Overwrite=0\n"
    "FastDct=0\n"
    "DontUpsample=0\n"
    "OnePass=0\n"
    "Box width=600\n"
    "Box height=600\n"
    "Percent=50\n"
    "Fill anchor=0\n"
    "[Limits]\n"
    "MaxPixels=268435456\n"
    "[Encoding]\n"
    "Optimize=1\n"
    "Progressive=0\n"
    "Subsampling=0\n"
    "LimitFileSize=0\n"
    "MaxFileSize=500\n"
    "[Photo]\n"
    "AutoOrient=1\n"
    "KeepProfile=1\n"
    "KeepMetadata=0\n"
    "StripLocation=0\n"
    "NeverEnlarge=0\n"
    "Background=#FFFFFF\n"
    "LinearLight=0\n"
    "[Tones]\n"
    "LegacyWeights=0\n"
    "[Output]\n"
    "AdditionAt=0\n"
    "Folder=\n"
    "KeepDate=1\n";

// Each "Resize to" mode keeps its own number. A file of a version whose
// modes shared "Size" gives it to the mode it was written with, a percent
// only within its range; the other modes get their defaults.
TEST(Settings, EachModeKeepsItsOwnNumber) {
  TempDir dir;
  const struct {
    const char* file;
    int size, boxWidth, boxHeight, percent;
  } cases[] = {
      {"Resize to=0\nSize=1200\n", 1200, 600, 600, 50},
      {"Resize to=3\nSize=1920\nBox height=1080\n", 1920, 1920, 1080, 50},
      {"Resize to=4\nSize=25\n", 25, 600, 600, 25},
      {"Resize to=4\nSize=600\n", 600, 600, 600, 50},
      {"Resize to=4\nSize=800\nBox width=1000\nPercent=75\n", 800, 1000, 600, 75},
      {"Resize to=3\nSize=800\nBox width=1000\nPercent=75\n", 800, 1000, 600, 75},
  };
  for (const auto& c : cases) {
    WriteAll(dir.Path("Skalora.ini"), std::string("[Settings]\n") + c.file);
    StoredSettings s = ReadSettings(dir.Path("Skalora.ini"));
    EXPECT_EQ(s.Size, c.size) << c.file;
    EXPECT_EQ(s.BoxWidth, c.boxWidth) << c.file;
    EXPECT_EQ(s.BoxHeight, c.boxHeight) << c.file;
    EXPECT_EQ(s.Percent, c.percent) << c.file;
    WriteSettings(dir.Path("Skalora.ini"), s);
    s = ReadSettings(dir.Path("Skalora.ini"));
    EXPECT_EQ(s.Size, c.size) << c.file;
    EXPECT_EQ(s.BoxWidth, c.boxWidth) << c.file;
    EXPECT_EQ(s.Percent, c.percent) << c.file;
  }
  std::vector<std::string> notes;
  WriteAll(dir.Path("Skalora.ini"), "[Settings]\nPercent=600\n");
  EXPECT_EQ(ReadSettings(dir.Path("Skalora.ini"), notes).Percent, 400);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find("Percent=600 is out of range (1 to 400); 400 is used"), std::string::npos) << notes[0];
}

TEST(Settings, NoFileGivesTheDefaults) {
  TempDir dir;
  // The directory is fresh, so the name does not exist; reading it must neither throw nor need the
  // file to be created first.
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
  EXPECT_EQ(s.AdditionAt, AdditionPlace::Front);
  EXPECT_EQ(s.OutputFolder, "");
  EXPECT_TRUE(s.KeepDate);
}

TEST(Settings, FirstWriteHoldsEverySectionInWriteOrder) {
  TempDir dir;
  WriteSettings(dir.Path("Skalora.ini"), StoredSettings{});
  // The comparison is byte for byte, so a changed order, blank or line end fails as much as a
  // changed value.
  EXPECT_EQ(ReadAll(dir.Path("Skalora.ini")), kFirstWrite);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"Skalora.ini"}) << "no temporary file left";
}

// The default addition "# " keeps its blank from one start to the next; a
// file written before values were quoted reads as it always did.
TEST(Settings, AdditionKeepsItsBlanksAndAnOldFileReadsAsBefore) {
  TempDir dir;
  WriteSettings(dir.Path("Skalora.ini"), StoredSettings{});
  EXPECT_EQ(ReadSettings(dir.Path("Skalora.ini")).Addition, "# ");
  // Reading strips one matching pair of quotes, so a value that itself starts and ends with quotes
  // comes back whole only if the writer adds another pair around it. The empty text must stay
  // empty and not turn into the default "# ".
  for (const std::string addition : {" both ", "\"quoted\"", "'single'", "in \" side", ""}) {
    StoredSettings s;
    s.Addition = addition;
    WriteSettings(dir.Path("Skalora.ini"), s);
    EXPECT_EQ(ReadSettings(dir.Path("Skalora.ini")).Addition, addition);
  }
  // Without quotes the trailing blank counts as padding and is trimmed, so "# " reads as "#".
  WriteAll(dir.Path("Old.ini"), "[Settings]\nAdd to Filename=# \n");
  EXPECT_EQ(ReadSettings(dir.Path("Old.ini")).Addition, "#");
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
  s.MaxPixels = 4000000000;  // beyond 31 bits
  s.AutoOrient = s.KeepProfile = false;
  s.KeepMetadata = s.NeverEnlarge = s.LinearLight = true;
  s.LegacyWeights = true;
  s.AdditionAt = AdditionPlace::End;
  s.OutputFolder = "/home/me/Pictures/web ";
  s.KeepDate = false;
  s.Optimize = false;
  s.Progressive = Progression::Never;
  s.Subsampling = ChromaSubsampling::Auto;
  WriteSettings(dir.Path("Skalora.ini"), s);
  const StoredSettings r = ReadSettings(dir.Path("Skalora.ini"));
  EXPECT_EQ(r.Top, -5);
  EXPECT_EQ(r.Left, 1700);
  EXPECT_EQ(r.ActivePage, Page::FixedRatio);
  EXPECT_EQ(r.Addition, "small ");
  EXPECT_EQ(r.ResizeTo, ResizeSide::Width);
  EXPECT_EQ(r.Size, 1234);
  EXPECT_EQ(r.Filter, ResizeFilter::VerySharp);
  EXPECT_EQ(r.Scale, ScaleRatio::None);
  EXPECT_EQ(r.Quality, 0);
  EXPECT_TRUE(r.Overwrite && r.FastDct && r.DontUpsample && r.OnePass);
  EXPECT_EQ(r.MaxPixels, 4000000000u);
  EXPECT_FALSE(r.AutoOrient || r.KeepProfile);
  EXPECT_TRUE(r.KeepMetadata && r.NeverEnlarge && r.LinearLight);
  EXPECT_TRUE(r.LegacyWeights);
  EXPECT_EQ(r.AdditionAt, AdditionPlace::End);
  EXPECT_EQ(r.OutputFolder, "/home/me/Pictures/web ");
  EXPECT_FALSE(r.KeepDate);
  EXPECT_FALSE(r.Optimize);
  EXPECT_EQ(r.Progressive, Progression::Never);
  EXPECT_EQ(r.Subsampling, ChromaSubsampling::Auto);
}

// A file written before the photo and output choices existed reads as it
// always did, with their defaults; a later write adds their sections after
// the others and leaves every earlier line as it stood. A key missing from the section
// gives its default.
TEST(Settings, FileWithoutThePhotoSectionGetsItsDefaultsAndGainsItAtTheEnd) {
  TempDir dir;
  std::string old = kFirstWrite;
  old.erase(old.find("[Photo]"));
  old.erase(old.find("Box width=600\n"), 54);  // the box's, the percent's and the fill's keys
  old.replace(old.find("=\"# \""), 5, "=x");
  WriteAll(dir.Path("Skalora.ini"), old);
  StoredSettings s = ReadSettings(dir.Path("Skalora.ini"));
  EXPECT_TRUE(s.AutoOrient && s.KeepProfile && s.KeepDate);
  EXPECT_FALSE(s.KeepMetadata || s.NeverEnlarge);
  EXPECT_EQ(s.AdditionAt, AdditionPlace::Front);
  EXPECT_EQ(s.OutputFolder, "");
  s.NeverEnlarge = true;
  WriteSettings(dir.Path("Skalora.ini"), s);
  const std::string written = ReadAll(dir.Path("Skalora.ini"));
  // The box's, the percent's and the fill's keys join their section, after
  // the keys there.
  std::string gained = old;
  gained.insert(gained.find("[Limits]"), "Box width=600\nBox height=600\nPercent=50\nFill anchor=0\n");
  EXPECT_EQ(written.substr(0, gained.size()), gained);
  EXPECT_EQ(
      written.substr(gained.size()),
      "[Photo]\nAutoOrient=1\nKeepProfile=1\nKeepMetadata=0\nStripLocation=0\nNeverEnlarge=1\nBackground=#FFFFFF\n"
      "LinearLight=0\n[Tones]\n"
      "LegacyWeights=0\n[Output]\nAdditionAt=0\nFolder=\nKeepDate=1\n");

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
               {"[Settings]\nResize to=7", resizeTo, 5},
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

// A count from one up to the most pixels a JPEG file can have; beyond that, that most.
TEST(Settings, PixelLimitIsACountWithinItsRange) {
  // Zero, negative, hex and exponent forms all give the default and are not clamped to 1; hex is
  // refused here although the Top key takes it. Only a number that is too large is clamped, even
  // one of twenty digits that overflows 64 bits.
  const std::pair<const char*, std::uint64_t> cases[] = {
      {"1000", 1000},       {"1", 1},           {"0", 268435456},  {"-5", 268435456},
      {"0x100", 268435456}, {"12e3", 268435456}, {"", 268435456},   {"99999999999999999999", 4290250000}};
  TempDir dir;
  for (const auto& [value, expected] : cases) {
    WriteAll(dir.Path("Skalora.ini"), std::string("[Limits]\nMaxPixels=") + value + "\n");
    EXPECT_EQ(ReadSettings(dir.Path("Skalora.ini")).MaxPixels, expected) << value;
  }
}

// Values once dropped without a word: each value not used as it stands
// gives one line naming the file, the key and the value, and what is used
// instead. A number out of range is brought into it; the pixel limit above
// its largest value was once taken as it stood.
TEST(Settings, ValuesNotUsedAreNamedWithTheirKey) {
  TempDir dir;
  const std::string file = dir.Path("Skalora.ini");
  const std::string head = "settings file \"" + file + "\": ";
  using Value = std::uint64_t (*)(const StoredSettings&);
  const Value pixels = [](const StoredSettings& s) { return s.MaxPixels; };
  const Value size = [](const StoredSettings& s) { return std::uint64_t(s.Size); };
  const Value filter = [](const StoredSettings& s) { return std::uint64_t(s.Filter); };
  const Value resizeTo = [](const StoredSettings& s) { return std::uint64_t(s.ResizeTo); };
  const Value overwrite = [](const StoredSettings& s) { return std::uint64_t(s.Overwrite); };
  const Value top = [](const StoredSettings& s) { return std::uint64_t(s.Top); };
  const std::string range = "is out of range (1 to 4290250000)";
  const std::string pixelDefault = "; the default 268435456 is used";
  const struct {
    std::string lines;
    Value value;
    std::uint64_t expected;
    std::string note;  // after the file's name; empty: no note
  } cases[] = {
      {"[Limits]\nMaxPixels=0", pixels, 268435456, "MaxPixels=0 " + range + pixelDefault},
      {"[Limits]\nMaxPixels=-1", pixels, 268435456, "MaxPixels=-1 is not a number" + pixelDefault},
      {"[Limits]\nMaxPixels=abc", pixels, 268435456, "MaxPixels=abc is not a number" + pixelDefault},
      {"[Limits]\nMaxPixels=18446744073709551616", pixels, 4290250000,
       "MaxPixels=18446744073709551616 " + range + "; 4290250000 is used"},
      {"[Limits]\nMaxPixels=5000000000", pixels, 4290250000, "MaxPixels=5000000000 " + range + "; 4290250000 is used"},
      {"[Limits]\nMaxPixels=4290250000", pixels, 4290250000, ""},
      {"[Settings]\nSize=100\r\r", size, 600, "Size=100\\r is not a number; the default 600 is used"},
      {"[Settings]\nSize=20000", size, 10000, "Size=20000 is out of range (10 to 10000); 10000 is used"},
      {"[Settings]\nSize=", size, 600, ""},
      {"[Settings]\nFilter=5", filter, std::uint64_t(-1), "Filter=5 names no item (0 to 2); no item is chosen"},
      {"[Settings]\nFilter=-1", filter, std::uint64_t(-1), ""},
      {"[Settings]\nResize to=7", resizeTo, 5, "Resize to=7 names no item (0 to 5); 5 is used"},
      {"[Settings]\nOverwrite=true", overwrite, 0, "Overwrite=true is not a number; the default 0 is used"},
      {"[Window]\nTop=12px", top, 200, "Top=12px is not a number; the default 200 is used"},
      {"[Settings]\nSize=" + std::string(50, '9'), size, 600,
       "Size=" + std::string(40, '9') + "... is not a number; the default 600 is used"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    WriteAll(file, c.lines + "\n");
    std::vector<std::string> notes;
    EXPECT_EQ(c.value(ReadSettings(file, notes)), c.expected);
    EXPECT_EQ(notes, c.note.empty() ? std::vector<std::string>{} : std::vector<std::string>{head + c.note});
  }
  // What the program writes is used as it stands.
  WriteAll(file, kFirstWrite);
  std::vector<std::string> notes;
  ReadSettings(file, notes);
  EXPECT_EQ(notes, std::vector<std::string>{});
}

// A value longer than can be read whole (an output folder of 2234
// characters once sent outputs into a folder under the cut path) is noted
// and not used; a folder name with a line break, which no line of the file
// can hold, is not written: the file keeps the value it had.
TEST(Settings, AValueThatCannotBeReadOrWrittenWholeIsNotUsed) {
  TempDir dir;
  const std::string file = dir.Path("Skalora.ini");
  const std::string folder = "/" + std::string(2233, 'f');
  WriteAll(file, "[Output]\nFolder=" + folder + "\n");
  std::vector<std::string> notes;
  EXPECT_EQ(ReadSettings(file, notes).OutputFolder, "");
  EXPECT_EQ(notes, std::vector<std::string>{"settings file \"" + file + "\": Folder=/" + std::string(39, 'f') +
                                            "... is longer than 2047 characters, which is all that can be read of it; "
                                            "it is not used"});
  WriteAll(file, "[Output]\nFolder=\"" + folder.substr(0, 2047) + "\"\n");
  EXPECT_EQ(ReadSettings(file).OutputFolder, folder.substr(0, 2047)) << "2047 characters in quotes read whole";

  StoredSettings s;
  s.OutputFolder = "/photos/web";
  WriteSettings(file, s);
  s.OutputFolder = "/photos/a\nb";
  s.Quality = 77;
  WriteSettings(file, s);
  const StoredSettings read = ReadSettings(file);
  EXPECT_EQ(read.OutputFolder, "/photos/web");
  EXPECT_EQ(read.Quality, 77) << "the other values are written";
}

// 20 MB of blank lines once cost seconds and a gigabyte before the first
// photo, each key found by a walk over every line. A file above 1 MiB is not
// read: the defaults are used, one note says so, and it is never written.
TEST(Settings, FileAboveTheSizeLimitIsNeitherReadNorWritten) {
  TempDir dir;
  const std::string file = dir.Path("Skalora.ini");
  const std::string head = "[Settings]\nSize=300\n";
  // Line feeds pad the text to exactly 1048576 bytes: 20 for the head and 1048556 blank lines.
  // This size must still be read, and one byte more, written below, must not.
  const std::string atLimit = head + std::string((1 << 20) - head.size(), '\n');
  WriteAll(file, atLimit);
  std::vector<std::string> notes;
  EXPECT_EQ(ReadSettings(file, notes).Size, 300);
  EXPECT_TRUE(notes.empty());

  WriteAll(file, atLimit + "\n");
  const StoredSettings s = ReadSettings(file, notes);
  EXPECT_EQ(s.Size, 600);
  EXPECT_EQ(notes, std::vector<std::string>{"settings file \"" + file +
                                            "\" is larger than 1 MiB: it is not read, the defaults are used, and it "
                                            "is never written"});
  // The write must return without an error and leave the file alone. If it went through, the
  // defaults just read would replace the user's Size of 300.
  WriteSettings(file, s);
  EXPECT_EQ(ReadAll(file), atLimit + "\n");
}

TEST(Settings, BooleansAreReadAsIntegers) {
  TempDir dir;
  // Any number but zero counts as true, including 2 and -1, and hex is accepted, so 0x0 is false.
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
            "Add to Filename=\"# \"\n"
            "Resize to=0\n"
            "Jpeg-Quality=60\n"
            "Scale=1\n"
            "Filter=0\n"
            "Overwrite=0\n"
            "FastDct=0\n"
            "DontUpsample=0\n"
            "OnePass=0\n"
            "Box width=600\n"
            "Box height=600\n"
            "Percent=50\n"
            "Fill anchor=0\n"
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
            "LimitFileSize=0\n"
            "MaxFileSize=500\n"
            "[Photo]\n"
            "AutoOrient=1\n"
            "KeepProfile=1\n"
            "KeepMetadata=0\n"
            "StripLocation=0\n"
            "NeverEnlarge=0\n"
            "Background=#FFFFFF\n"
            "LinearLight=0\n"
            "[Tones]\n"
            "LegacyWeights=0\n"
            "[Output]\n"
            "AdditionAt=0\n"
            "Folder=\n"
            "KeepDate=1\n");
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
  // No directory can be made below a regular file, so this fails earlier than the rename and must
  // still surface as a runtime_error.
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
    EXPECT_EQ(message, "File " + path + " cannot be created: it is not a regular file");
  }
  struct stat status;
  EXPECT_TRUE(lstat(dir.Path("pipe.ini").c_str(), &status) == 0 && S_ISFIFO(status.st_mode));
  EXPECT_TRUE(lstat(dir.Path("device.ini").c_str(), &status) == 0 && S_ISLNK(status.st_mode));
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"device.ini", "pipe.ini"}));
}

TEST(Settings, FileLivesBesideTheExecutableWhenItCan) {
  TempDir dir;
  EXPECT_EQ(SettingsFilePath(dir.Path()), dir.Path("Skalora.ini"));
  // The last character cut off is the slash: a directory given without one must lead to the same
  // file.
  EXPECT_EQ(SettingsFilePath(dir.Path().substr(0, dir.Path().size() - 1)), dir.Path("Skalora.ini"));

  const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
  // The value is copied before setenv, which may invalidate the pointer from getenv. Afterwards
  // the pointer only tells whether the variable was set at all.
  const std::string saved = oldXdg ? oldXdg : "";
  setenv("XDG_CONFIG_HOME", dir.Path("config").c_str(), 1);
  // A directory that does not exist cannot take the file, so the path moves to the user's
  // configuration: below XDG_CONFIG_HOME if set, otherwise below .config in HOME. The test itself
  // needs HOME to be set.
  EXPECT_EQ(SettingsFilePath(dir.Path("missing/")), dir.Path("config/skalora/Skalora.ini"));
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(SettingsFilePath(dir.Path("missing/")), std::string(std::getenv("HOME")) + "/.config/skalora/Skalora.ini");
  // If the variable was not set at the start, the unsetenv above has already restored that state.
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
  // The expected path is the same whether or not the tests may write to these places, and with or
  // without the closing slash.
  for (const char* installed : {"/usr/bin", "/usr/bin/", "/usr/local/bin/", "/opt/skalora/", "/bin/"})
    EXPECT_EQ(SettingsFilePath(installed), dir.Path("config/skalora/Skalora.ini")) << installed;
  // Both branches are needed: left as it is, the variable would go on pointing into this test's
  // directory for whatever runs later in the process.
  if (oldXdg) setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  else unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
