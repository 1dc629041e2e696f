// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// Hostile input against the JPEG object: pictures above the pixel limit,
// endless scans, damaged data, names that are not files, memory that runs
// out. Every fixture is made here (HostileJpeg).
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

#include <jerror.h>

#include "Differences.h"
#include "HostileJpeg.h"
#include "JpegTestTools.h"
#include "files/FileErrors.h"
#include "image/Errors.h"
#include "image/JpegImage.h"
#include "image/ScanWork.h"

namespace {

using namespace hostile;
using jpegtest::ReadBytes;
using jpegtest::ReferenceDecode;
using jpegtest::TempDir;
using jpegtest::WriteBytes;

// The message of the `Error` that `action` throws; a test failure if it
// throws nothing or something else.
template <typename Error, typename Action>
std::string FailureOf(Action action) {
  try {
    action();
  } catch (const Error& error) {
    return error.what();
  } catch (const std::exception& other) {
    ADD_FAILURE() << "other error: " << other.what();
    return {};
  }
  ADD_FAILURE() << "no error";
  return {};
}

// Size, format, palette and every row's pixel bytes.
void ExpectSamePicture(const TBitmap& actual, const TBitmap& expected) {
  ASSERT_EQ(actual.Width(), expected.Width());
  ASSERT_EQ(actual.Height(), expected.Height());
  ASSERT_EQ(actual.PixelFormat(), expected.PixelFormat());
  EXPECT_EQ(actual.Palette(), expected.Palette());
  EXPECT_TRUE(testsupport::SamePixels(expected, actual));
}

// The library's own decode of `bytes` (red first), as the object's settings
// give it, against the object's bitmap (blue first).
void ExpectLibraryPixels(const TBitmap& bitmap, const Bytes& bytes) {
  const jpegtest::RawImage reference = ReferenceDecode(bytes, JDCT_FLOAT, true, false);
  EXPECT_TRUE(testsupport::SamePixels(reference, jpegtest::ToRgb(bitmap)));
}

TEST(JpegSafetyTest, HeaderClaimingAHugePictureIsRefusedBeforeAnythingIsAllocated) {
  TempDir dir;
  for (const bool progressive : {false, true}) {
    SCOPED_TRACE(progressive ? "progressive" : "baseline");
    const Bytes bomb = WithClaimedSize(PhotoLike({.progressive = progressive}), 65500, 65500);
    ASSERT_LT(bomb.size(), 4096u);
    const std::string path = dir.File("bomb.jpg");
    WriteBytes(path, bomb);
    const std::string refusal = "the picture is 65500 × 65500 pixels, more than the limit of 268435456 pixels";

    TJPEGImage jpeg;
    EXPECT_EQ(FailureOf<EPictureTooLarge>([&] { jpeg.ReadJpegFile(path); }), refusal);
    EXPECT_FALSE(jpeg.HasHeldData());

    // The decoder checks too: the header is read again there.
    jpeg.MaxPixels = std::uint64_t{65500} * 65500;
    jpeg.ReadJpegFile(path);
    jpeg.MaxPixels = kDefaultMaxPixels;
    TBitmap bitmap;
    bitmap.SetSize(3, 2);
    EXPECT_EQ(FailureOf<EPictureTooLarge>([&] { jpeg.DecodeToBitmap(bitmap); }), refusal);
    EXPECT_EQ(bitmap.Width(), 3);  // never sized for the picture
    EXPECT_EQ(bitmap.Height(), 2);
  }
}

// At the limit a picture decodes exactly as without one, whatever the form
// that makes the library keep the most memory (progressive, full-resolution
// colour, four components); one pixel over it, it is refused.
TEST(JpegSafetyTest, PictureAtThePixelLimitDecodesAsWithoutOne) {
  const struct {
    const char* name;
    Photo photo;
  } cases[] = {
      {"baseline 4:2:0", {.width = 48, .height = 32}},
      {"progressive 4:2:0", {.width = 48, .height = 32, .progressive = true}},
      {"progressive 4:4:4", {.width = 48, .height = 32, .progressive = true, .fullResolution = true}},
      {"progressive CMYK", {.width = 40, .height = 24, .components = 4, .progressive = true, .fullResolution = true}},
      {"progressive gray", {.width = 40, .height = 24, .components = 1, .progressive = true}},
      {"progressive one row", {.width = 2000, .height = 1, .progressive = true, .fullResolution = true}},
      {"progressive one column", {.width = 1, .height = 2000, .progressive = true, .fullResolution = true}},
  };
  TempDir dir;
  const std::string path = dir.File("photo.jpg");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(path, PhotoLike(c.photo));
    const std::uint64_t pixels = static_cast<std::uint64_t>(c.photo.width) * c.photo.height;

    TJPEGImage unlimited;
    unlimited.MaxPixels = std::numeric_limits<std::uint64_t>::max();
    unlimited.ReadJpegFile(path);
    TBitmap expected;
    unlimited.DecodeToBitmap(expected);

    TJPEGImage jpeg;
    jpeg.MaxPixels = pixels;
    jpeg.ReadJpegFile(path);
    TBitmap bitmap;
    jpeg.DecodeToBitmap(bitmap);
    ExpectSamePicture(bitmap, expected);
    EXPECT_TRUE(jpeg.Warnings().empty());

    jpeg.MaxPixels = pixels - 1;
    EXPECT_EQ(FailureOf<EPictureTooLarge>([&] { jpeg.ReadJpegFile(path); }),
              "the picture is " + std::to_string(c.photo.width) + " × " + std::to_string(c.photo.height) +
                  " pixels, more than the limit of " + std::to_string(pixels - 1) + " pixels");
  }
}

