// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/program/LinkTimeStamp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <new>
#include <optional>
#include <vector>

// Defined in the object that skalora_stamp_link_time() links into a program.
// Weak, so that programs linked without a stamp link as well and see null.
extern "C" {
extern const std::uint32_t skalora_link_time_stamp __attribute__((weak));
}

namespace {

// DOS header: the first 64 bytes, "MZ" and the offset of the PE header.
constexpr std::size_t kDosHeaderSize = 64;
constexpr std::size_t kLfanewOffset = 60;
constexpr std::uint16_t kDosMagic = 0x5A4D;  // "MZ"

// PE header: signature, 20-byte COFF file header, 224-byte optional header.
constexpr std::size_t kPeHeaderSize = 248;
constexpr std::uint32_t kPeSignature = 0x00004550;  // "PE\0\0"
constexpr std::size_t kNumberOfSectionsOffset = 6;
constexpr std::size_t kTimeDateStampOffset = 8;
constexpr std::size_t kSizeOfOptionalHeaderOffset = 20;
constexpr std::size_t kMagicOffset = 24;
constexpr std::size_t kResourceRvaOffset = 136;   // data directory entry 2
constexpr std::size_t kResourceSizeOffset = 140;
constexpr std::size_t kOptionalHeaderStart = 24;  // signature + file header
constexpr std::uint16_t kStandardOptionalHeaderSize = 224;
constexpr std::uint16_t kPe32Magic = 0x10B;

// Section table entries.
constexpr std::size_t kSectionEntrySize = 40;
constexpr std::size_t kSectionVirtualAddressOffset = 12;
constexpr std::size_t kSectionSizeOfRawDataOffset = 16;
constexpr std::size_t kSectionPointerToRawDataOffset = 20;

// Resource directory header: only its time stamp, bytes 4 to 7, is read.
constexpr std::size_t kResourceHeaderSize = 16;
constexpr std::size_t kResourceTimeStampOffset = 4;

std::uint16_t Le16(const unsigned char* bytes) {
  return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

std::uint32_t Le32(const unsigned char* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// A file opened for reading, closed on every path out. A read names its
// offset and succeeds only when the file holds all the bytes asked for, so
// no header value can send a read or an allocation past the file's end.
class TReadOnlyFile {
 public:
  // Non-blocking, so that a FIFO's name cannot hang the reader; anything but
  // a regular file counts as empty.
  explicit TReadOnlyFile(const std::string& name)
      : fd_(::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)) {
    struct stat info {};
    if (fd_ >= 0 && ::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode))
      size_ = static_cast<std::uint64_t>(info.st_size);
  }
  ~TReadOnlyFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  TReadOnlyFile(const TReadOnlyFile&) = delete;
  TReadOnlyFile& operator=(const TReadOnlyFile&) = delete;

  bool IsOpen() const { return fd_ >= 0; }

  bool Holds(std::uint64_t offset, std::uint64_t count) const {
    return offset <= size_ && count <= size_ - offset;
  }

  bool ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const {
    if (!Holds(offset, count)) return false;
    auto* bytes = static_cast<unsigned char*>(buffer);
    while (count > 0) {
      const ssize_t got = ::pread(fd_, bytes, count, static_cast<off_t>(offset));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;  // error, or the file shrank meanwhile
      bytes += got;
      offset += static_cast<std::uint64_t>(got);
      count -= static_cast<std::size_t>(got);
    }
    return true;
  }

 private:
  int fd_;
  std::uint64_t size_ = 0;
};

// Seconds since 1970-01-01 00:00:00 of an MS-DOS date and time, taken as they
// are (no time zone), or nothing when that day or time does not exist.
// Date: bits 15-9 year - 1980, 8-5 month, 4-0 day. Time: bits 15-11 hour,
// 10-5 minute, 4-0 seconds / 2.
std::optional<std::int64_t> DosDateTimeToUnixSeconds(std::uint16_t date, std::uint16_t time) {
  using namespace std::chrono;
  const year_month_day day{year{1980 + (date >> 9)}, month{(date >> 5) & 0x0Fu},
                           std::chrono::day{date & 0x1Fu}};
  const int hours = time >> 11;
  const int minutes = (time >> 5) & 0x3F;
  const int seconds = (time & 0x1F) * 2;
  if (!day.ok() || hours > 23 || minutes > 59 || seconds > 59) return std::nullopt;
  return std::int64_t{sys_days{day}.time_since_epoch().count()} * 86400 + hours * 3600 +
         minutes * 60 + seconds;
}

// The time stamp of the resource directory for a PE header whose link time
// is the fixed value, or the fixed value when the directory cannot be found
// or its stamp is no real date.
std::uint32_t ResourceDirectoryTimeStamp(const TReadOnlyFile& file, std::uint64_t peOffset,
                                         const unsigned char* peHeader) {
  const std::uint32_t result = kFixedLinkTimeStamp;
  const std::uint16_t optionalHeaderSize = Le16(peHeader + kSizeOfOptionalHeaderOffset);
  if (optionalHeaderSize < kStandardOptionalHeaderSize || Le16(peHeader + kMagicOffset) != kPe32Magic)
    return result;

  // The section table follows the optional header, whatever its length.
  const std::size_t sectionCount = Le16(peHeader + kNumberOfSectionsOffset);
  const std::uint64_t tableOffset = peOffset + kOptionalHeaderStart + optionalHeaderSize;
  const std::size_t tableSize = sectionCount * kSectionEntrySize;
  if (sectionCount == 0 || !file.Holds(tableOffset, tableSize)) return result;
  std::vector<unsigned char> table;
  try {
    table.resize(tableSize);
  } catch (const std::bad_alloc&) {
    return result;
  }
  if (!file.ReadAt(tableOffset, table.data(), tableSize)) return result;

  // The first section, in table order, that holds the whole directory. All
  // sums are unsigned 32-bit, like the fields, and wrap.
  const std::uint32_t directory = Le32(peHeader + kResourceRvaOffset);
  const std::uint32_t directorySize = Le32(peHeader + kResourceSizeOffset);
  std::uint32_t directoryOffset = 0;
  bool found = false;
  for (std::size_t i = 0; i < sectionCount && !found; ++i) {
    const unsigned char* entry = table.data() + i * kSectionEntrySize;
    const std::uint32_t address = Le32(entry + kSectionVirtualAddressOffset);
    const std::uint32_t rawSize = Le32(entry + kSectionSizeOfRawDataOffset);
    if (address <= directory &&
        static_cast<std::uint32_t>(address + rawSize) >= static_cast<std::uint32_t>(directory + directorySize)) {
      directoryOffset = Le32(entry + kSectionPointerToRawDataOffset) + directory - address;
      found = true;
    }
  }
  if (!found || directoryOffset == 0) return result;

  unsigned char header[kResourceHeaderSize];
  if (!file.ReadAt(directoryOffset, header, sizeof header)) return result;
  const std::uint32_t dosStamp = Le32(header + kResourceTimeStampOffset);
  const auto seconds = DosDateTimeToUnixSeconds(static_cast<std::uint16_t>(dosStamp >> 16),
                                                static_cast<std::uint16_t>(dosStamp & 0xFFFF));
  // Years run to 2107, past the 32-bit range: only the low 32 bits are kept.
  return seconds ? static_cast<std::uint32_t>(*seconds) : result;
}

}  // namespace

