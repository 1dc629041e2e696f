// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings/Settings.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <vector>

#include "app/choices/ChoiceTable.h"
#include "app/choices/Presets.h"
#include "app/settings/IniFile.h"
#include "files/FileNames.h"
#include "files/PrintableText.h"
#include "messages/Messages.h"

namespace {

constexpr const char* kFileName = "Skalora.ini";
// Where the window stood; not a choice, so not in the choice table.
constexpr const char* kWindowSection = "Window";

// The stored choices in the order in which a first write puts their keys
// into the file, as every earlier version has written them. A stored
// choice not listed here follows them, in the choice table's order.
const ChoiceField kWriteOrder[] = {
    &Choices::ActivePage, &Choices::Addition, &Choices::ResizeTo, &Choices::Size,
    &Choices::Quality,    &Choices::Scale,    &Choices::Filter,   &Choices::Overwrite,
    &Choices::FastDct,    &Choices::DontUpsample, &Choices::OnePass,  &Choices::MaxPixels,
};

std::vector<const ChoiceRow*> StoredRows() {
  std::vector<const ChoiceRow*> rows;
  for (const ChoiceField& field : kWriteOrder) rows.push_back(&ChoiceRowOf(field));
  for (const ChoiceRow& row : ChoiceTable())
    if (row.Section != nullptr && std::find(rows.begin(), rows.end(), &row) == rows.end()) rows.push_back(&row);
  return rows;
}

// The longest part of a value that a note about it shows.
constexpr std::size_t kShownValueLength = 40;

// Reads the values of one file and notes each one it cannot use as it
// stands, in the words the command line uses for its own values.
class TValueReader {
 public:
  // `section`: where every row's key is read (a preset's section); null:
  // each row's own.
  TValueReader(const TIniFile& ini, const std::string& path, std::vector<std::string>& notes,
               const char* section = nullptr)
      : ini_(ini), path_(path), notes_(notes), section_(section) {}

  // The stored text; `fallback` when the key is missing.
  std::string Text(const char* section, const char* key, const std::string& fallback = {}) const {
    return ini_.ReadString(section, key, fallback);
  }
  std::string Text(const ChoiceRow& row, const std::string& fallback = {}) const {
    return Text(SectionOf(row), row.Key, fallback);
  }
  bool ReadsWhole(const ChoiceRow& row) const { return ini_.ReadsWhole(SectionOf(row), row.Key); }

  // A number in the profile's forms. Empty or missing: false, no note.
  bool Integer(const char* section, const char* key, int& number, int fallback) {
    const std::string text = Text(section, key);
    if (text.empty()) return false;
    if (ParseProfileInteger(text, number)) return true;
    Note(key, text, MessageId::SettingNotANumber, fallback);
    return false;
  }
  bool Integer(const ChoiceRow& row, int& number, int fallback) {
    return Integer(SectionOf(row), row.Key, number, fallback);
  }

  // One line naming the file, the key and the value (its start only, when
  // long), then what is wrong with it and what is used: the message's
  // placeholders after the first three take `values`.
  template <typename... Values>
  void Note(const char* key, const std::string& text, MessageId what, const Values&... values) {
    std::string shown = PrintableText(text.substr(0, kShownValueLength));
    if (text.size() > kShownValueLength) shown += "...";
    notes_.push_back(Message(what, PrintableText(path_), key, shown, values...));
  }
  template <typename... Values>
  void Note(const ChoiceRow& row, const std::string& text, MessageId what, const Values&... values) {
    Note(row.Key, text, what, values...);
  }

 private:
  const char* SectionOf(const ChoiceRow& row) const { return section_ != nullptr ? section_ : row.Section; }