// A progressive file may have at most 500 scans; the counter changes nothing
// in a file within that.
TEST(JpegSafetyTest, ScansBeyondFiveHundredFailTheDecoding) {
  const Bytes photo = PhotoLike({.width = 32, .height = 32, .progressive = true});
  const int scans = ScanCount(photo);
  ASSERT_GT(scans, 1);
  TempDir dir;
  const std::string path = dir.File("scans.jpg");
  const struct {
    int scans;
    bool decodes;
  } cases[] = {{500, true}, {501, false}, {scans + 1000, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.scans) + " scans");
    const Bytes bytes = WithLastScanRepeated(photo, c.scans - scans);
    ASSERT_EQ(ScanCount(bytes), c.scans);
    WriteBytes(path, bytes);
    TJPEGImage jpeg;
    jpeg.ReadJpegFile(path);  // the header alone: up to the first scan
    EXPECT_TRUE(jpeg.ProgressiveOutput);
    TBitmap bitmap;
    if (c.decodes) {
      jpeg.DecodeToBitmap(bitmap);
      ExpectLibraryPixels(bitmap, bytes);
    } else {
      EXPECT_EQ(FailureOf<ETooManyScans>([&] { jpeg.DecodeToBitmap(bitmap); }), "the file has more than 500 scans");
    }
    // A repeated refinement scan draws a warning for each of its 63
    // coefficients, every time: a few of them are kept, each once.
    EXPECT_EQ(jpeg.Warnings().size(), TJPEGImage::kMaxWarnings);
    for (const std::string& warning : jpeg.Warnings()) {
      EXPECT_EQ(warning.rfind("Inconsistent progression sequence for component 0 coefficient ", 0), 0u) << warning;
      EXPECT_EQ(std::count(jpeg.Warnings().begin(), jpeg.Warnings().end(), warning), 1);
    }
  }
}

