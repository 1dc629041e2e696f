// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The encoding in stripes gives the library's own bytes with optimized
// tables: every size (MCU rows cut anywhere, padded edges), quality,
// sampling, gray, number of stripes and segments, flat pictures too; and
// the JPEG object takes it only where it may.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Differences.h"
#include "JpegTestTools.h"
#include "NoThreads.h"
#include "TestPicture.h"
#include "image/JpegContext.h"
#include "image/JpegImage.h"
#include "image/JpegStripeEncoder.h"
#include "threads/ThreadGroup.h"

namespace {

using namespace jpegtest;
using testsupport::SameBytes;

struct Case {
  int width;
  int height;
  int quality;
  bool gray;
  bool fullChroma;
  int stripes;
  bool flat = false;
  std::size_t segmentBytes = 0;  // an APP1 segment of this many bytes, if any
  bool progressive = false;
  // Vertical bars of 4 pixels: every block alike, its AC coefficients
  // large, so that a progressive refinement keeps back many correction bits.
  bool bars = false;
};

TBitmap Picture(const Case& c) {
  RawImage rgb = testsupport::PhotoLike(c.width, c.height, 7);
  if (c.flat) std::fill(rgb.pixels.begin(), rgb.pixels.end(), std::uint8_t{143});
  if (c.bars) {
    for (std::size_t i = 0; i < rgb.pixels.size(); ++i)
      rgb.pixels[i] = i / 3 % static_cast<std::size_t>(c.width) % 8 < 4 ? 30 : 220;
  }
  return BitmapOf(rgb);
}

std::vector<JSAMPROW> RowsOf(TBitmap& picture) {
  std::vector<JSAMPROW> rows;
  for (int y = 0; y < picture.Height(); ++y) rows.push_back(picture.ScanLine(y));
  return rows;
}

std::vector<std::uint8_t> BytesOf(const PixelBuffer& buffer) {
  return {buffer.Data(), buffer.Data() + buffer.Size()};
}

TEST(JpegStripeEncodeTest, StripesGiveTheLibrarysBytes) {
  const Case cases[] = {
      {227, 149, 75, false, false, 1},           // one stripe: the program's coding alone
      {227, 149, 75, false, false, 2},           // edges padded right and below
      {1, 1, 85, false, false, 2},
      {1, 300, 85, false, false, 3},
      {300, 1, 85, true, false, 2},
      {227, 149, 75, false, false, 5},
      {1000, 37, 85, false, false, 3},           // more stripes than fit: as many as MCU rows
      {16, 32, 90, false, false, 2},             // one MCU row each
      {17, 33, 50, false, false, 2},
      {640, 480, 100, false, true, 2},           // 4:4:4: MCU rows of 8
      {640, 480, 1, false, false, 2},
      {333, 250, 85, true, false, 4},            // gray: one block an MCU
      {333, 250, 85, false, false, 7},
      {400, 300, 60, false, false, 3, true},     // flat: every block but its DC empty
      {8, 40, 50, true, false, 5, true},         // stripes of a few bits, none a whole byte
      {8, 40, 10, true, false, 5, true},
      {16, 80, 30, false, false, 5, true},
      {300, 200, 85, true, false, 2, true},
      {300, 200, 85, false, false, 2, false, 100},
      {300, 200, 85, false, false, 2, false, 65533},  // the longest segment
      // Progressive: every kind of scan, runs of empty blocks across rows.
      {227, 149, 75, false, false, 2, false, 0, true},
      {227, 149, 75, false, false, 1, false, 0, true},
      {1, 1, 85, false, false, 2, false, 0, true},
      {1, 300, 85, true, false, 3, false, 0, true},
      {640, 480, 85, false, false, 3, false, 0, true},
      {640, 480, 100, false, true, 2, false, 0, true},
      {640, 480, 1, false, false, 2, false, 0, true},
      {333, 250, 85, true, false, 4, false, 0, true},
      {400, 300, 60, false, false, 3, true, 0, true},
      {300, 200, 85, false, false, 2, false, 100, true},
      {17, 33, 50, false, false, 2, false, 0, true},
      {640, 480, 75, false, false, 2, false, 0, true, true},
      {640, 480, 95, true, false, 2, false, 0, true, true},
      {2048, 1040, 75, false, false, 2, true, 0, true},  // runs of empty blocks longer than one symbol says
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " quality " + std::to_string(c.quality) +
                 (c.gray ? " gray" : c.fullChroma ? " 4:4:4" : " 4:2:0") + (c.flat ? " flat" : "") + (c.progressive ? " progressive" : "") + ", " +
                 std::to_string(c.stripes) + " stripes");
    TBitmap picture = Picture(c);
    std::vector<JSAMPROW> rows = RowsOf(picture);
    const std::vector<std::uint8_t> segment(c.segmentBytes, 0x5A);
    const MarkerToWrite marker{JPEG_APP0 + 1, segment.data(), static_cast<unsigned>(segment.size())};
    const EncodeSettings settings{static_cast<JDIMENSION>(c.width), static_cast<JDIMENSION>(c.height),
                                  c.quality, c.progressive, c.gray, true, c.fullChroma, &marker,
                                  c.segmentBytes > 0 ? 1u : 0u};
    ASSERT_TRUE(StripesCanEncode(settings));
    PixelBuffer expected;
    Compressor compressor(&expected, 65536);
    ASSERT_TRUE(Compress(&compressor.cinfo, &compressor.destination, rows.data(), &settings));
    PixelBuffer striped;
    EncodeInStripes(striped, rows.data(), settings, c.stripes);
    EXPECT_TRUE(SameBytes(BytesOf(expected), BytesOf(striped)));
  }
}

