#include "app/settings/Settings.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string_view>

#include "app/settings/IniFile.h"
#include "image/FileNames.h"

namespace {

constexpr const char* kWindow = "Window";
constexpr const char* kSettings = "Settings";
constexpr const char* kLimits = "Limits";
constexpr const char* kFileName = "Skalora.ini";

// A combo box or a page control without an item for the value chooses none.
int ItemOrNone(int value, int count) { return value >= 0 && value < count ? value : -1; }

// A pixel count: decimal digits only, 1 and up; anything else is the default.
std::uint64_t ReadPixelCount(const TIniFile& ini, const char* section, const char* key, std::uint64_t defaultValue) {
  const std::string text = ini.ReadString(section, key, std::string());
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  return !text.empty() && error == std::errc() && stop == end && value >= 1 ? value : defaultValue;
}

}  // namespace

StoredSettings ReadSettings(const std::string& path) {
  const TIniFile ini(path);
  StoredSettings s;
  const StoredSettings d;
  s.Top = ini.ReadInteger(kWindow, "Top", d.Top);
  s.Left = ini.ReadInteger(kWindow, "Left", d.Left);
  s.ActivePage = ItemOrNone(ini.ReadInteger(kWindow, "ActivePage", d.ActivePage), 2);
  s.AddToFilename = ini.ReadString(kSettings, "Add to Filename", d.AddToFilename);
  // The radio group takes any index above its last item as the last item.
  s.ResizeTo = std::clamp(ini.ReadInteger(kSettings, "Resize to", d.ResizeTo), -1, 2);
  s.Size = std::clamp(ini.ReadInteger(kSettings, "Size", d.Size), 10, 10000);
  s.Filter = ItemOrNone(ini.ReadInteger(kSettings, "Filter", d.Filter), 3);
  s.Scale = ItemOrNone(ini.ReadInteger(kSettings, "Scale", d.Scale), 3);
  s.JpegQuality = std::clamp(ini.ReadInteger(kSettings, "Jpeg-Quality", d.JpegQuality), 0, 100);
  s.Overwrite = ini.ReadBool(kSettings, "Overwrite", d.Overwrite);
  s.FastDct = ini.ReadBool(kSettings, "FastDct", d.FastDct);
  s.DontUpsample = ini.ReadBool(kSettings, "DontUpsample", d.DontUpsample);
  s.OnePass = ini.ReadBool(kSettings, "OnePass", d.OnePass);
  s.MaxPixels = ReadPixelCount(ini, kLimits, "MaxPixels", d.MaxPixels);
  return s;
}

void WriteSettings(const std::string& path, const StoredSettings& s) {
  TIniFile ini(path);
  ini.WriteInteger(kWindow, "Top", s.Top);
  ini.WriteInteger(kWindow, "Left", s.Left);
  ini.WriteInteger(kWindow, "ActivePage", s.ActivePage);
  ini.WriteString(kSettings, "Add to Filename", s.AddToFilename);
  ini.WriteInteger(kSettings, "Resize to", s.ResizeTo);
  ini.WriteInteger(kSettings, "Size", s.Size);
  ini.WriteInteger(kSettings, "Jpeg-Quality", s.JpegQuality);
  ini.WriteInteger(kSettings, "Scale", s.Scale);
  ini.WriteInteger(kSettings, "Filter", s.Filter);
  ini.WriteBool(kSettings, "Overwrite", s.Overwrite);
  ini.WriteBool(kSettings, "FastDct", s.FastDct);
  ini.WriteBool(kSettings, "DontUpsample", s.DontUpsample);
  ini.WriteBool(kSettings, "OnePass", s.OnePass);
  ini.WriteString(kLimits, "MaxPixels", std::to_string(s.MaxPixels));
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
