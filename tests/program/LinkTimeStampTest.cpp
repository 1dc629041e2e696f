// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/program/LinkTimeStamp.h"

namespace {

namespace fs = std::filesystem;

// An MS-DOS date (high half) and time (low half) as a resource directory
// header stores them.
std::uint32_t DosStamp(int year, int month, int day, int hour, int minute, int second) {
  // Years count from 1980 in the bits above 9, the month takes bits 5 to 8 and the day bits 0 to
  // 4. 15 March 2004 gives 24 << 9 | 3 << 5 | 15 = 0x306F. Month 13 still fits its four bits, so a
  // bad field does not spill into its neighbour.
  const std::uint32_t date = static_cast<std::uint32_t>((year - 1980) << 9 | month << 5 | day);
  // Seconds are stored halved, so only even ones survive: 58 is kept as 29. 08:30:00 gives 8 << 11
  // | 30 << 5 = 0x43C0, and second 60 becomes 30, which still fits the five bits.
  const std::uint32_t time = static_cast<std::uint32_t>(hour << 11 | minute << 5 | second / 2);
  return date << 16 | time;
}

constexpr std::uint32_t k20040315At083000 = 1079339400;  // 2004-03-15 08:30:00 UTC

// The layout of a small 32-bit PE file. The default is a good file with the
// fixed link stamp: two sections, the resource directory at 0x2010 inside the
// second one, whose raw data starts at file offset 0x600, so the directory
// header lies at 0x610 and holds 08:30:00 on 15 March 2004.
struct TPeLayout {
  struct TSection {
    std::uint32_t VirtualAddress;
    std::uint32_t SizeOfRawData;
    std::uint32_t PointerToRawData;
  };

  bool DosHeader = true;           // "MZ" and e_lfanew at the start
  std::uint32_t PeOffset = 0x80;   // e_lfanew; where the PE header is written
  char Signature[4] = {'P', 'E', 0, 0};
  std::uint32_t TimeDateStamp = kFixedLinkTimeStamp;
  std::uint16_t SizeOfOptionalHeader = 224;
  std::uint16_t Magic = 0x10B;
  std::uint32_t ResourceAddress = 0x2010;
  std::uint32_t ResourceSize = 0x40;
  std::vector<TSection> Sections = {{0x1000, 0x200, 0x400}, {0x2000, 0x200, 0x600}};
  // A separate count lets a case claim more or fewer sections than the table holds, such as 0 or
  // 0xFFFF.
  int NumberOfSections = -1;       // -1: the number of Sections
  // Resource directory headers: file offset and the MS-DOS stamp at bytes 4-7.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> ResourceHeaders = {
      {0x610, DosStamp(2004, 3, 15, 8, 30, 0)}};
  std::size_t FileSize = 0x800;    // the file is cut or padded to this length

  // Builds the file image from the fields. Later writes overwrite earlier ones, and the length is
  // applied last, so a case can cut through any header.
  std::vector<unsigned char> Bytes() const {
    std::vector<unsigned char> bytes;
    // Writes the low width bytes of value in little-endian order, growing the buffer with zeros
    // when needed. Gaps between the headers therefore read as 0.
    auto put = [&bytes](std::uint64_t offset, std::uint64_t value, int width) {
      // Offsets are 64 bits wide, so a PeOffset of 0xFFFFFFFF does not wrap round to the start.
      // Without this limit such a case would grow the buffer to about 4 GB.
      if (offset + width > kFileSizeLimit) return;  // beyond any file made here
      if (bytes.size() < offset + width) bytes.resize(offset + width);
      for (int i = 0; i < width; ++i) bytes[offset + i] = static_cast<unsigned char>(value >> (8 * i));
    };
    if (DosHeader) {
      put(0, 0x5A4D, 2);
      // The offset of the PE header is a 4-byte field at byte 60, so the DOS part needs at least
      // 64 bytes.
      put(60, PeOffset, 4);
    }
    const std::uint64_t pe = PeOffset;
    for (int i = 0; i < 4; ++i) put(pe + i, static_cast<unsigned char>(Signature[i]), 1);
    put(pe + 6, NumberOfSections < 0 ? Sections.size() : NumberOfSections, 2);
    put(pe + 8, TimeDateStamp, 4);
    put(pe + 20, SizeOfOptionalHeader, 2);
    put(pe + 24, Magic, 2);
    // The optional header starts at pe + 24. In the 32-bit form its data directories begin 96
    // bytes in, at 8 bytes each, and the resource entry is the third: 24 + 96 + 2 * 8 = 136.
    put(pe + 136, ResourceAddress, 4);
    put(pe + 140, ResourceSize, 4);
    // Whatever lies between the standard optional header and the section
    // table: make it look like nothing a reader could take for a section.
    for (std::uint64_t at = pe + 248; at < pe + 24 + SizeOfOptionalHeader; ++at) put(at, 0xEE, 1);
    // The section table follows the optional header at its declared size: for 224 bytes it starts
    // at 0x80 + 248 = 0x178, for 240 bytes at 0x188.
    std::uint64_t entry = pe + 24 + SizeOfOptionalHeader;
    for (const TSection& section : Sections) {
      put(entry + 12, section.VirtualAddress, 4);
      put(entry + 16, section.SizeOfRawData, 4);
      put(entry + 20, section.PointerToRawData, 4);
      // A section header takes 40 bytes; those not written here stay 0.
      entry += 40;
    }
    for (const auto& [offset, stamp] : ResourceHeaders) put(offset + 4, stamp, 4);
    // Must come after all writes, as put would grow the file again. It cuts what lies beyond
    // FileSize and pads a shorter image with zeros.
    bytes.resize(FileSize);
    return bytes;
  }

