// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// --preset and --list-presets end to end: each built-in writes the sizes,
// names and encoding it promises, the same bytes as its choices given one
// by one; a user's preset comes from the settings file; later options win.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "CameraJpeg.h"
#include "ColourProfiles.h"
#include "CoreTestSupport.h"
#include "HostileJpeg.h"
#include "JpegTestTools.h"
#include "app/cli/Headless.h"
#include "app/settings/Settings.h"

namespace {

using Names = std::vector<std::string>;

// Each test gets a fresh instance with its own scratch folder holding two photos and a settings
// path to which nothing has been written yet. Tests that need stored choices or presets write them
// there first, then call Run with command-line arguments and inspect the files and text it leaves.
class HeadlessPresetsTest : public ::testing::Test {
 protected:
  HeadlessPresetsTest() {
    environment.SettingsPath = dir.Path("Skalora.ini");
    std::filesystem::create_directories(dir.Path("photos"));
    // A camera's photo in Adobe RGB with its EXIF (GPS position included),
    // and one smaller than every size but the thumbnail's.
    jpegtest::WriteBytes(dir.Path("photos/wide.jpg"),
                         testsupport::CameraJpeg(testsupport::PhotoLike(3000, 2000),
                                                 {.IccProfile = testsupport::AdobeRgbProfile()}));
    jpegtest::WriteBytes(dir.Path("photos/small.jpg"), hostile::PhotoLike({.width = 800, .height = 600}));
  }

  // Empties both streams first, so that after a call err and out hold that run's text alone, and
  // returns the exit code.
  int Run(Names arguments) {
    err.str("");
    out.str("");
    return RunHeadless(arguments, environment, out, err);
  }

  // Takes a name relative to the scratch folder and reads the file anew on each call, so it must
  // follow the Run that writes it.
  jpegtest::JpegFacts Facts(const std::string& name) const {
    return jpegtest::InspectJpeg(jpegtest::ReadBytes(dir.Path(name)));
  }

  TempDir dir;
  HeadlessEnvironment environment;
  std::ostringstream out, err;
};

TEST_F(HeadlessPresetsTest, EachBuiltInWritesItsSizesNamesAndEncoding) {
  const struct {
    // Spelled differently from row to row on purpose: "FOR-WEB" and "Full HD" must find the
    // presets that messages call for-web and full-hd.
    const char* Word;
    Names Explicit;  // the preset's choices as options
    const char* Suffix;
    // Expected pixels after fitting 3000 x 2000 and 800 x 600 into the preset's limit. For 1600 on
    // the longest side, 2000 * 1600 / 3000 = 1066.7 gives 1067; in the 1920 x 1080 box the height
    // is the tighter limit, so the width is 1080 * 3 / 2 = 1620.
    int WideWidth, WideHeight, SmallWidth, SmallHeight;
  } cases[] = {
      {"for-email", {"--resize-to", "longest", "--size", "1600", "--quality", "80"}, "-email", 1600, 1067, 800, 600},
      {"FOR-WEB",
       {"--resize-to", "box", "--size", "2048x2048", "--quality", "82", "--optimize", "--progressive", "yes",
        "--srgb", "--strip-metadata"},
       "-web", 2048, 1365, 800, 600},
      {"Full HD", {"--resize-to", "box", "--size", "1920x1080", "--quality", "85"}, "-hd", 1620, 1080, 800, 600},
      {"thumbnail", {"--resize-to", "box", "--size", "320x320", "--quality", "75"}, "-thumb", 320, 213, 320, 240},
  };
  // The window's last choices are other ones; the preset replaces them.
  StoredSettings saved;
  // Each value here differs from what the presets use, so a saved choice leaking through would
  // change the bytes, the markers or the output folder.
  saved.Quality = 30;
  saved.Progressive = Progression::Never;
  saved.KeepMetadata = true;
  saved.OutputFolder = dir.Path("elsewhere");
  WriteSettings(environment.SettingsPath, saved);
  const std::string settingsBefore = ReadAll(environment.SettingsPath);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Word);
    // The outputs land beside the inputs, under the names built below, although the saved settings
    // name another folder.
    ASSERT_EQ(Run({"--preset", c.Word, dir.Path("photos/wide.jpg"), dir.Path("photos/small.jpg")}), 0) << err.str();
    const std::string wide = std::string("photos/wide") + c.Suffix + ".jpg";
    const std::string small = std::string("photos/small") + c.Suffix + ".jpg";
    EXPECT_EQ(Facts(wide).width, c.WideWidth);
    EXPECT_EQ(Facts(wide).height, c.WideHeight);
    EXPECT_EQ(Facts(small).width, c.SmallWidth) << "never enlarged";
    EXPECT_EQ(Facts(small).height, c.SmallHeight);
    // The same bytes as the preset's choices given one by one.
    Names arguments = c.Explicit;
    // Adds the choices common to all four presets. The separate output folder keeps this run from
    // replacing the preset's file, which has the same name.
    arguments.insert(arguments.end(), {"--method", "resample", "--filter", "sharp", "--no-enlarge", "--suffix",
                                       c.Suffix, "--output-dir", dir.Path("explicit"), dir.Path("photos/wide.jpg")});
    // The explicit run starts from the saved settings too, where progressive is Never and metadata
    // is kept, so both must be overridden; the web row already does so itself.
    if (std::string(c.Suffix) != "-web")
      arguments.insert(arguments.begin(), {"--progressive", "as-input", "--strip-metadata"});
    ASSERT_EQ(Run(arguments), 0) << err.str();
    EXPECT_EQ(ReadAll(dir.Path(wide)), ReadAll(dir.Path(std::string("explicit/wide") + c.Suffix + ".jpg")));
  }
  const jpegtest::JpegFacts web = Facts("photos/wide-web.jpg");
  EXPECT_TRUE(web.progressive);
  EXPECT_TRUE(web.iccProfile.empty()) << "converted to sRGB";
  EXPECT_EQ(web.savedMarkers, std::vector<int>{}) << "no EXIF";
  // Dropping metadata does not drop the colour profile: without conversion to sRGB the Adobe RGB
  // pixels still need it.
  EXPECT_FALSE(Facts("photos/wide-email.jpg").iccProfile.empty()) << "the profile kept";
  EXPECT_FALSE(std::filesystem::exists(dir.Path("elsewhere")));
  EXPECT_EQ(ReadAll(environment.SettingsPath), settingsBefore);
}