// The work a file's scans ask for, counted from its markers: each scan
// passes over the blocks of its components. 64 × 48 at 2 × 2 sampling has
// 48 luma and 2 × 12 chroma blocks, 12 MCUs of 6 blocks.
TEST(JpegSafetyTest, ScanWorkCountsTheBlocksOfEveryScan) {
  const Bytes progressive = PhotoLike({.width = 64, .height = 48, .progressive = true});
  const Bytes fullResolution = PhotoLike({.width = 64, .height = 48, .progressive = true, .fullResolution = true});
  const struct {
    const char* name;
    Bytes jpeg;
    std::uint64_t scanBlocks, pictureBlocks;
  } cases[] = {
      // One interleaved scan: every MCU once.
      {"baseline", PhotoLike({.width = 64, .height = 48}), 72, 72},
      // The library's progression: two DC scans of all components, four
      // luma scans and two of each chroma component.
      {"progressive", progressive, 2 * 72 + 4 * 48 + 4 * 12, 72},
      // Each repeat of the last scan (luma) passes over the luma again.
      {"five repeats", WithLastScanRepeated(progressive, 5), 2 * 72 + 9 * 48 + 4 * 12, 72},
      {"1 × 1 sampling", fullResolution, 2 * 144 + 4 * 48 + 4 * 48, 144},
      {"no frame header", {0xFF, 0xD8, 0xFF, 0xD9}, 0, 0},
  };
  for (const auto& c : cases) {
    const TScanWork work = JpegScanWork(c.jpeg, std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(work.ScanBlocks, c.scanBlocks) << c.name;
    EXPECT_EQ(work.PictureBlocks, c.pictureBlocks) << c.name;
  }
}

// A progressive file whose last scan repeats up to the scan cap kept a
// decoder busy for 16 s at 8192 × 8192 (0.85 MB) and 63 s at 16384 × 16383.
// Its scans may pass over its picture at most 32 times: the ten scans of
// the file that claims 8192 × 8192 pass over 5 1/3 pictures' worth of
// blocks, each repeat of its last (luma) scan over 2/3 of one; so 40
// repeats fit, and 41 do not.
TEST(JpegSafetyTest, ScansAskingForTooMuchWorkAreRefusedFromTheHeader) {
  const Bytes progressive = WithClaimedSize(PhotoLike({.width = 64, .height = 48, .progressive = true}), 8192, 8192);
  TempDir dir;
  const std::string path = dir.File("work.jpg");
  for (const int repeats : {40, 41, 489}) {
    SCOPED_TRACE(std::to_string(repeats) + " repeats");
    const Bytes bytes = WithLastScanRepeated(progressive, repeats);
    EXPECT_EQ(ScanWorkBeyondBudget(bytes), repeats > 40);
    WriteBytes(path, bytes);
    TJPEGImage jpeg;
    if (repeats > 40) {
      EXPECT_EQ(FailureOf<ETooMuchScanWork>([&] { jpeg.ReadJpegFile(path); }),
                "the file's scans pass over its picture more than 32 times");
      EXPECT_FALSE(jpeg.HasHeldData());
    } else {
      jpeg.ReadJpegFile(path);
    }
  }
  // A small picture's scans are bounded by the scan cap alone.
  EXPECT_FALSE(ScanWorkBeyondBudget(WithLastScanRepeated(PhotoLike({.width = 64, .height = 48, .progressive = true}), 489)));
}

// Damaged data still decodes exactly as the library renders it, and the
// library's warnings say what was wrong; an intact file has none.
TEST(JpegSafetyTest, DamagedDataDecodesWithTheLibrarysWarnings) {
  const Bytes intact = PhotoLike({.width = 96, .height = 64});
  const Bytes progressive = PhotoLike({.width = 96, .height = 64, .progressive = true});
  const struct {
    const char* name;
    Bytes bytes;
    const char* expectedWarning;  // the start of one of them; none for an intact file
  } cases[] = {
      {"intact", intact, nullptr},
      {"cut short", Bytes(intact.begin(), intact.begin() + static_cast<std::ptrdiff_t>(intact.size() * 2 / 3)),
       "Premature end of JPEG file"},
      {"progressive cut short",
       Bytes(progressive.begin(), progressive.begin() + static_cast<std::ptrdiff_t>(progressive.size() / 2)),
       "Premature end of JPEG file"},
      {"one bit flipped", WithFlippedBits(intact, 1, 7), "Corrupt JPEG data"},
  };
  TempDir dir;
  const std::string path = dir.File("damaged.jpg");
  TJPEGImage jpeg;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(path, c.bytes);
    jpeg.ReadJpegFile(path);
    TBitmap bitmap;
    jpeg.DecodeToBitmap(bitmap);
    ExpectLibraryPixels(bitmap, c.bytes);
    if (c.expectedWarning == nullptr) {
      EXPECT_TRUE(jpeg.Warnings().empty());
      continue;
    }
    bool found = false;
    for (const std::string& warning : jpeg.Warnings()) found |= warning.rfind(c.expectedWarning, 0) == 0;
    EXPECT_TRUE(found) << "warnings: " << ::testing::PrintToString(jpeg.Warnings());
  }
}

