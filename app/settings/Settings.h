// The settings file "Skalora.ini": every choice of the main window, read
// when the window opens and written when it closes.
#pragma once

#include <cstdint>
#include <string>

#include "image/JpegImage.h"

// The stored values, as the controls hold them once applied: out-of-range
// numbers are already brought into each control's range, and -1 stands for
// "no item chosen" / "no page active".
struct StoredSettings {
  int Top = 200;
  int Left = 200;
  int ActivePage = 0;                 // 0 Resample, 1 Fixed Ratio, -1 none
  std::string AddToFilename = "# ";
  int ResizeTo = 0;                   // -1..2
  int Size = 600;                     // 10..10000
  int Filter = 0;                     // -1..2
  int Scale = 1;                      // -1..2
  int JpegQuality = 60;               // 0..100
  bool Overwrite = false;             // OverwriteConfirmed
  bool FastDct = false;
  bool DontUpsample = false;
  bool OnePass = false;
  // [Limits]: pictures of more pixels are refused (1 and up; anything else
  // reads as the default).
  std::uint64_t MaxPixels = kDefaultMaxPixels;
};

// Reads the file (missing file, section or key: the defaults above). A name
// that is not a regular file (a pipe, a device, a folder) reads as no file.
StoredSettings ReadSettings(const std::string& path);

// Writes every value, replacing those already in the file and keeping the
// rest of it: the window's keys in [Window] and [Settings] as always, then
// [Limits] (a new section goes at the end of the file). Atomic; throws
// std::runtime_error naming the file, also when the name is not a regular
// file (which is never replaced).
void WriteSettings(const std::string& path, const StoredSettings& settings);

// Where the settings file lives: beside the executable when a file is
// already there or that directory is writable (a build, or an install in the
// user's own folders); otherwise, and always for a program installed for
// every user (under /usr, /bin, /sbin or /opt), under $XDG_CONFIG_HOME/skalora
// (default ~/.config/skalora).
std::string SettingsFilePath(const std::string& executableDir);
