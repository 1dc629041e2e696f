// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// TIniFile: a small private-profile (INI) file in the format that Windows'
// profile functions read and write. Reading follows their rules:
// section and key names match without regard to letter case, blanks around
// a value are dropped, a value in a matching pair of quotes loses them, and
// at most 2047 characters of a value arrive. Writing puts a value that
// reading would change (blanks at an end, quotes around it) in double
// quotes, so every value comes back as written; it replaces a key's value
// where it stands and adds a new key at the end of its section (a new
// section at the end of the file), so a user's own lines and comments stay.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

class TIniFile {
 public:
  // Reads the file when it exists; a missing file is an empty one, and so is
  // a name that is not a regular file (it is opened without blocking, so a
  // pipe cannot hold the reader). A file above kMaxFileBytes is not read
  // at all (TooLarge): it reads as an empty one and is never replaced.
  explicit TIniFile(std::string fileName);

  // Far above any file this program writes (under 1 KB) with a user's own
  // comments; what lies beyond cannot be anyone's settings.
  static constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;
  bool TooLarge() const { return tooLarge_; }

  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& defaultValue) const;
  // Whether the key's value arrives whole through ReadString: it is at most
  // kMaxValueLength characters long (a missing key does).
  bool ReadsWhole(const std::string& section, const std::string& key) const;
  // The profile functions hand values over in a buffer of 2048 characters.
  static constexpr std::size_t kMaxValueLength = 2047;
  // A decimal number with an optional sign, or hexadecimal after 0x, 0X or
  // $; anything else gives the default.
  int ReadInteger(const std::string& section, const std::string& key, int defaultValue) const;
  // Read as an integer; any non-zero number is true.
  bool ReadBool(const std::string& section, const std::string& key, bool defaultValue) const;

  // Changes the text in memory; UpdateFile puts it on disk. A value holding
  // a line break (or a NUL) cannot be written so that it reads back: such a
  // value is refused (false), and the text stays as it was.
  bool WriteString(const std::string& section, const std::string& key, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& key, int value);
  void WriteBool(const std::string& section, const std::string& key, bool value);
  // Removes the section: the first header of that name and its lines up to
  // the next header, as the profile functions do for a section written with
  // no key. Nothing happens when it is missing.
  void EraseSection(const std::string& section);

  // Writes the whole text atomically (a temporary file renamed over the
  // old one). Throws std::runtime_error naming the file, also when the name
  // is not a regular file or the file was TooLarge: that is never replaced.
  void UpdateFile() const;

  // The text as UpdateFile would write it.
  std::string Text() const;

 private:
  // Index of the section's header line, or npos.
  std::size_t FindSection(const std::string& section) const;
  // Index of the key's line within the section (its first header), or npos.
  std::size_t FindKey(const std::string& section, const std::string& key) const;
  // Builds sections_ and keys_ from lines_, once for each change of the
  // line numbers: a lookup never walks the lines.
  void IndexLines();

  std::string fileName_;
  std::vector<std::string> lines_;
  bool tooLarge_ = false;
  // Lower-case section name -> its first header line; lower-case section
  // name, "\n", lower-case key name -> the key's first line in that section.
  std::unordered_map<std::string, std::size_t> sections_;
  std::unordered_map<std::string, std::size_t> keys_;
};

// Parses an integer the way the profile reader does; false when the text is
// no number in the accepted forms or does not fit 32 bits.
bool ParseProfileInteger(const std::string& text, int& value);
