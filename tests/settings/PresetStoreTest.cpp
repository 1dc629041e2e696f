// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The user's presets in the settings file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChangedChoices.h"
#include "CoreTestSupport.h"
#include "app/settings/Settings.h"

namespace {

// Writes user presets to a settings file in a temporary directory and checks them both through
// ReadUserPresets and as raw text. Each WriteUserPresets call replaces the whole set, numbering
// the sections from 1 in list order, and has to leave the rest of the file alone. Reading gives
// the accepted presets and adds a note for each section or value it could not use as it stood.
Preset UserPreset(const std::string& name, const Choices& values) {
  return Preset{.Name = name, .Word = {}, .Values = PresetValuesOf(values)};
}

TEST(PresetStore, EveryCarriedChoiceRoundTripsBesideTheWindowsSettings) {
  TempDir dir;
  const std::string path = dir.Path("Skalora.ini");
  StoredSettings window;
  window.Quality = 91;
  WriteSettings(path, window);
  Choices changed = EveryPresetChoiceChanged();
  // Blanks at both ends and inner quotes would be lost or changed if the value were not quoted on
  // writing and unquoted on reading.
  changed.Addition = " blanks and \"quotes\" ";
  WriteUserPresets(path, {UserPreset("Blog", changed), UserPreset("Für Oma", Choices{})});
  // The window's next close writes its own keys and leaves the presets be.
  WriteSettings(path, window);

  std::vector<std::string> notes;
  const std::vector<Preset> read = ReadUserPresets(path, notes);
  EXPECT_EQ(notes, std::vector<std::string>{});
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].Name, "Blog");
  EXPECT_FALSE(read[0].BuiltIn());
  EXPECT_TRUE(MatchesPreset(changed, read[0].Values));
  EXPECT_EQ(read[0].Values.Addition, changed.Addition);
  EXPECT_EQ(read[1].Name, "Für Oma");
  EXPECT_TRUE(MatchesPreset(Choices{}, read[1].Values));
  EXPECT_EQ(ReadSettings(path).Quality, 91) << "the window's own choices stay";
}

TEST(PresetStore, SectionsAreTheChoicesOwnKeysUnderPresetN) {
  TempDir dir;
  const std::string path = dir.Path("Skalora.ini");
  Choices values;
  values.Size = 1234;
  WriteUserPresets(path, {UserPreset("A", values)});
  const std::string text = ReadAll(path);
  // Searching backwards from position 0 can match only there, so this means "the file starts
  // with".
  EXPECT_EQ(text.rfind("[Preset 1]\nName=A\nActivePage=0\nAdd to Filename=\"# \"\nResize to=0\nSize=1234\n", 0), 0u)
      << text;
  // These two are keys of the window's settings that a preset does not carry.
  EXPECT_EQ(text.find("Overwrite"), std::string::npos);
  EXPECT_EQ(text.find("MaxPixels"), std::string::npos);
}

TEST(PresetStore, RenamedAndDeletedPresetsLeaveNoSectionBehindAndUsersLinesStay) {
  TempDir dir;
  const std::string path = dir.Path("Skalora.ini");
  WriteAll(path, "; my note\n[Settings]\nSize=700\n");
  WriteUserPresets(path, {UserPreset("A", {}), UserPreset("B", {}), UserPreset("C", {})});
  // One preset after three: section 1 is reused, and sections 2 and 3 have to go, or the old B and
  // C would be read again.
  WriteUserPresets(path, {UserPreset("C renamed", {})});
  const std::vector<Preset> read = ReadUserPresets(path);
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].Name, "C renamed");
  const std::string text = ReadAll(path);
  EXPECT_EQ(text.find("[Preset 2]"), std::string::npos);
  EXPECT_EQ(text.rfind("; my note\n[Settings]\nSize=700\n", 0), 0u);
  // An empty list removes the last section too, giving back the user's text byte for byte.
  WriteUserPresets(path, {});
  EXPECT_EQ(ReadAll(path), "; my note\n[Settings]\nSize=700\n");
}

TEST(PresetStore, OldFilesHoldNoneAndBadSectionsAreLeftOutWithANote) {
  TempDir dir;
  const std::string path = dir.Path("Skalora.ini");
  EXPECT_TRUE(ReadUserPresets(path).empty());
  // Section 3 differs from section 2 only in the case of its name. With section 4 missing, section
  // 5 is not read and gets no note.
  WriteAll(path,
           "[Preset 1]\nName=Full HD\n"
           "[Preset 2]\nName=Mine\nJpeg-Quality=300\nFilter=7\n"
           "[Preset 3]\nName=MINE\n"
           "[Preset 5]\nName=after a gap\n");
  std::vector<std::string> notes;
  const std::vector<Preset> read = ReadUserPresets(path, notes);
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].Name, "Mine");
  // Quality 300 is brought down to the top of its range, but a filter number that names no item
  // chooses none; the preset itself is kept in both cases.
  EXPECT_EQ(read[0].Values.Quality, 100);
  EXPECT_EQ(read[0].Values.Filter, ResizeFilter::None);
  EXPECT_EQ(read[0].Values.Size, Choices{}.Size) << "a missing key gives the default";
  // One note for section 1, two for the values in section 2 and one for section 3.
  ASSERT_EQ(notes.size(), 4u);
  EXPECT_EQ(notes[0], path + ": [Preset 1] is left out: \"Full HD\" is the name of a built-in preset");
  EXPECT_NE(notes[1].find("Jpeg-Quality"), std::string::npos);
  EXPECT_EQ(notes[3], path + ": [Preset 3] is left out: a preset of that name comes earlier");

  // A double quote would end the name where --list-presets quotes it.
  WriteAll(path, "[Preset 1]\nName=Say \"hi\"\n[Preset 2]\nName=Say hi\n");
  // Emptied so that the count below covers the second read alone.
  notes.clear();
  const std::vector<Preset> quoted = ReadUserPresets(path, notes);
  ASSERT_EQ(quoted.size(), 1u);
  // A section that is left out does not end the reading, as a gap in the numbers does.
  EXPECT_EQ(quoted[0].Name, "Say hi");
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0], path + ": [Preset 1] is left out: a preset's name cannot hold a double quote (\")");
}

}  // namespace
