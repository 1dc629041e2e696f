#include "app/settings/Settings.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string_view>
#include <type_traits>
#include <vector>

#include "app/choices/ChoiceTable.h"
#include "app/settings/IniFile.h"
#include "image/FileNames.h"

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

// Each kind of value as the settings file reads it; `value` comes in with
// its default and keeps it when the file has nothing usable.
template <typename E>
  requires std::is_enum_v<E>
void ReadValue(const TIniFile& ini, const ChoiceRow& row, E& value) {
  const int stored = ini.ReadInteger(row.Section, row.Key, static_cast<int>(value));
  const int last = static_cast<int>(row.Items.size()) - 1;
  const bool item = stored >= 0 && stored <= last;
  value = static_cast<E>(row.Beyond == BeyondItems::NearestItem ? std::clamp(stored, -1, last) : item ? stored : -1);
}

void ReadValue(const TIniFile& ini, const ChoiceRow& row, int& value) {
  value = InRange(std::get<int Choices::*>(row.Field), ini.ReadInteger(row.Section, row.Key, value));
}

void ReadValue(const TIniFile& ini, const ChoiceRow& row, bool& value) {
  value = ini.ReadBool(row.Section, row.Key, value);
}

void ReadValue(const TIniFile& ini, const ChoiceRow& row, std::string& value) {
  value = ini.ReadString(row.Section, row.Key, value);
}

// A count: decimal digits only, from the row's minimum up.
void ReadValue(const TIniFile& ini, const ChoiceRow& row, std::uint64_t& value) {
  const std::string text = ini.ReadString(row.Section, row.Key, std::string());
  std::uint64_t count = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, count);
  if (!text.empty() && error == std::errc() && stop == end && count >= static_cast<std::uint64_t>(row.Min))
    value = count;
}

template <typename E>
  requires std::is_enum_v<E>
void WriteValue(TIniFile& ini, const ChoiceRow& row, E value) {
  ini.WriteInteger(row.Section, row.Key, static_cast<int>(value));
}

void WriteValue(TIniFile& ini, const ChoiceRow& row, int value) { ini.WriteInteger(row.Section, row.Key, value); }

void WriteValue(TIniFile& ini, const ChoiceRow& row, bool value) { ini.WriteBool(row.Section, row.Key, value); }

void WriteValue(TIniFile& ini, const ChoiceRow& row, const std::string& value) {
  ini.WriteString(row.Section, row.Key, value);
}

void WriteValue(TIniFile& ini, const ChoiceRow& row, std::uint64_t value) {
  ini.WriteString(row.Section, row.Key, std::to_string(value));
}

}  // namespace

StoredSettings ReadSettings(const std::string& path) {
  const TIniFile ini(path);
  StoredSettings s;
  // Any position is taken as it stands; nothing keeps the window on the screen.
  s.Top = ini.ReadInteger(kWindowSection, "Top", s.Top);
  s.Left = ini.ReadInteger(kWindowSection, "Left", s.Left);
  for (const ChoiceRow* row : StoredRows())
    std::visit([&](auto field) { ReadValue(ini, *row, s.*field); }, row->Field);
  return s;
}

void WriteSettings(const std::string& path, const StoredSettings& s) {
  TIniFile ini(path);
  ini.WriteInteger(kWindowSection, "Top", s.Top);
  ini.WriteInteger(kWindowSection, "Left", s.Left);
  for (const ChoiceRow* row : StoredRows())
    std::visit([&](auto field) { WriteValue(ini, *row, s.*field); }, row->Field);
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