TEST_F(HeadlessPresetsTest, UsersPresetComesFromTheSettingsFileAndLaterOptionsWin) {
  Choices mine;
  mine.ResizeTo = ResizeSide::Width;
  mine.Size = 500;
  mine.Quality = 70;
  mine.Addition = "blog_";
  // With an empty Word the preset can be found only by its Name, whose case does not matter.
  WriteUserPresets(environment.SettingsPath, {Preset{.Name = "My Blog", .Word = {}, .Values = mine}});

  ASSERT_EQ(Run({"--preset", "my blog", dir.Path("photos/small.jpg")}), 0) << err.str();
  EXPECT_EQ(Facts("photos/blog_small.jpg").width, 500);
  // An option before the preset is overridden, one after it overrides.
  ASSERT_EQ(Run({"--size", "300", "--preset", "MY BLOG", "--quality", "40", "--prefix", "q40_",
                 dir.Path("photos/small.jpg")}),
            0)
      << err.str();
  // Spells out the expected result without the preset: width 500 from the preset rather than the
  // earlier 300, and quality 40 from the later option rather than the preset's 70.
  ASSERT_EQ(Run({"--resize-to", "width", "--size", "500", "--quality", "40", "--prefix", "explicit_",
                 dir.Path("photos/small.jpg")}),
            0);
  EXPECT_EQ(ReadAll(dir.Path("photos/q40_small.jpg")), ReadAll(dir.Path("photos/explicit_small.jpg")));

  ASSERT_EQ(Run({"--list-presets"}), 0);
  EXPECT_NE(out.str().find("for-email  For e-mail: longest side 1600 px, quality 80,"), std::string::npos)
      << out.str();
  // A user's preset is listed by its quoted name, where a built-in shows its bare word.
  EXPECT_NE(out.str().find("\"My Blog\"  My Blog: width 500 px, quality 70,"), std::string::npos) << out.str();
}

TEST_F(HeadlessPresetsTest, UnknownNameIsAUsageErrorListingTheNames) {
  WriteUserPresets(environment.SettingsPath, {Preset{.Name = "Mine", .Word = {}, .Values = {}}});
  // Near misses must fail as well: one letter too many, nothing at all, and only part of a
  // built-in's word.
  for (const char* name : {"for-emails", "", "email"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Run({"--preset", name, dir.Path("photos/small.jpg")}), 2);
    EXPECT_NE(err.str().find("unknown preset \"" + std::string(name) +
                             "\" (use for-email, for-web, full-hd, thumbnail or Mine)"),
              std::string::npos)
        << err.str();
  }
  // A missing value ends with the same exit code as an unknown name.
  EXPECT_EQ(Run({"--preset"}), 2);
  EXPECT_FALSE(std::filesystem::exists(dir.Path("photos/small-email.jpg")));
}

}  // namespace
