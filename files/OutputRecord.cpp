// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/OutputRecord.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

#include "files/FolderDescriptors.h"

namespace {

// Far beyond the record of any folder of photos (a line is about 80 bytes);
// a larger one is read no further.
constexpr std::uint64_t kMaxRecordBytes = std::uint64_t{64} << 20;

// A name in a line: "%XX" for a blank, a control character, "%" and DEL.
std::string Escaped(const std::string& name) {
  std::string out;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7f || c == '%') {
      char code[4];
      std::snprintf(code, sizeof code, "%%%02X", byte);
      out += code;
    } else {
      out += c;
    }
  }
  return out;
}

bool Unescaped(const std::string& text, std::string& name) {
  name.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      name += text[i];
      continue;
    }
    if (i + 2 >= text.size()) return false;
    unsigned value = 0;
    if (std::sscanf(text.substr(i + 1, 2).c_str(), "%2x", &value) != 1) return false;
    name += static_cast<char>(value);
    i += 2;
  }
  return !name.empty();
}

struct TEntry {
  TContent Content;
  std::string Photo;
};

// One folder's record as read so far.
struct TRecord {
  ino_t Inode = 0;        // of the record file
  std::string Head;       // its first line, which names it
  std::uint64_t Read = 0;  // bytes read, up to a line's end
  std::multimap<std::string, TEntry> Outputs;
};

// The record's first line: "skalora-resize outputs" and 64 random bits, so
// that a record read before is known again even when a folder deleted and
// made anew (and its record) got the inode numbers of the old ones.
constexpr char kHeadWords[] = "skalora-resize outputs ";

std::string NewHead() {
  std::uint64_t bits = 0;
  if (getrandom(&bits, sizeof bits, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bits))
    bits = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
           (static_cast<std::uint64_t>(getpid()) << 40);
  char head[64];
  std::snprintf(head, sizeof head, "%s%016llx\n", kHeadWords, static_cast<unsigned long long>(bits));
  return head;
}

// The first line of the open record (at most 64 bytes of it).
std::string HeadOf(int fd) {
  char text[64] = {};
  const ssize_t got = pread(fd, text, sizeof text, 0);
  if (got <= 0) return {};
  const std::string head(text, static_cast<std::size_t>(got));
  return head.substr(0, head.find('\n'));
}

// "SIZE HASH NAME PHOTO": the size in decimal, the hash in 16 hex digits.
void AddLine(const std::string& line, TRecord& record) {
  unsigned long long size = 0, hash = 0;
  char hashText[17] = {};
  int used = 0;
  if (std::sscanf(line.c_str(), "%llu %16[0-9a-f] %n", &size, hashText, &used) != 2 || used <= 0) return;
  hash = std::strtoull(hashText, nullptr, 16);
  const std::string rest = line.substr(static_cast<std::size_t>(used));
  const std::size_t blank = rest.find(' ');
  std::string name, photo;
  if (blank == std::string::npos || !Unescaped(rest.substr(0, blank), name) || !Unescaped(rest.substr(blank + 1), photo))
    return;
  record.Outputs.emplace(name, TEntry{{size, hash}, photo});
}

std::mutex recordsMutex;
// By the folder's device and inode.
std::map<std::pair<dev_t, ino_t>, TRecord>& Records() {
  static std::map<std::pair<dev_t, ino_t>, TRecord> records;
  return records;
}