// Only files with optimized tables (progressive ones always have them) and
// segments the library can write are coded in stripes.
TEST(JpegStripeEncodeTest, OnlyFilesWithOptimizedTablesAreCodedInStripes) {
  const std::vector<std::uint8_t> tooLong(65534, 1);
  const MarkerToWrite marker{JPEG_APP0 + 1, tooLong.data(), static_cast<unsigned>(tooLong.size())};
  EXPECT_TRUE(StripesCanEncode({100, 100, 85, false, false, true, false, nullptr, 0}));
  EXPECT_FALSE(StripesCanEncode({100, 100, 85, false, false, false, false, nullptr, 0}));
  EXPECT_TRUE(StripesCanEncode({100, 100, 85, true, false, false, false, nullptr, 0}));
  EXPECT_FALSE(StripesCanEncode({100, 100, 85, false, false, true, false, &marker, 1}));
  EXPECT_FALSE(StripesCanEncode({100, 100, 85, true, false, true, false, &marker, 1}));
  EXPECT_EQ(EncodeStripesFor(1920, 1440, 2), 2);
  EXPECT_EQ(EncodeStripesFor(1920, 1440, 1), 1);
  EXPECT_EQ(EncodeStripesFor(600, 450, 2), 1);  // too small to pay
  EXPECT_EQ(EncodeStripesFor(1920, 16, 2), 1);
}

// The JPEG object on two threads writes what it writes on one.
TEST(JpegStripeEncodeTest, ObjectOnTwoThreadsWritesWhatItWritesOnOne) {
  TempDir dir;
  const TBitmap picture = BitmapOf(testsupport::PhotoLike(1280, 900, 3));
  for (bool progressive : {false, true}) {
    SCOPED_TRACE(progressive ? "progressive" : "baseline");
    std::vector<std::uint8_t> written[2];
    for (int threads : {1, 2}) {
      TJPEGImage jpeg;
      jpeg.TakeBitmap(picture);
      jpeg.JpegQuality = 85;
      jpeg.OptimizeCoding = true;
      jpeg.ProgressiveOutput = progressive;
      jpeg.EncodeThreads = threads;
      jpeg.WriteJpegFile(dir.File("out.jpg"));
      written[threads - 1] = ReadBytes(dir.File("out.jpg"));
    }
    EXPECT_TRUE(SameBytes(written[0], written[1]));
  }
}

EncodeSettings NoThreadSettings(bool progressive) { return {400, 300, 85, progressive, false, true, false, nullptr, 0}; }

// The child's part of the test below: 0 when both kinds of file come out as
// `expected` says.
int EncodeWithoutThreads(std::vector<JSAMPROW>& rows, const std::vector<std::vector<std::uint8_t>>& expected) {
  if (!testsupport::LeaveNoRoomForThreads() || TThreadGroup().Start([] {})) {
    std::fputs("threads could still start", stderr);
    return 3;
  }
  for (bool progressive : {false, true}) {
    const EncodeSettings settings = NoThreadSettings(progressive);
    PixelBuffer striped;
    EncodeInStripes(striped, rows.data(), settings, 3);
    if (BytesOf(striped) != expected[progressive ? 1 : 0]) {
      std::fputs(progressive ? "progressive: other bytes" : "baseline: other bytes", stderr);
      return 1;
    }
  }
  return 0;
}

// Where the system gives no thread, the stripes and scans are coded one
// after the other, to the same bytes.
TEST(JpegStripeEncodeDeathTest, WithoutThreadsTheStripesComeOneAfterTheOther) {
  if (!testsupport::kThreadsCanBeDenied) GTEST_SKIP() << "threads cannot be denied under a sanitizer";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TBitmap picture = BitmapOf(testsupport::PhotoLike(400, 300, 5));
  std::vector<JSAMPROW> rows = RowsOf(picture);
  std::vector<std::vector<std::uint8_t>> expected;
  for (bool progressive : {false, true}) {
    const EncodeSettings settings = NoThreadSettings(progressive);
    PixelBuffer bytes;
    Compressor compressor(&bytes, 65536);
    ASSERT_TRUE(Compress(&compressor.cinfo, &compressor.destination, rows.data(), &settings));
    expected.push_back(BytesOf(bytes));
  }
  EXPECT_EXIT(_exit(EncodeWithoutThreads(rows, expected)), testing::ExitedWithCode(0), "");
}

}  // namespace
