// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/choices/Presets.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ChangedChoices.h"

namespace {

// The built-in presets are compared by position, so their order is checked along with their
// values: moving one breaks this test and the lookups by index below.
TEST(Presets, BuiltInsPromiseTheirSizesQualitiesAndNames) {
  struct Promise {
    const char* Word;
    ResizeSide Side;
    // For a longest side only Width is compared, with the preset's Size; Height counts for the
    // boxes alone.
    int Width, Height, Quality;
    const char* Suffix;
  };
  const Promise promises[] = {
      {"for-email", ResizeSide::LongestSide, 1600, 1600, 80, "-email"},
      {"for-web", ResizeSide::Box, 2048, 2048, 82, "-web"},
      {"full-hd", ResizeSide::Box, 1920, 1080, 85, "-hd"},
      {"thumbnail", ResizeSide::Box, 320, 320, 75, "-thumb"},
  };
  // This must stop the test on a mismatch, because the loop indexes the built-in presets by the
  // length of promises and would read past their end if there were fewer.
  ASSERT_EQ(BuiltInPresets().size(), std::size(promises));
  for (std::size_t i = 0; i < std::size(promises); ++i) {
    const Preset& preset = BuiltInPresets()[i];
    const Choices& v = preset.Values;
    SCOPED_TRACE(preset.Name);
    EXPECT_EQ(preset.Word, promises[i].Word);
    EXPECT_TRUE(preset.BuiltIn());
    EXPECT_EQ(v.ResizeTo, promises[i].Side);
    // The mode's own number: the side's pixels, or the box.
    if (v.ResizeTo == ResizeSide::Box) {
      EXPECT_EQ(v.BoxWidth, promises[i].Width);
      EXPECT_EQ(v.BoxHeight, promises[i].Height);
    } else {
      EXPECT_EQ(v.Size, promises[i].Width);
    }
    EXPECT_EQ(v.Quality, promises[i].Quality);
    EXPECT_EQ(v.Addition, promises[i].Suffix);
    EXPECT_EQ(v.AdditionAt, AdditionPlace::End);
    EXPECT_EQ(v.OutputFolder, "") << "beside the originals";
    EXPECT_EQ(v.ActivePage, Page::Resample);
    EXPECT_TRUE(v.NeverEnlarge);
  }
  const Choices& web = FindPreset(BuiltInPresets(), "for-web")->Values;
  EXPECT_TRUE(web.Optimize);
  EXPECT_EQ(web.Progressive, Progression::Always);
  EXPECT_FALSE(web.KeepProfile) << "converted to sRGB";
  EXPECT_FALSE(web.KeepMetadata);
}

TEST(Presets, FoundByNameOrWordWithoutRegardToLetterCase) {
  // The four built-in presets come first, at 0 to 3, and the user's follows at 4. FindPreset
  // returns a pointer into this vector, so the vector must stay unchanged while results are
  // compared.
  std::vector<Preset> all = AllPresets({Preset{.Name = "My Blog", .Word = {}, .Values = {}}});
  EXPECT_EQ(FindPreset(all, "FOR E-MAIL"), &all[0]);
  EXPECT_EQ(FindPreset(all, "For-Email"), &all[0]);
  EXPECT_EQ(FindPreset(all, "thumbnail"), &all[3]);
  EXPECT_EQ(FindPreset(all, "my blog"), &all[4]);
  EXPECT_EQ(FindPreset(all, "my-blog"), nullptr) << "a user's preset has no word";
  EXPECT_EQ(FindPreset(all, "for"), nullptr);
  // The user's preset has an empty word, which an empty search must not match.
  EXPECT_EQ(FindPreset(all, ""), nullptr);
}

TEST(Presets, CarryEveryKeptChoiceButTheOverwriteAnswerAndTheLimits) {
  const Choices changed = EveryPresetChoiceChanged();
  Choices choices;
  // Set before the preset is applied, so that the checks after it show whether ApplyPreset left
  // these three alone.
  choices.Overwrite = true;
  choices.MaxPixels = 1000;
  choices.Strict = true;
  ApplyPreset(changed, choices);
  EXPECT_TRUE(MatchesPreset(changed, choices));
  EXPECT_TRUE(choices.Overwrite && choices.Strict);
  EXPECT_EQ(choices.MaxPixels, 1000u);
  // Each carried choice on its own makes the choices differ from the preset.
  for (const ChoiceRow& row : ChoiceTable()) {
    if (!InPreset(row)) continue;
    SCOPED_TRACE(row.Key);
    // A fresh copy for each row keeps exactly one choice different. If changes piled up, a choice
    // that MatchesPreset overlooks would hide behind an earlier one.
    Choices one = choices;
    ChangeChoice(row, one);
    EXPECT_FALSE(MatchesPreset(changed, one));
  }
  EXPECT_FALSE(InPreset(ChoiceRowOf(&Choices::Overwrite)));
  EXPECT_FALSE(InPreset(ChoiceRowOf(&Choices::MaxPixels)));
  EXPECT_FALSE(InPreset(ChoiceRowOf(&Choices::MaxMemory)));
}

TEST(Presets, KeysOfACarriedChoiceAreUniqueSoOneSectionHoldsThemAll) {
  // Starting with "name" reserves that key: a carried choice called Name, in any letter case,
  // fails the insert below.
  std::set<std::string> keys = {"name"};
  for (const ChoiceRow& row : ChoiceTable()) {
    if (!InPreset(row)) continue;
    std::string key = row.Key;
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF, and char may be signed.
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_TRUE(keys.insert(key).second) << row.Key;
  }
}

TEST(Presets, SummariesSayWhatEachDoes) {
  const std::vector<Preset>& presets = BuiltInPresets();
  EXPECT_EQ(PresetSummary(presets[0]),
            "longest side 1600 px, quality 80, photo information stripped, suffix \"-email\", beside the originals");
  EXPECT_EQ(PresetSummary(presets[1]),
            "inside 2048 × 2048, quality 82, progressive, converted to sRGB, photo information stripped, "
            "suffix \"-web\", beside the originals");
  // Everything not set here comes from the defaults of Choices, so the expected 1/4, quality 60,
  // prefix "# " and later 500 KB change with those defaults.
  Preset own{.Name = "Mine", .Word = {}, .Values = {}};
  own.Values.ActivePage = Page::FixedRatio;
  own.Values.KeepMetadata = true;
  own.Values.OutputFolder = "/srv/out";
  EXPECT_EQ(PresetSummary(own),
            "Fixed Ratio 1/4, quality 60, photo information kept, prefix \"# \", into /srv/out");
  // The same preset goes on: its kept photo information and /srv/out still hold, which is why
  // StripLocation reads as "kept but the location".
  own.Values.ActivePage = Page::Resample;
  own.Values.ResizeTo = ResizeSide::Fill;
  own.Values.BoxWidth = 1080;
  own.Values.BoxHeight = 1350;
  own.Values.LimitFileSize = true;
  own.Values.StripLocation = true;
  EXPECT_EQ(PresetSummary(own), "filling 1080 × 1350, quality 60, at most 500 KB, photo information kept but the "
                                "location, prefix \"# \", into /srv/out");
}

TEST(Presets, NewNamesRefusedOnlyWhenEmptyTooLongControlOrBuiltIn) {
  // An empty answer means the name is accepted. The "ü" is more than one byte in UTF-8, and none
  // of them may count as a control character.
  EXPECT_EQ(PresetNameRefusal("Für Oma"), "");
  EXPECT_NE(PresetNameRefusal(""), "");
  EXPECT_NE(PresetNameRefusal("  "), "");
  EXPECT_NE(PresetNameRefusal(std::string(kMaxPresetNameLength + 1, 'a')), "");
  EXPECT_EQ(PresetNameRefusal(std::string(kMaxPresetNameLength, 'a')), "");
  EXPECT_NE(PresetNameRefusal("a\nb"), "");
  EXPECT_NE(PresetNameRefusal("Say \"hi\""), "") << "--list-presets quotes names in double quotes";
  // Without the hyphen this is not the word full-hd, so a built-in's name is refused as well as
  // its word, in any letter case.
  EXPECT_NE(PresetNameRefusal("full hd"), "");
  EXPECT_NE(PresetNameRefusal("THUMBNAIL"), "");
}

}  // namespace
