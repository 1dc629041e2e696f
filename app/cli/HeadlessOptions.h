// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// Headless mode's command line: the options after "--no-window" and the
// text of --help, both made from the choice table. Every choice with an
// option there is an option here, with the table's words and range.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "app/choices/ChoiceTable.h"
#include "app/choices/Presets.h"

// A command line that cannot be run: an unknown option, a missing or bad
// value. The message names the option and the value.
class EHeadlessUsage : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a run says on stderr beside its failures: on a terminal the
// progress and a last line of counts (ResultCounts.h), anywhere warnings,
// skipped names and notes; --quiet: failures only; --verbose: the last line
// also where stderr is no terminal.
enum class Verbosity { Normal, Quiet, Verbose };

// What a headless command line asks for.
struct HeadlessRequest {
  ::Choices Choices;               // the defaults given, with the options applied
  std::vector<ChoiceField> Given;  // the choices whose option was on the command line
  bool Help = false;               // --help
  bool Version = false;            // --version
  bool ListPresets = false;        // --list-presets
  std::string PresetName;          // the last --preset's preset, its name as shown
  std::vector<std::string> Files;
  int Jobs = 0;                    // --jobs N: files at once; 0: as many as there are cores
  std::string FilesFrom;           // --files-from FILE: more names, after Files ("-": standard input)
  bool NullSeparated = false;      // --null: the list's names end with NUL, not with a line end
  bool Recurse = true;             // false: --no-recurse, a folder's own photos only
  ::Verbosity Verbosity = Verbosity::Normal;  // --quiet, --verbose: the last one given counts

  bool WasGiven(const ChoiceField& field) const;
};

// Parses the arguments after "--no-window"; `defaults` come from the
// settings file. Options may stand anywhere before "--"; everything after
// "--" is a file name. --preset NAME (one of `presets`) sets every choice
// the preset carries, so options after it override it and options before
// it are overridden. A run needs files, or a list of them. Throws
// EHeadlessUsage.
HeadlessRequest ParseHeadlessArguments(const std::vector<std::string>& arguments, const Choices& defaults,
                                       const std::vector<Preset>& presets = BuiltInPresets());

// The option that names a preset.
inline constexpr const char* kPresetOption = "--preset";
// The window program's first argument for photos that wait in the window
// for the user's choices (the file managers' "Choose…").
inline constexpr const char* kChooseOption = "--choose";

// What --list-presets prints: one line a preset, the name to give
// --preset, then the name as shown and the preset's summary.
std::string PresetList(const std::vector<Preset>& presets);

// An option as --help and the messages show it, with what it takes:
// "--size N", "--filter sharp|normal|fast", "--prefix TEXT", "--strict",
// "--keep-profile, --strip-profile".
std::string OptionSynopsis(const ChoiceRow& row);

// A page's name as the window shows it ("Resample"), in the user's language.
std::string PageName(Page page);

// The text of --help.
std::string HeadlessUsage();