  static constexpr std::uint64_t kFileSizeLimit = 1 << 20;
};

class ReadLinkTimeStampTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "skalora-link-stamp-XXXXXX").string();
    // mkdtemp replaces the X's in the string itself, so directory_ may be set from pattern only
    // after the call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
  }
  void TearDown() override { fs::remove_all(directory_); }

  // Gives each file a new name through count_. The stream is a temporary that closes at the end of
  // its statement, so the bytes are on disk before the name is returned.
  std::string Write(const std::vector<unsigned char>& bytes) {
    const std::string name = (directory_ / ("file" + std::to_string(count_++) + ".exe")).string();
    std::ofstream(name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return name;
  }

  // Each case changes the default layout and names the result it expects.
  struct TCase {
    const char* name;
    std::function<void(TPeLayout&)> change;
    std::uint32_t expected;
  };
  // Starts each case from a fresh default layout, so changes do not carry over. EXPECT_EQ lets the
  // remaining cases run after a failure, and the case name tells which one it was.
  void Check(const std::vector<TCase>& cases) {
    for (const TCase& c : cases) {
      TPeLayout layout;
      c.change(layout);
      EXPECT_EQ(ReadLinkTimeStamp(Write(layout.Bytes())), c.expected) << c.name;
    }
  }

  fs::path directory_;
  int count_ = 0;
};

// Covers the stamps that are returned as they stand and the resource times that replace the fixed
// stamp. In the last case the year 2107 gives 4354819198 seconds, of which the low 32 bits are
// 59851902.
TEST_F(ReadLinkTimeStampTest, FindsTheLinkTime) {
  Check({
      {"any other stamp is the link time, whatever the resources hold",
       [](TPeLayout& l) { l.TimeDateStamp = 0x4F3A1B2C; }, 0x4F3A1B2C},
      {"a stamp one below the fixed value is no fixed stamp",
       [](TPeLayout& l) { l.TimeDateStamp = kFixedLinkTimeStamp - 1; }, kFixedLinkTimeStamp - 1},
      {"the fixed stamp is replaced by the resource directory's time",
       [](TPeLayout&) {}, k20040315At083000},
      {"a 240-byte optional header puts the section table 16 bytes on",
       [](TPeLayout& l) { l.SizeOfOptionalHeader = 240; }, k20040315At083000},
      {"without \"MZ\" the PE header is read at the very start",
       [](TPeLayout& l) { l.DosHeader = false; l.PeOffset = 0; l.TimeDateStamp = 0x12345678; },
       0x12345678},
      {"the first section in table order that holds the directory is taken",
       [](TPeLayout& l) {
         // Both sections now cover address 0x2010. The new one comes first in the table and maps
         // it to 0x700 + 0x10 = 0x710, where the 1999 stamp lies; the second would still lead to
         // the 2004 stamp at 0x610.
         l.Sections.insert(l.Sections.begin(), {0x2000, 0x100, 0x700});
         l.ResourceHeaders.push_back({0x710, DosStamp(1999, 12, 31, 23, 59, 58)});
       }, 946684798},
      {"a directory that fills its section exactly is in it",
       [](TPeLayout& l) { l.ResourceAddress = 0x2000; l.ResourceSize = 0x200;
                          // The directory ends at 0x2000 + 0x200 = 0x2200, just where the section
                          // ends, and its header moves to the start of the raw data at 0x600.
                          l.ResourceHeaders = {{0x600, DosStamp(2004, 3, 15, 8, 30, 0)}}; },
       k20040315At083000},
      {"29 February of a leap year exists",
       [](TPeLayout& l) { l.ResourceHeaders[0].second = DosStamp(2004, 2, 29, 0, 0, 0); }, 1078012800},
      {"the earliest MS-DOS time",
       [](TPeLayout& l) { l.ResourceHeaders[0].second = DosStamp(1980, 1, 1, 0, 0, 0); }, 315532800},
      {"a time after 2106-02-07 06:28:15 keeps the low 32 bits of its seconds",
       [](TPeLayout& l) { l.ResourceHeaders[0].second = DosStamp(2107, 12, 31, 23, 59, 58); },
       static_cast<std::uint32_t>(4354819198 & 0xFFFFFFFF)},
  });
}