// The folder's record, read on by what was appended since the last look.
// Called with recordsMutex held.
const TRecord* CurrentRecord(int folder) {
  struct stat folderStatus {};
  if (fstat(folder, &folderStatus) != 0) return nullptr;
  const TFileDescriptor file(openat(folder, kOutputRecordName, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  struct stat status {};
  if (!file.IsOpen() || fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode)) return nullptr;
  TRecord& record = Records()[{folderStatus.st_dev, folderStatus.st_ino}];
  const auto size = static_cast<std::uint64_t>(status.st_size);
  const std::string head = HeadOf(file.Get());
  if (record.Inode != status.st_ino || record.Head != head || size < record.Read)
    record = TRecord{status.st_ino, head, 0, {}};
  const std::uint64_t end = std::min(size, kMaxRecordBytes);
  if (end > record.Read) {
    std::string text(static_cast<std::size_t>(end - record.Read), '\0');
    const ssize_t got = pread(file.Get(), text.data(), text.size(), static_cast<off_t>(record.Read));
    if (got > 0) {
      text.resize(static_cast<std::size_t>(got));
      // Whole lines only: a line being written is read once it is complete.
      std::size_t start = 0;
      for (std::size_t lineEnd; (lineEnd = text.find('\n', start)) != std::string::npos; start = lineEnd + 1)
        AddLine(text.substr(start, lineEnd - start), record);
      record.Read += start;
    }
  }
  return &record;
}

}  // namespace

std::uint64_t ContentHash(const std::uint8_t* data, std::size_t size, std::uint64_t hash) {
  for (std::size_t i = 0; i < size; ++i) {
    hash ^= data[i];
    hash *= 0x100000001b3u;
  }
  return hash;
}

std::optional<TContent> ContentOf(int fd) {
  TContent content{0, ContentHash(nullptr, 0)};
  std::vector<std::uint8_t> buffer(std::size_t{1} << 16);
  for (;;) {
    const ssize_t got = pread(fd, buffer.data(), buffer.size(), static_cast<off_t>(content.Size));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) return content;
    content.Hash = ContentHash(buffer.data(), static_cast<std::size_t>(got), content.Hash);
    content.Size += static_cast<std::uint64_t>(got);
  }
}

std::optional<std::string> EarlierOutputOf(int folder, const std::string& name) {
  std::vector<TEntry> entries;
  {
    std::lock_guard lock(recordsMutex);
    const TRecord* record = CurrentRecord(folder);
    if (record == nullptr) return std::nullopt;
    const auto [first, last] = record->Outputs.equal_range(name);
    for (auto entry = first; entry != last; ++entry) entries.push_back(entry->second);
  }
  if (entries.empty()) return std::nullopt;
  const TFileDescriptor file(openat(folder, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  struct stat status {};
  if (!file.IsOpen() || fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  bool sizeKnown = false;
  for (const TEntry& entry : entries) sizeKnown = sizeKnown || entry.Content.Size == static_cast<std::uint64_t>(status.st_size);
  if (!sizeKnown) return std::nullopt;
  const std::optional<TContent> content = ContentOf(file.Get());
  if (!content) return std::nullopt;
  // The latest entry that matches: an output written again for another photo.
  for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
    if (entry->Content.Size == content->Size && entry->Content.Hash == content->Hash) return entry->Photo;
  return std::nullopt;
}

bool RecordOutput(int folder, const std::string& name, const std::string& photo, const TContent& content) {
  char head[48];
  std::snprintf(head, sizeof head, "%llu %016llx ", static_cast<unsigned long long>(content.Size),
                static_cast<unsigned long long>(content.Hash));
  const std::string line = head + Escaped(name) + " " + Escaped(photo) + "\n";
  const TFileDescriptor file(
      openat(folder, kOutputRecordName, O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644));
  if (!file.IsOpen()) return false;
  struct stat status {};
  if (fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  // Other runs may write into the same folder (GNU parallel): one line at a time.
  flock(file.Get(), LOCK_EX);
  // A new record starts with its head; a line cut short by a crash is
  // ended first, so that it spoils no other.
  char last = '\n';
  if (fstat(file.Get(), &status) == 0 && status.st_size > 0) pread(file.Get(), &last, 1, status.st_size - 1);
  const std::string whole = (status.st_size == 0 ? NewHead() : last == '\n' ? "" : "\n") + line;
  const bool written = write(file.Get(), whole.data(), whole.size()) == static_cast<ssize_t>(whole.size());
  flock(file.Get(), LOCK_UN);
  return written;
}
