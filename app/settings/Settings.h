// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file "Skalora.ini": every choice of the main window, read
// when the window opens and written when it closes.
#pragma once

#include <string>
#include <vector>

#include "app/choices/Choices.h"
#include "app/choices/Presets.h"

// What the file holds: every choice with a settings key (see ChoiceTable),
// as the controls hold it once applied (out-of-range numbers are brought
// into range, a list index that names no item is None), and where the
// window stood.
struct StoredSettings : Choices {
  int Top = 200;
  int Left = 200;
};

// Reads the file (missing file, section or key: the initial values of
// StoredSettings and Choices; a value that is no number: the same). A name
// that is not a regular file (a pipe, a device, a folder) reads as no file;
// a file above TIniFile::kMaxFileBytes is not read at all.
StoredSettings ReadSettings(const std::string& path);
// The same, adding to `notes` one line for each value not used as it stands
// (no number, out of range and brought into it, no item of its list; each
// naming the file, the key and the value) and for a file too large to read.
StoredSettings ReadSettings(const std::string& path, std::vector<std::string>& notes);

// Writes every value, replacing those already in the file and keeping the
// rest of it; a key not yet in the file goes to the end of its section, a
// new section to the end of the file. Atomic; throws std::runtime_error
// naming the file, also when the name is not a regular file (which is never
// replaced). A file too large to be read is left as it is.
void WriteSettings(const std::string& path, const StoredSettings& settings);

// The user's own presets, in the order they were saved (a section that
// names no preset, a name refused or given twice: left out, with a note).
// Each choice a preset carries reads as the window's own value does, under
// the preset's section; a missing key gives the choice's default.
std::vector<Preset> ReadUserPresets(const std::string& path);
std::vector<Preset> ReadUserPresets(const std::string& path, std::vector<std::string>& notes);

// Replaces every preset section of the file with `presets` (the rest of the
// file stays). Atomic; throws std::runtime_error naming the file, also when
// it is too large to be read.
void WriteUserPresets(const std::string& path, const std::vector<Preset>& presets);

// Where the settings file lives: beside the executable when a file is
// already there or that directory is writable (a build, or an install in the
// user's own folders); otherwise, and always for a program installed for
// every user (under /usr, /bin, /sbin or /opt), under $XDG_CONFIG_HOME/skalora
// (default ~/.config/skalora).
std::string SettingsFilePath(const std::string& executableDir);
