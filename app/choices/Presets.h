// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// Presets: named sets of the choices that shape an output (the page, the
// size, the filter, the encoding, the photo choices, the addition, the
// output folder, the file's date). A preset carries every kept choice whose
// row is InPresets (ChoiceTable.h), so a new choice follows without code of
// its own; the overwrite answer and the limits stay the user's. The program
// has built-in presets; the user's own are kept in the settings file
// (ReadUserPresets, Settings.h).
#pragma once

#include <string>
#include <vector>

#include "app/choices/ChoiceTable.h"
#include "messages/Language.h"

struct Preset {
  // A built-in's English name (shown Translated), or the name the user gave.
  std::string Name;
  // A built-in's word for the command line and the file managers' actions
  // ("for-email"); empty for the user's own.
  std::string Word;
  // The preset's value of every choice it carries; the others are unused.
  Choices Values;

  bool BuiltIn() const { return !Word.empty(); }
};

// Whether a preset carries the row's choice.
bool InPreset(const ChoiceRow& row);

// The program's own presets, in the order the window and --list-presets
// show them.
const std::vector<Preset>& BuiltInPresets();

// The built-ins followed by the user's own.
std::vector<Preset> AllPresets(const std::vector<Preset>& userPresets);

// Sets every choice that a preset carries to the preset's value.
void ApplyPreset(const Choices& preset, Choices& choices);
// Whether `choices` hold the preset's value of every choice it carries.
bool MatchesPreset(const Choices& preset, const Choices& choices);
// The choices a preset carries, taken from `choices` (the others default).
Choices PresetValuesOf(const Choices& choices);

// The preset called `name` (a name or a built-in's word, letter case not
// minding); null when none is.
const Preset* FindPreset(const std::vector<Preset>& presets, const std::string& name);

// The name as the user sees it: a built-in's in the user's language.
std::string ShownName(const Preset& preset);

// One line of what the preset does, in the user's language: "longest side
// 1600 px, quality 80, suffix "-email", beside the originals".
std::string PresetSummary(const Preset& preset);

// Why `name` cannot name a new preset of the user's (empty: it can): it is
// empty, too long, holds a control character, or is a built-in's name or
// word. A user's preset of that name is replaced, not refused.
std::string PresetNameRefusal(const std::string& name);

// The file managers' menu and its entry that opens the window with the
// photos: their action files carry these texts, and the nautilus-python
// extension takes them from the catalogue.
inline constexpr const char* kFileManagerMenu = N_("Resize photos");
inline constexpr const char* kChooseInWindow = N_("Choose…");

// The most characters of a user's preset name.
inline constexpr std::size_t kMaxPresetNameLength = 80;