std::uint32_t ReadLinkTimeStamp(const std::string& fileName) {
  const TReadOnlyFile file(fileName);
  if (!file.IsOpen()) return 0;

  // Without a DOS header the PE header is looked for at the very start.
  unsigned char dosHeader[kDosHeaderSize];
  std::uint64_t peOffset = 0;
  if (file.ReadAt(0, dosHeader, sizeof dosHeader) && Le16(dosHeader) == kDosMagic)
    peOffset = Le32(dosHeader + kLfanewOffset);

  unsigned char peHeader[kPeHeaderSize];
  if (!file.ReadAt(peOffset, peHeader, sizeof peHeader) || Le32(peHeader) != kPeSignature) return 0;

  const std::uint32_t stamp = Le32(peHeader + kTimeDateStampOffset);
  if (stamp != kFixedLinkTimeStamp) return stamp;
  return ResourceDirectoryTimeStamp(file, peOffset, peHeader);
}

std::uint32_t BuildTimeStamp() {
  return &skalora_link_time_stamp != nullptr ? skalora_link_time_stamp : 0;
}

std::uint32_t RunningProgramTimeStamp() {
  if (const std::uint32_t stamp = BuildTimeStamp(); stamp != 0) return stamp;
  return ReadLinkTimeStamp("/proc/self/exe");
}
