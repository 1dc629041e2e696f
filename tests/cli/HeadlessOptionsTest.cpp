// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/cli/HeadlessOptions.h"

namespace {

using Arguments = std::vector<std::string>;

// Checks how a list of command line words, laid over a set of stored choices, becomes a request;
// no photo is resized here. The tests hand words and Choices straight to ParseHeadlessArguments
// and compare the fields of the result, and two of them also search the text of HeadlessUsage.
// WasGiven, asked with a pointer to a member, tells a value that the command line set from one
// that merely came from the stored choices. Refusals arrive as EHeadlessUsage, and the tables of
// refused input compare the whole message, so rewording one means changing it here too. The tests
// share no state and can run in any order.
Choices StoredChoices() {
  Choices stored;
  stored.ActivePage = Page::FixedRatio;
  stored.Addition = "small ";
  stored.ResizeTo = ResizeSide::Width;
  stored.Size = 1024;
  stored.Quality = 85;
  stored.Scale = ScaleRatio::Eighth;
  stored.Filter = ResizeFilter::Normal;
  return stored;
}

TEST(HeadlessArgumentsTest, StoredChoicesStandWhenNoOptionOverridesThem) {
  const HeadlessRequest request = ParseHeadlessArguments({"a.jpg", "b.JPG"}, StoredChoices());
  EXPECT_EQ(request.Choices.ActivePage, Page::FixedRatio);
  EXPECT_EQ(request.Choices.Addition, "small ");
  EXPECT_EQ(request.Choices.ResizeTo, ResizeSide::Width);
  EXPECT_EQ(request.Choices.Size, 1024);
  EXPECT_EQ(request.Choices.Quality, 85);
  EXPECT_EQ(request.Choices.Scale, ScaleRatio::Eighth);
  EXPECT_EQ(request.Choices.Filter, ResizeFilter::Normal);
  // StoredChoices leaves Overwrite alone, so this checks the default of Choices, not a stored
  // value.
  EXPECT_FALSE(request.Choices.Overwrite);
  // ActivePage holds a value here but was not typed: a stored value must not count as given.
  EXPECT_FALSE(request.WasGiven(&Choices::ActivePage));
  EXPECT_EQ(request.Files, (Arguments{"a.jpg", "b.JPG"}));
}

TEST(HeadlessArgumentsTest, EveryOptionOverridesItsControl) {
  // One call mixes what the parser has to keep apart: values after a blank and after "=", a file
  // between options, and an empty word that is still a value for --prefix. After "--" each word is
  // a file, so "--second.jpg" is no unknown option. The page options all belong to the Resample
  // page, because one of the other page would make the call throw.
  const HeadlessRequest request = ParseHeadlessArguments(
      {"--method", "resample", "--resize-to=height", "--size", "10000", "first.jpg", "--filter",
       "fast", "--linear", "--quality", "0",
       "--prefix", "", "--overwrite", "--strict", "--max-pixels", "4290250000", "--legacy-weights", "--no-optimize",
       "--progressive", "yes", "--subsampling", "444", "--",
       "--second.jpg", "-"},
      StoredChoices());
  const Choices& c = request.Choices;
  EXPECT_EQ(c.ActivePage, Page::Resample);
  EXPECT_TRUE(request.WasGiven(&Choices::ActivePage));
  EXPECT_EQ(c.ResizeTo, ResizeSide::Height);
  EXPECT_EQ(c.Size, 10000);
  // The command line word and the enumerator differ in name: "fast" stands for VerySharp. This
  // line pins the pair, so renaming either side by feel would change what users get.
  EXPECT_EQ(c.Filter, ResizeFilter::VerySharp);
  EXPECT_TRUE(c.LinearLight);
  EXPECT_EQ(c.Quality, 0);
  EXPECT_EQ(c.Addition, "");
  EXPECT_TRUE(c.Overwrite);
  EXPECT_TRUE(c.Strict);
  EXPECT_TRUE(c.LegacyWeights);
  EXPECT_FALSE(c.Optimize);
  EXPECT_EQ(c.Progressive, Progression::Always);
  EXPECT_EQ(c.Subsampling, ChromaSubsampling::Full);
  // The number is past 2147483647, so it would not fit a signed 32-bit integer; it does fit an
  // unsigned one, whose largest value is 4294967295.
  EXPECT_EQ(c.MaxPixels, 4290250000u);  // 65500 × 65500, the largest a JPEG file can be
  EXPECT_EQ(request.Files, (Arguments{"first.jpg", "--second.jpg", "-"}));

  // The same ground from the other side: default choices, the "=" spelling, the Fixed Ratio page
  // and the opposite word for the switches that have one. "--prefix=" with nothing after the sign
  // is an empty value, unlike a final "--prefix" with no word behind it, which is refused as
  // missing.
  const auto other = ParseHeadlessArguments(
      {"--method=fixed", "--scale=1/8", "--fast-dct", "--dont-upsample", "--one-pass", "--quality=100", "--prefix=", "--max-pixels=1", "--optimize", "--progressive=no",
       "--subsampling=420", "x.jpg"},
      Choices{});
  EXPECT_EQ(other.Choices.ActivePage, Page::FixedRatio);
  EXPECT_EQ(other.Choices.Scale, ScaleRatio::Eighth);
  EXPECT_TRUE(other.Choices.FastDct && other.Choices.DontUpsample && other.Choices.OnePass);
  EXPECT_EQ(other.Choices.Quality, 100);
  EXPECT_EQ(other.Choices.Addition, "");
  EXPECT_EQ(other.Choices.MaxPixels, 1u);
  EXPECT_FALSE(other.Choices.LegacyWeights);
  EXPECT_TRUE(other.Choices.Optimize);
  EXPECT_EQ(other.Choices.Progressive, Progression::Never);
  EXPECT_EQ(other.Choices.Subsampling, ChromaSubsampling::Half);
  EXPECT_FALSE(other.Choices.Strict);
}

// "Inside box" takes the box as WxH; a single number goes to the mode's
// own number, wherever --resize-to stands (or the settings file's mode),
// in that number's range: the other modes keep theirs.
TEST(HeadlessArgumentsTest, BoxAndPercent) {
  const auto box = ParseHeadlessArguments({"--resize-to", "box", "--size", "1920x1080", "a.jpg"}, Choices{});
  EXPECT_EQ(box.Choices.ResizeTo, ResizeSide::Box);
  EXPECT_EQ(box.Choices.BoxWidth, 1920);
  EXPECT_EQ(box.Choices.BoxHeight, 1080);
  // 600 is the default of Size. The 1920 and 1080 went to the box fields, so the pixel size is
  // neither changed nor marked as given.
  EXPECT_EQ(box.Choices.Size, 600);
  EXPECT_TRUE(box.WasGiven(&Choices::BoxWidth) && box.WasGiven(&Choices::BoxHeight));
  EXPECT_FALSE(box.WasGiven(&Choices::Size));

  Choices stored;
  stored.BoxHeight = 700;
  stored.Size = 1200;
  // The size comes before the mode that gives it its meaning. 50 would also pass as a pixel size
  // (10 to 10000), so a parser that settled --size on the spot would put 50 into Size; the stored
  // 1200 must survive and Percent must get the 50.
  const auto percent = ParseHeadlessArguments({"--size=50", "--resize-to=percent", "a.jpg"}, stored);
  EXPECT_EQ(percent.Choices.ResizeTo, ResizeSide::Percent);
  EXPECT_EQ(percent.Choices.Percent, 50);
  EXPECT_EQ(percent.Choices.Size, 1200);
  EXPECT_EQ(percent.Choices.BoxHeight, 700);
  EXPECT_TRUE(percent.WasGiven(&Choices::Percent));
  EXPECT_FALSE(percent.WasGiven(&Choices::BoxHeight));

  // One number for a box is a square box, whatever box height is stored.
  for (const ResizeSide mode : {ResizeSide::Box, ResizeSide::Fill}) {
    // The mode comes from the stored choices alone, since the arguments hold no --resize-to.
    // "--size 800" must then set both sides to 800, although the stored box height is 700, and
    // leave Size at 1200.
    stored.ResizeTo = mode;
    const auto square = ParseHeadlessArguments({"--size", "800", "a.jpg"}, stored);
    EXPECT_EQ(square.Choices.BoxWidth, 800);
    EXPECT_EQ(square.Choices.BoxHeight, 800);
    EXPECT_EQ(square.Choices.Size, 1200);
    EXPECT_TRUE(square.WasGiven(&Choices::BoxWidth) && square.WasGiven(&Choices::BoxHeight));
  }

  // 600 percent is refused, 600 pixels are not.
  EXPECT_THROW(ParseHeadlessArguments({"--resize-to", "percent", "--size", "600", "a.jpg"}, Choices{}), EHeadlessUsage);
  EXPECT_EQ(ParseHeadlessArguments({"--resize-to", "width", "--size", "600", "a.jpg"}, Choices{}).Choices.Size, 600);
  // The percent range starts at 1, not at the 10 of the pixel sizes: 0 is refused, while the 1 on
  // the next line is accepted although it would be too small as a pixel size.
  EXPECT_THROW(ParseHeadlessArguments({"--resize-to", "percent", "--size", "0", "a.jpg"}, Choices{}), EHeadlessUsage);
  EXPECT_EQ(ParseHeadlessArguments({"--resize-to", "percent", "--size", "1", "a.jpg"}, Choices{}).Choices.Percent, 1);
}

// Each photo and output switch has a word for on and one for off, and the
// last word on the command line wins over the settings file and over
// earlier words.
// --max-file-size takes KB of 1000 bytes, or MB of 1000 KB with a suffix;
// --no-max-file-size turns the limit off and keeps its number.
TEST(HeadlessArgumentsTest, MaxFileSizeTakesKilobytesOrMegabytes) {
  // Without a suffix the number is in KB, and a K or KB suffix changes nothing. A fraction is
  // applied first and the result then cut down to whole KB, never rounded up: 1.0005M is 1000.5 KB
  // and gives 1000, 999.9999M is 999999.9 KB and gives 999999, and 1.9 gives 1.
  const struct {
    const char* value;
    int kilobytes;
  } sizes[] = {{"500", 500}, {"500K", 500}, {"500k", 500}, {"500KB", 500}, {"500kB", 500},
               {"2M", 2000}, {"2MB", 2000}, {"1", 1},     {"1000000", 1000000}, {"1000M", 1000000},
               {"1.5M", 1500}, {"0.25MB", 250}, {"1.0005M", 1000}, {"999.9999M", 999999}, {"1.9", 1},
               {"2.5k", 2}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(size.value);
    const HeadlessRequest request = ParseHeadlessArguments({"--max-file-size", size.value, "a.jpg"}, Choices{});
    EXPECT_TRUE(request.Choices.LimitFileSize);
    EXPECT_EQ(request.Choices.MaxFileSize, size.kilobytes);
    // A single option sets two fields: the number and the switch that makes it count. Both must be
    // marked as given.
    EXPECT_TRUE(request.WasGiven(&Choices::LimitFileSize) && request.WasGiven(&Choices::MaxFileSize));
  }
  // The range is checked after the conversion to whole KB: 0.5 is cut to 0, below the minimum of
  // 1, and 1000.001M becomes 1000001, one above the maximum. The message still quotes the word as
  // typed. Twenty nines are more than 64 bits can hold and must be reported as out of range, not
  // wrap round to some accepted number. A decimal point needs digits on both sides.
  const struct {
    const char* value;
    const char* message;
  } refused[] = {{"0", "--max-file-size: 0 is out of range (1 to 1000000)"},
                 {"1001M", "--max-file-size: 1001M is out of range (1 to 1000000)"},
                 {"99999999999999999999", "--max-file-size: 99999999999999999999 is out of range (1 to 1000000)"},
                 {"-5", "--max-file-size: -5 is out of range (1 to 1000000)"},
                 {"5B", "--max-file-size: \"5B\" is not a number"},
                 {"K", "--max-file-size: \"K\" is not a number"},
                 {"1.M", "--max-file-size: \"1.M\" is not a number"},
                 {".5M", "--max-file-size: \".5M\" is not a number"},
                 {"1.5.0M", "--max-file-size: \"1.5.0M\" is not a number"},
                 {"1,5M", "--max-file-size: \"1,5M\" is not a number"},
                 {"0.5", "--max-file-size: 0.5 is out of range (1 to 1000000)"},
                 {"1000.001M", "--max-file-size: 1000.001M is out of range (1 to 1000000)"},
                 {"", "--max-file-size: \"\" is not a number"}};
  for (const auto& r : refused) {
    try {
      ParseHeadlessArguments({"--max-file-size", r.value, "a.jpg"}, Choices{});
      // Reached only when the call did not throw. Without this line an accepted value would pass
      // unnoticed, because the comparison stands in the catch block.
      ADD_FAILURE() << "accepted " << r.value;
    } catch (const EHeadlessUsage& error) {
      // Wrapped in std::string so that the texts are compared; EXPECT_EQ on two C strings would
      // compare their addresses.
      EXPECT_EQ(std::string(error.what()), r.message);
    }
  }
  Choices stored;
  stored.LimitFileSize = true;
  stored.MaxFileSize = 300;
  const HeadlessRequest off = ParseHeadlessArguments({"--no-max-file-size", "a.jpg"}, stored);
  EXPECT_FALSE(off.Choices.LimitFileSize);
  EXPECT_EQ(off.Choices.MaxFileSize, 300);
  // Of the two words for the limit the later one wins, so =20 turns it on again after the option
  // that turned it off.
  EXPECT_TRUE(
      ParseHeadlessArguments({"--no-max-file-size", "--max-file-size=20", "a.jpg"}, stored).Choices.LimitFileSize);
}

// "All but the location" is a way of keeping the photo information:
// --strip-location turns it on, and a later --strip-metadata off again.
TEST(HeadlessArgumentsTest, StripLocationKeepsThePhotoInformation) {
  const HeadlessRequest strip = ParseHeadlessArguments({"--strip-location", "a.jpg"}, Choices{});
  EXPECT_TRUE(strip.Choices.KeepMetadata && strip.Choices.StripLocation);
  EXPECT_TRUE(strip.WasGiven(&Choices::KeepMetadata));
  EXPECT_FALSE(
      ParseHeadlessArguments({"--strip-location", "--strip-metadata", "a.jpg"}, Choices{}).Choices.KeepMetadata);
  // The link runs one way only: --strip-location turns KeepMetadata on, but its opposite leaves
  // that field at its default, off.
  EXPECT_FALSE(ParseHeadlessArguments({"--keep-location", "a.jpg"}, Choices{}).Choices.KeepMetadata);
}

TEST(HeadlessArgumentsTest, PhotoSwitchesTurnOnAndOff) {
  const struct {
    // A pointer to member lets one loop check every switch. To cover a new switch, add a row with
    // its field, its word for on and its word for off; KeepProfile has two rows because it has two
    // words for off.
    bool Choices::*field;
    const char* on;
    const char* off;
  } switches[] = {
      {&Choices::AutoOrient, "--auto-orient", "--no-auto-orient"},
      {&Choices::KeepProfile, "--keep-profile", "--strip-profile"},
      {&Choices::KeepProfile, "--keep-profile", "--srgb"},
      {&Choices::KeepMetadata, "--keep-metadata", "--strip-metadata"},
      {&Choices::NeverEnlarge, "--no-enlarge", "--enlarge"},
      {&Choices::KeepDate, "--keep-date", "--no-keep-date"},
      {&Choices::LinearLight, "--linear", "--no-linear"},
      {&Choices::StripLocation, "--strip-location", "--keep-location"},
  };
  for (const auto& s : switches) {
    SCOPED_TRACE(s.on);
    // Both stored values are tried, so each word is seen changing the field in one pass and
    // leaving it alone in the other. With a single stored value, a word that did nothing could
    // pass.
    for (const bool stored : {false, true}) {
      Choices defaults;
      // The member access in s.field binds tighter than .*, so this reads as defaults.*(s.field).
      defaults.*s.field = stored;
      EXPECT_EQ(ParseHeadlessArguments({"a.jpg"}, defaults).Choices.*s.field, stored);
      EXPECT_TRUE(ParseHeadlessArguments({s.on, "a.jpg"}, defaults).Choices.*s.field);
      EXPECT_FALSE(ParseHeadlessArguments({s.off, "a.jpg"}, defaults).Choices.*s.field);
      EXPECT_FALSE(ParseHeadlessArguments({s.on, s.off, "a.jpg"}, defaults).Choices.*s.field);
      // The word for on stands after the file name, so this also checks that options are still
      // read once a file has been seen.
      const HeadlessRequest last = ParseHeadlessArguments({s.off, "a.jpg", s.on}, defaults);
      EXPECT_TRUE(last.Choices.*s.field);
      // Given means typed, not changed: in the pass where the stored value is already true the
      // option alters nothing and must be marked all the same.
      EXPECT_TRUE(last.WasGiven(s.field));
    }
    try {
      ParseHeadlessArguments({std::string(s.off) + "=1", "a.jpg"}, Choices{});
      ADD_FAILURE() << "accepted a value";
    } catch (const EHeadlessUsage& error) {
      EXPECT_EQ(std::string(error.what()), std::string(s.off) + " takes no value");
    }
  }
}

// --prefix puts the addition in front, --suffix at the end; the last one
// given wins over the settings file and over the other. --output-dir takes
// a folder.
TEST(HeadlessArgumentsTest, PrefixOrSuffixAndAnOutputFolder) {
  Choices stored;
  stored.Addition = "stored ";
  stored.AdditionAt = AdditionPlace::End;
  stored.OutputFolder = "/stored";
  // "-web" begins with a dash yet is taken as the value of --suffix, not as an option. In the last
  // row an empty prefix, typed later, replaces both the text and the place of the suffix.
  const struct {
    Arguments arguments;
    const char* addition;
    AdditionPlace at;
  } cases[] = {
      {{"a.jpg"}, "stored ", AdditionPlace::End},
      {{"--prefix", "p ", "a.jpg"}, "p ", AdditionPlace::Front},
      {{"--suffix=-web", "a.jpg"}, "-web", AdditionPlace::End},
      {{"--prefix", "p ", "--suffix", "-web", "a.jpg"}, "-web", AdditionPlace::End},
      {{"--suffix", "-web", "a.jpg", "--prefix", ""}, "", AdditionPlace::Front},
  };
  for (const auto& c : cases) {
    const HeadlessRequest request = ParseHeadlessArguments(c.arguments, stored);
    EXPECT_EQ(request.Choices.Addition, c.addition) << c.arguments[0];
    EXPECT_EQ(request.Choices.AdditionAt, c.at) << c.arguments[0];
    // More than one word stands for "an addition option was typed", which holds because the first
    // row is a bare file name and the others all use --prefix or --suffix. A row with some other
    // option would need a column of its own for this.
    EXPECT_EQ(request.WasGiven(&Choices::AdditionAt), c.arguments.size() > 1) << c.arguments[0];
    EXPECT_EQ(request.Choices.OutputFolder, "/stored");
  }
  EXPECT_EQ(ParseHeadlessArguments({"--output-dir", "out/web", "a.jpg"}, stored).Choices.OutputFolder, "out/web");
  // An empty value is a choice of its own: it clears the stored folder and does not fall back to
  // it.
  EXPECT_EQ(ParseHeadlessArguments({"--output-dir=", "a.jpg"}, stored).Choices.OutputFolder, "")
      << "beside the originals again";
}

// A range message about a box names only the number at fault: 1920x9 complains of 9. The box is
// split at its first x, so 1920x1080x1 leaves "1080x1" as the height, which is not a number.
// --files-from breaks the habit that the last word wins: a second list is refused. A negative
// number is out of range for --quality but not a number at all for --max-pixels, which takes plain
// digits only.
TEST(HeadlessArgumentsTest, UsageErrorsNameTheOptionAndValue) {
  const struct { Arguments arguments; const char* message; } cases[] = {
      {{"--colour", "a.jpg"}, "unknown option \"--colour\""},
      {{"-x", "a.jpg"}, "unknown option \"-x\""},
      {{"--size", "9", "a.jpg"}, "--size: 9 is out of range (10 to 10000)"},
      {{"--size=10001", "a.jpg"}, "--size: 10001 is out of range (10 to 10000)"},
      {{"--size", "6OO", "a.jpg"}, "--size: \"6OO\" is not a number"},
      {{"--quality", "101", "a.jpg"}, "--quality: 101 is out of range (0 to 100)"},
      {{"--quality", "-1", "a.jpg"}, "--quality: -1 is out of range (0 to 100)"},
      {{"--filter", "lanczos", "a.jpg"},
       "--filter: unknown value \"lanczos\" (use sharp|normal|fast)"},
      {{"--scale", "1/3", "a.jpg"}, "--scale: unknown value \"1/3\" (use 1/2|1/4|1/8)"},
      {{"--method", "magic", "a.jpg"}, "--method: unknown value \"magic\" (use resample|fixed)"},
      {{"--resize-to", "diagonal", "a.jpg"},
       "--resize-to: unknown value \"diagonal\" (use longest|height|width|box|percent|fill)"},
      {{"--size", "1920x", "a.jpg"}, "--size: \"1920x\" is not a number or a box WxH"},
      {{"--size", "x1080", "a.jpg"}, "--size: \"x1080\" is not a number or a box WxH"},
      {{"--size", "1920x9", "a.jpg"}, "--size: 9 is out of range (10 to 10000)"},
      {{"--size", "1920x1080x1", "a.jpg"}, "--size: \"1080x1\" is not a number"},
      {{"a.jpg", "--prefix"}, "--prefix: a value is missing"},
      {{"--overwrite=yes", "a.jpg"}, "--overwrite takes no value"},
      {{"--strict=1", "a.jpg"}, "--strict takes no value"},
      {{"--max-pixels", "0", "a.jpg"}, "--max-pixels: 0 is out of range (1 to 4290250000)"},
      {{"--max-pixels=4290250001", "a.jpg"}, "--max-pixels: 4290250001 is out of range (1 to 4290250000)"},
      {{"--max-pixels", "-1", "a.jpg"}, "--max-pixels: \"-1\" is not a number"},
      {{"--max-pixels", "1e9", "a.jpg"}, "--max-pixels: \"1e9\" is not a number"},
      {{"--size", "600"}, "no files given"},
      {{"--jobs", "0", "a.jpg"}, "--jobs: 0 is out of range (1 to 64)"},
      {{"--jobs=65", "a.jpg"}, "--jobs: 65 is out of range (1 to 64)"},
      {{"--jobs", "two", "a.jpg"}, "--jobs: \"two\" is not a number"},
      {{"--null", "a.jpg"}, "--null needs --files-from"},
      {{"--files-from", "a", "--files-from", "b"}, "--files-from: only one list can be given"},
      {{"--files-from=", "a.jpg"}, "--files-from: the list's name is empty"},
      {{"--null=1", "--files-from", "a"}, "--null takes no value"},
  };
  for (const auto& c : cases) {
    try {
      ParseHeadlessArguments(c.arguments, Choices{});
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const EHeadlessUsage& error) {
      EXPECT_EQ(std::string(error.what()), c.message);
    }
  }
}

// An option that only one page uses chooses that page when --method does
// not: a window left on the other page no longer makes a run ignore its
// size. --method and the other page's options, or options of both pages,
// are refused, naming both.
TEST(HeadlessArgumentsTest, AnOptionOfOnePageChoosesThatPage) {
  // Options that switch something off choose a page as well: --no-linear selects Resample just as
  // --linear does.
  const struct { Arguments options; Page page; } chosen[] = {
      {{"--size", "800"}, Page::Resample},        {{"--size=1920x1080"}, Page::Resample},
      {{"--resize-to", "box"}, Page::Resample},   {{"--filter", "fast"}, Page::Resample},
      {{"--linear"}, Page::Resample},             {{"--no-linear"}, Page::Resample},
      {{"--scale", "1/2"}, Page::FixedRatio},     {{"--fast-dct"}, Page::FixedRatio},
      {{"--dont-upsample"}, Page::FixedRatio},    {{"--one-pass"}, Page::FixedRatio},
  };
  for (const auto& c : chosen) {
    const std::string word = c.page == Page::Resample ? "resample" : "fixed";
    SCOPED_TRACE(c.options[0]);
    // With the other page stored, the option has to switch pages; with its own page stored,
    // nothing moves, but the page must still be marked as given.
    for (const Page stored : {Page::Resample, Page::FixedRatio}) {
      Choices defaults;
      defaults.ActivePage = stored;
      Arguments arguments = c.options;
      arguments.push_back("a.jpg");
      const HeadlessRequest request = ParseHeadlessArguments(arguments, defaults);
      EXPECT_EQ(request.Choices.ActivePage, c.page);
      EXPECT_TRUE(request.WasGiven(&Choices::ActivePage));

      // A --method that agrees with the option is accepted. It is written as one word with "=", so
      // that the step below can replace it through arguments[0] and the list never holds two
      // methods.
      arguments.insert(arguments.begin(), "--method=" + word);
      EXPECT_EQ(ParseHeadlessArguments(arguments, defaults).Choices.ActivePage, c.page);

      const std::string otherWord = c.page == Page::Resample ? "fixed" : "resample";
      arguments[0] = "--method=" + otherWord;
      try {
        ParseHeadlessArguments(arguments, defaults);
        ADD_FAILURE() << "accepted with --method " << otherWord;
      } catch (const EHeadlessUsage& error) {
        const std::string own = c.page == Page::Resample ? "Resample" : "Fixed Ratio (much faster)";
        const std::string other = c.page == Page::Resample ? "Fixed Ratio (much faster)" : "Resample";
        // The message names the option without its value: "--size=1920x1080" is cut to "--size".
        // Where there is no "=", find returns npos and substr keeps the whole word.
        EXPECT_EQ(std::string(error.what()), c.options[0].substr(0, c.options[0].find('=')) +
                                                 " is an option of the \"" + own + "\" page, but --method " +
                                                 otherWord + " chooses the \"" + other + "\" page");
      }
    }
  }

  // Options that both pages use leave the stored page.
  Choices fixed;
  fixed.ActivePage = Page::FixedRatio;
  const HeadlessRequest shared =
      ParseHeadlessArguments({"--quality", "80", "--srgb", "--prefix", "w-", "--legacy-weights", "a.jpg"}, fixed);
  EXPECT_EQ(shared.Choices.ActivePage, Page::FixedRatio);
  EXPECT_FALSE(shared.WasGiven(&Choices::ActivePage));

  // The two rows put the pages in opposite orders, and the message must name the Resample option
  // first either way. The first option takes a value, so the second option is at index 2. In the
  // second row the message names --one-pass, the first option of its page, and not --fast-dct.
  for (const Arguments& both : {Arguments{"--scale", "1/2", "--size", "800", "a.jpg"},
                                Arguments{"--filter", "fast", "--one-pass", "--fast-dct", "a.jpg"}}) {
    try {
      ParseHeadlessArguments(both, fixed);
      ADD_FAILURE() << "accepted: " << both[0] << " with " << both[2];
    } catch (const EHeadlessUsage& error) {
      const bool resampleFirst = both[0] == "--filter";
      const std::string resample = resampleFirst ? both[0] : both[2];
      const std::string fixedOption = resampleFirst ? both[2] : both[0];
      EXPECT_EQ(std::string(error.what()), resample + " is an option of the \"Resample\" page and " + fixedOption +
                                               " one of the \"Fixed Ratio (much faster)\" page: give the options "
                                               "of one page only");
    }
  }
}

// The options of a run's own: how many files at once, and a list of names
// that may stand in for the files.
TEST(HeadlessArgumentsTest, JobsAndAListOfNames) {
  const HeadlessRequest request =
      ParseHeadlessArguments({"--jobs", "3", "--files-from", "-", "--null", "a.jpg"}, Choices{});
  EXPECT_EQ(request.Jobs, 3);
  EXPECT_EQ(request.FilesFrom, "-");
  EXPECT_TRUE(request.NullSeparated);
  EXPECT_EQ(request.Files, Arguments{"a.jpg"});

  const HeadlessRequest listOnly = ParseHeadlessArguments({"--files-from=names.txt"}, Choices{});
  // 0 means that --jobs was not typed; it cannot be mistaken for a choice, because --jobs accepts
  // only 1 to 64.
  EXPECT_EQ(listOnly.Jobs, 0);
  EXPECT_EQ(listOnly.FilesFrom, "names.txt");
  EXPECT_FALSE(listOnly.NullSeparated);
  // A list alone is enough: without --files-from, a command line with no file is refused with "no
  // files given". The parser keeps the list's name and adds nothing to Files.
  EXPECT_TRUE(listOnly.Files.empty());
}

TEST(HeadlessArgumentsTest, HelpNeedsNoFilesAndDocumentsEveryOption) {
  EXPECT_TRUE(ParseHeadlessArguments({"--help"}, Choices{}).Help);
  const std::string usage = HeadlessUsage();
  // These are searched for as plain text, so commas, blanks and the order of paired options must
  // match the help exactly. The list is kept by hand: a new option missing from the help goes
  // unnoticed until it is added here.
  for (const char* option : {"--no-window",
                             "--method",
                             "--resize-to",
                             "--size",
                             "--filter",
                             "--scale",
                             "--fast-dct",
                             "--dont-upsample",
                             "--one-pass",
                             "--quality",
                             "--prefix TEXT, --suffix TEXT",
                             "--output-dir DIR",
                             "--keep-date, --no-keep-date",
                             "--overwrite",
                             "--strict",
                             "--max-pixels",
                             "--jobs",
                             "--legacy-weights",
                             "--optimize, --no-optimize",
                             "--progressive as-input|yes|no",
                             "--subsampling 420|444|auto",
                             "--max-file-size SIZE, --no-max-file-size",
                             "--strip-location, --keep-location",
                             "--anchor center|top|bottom|left|right",
                             "--files-from",
                             "--null",
                             "--help",
                             "--auto-orient, --no-auto-orient",
                             "--keep-profile, --strip-profile, --srgb",
                             "--keep-metadata, --strip-metadata",
                             "--no-enlarge, --enlarge",
                             "--linear, --no-linear",
                             ".jpeg",
                             ".heic",
                             ".webp",
                             "--background COLOUR",
                             "Exit status",
                             "SIGINT",
                             "--quiet",
                             "--verbose"})
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  // A written-out control character is shown as the messages show it, with
  // one backslash.
  EXPECT_NE(usage.find("(\"\\n\", \"\\x1b\")"), std::string::npos);
  // The literal is two backslash characters once the compiler has read it, so the help may not
  // contain a doubled backslash anywhere.
  EXPECT_EQ(usage.find("\\\\"), std::string::npos);
}

TEST(HeadlessArgumentsTest, VersionNeedsNoFilesAndIsInTheHelp) {
  // Like --help, --version is accepted without a file, where other options alone end in "no files
  // given".
  EXPECT_TRUE(ParseHeadlessArguments({"--version"}, Choices{}).Version);
  EXPECT_NE(HeadlessUsage().find("--version"), std::string::npos);
}

}  // namespace