TEST_F(ReadLinkTimeStampTest, KeepsTheFixedStampWhenTheResourceDirectoryFails) {
  // The bounds are missed narrowly: a size of 0x1F1 ends at 0x2010 + 0x1F1 = 0x2201, one byte past
  // the section, and 0x2000 + 0xFFFFF000 would wrap to 0x1000 in 32 bits.
  Check({
      {"optional header under 224 bytes", [](TPeLayout& l) { l.SizeOfOptionalHeader = 223; },
       kFixedLinkTimeStamp},
      {"64-bit image (magic 0x20B)", [](TPeLayout& l) { l.Magic = 0x20B; }, kFixedLinkTimeStamp},
      {"no sections", [](TPeLayout& l) { l.NumberOfSections = 0; }, kFixedLinkTimeStamp},
      {"directory in no section", [](TPeLayout& l) { l.ResourceAddress = 0x5000; },
       kFixedLinkTimeStamp},
      {"directory running past its section's end", [](TPeLayout& l) { l.ResourceSize = 0x1F1; },
       kFixedLinkTimeStamp},
      {"section end that wraps past 32 bits holds nothing",
       [](TPeLayout& l) { l.Sections[1].SizeOfRawData = 0xFFFFF000; }, kFixedLinkTimeStamp},
      {"directory at file offset 0, even with a good date there",
       [](TPeLayout& l) {
         // Address 0x2000 now maps to file offset 0. The date goes into bytes 4 to 7, leaving "MZ"
         // and the PE offset at byte 60 intact, so only the zero offset can be the reason for
         // refusal.
         l.Sections[1].PointerToRawData = 0;
         l.ResourceAddress = 0x2000;
         l.ResourceHeaders = {{0, DosStamp(2004, 3, 15, 8, 30, 0)}};
       },
       kFixedLinkTimeStamp},
      {"month 0", [](TPeLayout& l) { l.ResourceHeaders[0].second = DosStamp(2004, 0, 15, 8, 30, 0); },
       kFixedLinkTimeStamp},
      {"month 13", [](TPeLayout& l) { l.ResourceHeaders[0].second = DosStamp(2004, 13, 15, 8, 30, 0); },
       kFixedLinkTimeStamp},
      {"day 0", [](TPeLayout& l) { l.ResourceHeaders[0].second = DosStamp(2004, 3, 0, 8, 30, 0); },
       kFixedLinkTimeStamp},
      {"29 February of a common year",
       [](TPeLayout& l) { l.ResourceHeaders[0].second = DosStamp(2005, 2, 29, 8, 30, 0); },
       kFixedLinkTimeStamp},
      {"hour 24", [](TPeLayout& l) { l.ResourceHeaders[0].second = DosStamp(2004, 3, 15, 24, 0, 0); },
       kFixedLinkTimeStamp},
      {"minute 60", [](TPeLayout& l) { l.ResourceHeaders[0].second = DosStamp(2004, 3, 15, 8, 60, 0); },
       kFixedLinkTimeStamp},
      {"second 60", [](TPeLayout& l) { l.ResourceHeaders[0].second = DosStamp(2004, 3, 15, 8, 30, 60); },
       kFixedLinkTimeStamp},
  });
}