TEST(JpegSafetyTest, WarningsStayFewAndBelongToTheFileLastRead) {
  TempDir dir;
  const Bytes intact = PhotoLike({.width = 256, .height = 256, .progressive = true});
  WriteBytes(dir.File("ruined.jpg"), WithFlippedBits(intact, 300, 11));
  WriteBytes(dir.File("intact.jpg"), intact);

  TJPEGImage jpeg;
  jpeg.ReadJpegFile(dir.File("ruined.jpg"));
  TBitmap bitmap;
  jpeg.DecodeToBitmap(bitmap);
  jpeg.DecodeToBitmap(bitmap);  // a second decode adds nothing new
  const std::vector<std::string> warnings = jpeg.Warnings();
  EXPECT_GE(warnings.size(), 2u);
  EXPECT_LE(warnings.size(), TJPEGImage::kMaxWarnings);
  for (std::size_t i = 0; i < warnings.size(); ++i) {
    for (std::size_t j = i + 1; j < warnings.size(); ++j) EXPECT_NE(warnings[i], warnings[j]);
  }

  jpeg.ReadJpegFile(dir.File("intact.jpg"));
  EXPECT_TRUE(jpeg.Warnings().empty());
}

TEST(JpegSafetyTest, LibraryErrorsCarryTheLibrarysWords) {
  TempDir dir;
  const std::string path = dir.File("text.jpg");
  std::ofstream(path) << "P6\n1 1\n255\nabc";
  TJPEGImage jpeg;
  EXPECT_EQ(FailureOf<EJPEG>([&] { jpeg.ReadJpegFile(path); }),
            "JPEG error #" + std::to_string(JERR_NO_SOI) + ": Not a JPEG file: starts with 0x50 0x36");
}

TEST(JpegSafetyTest, NamesThatAreNotRegularFilesAreRefusedWithTheReason) {
  TempDir dir;
  const Bytes photo = PhotoLike({});
  WriteBytes(dir.File("photo.jpg"), photo);

  ASSERT_EQ(mkfifo(dir.File("fifo.jpg").c_str(), 0600), 0);
  ASSERT_EQ(mkdir(dir.File("d.jpg").c_str(), 0700), 0);
  ASSERT_EQ(symlink("/dev/zero", dir.File("zero.jpg").c_str()), 0);
  ASSERT_EQ(symlink(dir.File("d.jpg").c_str(), dir.File("to-folder.jpg").c_str()), 0);
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = dir.File("socket.jpg");
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socketPath.c_str());
  ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  // Larger than any photo, yet no disk space: a file with a hole.
  WriteBytes(dir.File("huge.jpg"), photo);
  ASSERT_EQ(truncate(dir.File("huge.jpg").c_str(), static_cast<off_t>(kMaxJpegFileBytes + 1)), 0);

  const struct {
    const char* name;
    const char* reason;
  } cases[] = {
      {"fifo.jpg", "it is a named pipe, not a file"},  // no writer: must not wait for one
      {"d.jpg", "it is a folder"},
      {"to-folder.jpg", "it is a folder"},
      {"zero.jpg", "it is a device, not a file"},
      {"socket.jpg", "it is a socket, not a file"},
      {"huge.jpg", "it is larger than 1 GiB"},
      {"missing.jpg", "No such file or directory"},
  };
  // Should the pipe block after all, the test program ends instead of hanging.
  alarm(60);
  TJPEGImage jpeg;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    jpeg.ReadJpegFile(dir.File("photo.jpg"));
    EXPECT_EQ(FailureOf<EFOpenError>([&] { jpeg.ReadJpegFile(dir.File(c.name)); }),
              "File " + dir.File(c.name) + " cannot be opened: " + c.reason);
    EXPECT_FALSE(jpeg.HasHeldData());
  }
  alarm(0);
  close(listener);

  // A link to a photo is read like the photo.
  ASSERT_EQ(symlink(dir.File("photo.jpg").c_str(), dir.File("link.jpg").c_str()), 0);
  jpeg.ReadJpegFile(dir.File("link.jpg"));
  EXPECT_TRUE(std::equal(photo.begin(), photo.end(), jpeg.HeldData().begin(), jpeg.HeldData().end()));
  TBitmap bitmap;
  jpeg.DecodeToBitmap(bitmap);
  EXPECT_EQ(bitmap.Width(), 64);
}