  const TIniFile& ini_;
  const std::string& path_;
  std::vector<std::string>& notes_;
  const char* section_;
};

// Each kind of value as the settings file reads it; `value` comes in with
// its default and keeps it when the file has nothing usable. A list's -1 is
// "no item", as the window writes it.
template <typename E>
  requires std::is_enum_v<E>
void ReadValue(TValueReader& reader, const ChoiceRow& row, E& value) {
  int stored;
  if (!reader.Integer(row, stored, static_cast<int>(value))) return;
  const int last = static_cast<int>(row.Items.size()) - 1;
  const bool item = stored >= -1 && stored <= last;
  value = static_cast<E>(row.Beyond == BeyondItems::NearestItem ? std::clamp(stored, -1, last) : item ? stored : -1);
  if (!item && static_cast<int>(value) < 0)
    reader.Note(row, reader.Text(row), MessageId::SettingNamesNoItemNoneChosen, 0, last);
  else if (!item)
    reader.Note(row, reader.Text(row), MessageId::SettingNamesNoItem, 0, last, last);
}

void ReadValue(TValueReader& reader, const ChoiceRow& row, int& value) {
  int stored;
  if (!reader.Integer(row, stored, value)) return;
  value = InRange(std::get<int Choices::*>(row.Field), stored);
  if (value != stored)
    reader.Note(row, reader.Text(row), MessageId::SettingOutOfRange, row.Min, row.Max, value);
}

void ReadValue(TValueReader& reader, const ChoiceRow& row, bool& value) {
  int stored;
  if (reader.Integer(row, stored, value ? 1 : 0)) value = stored != 0;
}

void ReadValue(TValueReader& reader, const ChoiceRow& row, std::string& value) {
  // A value cut short would be another one (a folder under the cut path).
  if (!reader.ReadsWhole(row)) {
    reader.Note(row, reader.Text(row), MessageId::SettingTooLong, TIniFile::kMaxValueLength);
    return;
  }
  value = reader.Text(row, value);
}

// A count: decimal digits only, within the row's range. Below it the
// default stays; above it, the range's end is used.
void ReadValue(TValueReader& reader, const ChoiceRow& row, std::uint64_t& value) {
  const std::string text = reader.Text(row);
  if (text.empty()) return;
  std::uint64_t count = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, count);
  if (error == std::errc::result_out_of_range && stop == end) {
    value = static_cast<std::uint64_t>(row.Max);
    reader.Note(row, text, MessageId::SettingOutOfRange, row.Min, row.Max, value);
  } else if (error != std::errc() || stop != end) {
    reader.Note(row, text, MessageId::SettingNotANumber, value);
  } else if (count < static_cast<std::uint64_t>(row.Min)) {
    reader.Note(row, text, MessageId::SettingOutOfRangeDefault, row.Min, row.Max, value);
  } else if (count > static_cast<std::uint64_t>(row.Max)) {
    value = static_cast<std::uint64_t>(row.Max);
    reader.Note(row, text, MessageId::SettingOutOfRange, row.Min, row.Max, value);
  } else {
    value = count;
  }
}

// Each kind of value as the file holds it, under `section`.
template <typename E>
  requires std::is_enum_v<E>
void WriteValue(TIniFile& ini, const char* section, const ChoiceRow& row, E value) {
  ini.WriteInteger(section, row.Key, static_cast<int>(value));
}

void WriteValue(TIniFile& ini, const char* section, const ChoiceRow& row, int value) {
  ini.WriteInteger(section, row.Key, value);
}

void WriteValue(TIniFile& ini, const char* section, const ChoiceRow& row, bool value) {
  ini.WriteBool(section, row.Key, value);
}

void WriteValue(TIniFile& ini, const char* section, const ChoiceRow& row, const std::string& value) {
  // A text with a line break (a folder so named) cannot be read back whole:
  // the file keeps what it held, and the value holds for this session only.
  ini.WriteString(section, row.Key, value);
}

void WriteValue(TIniFile& ini, const char* section, const ChoiceRow& row, std::uint64_t value) {
  ini.WriteString(section, row.Key, std::to_string(value));
}

// The user's presets are kept in sections "Preset 1", "Preset 2", ... with
// no gap, each with its Name and the keys of the choices it carries (the
// keys of the choices' own sections).
constexpr const char* kPresetNameKey = "Name";
// More than anyone keeps; a hand-edited file cannot make the reader loop long.
constexpr int kMaxUserPresets = 1000;

std::string PresetSection(int number) { return "Preset " + std::to_string(number); }

// The rows a preset section holds.
std::vector<const ChoiceRow*> PresetRows() {
  std::vector<const ChoiceRow*> rows;
  for (const ChoiceRow* row : StoredRows())
    if (InPreset(*row)) rows.push_back(row);
  return rows;
}

// A file of a version whose modes shared one number ("Size": the pixels,
// the box's width or the percent) keeps it for its mode when the mode's own
// key is not there yet; a percent out of its range stays the default.
void KeepTheModesNumber(TValueReader& reader, Choices& s) {
  const auto missing = [&](int Choices::*field) { return reader.Text(ChoiceRowOf(field)).empty(); };
  const bool box = s.ResizeTo == ResizeSide::Box || s.ResizeTo == ResizeSide::Fill;
  if (box && missing(&Choices::BoxWidth)) s.BoxWidth = s.Size;
  const ChoiceRow& percent = ChoiceRowOf(&Choices::Percent);
  if (s.ResizeTo == ResizeSide::Percent && missing(&Choices::Percent) && s.Size >= percent.Min && s.Size <= percent.Max)
    s.Percent = s.Size;
}

}  // namespace