// Files cut short or with headers pointing anywhere: every read stays inside
// the file (the AddressSanitizer build runs these too) and the result is one
// of the two failure values.
TEST_F(ReadLinkTimeStampTest, SurvivesTruncatedAndHostileHeaders) {
  // The expected value shows how far reading got: 0 up to the 248 bytes of PE header, the fixed
  // stamp after that. A file cut at 0x618 still holds the whole time stamp, yet the directory
  // header must be complete for it to count.
  Check({
      {"e_lfanew past the end", [](TPeLayout& l) { l.PeOffset = 0x7FFFFFF0; }, 0},
      {"e_lfanew 0xFFFFFFFF", [](TPeLayout& l) { l.PeOffset = 0xFFFFFFFF; }, 0},
      {"PE header one byte short", [](TPeLayout& l) { l.FileSize = 0x80 + 247; }, 0},
      {"signature \"PE\\0\\1\"", [](TPeLayout& l) { l.Signature[3] = 1; }, 0},
      {"\"MZ\" missing, so no PE header at the start", [](TPeLayout& l) { l.DosHeader = false; }, 0},
      {"65535 sections in a small file", [](TPeLayout& l) { l.NumberOfSections = 0xFFFF; },
       kFixedLinkTimeStamp},
      {"optional header of 65535 bytes", [](TPeLayout& l) { l.SizeOfOptionalHeader = 0xFFFF; },
       kFixedLinkTimeStamp},
      {"section table one byte short",
       [](TPeLayout& l) { l.FileSize = 0x80 + 248 + 2 * 40 - 1; }, kFixedLinkTimeStamp},
      {"raw data pointer far past the end",
       [](TPeLayout& l) { l.Sections[1].PointerToRawData = 0xFFFFFF00; }, kFixedLinkTimeStamp},
      {"resource directory header cut after its time stamp",
       [](TPeLayout& l) { l.FileSize = 0x610 + 8; }, kFixedLinkTimeStamp},
  });
}

TEST_F(ReadLinkTimeStampTest, FilesWithoutAPeHeaderGiveZero) {
  EXPECT_EQ(ReadLinkTimeStamp((directory_ / "missing.exe").string()), 0u) << "missing file";
  EXPECT_EQ(ReadLinkTimeStamp(directory_.string()), 0u) << "a directory";
  EXPECT_EQ(ReadLinkTimeStamp(Write({})), 0u) << "empty file";
  // One byte short of holding the 4-byte PE offset at byte 60.
  std::vector<unsigned char> shortFile(63, 0);
  shortFile[0] = 'M';
  shortFile[1] = 'Z';
  EXPECT_EQ(ReadLinkTimeStamp(Write(shortFile)), 0u) << "63 bytes";
  EXPECT_EQ(ReadLinkTimeStamp("/proc/self/exe"), 0u) << "this test program, an ELF file";
}

// This program is linked with a stamp: it is the time of its link, which the
// file's modification time follows within moments (or SOURCE_DATE_EPOCH).
TEST(BuildTimeStampTest, IsTheLinkTimeOfThisProgram) {
  const std::uint32_t stamp = BuildTimeStamp();
  ASSERT_NE(stamp, 0u);
  EXPECT_EQ(RunningProgramTimeStamp(), stamp);
  // A set SOURCE_DATE_EPOCH replaces the clock as the source of the stamp, so the file's
  // modification time says nothing about it and the test ends here.
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH")) {
    EXPECT_EQ(stamp, static_cast<std::uint32_t>(std::strtoull(epoch, nullptr, 10)));
    return;
  }
  struct stat info {};
  ASSERT_EQ(::stat("/proc/self/exe", &info), 0);
  const auto linked = static_cast<std::uint32_t>(info.st_mtime);
  EXPECT_LE(stamp, linked);
  // The difference is unsigned: a stamp later than the file would wrap to a huge value and fail
  // here too. Rewriting or touching the program ten minutes or more after its link also fails this
  // check.
  EXPECT_LT(linked - stamp, 600u) << "stamp " << stamp << ", file written " << linked;
}

}  // namespace