TEST(JpegSafetyTest, UnreadableFileIsRefusedWithTheSystemsReason) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  TempDir dir;
  const std::string path = dir.File("locked.jpg");
  WriteBytes(path, PhotoLike({}));
  ASSERT_EQ(chmod(path.c_str(), 0), 0);
  TJPEGImage jpeg;
  EXPECT_EQ(FailureOf<EFOpenError>([&] { jpeg.ReadJpegFile(path); }),
            "File " + path + " cannot be opened: Permission denied");
}

// ---- Memory that runs out -----------------------------------------------------
// Each case runs in a child process whose address space is capped a little
// above what it uses already, so that a picture of a few gigabytes cannot be
// allocated and nothing of the sort is ever touched.

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// Lets the process map `room` bytes more than it has mapped now.
void CapAddressSpace(rlim_t room = rlim_t{256} << 20) {
  long pages = 0;
  std::ifstream("/proc/self/statm") >> pages;
  const rlim_t cap = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + room;
  const rlimit limit{cap, cap};
  if (setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(3);
}

// Exits 0 after printing the message of the ENotEnoughMemory that `action`
// throws; 1 for another error, 2 for none.
template <typename Action>
[[noreturn]] void ExitWithOutOfMemory(Action action) {
  try {
    action();
  } catch (const ENotEnoughMemory& error) {
    std::cerr << error.what() << std::endl;
    std::_Exit(0);
  } catch (const std::exception& error) {
    std::cerr << "other error: " << error.what() << std::endl;
    std::_Exit(1);
  }
  std::_Exit(2);
}

TEST(JpegSafetyDeathTest, MemoryThatRunsOutIsReportedWithThePictureSize) {
  if (kAddressSanitizer) GTEST_SKIP() << "the sanitizer's allocator does not give memory back as failures";
  TempDir dir;
  for (const bool progressive : {false, true}) {
    SCOPED_TRACE(progressive ? "progressive: the library's coefficients" : "baseline: the bitmap");
    const std::string path = dir.File("big.jpg");
    WriteBytes(path, WithClaimedSize(PhotoLike({.progressive = progressive}), 30000, 30000));
    EXPECT_EXIT(ExitWithOutOfMemory([&] {
                  TJPEGImage jpeg;
                  jpeg.MaxPixels = std::uint64_t{1} << 30;
                  jpeg.ReadJpegFile(path);
                  CapAddressSpace();
                  TBitmap bitmap;
                  jpeg.DecodeToBitmap(bitmap);
                }),
                ::testing::ExitedWithCode(0), "not enough memory for a 30000 × 30000 picture");
  }

  // A bitmap that cannot grow keeps its size and pixels.
  EXPECT_EXIT(ExitWithOutOfMemory([] {
                TBitmap bitmap;
                bitmap.SetSize(10, 10);
                CapAddressSpace();
                try {
                  bitmap.SetSize(60000, 60000);
                } catch (const ENotEnoughMemory&) {
                  if (bitmap.Width() != 10 || bitmap.Height() != 10) std::_Exit(4);
                  throw;
                }
              }),
              ::testing::ExitedWithCode(0), "not enough memory for a 60000 × 60000 picture");

  // The JPEG object's copy of a picture, and the encoder's buffers for it.
  EXPECT_EXIT(ExitWithOutOfMemory([] {
                TBitmap bitmap;
                bitmap.SetSize(12000, 9000);  // 324 MB, never touched
                CapAddressSpace();
                TJPEGImage jpeg;
                jpeg.TakeBitmap(bitmap);
              }),
              ::testing::ExitedWithCode(0), "not enough memory for a 12000 × 9000 picture");
  EXPECT_EXIT(ExitWithOutOfMemory([&] {
                TBitmap bitmap;
                bitmap.SetSize(4000, 3000);
                bitmap.Fill(0, 0, 0);
                TJPEGImage jpeg;
                jpeg.TakeBitmap(bitmap);
                // Room for the library's row buffers, not for the 3 MB of
                // compressed data it is to write into.
                CapAddressSpace(rlim_t{1} << 20);
                jpeg.WriteJpegFile(dir.File("out.jpg"));
              }),
              ::testing::ExitedWithCode(0), "not enough memory for a 4000 × 3000 picture");
}

}  // namespace