StoredSettings ReadSettings(const std::string& path, std::vector<std::string>& notes) {
  const TIniFile ini(path);
  StoredSettings s;
  if (ini.TooLarge()) {
    notes.push_back(Message(MessageId::SettingsFileTooLarge, PrintableText(path), TIniFile::kMaxFileBytes >> 20));
    return s;
  }
  TValueReader reader(ini, path, notes);
  // Any position is taken as it stands; nothing keeps the window on the screen.
  for (auto [key, value] : {std::pair{"Top", &s.Top}, std::pair{"Left", &s.Left}}) {
    int stored;
    if (reader.Integer(kWindowSection, key, stored, *value)) *value = stored;
  }
  for (const ChoiceRow* row : StoredRows())
    std::visit([&](auto field) { ReadValue(reader, *row, s.*field); }, row->Field);
  KeepTheModesNumber(reader, s);
  return s;
}

StoredSettings ReadSettings(const std::string& path) {
  std::vector<std::string> notes;
  return ReadSettings(path, notes);
}

void WriteSettings(const std::string& path, const StoredSettings& s) {
  TIniFile ini(path);
  // A file too large to be settings stays as the user has it; they were told
  // at start that it is not written.
  if (ini.TooLarge()) return;
  ini.WriteInteger(kWindowSection, "Top", s.Top);
  ini.WriteInteger(kWindowSection, "Left", s.Left);
  for (const ChoiceRow* row : StoredRows())
    std::visit([&](auto field) { WriteValue(ini, row->Section, *row, s.*field); }, row->Field);
  ini.UpdateFile();
}

std::string SettingsFilePath(const std::string& executableDir) {
  const std::string dir = WithTrailingSlash(executableDir);
  // A program installed for every user (a package in /usr/bin, an admin's
  // install under /usr/local or /opt) keeps each user's settings in their
  // own configuration, even when root could write beside it.
  bool installedForEveryone = false;
  for (const std::string_view system : {"/usr/", "/bin/", "/sbin/", "/opt/"})
    installedForEveryone = installedForEveryone || dir.starts_with(system);
  const std::string beside = dir + kFileName;
  if (!executableDir.empty() && !installedForEveryone &&
      (access(beside.c_str(), F_OK) == 0 || access(dir.c_str(), W_OK) == 0))
    return beside;
  std::string config;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
    config = xdg;
  } else {
    const char* home = std::getenv("HOME");
    config = std::string(home != nullptr ? home : "") + "/.config";
  }
  return config + "/skalora/" + kFileName;
}

std::vector<Preset> ReadUserPresets(const std::string& path, std::vector<std::string>& notes) {
  const TIniFile ini(path);
  std::vector<Preset> presets;
  if (ini.TooLarge()) return presets;
  constexpr const char* kMissing = "\n";
  for (int number = 1; number <= kMaxUserPresets; ++number) {
    const std::string section = PresetSection(number);
    const std::string name = ini.ReadString(section, kPresetNameKey, kMissing);
    if (name == kMissing) break;
    // A name the window would refuse, or one already read, is left out.
    const std::string refusal = PresetNameRefusal(name);
    if (!refusal.empty() || FindPreset(presets, name) != nullptr) {
      notes.push_back(Message(MessageId::SettingsPresetLeftOut, PrintableText(path), section,
                              refusal.empty() ? Message(MessageId::PresetNameTwice) : refusal));
      continue;
    }
    Preset preset{.Name = name, .Word = {}, .Values = {}};
    TValueReader reader(ini, path, notes, section.c_str());
    for (const ChoiceRow* row : PresetRows())
      std::visit([&](auto field) { ReadValue(reader, *row, preset.Values.*field); }, row->Field);
    presets.push_back(std::move(preset));
  }
  return presets;
}

std::vector<Preset> ReadUserPresets(const std::string& path) {
  std::vector<std::string> notes;
  return ReadUserPresets(path, notes);
}

void WriteUserPresets(const std::string& path, const std::vector<Preset>& presets) {
  TIniFile ini(path);
  if (ini.TooLarge())
    throw std::runtime_error(Message(MessageId::SettingsFileTooLarge, PrintableText(path), TIniFile::kMaxFileBytes >> 20));
  for (int number = 1; number <= kMaxUserPresets; ++number) {
    const std::string section = PresetSection(number);
    if (ini.ReadString(section, kPresetNameKey, "\n") == "\n") break;
    ini.EraseSection(section);
  }
  int number = 0;
  for (const Preset& preset : presets) {
    const std::string section = PresetSection(++number);
    ini.WriteString(section, kPresetNameKey, preset.Name);
    for (const ChoiceRow* row : PresetRows())
      std::visit([&](auto field) { WriteValue(ini, section.c_str(), *row, preset.Values.*field); }, row->Field);
  }
  ini.UpdateFile();
}
