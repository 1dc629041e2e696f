// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings/IniFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <utility>

#include "files/AtomicFile.h"
#include "files/FileErrors.h"
#include "files/FileNames.h"
#include "messages/Messages.h"

namespace {


std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Names match without regard to letter case: the index holds them lowered.
std::string LowerName(const std::string& name) {
  std::string lower = name;
  for (char& c : lower) c = AsciiLower(c);
  return lower;
}

std::string KeyIndexName(const std::string& section, const std::string& key) {
  return LowerName(section) + '\n' + LowerName(key);
}

// The section name of a header line "[name]", or false for any other line.
bool SectionName(const std::string& line, std::string& name) {
  const std::string trimmed = Trim(line);
  if (trimmed.empty() || trimmed.front() != '[') return false;
  const auto close = trimmed.find(']');
  name = Trim(trimmed.substr(1, close == std::string::npos ? std::string::npos : close - 1));
  return true;
}

// Splits a "key=value" line; false when the line has no "=".
bool KeyLine(const std::string& line, std::string& key, std::string& value) {
  const auto eq = line.find('=');
  if (eq == std::string::npos) return false;
  key = Trim(line.substr(0, eq));
  value = Trim(line.substr(eq + 1));
  return true;
}

// A value as a line holds it: in double quotes when the reader would
// otherwise change it (blanks at either end, or a pair of quotes around
// it), since the reader drops one matching pair of quotes.
std::string AsWritten(const std::string& value) {
  const bool blankAtAnEnd = Trim(value).size() != value.size();
  const bool quoted =
      value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front();
  return blankAtAnEnd || quoted ? '"' + value + '"' : value;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = AsciiLower(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

bool ParseProfileInteger(const std::string& text, int& value) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  bool hex = false;
  if (i < text.size() && text[i] == '$') {
    hex = true;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  if (i == text.size()) return false;
  unsigned long long magnitude = 0;
  for (; i < text.size(); ++i) {
    const int digit = hex ? HexDigit(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
    if (digit < 0) return false;
    magnitude = magnitude * (hex ? 16 : 10) + static_cast<unsigned>(digit);
    if (magnitude > 0xFFFFFFFFull) return false;
  }
  long long result;
  if (hex) {
    // Hexadecimal spells the 32 bits themselves: $FFFFFFFF is -1.
    result = static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude));
    if (negative) result = -result;
    if (result > INT_MAX) return false;
  } else {
    result = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    if (result < INT_MIN || result > INT_MAX) return false;
  }
  value = static_cast<int>(result);
  return true;
}

namespace {

// The whole content of a regular file of at most `limit` bytes; nothing
// for anything else, and nothing but `tooLarge` for a larger file. Opened
// without blocking, so that a pipe of that name cannot hold the caller.
std::string ReadRegularFile(const std::string& fileName, std::size_t limit, bool& tooLarge) {
  const int fd = open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {};
  std::string content;
  struct stat status;
  if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
    char buffer[65536];
    ssize_t got;
    // A file that grows while it is read stops at one byte past the limit.
    while (content.size() <= limit && (got = read(fd, buffer, sizeof buffer)) != 0) {
      if (got < 0) {
        if (errno == EINTR) continue;
        break;
      }
      content.append(buffer, static_cast<std::size_t>(got));
    }
  }
  close(fd);
  tooLarge = content.size() > limit;
  if (tooLarge) return {};
  return content;
}

}  // namespace

TIniFile::TIniFile(std::string fileName) : fileName_(std::move(fileName)) {
  const std::string content = ReadRegularFile(fileName_, kMaxFileBytes, tooLarge_);
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    std::string line = content.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines_.push_back(std::move(line));
    start = end + 1;
  }
  IndexLines();
}

void TIniFile::IndexLines() {
  sections_.clear();
  keys_.clear();
  // Only a section's first header counts, as for the profile functions:
  // keys under a repeated header are not seen.
  bool counted = false;
  std::string section, name, value;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (SectionName(lines_[i], name)) {
      section = LowerName(name);
      counted = sections_.emplace(section, i).second;
    } else if (counted && KeyLine(lines_[i], name, value)) {
      keys_.emplace(section + '\n' + LowerName(name), i);
    }
  }
}

std::size_t TIniFile::FindSection(const std::string& section) const {
  const auto found = sections_.find(LowerName(section));
  return found != sections_.end() ? found->second : std::string::npos;
}

std::size_t TIniFile::FindKey(const std::string& section, const std::string& key) const {
  const auto found = keys_.find(KeyIndexName(section, key));
  return found != keys_.end() ? found->second : std::string::npos;
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) const {
  const std::size_t at = FindKey(section, key);
  if (at == std::string::npos) return defaultValue;
  std::string name, value;
  KeyLine(lines_[at], name, value);
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  if (value.size() > kMaxValueLength) value.resize(kMaxValueLength);
  return value;
}

bool TIniFile::ReadsWhole(const std::string& section, const std::string& key) const {
  const std::size_t at = FindKey(section, key);
  if (at == std::string::npos) return true;
  std::string name, value;
  KeyLine(lines_[at], name, value);
  const bool quoted =
      value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front();
  return value.size() - (quoted ? 2 : 0) <= kMaxValueLength;
}

int TIniFile::ReadInteger(const std::string& section, const std::string& key, int defaultValue) const {
  int value;
  return ParseProfileInteger(ReadString(section, key, std::string()), value) ? value : defaultValue;
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool defaultValue) const {
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  if (value.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) return false;
  const std::string line = key + "=" + AsWritten(value);
  const std::size_t header = FindSection(section);
  if (header == std::string::npos) {
    lines_.push_back("[" + section + "]");
    lines_.push_back(line);
    IndexLines();
    return true;
  }
  const std::size_t at = FindKey(section, key);
  if (at != std::string::npos) {
    lines_[at] = line;
    return true;
  }
  // After the section's last non-blank line, so blank lines that part it
  // from the next section stay where they are.
  std::size_t end = header + 1;
  std::string name;
  while (end < lines_.size() && !SectionName(lines_[end], name)) ++end;
  while (end > header + 1 && Trim(lines_[end - 1]).empty()) --end;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(end), line);
  IndexLines();
  return true;
}

void TIniFile::EraseSection(const std::string& section) {
  const std::size_t header = FindSection(section);
  if (header == std::string::npos) return;
  std::size_t end = header + 1;
  std::string name;
  while (end < lines_.size() && !SectionName(lines_[end], name)) ++end;
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(header), lines_.begin() + static_cast<std::ptrdiff_t>(end));
  IndexLines();
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
  WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

std::string TIniFile::Text() const {
  std::string text;
  for (const auto& line : lines_) text += line + "\n";
  return text;
}

void TIniFile::UpdateFile() const {
  // A pipe, a device or a folder of that name is someone else's: it is
  // neither written into nor replaced.
  struct stat status;
  if (stat(fileName_.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
    throw EFCreateError(fileName_, Message(S_ISDIR(status.st_mode) ? MessageId::ItIsAFolder : MessageId::ItIsNoRegularFile));
  // What was not read cannot be written back.
  if (tooLarge_) throw EFCreateError(fileName_, Message(MessageId::SettingsFileTooLargeToWrite));
  // The settings folder under ~/.config may not exist yet.
  const std::string parent = DirectoryPart(fileName_);
  std::error_code ignored;
  if (!parent.empty()) std::filesystem::create_directories(parent, ignored);
  const std::string text = Text();
  WriteFileAtomically(fileName_, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}
