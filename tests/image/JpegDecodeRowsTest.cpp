// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// DecodeRows against DecodeToBitmap: every delivered row byte for byte, also
// where rows that the receiver does not need are skipped, with the same
// warnings and the same errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <jerror.h>

#include "Differences.h"
#include "HostileJpeg.h"
#include "JpegInputTable.h"
#include "JpegTestTools.h"
#include "image/Errors.h"
#include "image/JpegImage.h"

namespace {

using jpegtest::TempDir;
using jpegtest::WriteBytes;
using testsupport::PixelView;
using testsupport::SamePixels;

// Collects the rows it is given into a picture, in bands of `bandRows` rows
// that lie an odd number of bytes apart.
class CollectingReceiver final : public TRowReceiver {
 public:
  CollectingReceiver(int bandRows, std::function<bool(int row, int height)> needed)
      : bandRows_(bandRows), needed_(std::move(needed)) {}

  // The band's rows lie 3 * width + 5 bytes apart, unlike those of the bitmap: 686 against 684 at
  // width 227. A decoder that assumes the bitmap's stride instead of the one from Room puts its
  // rows in the wrong place. Start has to come before the other calls, since it sets the sizes
  // they use.
  void Start(int width, int height) override {
    ++starts;
    picture.SetSize(width, height);
    delivered.assign(static_cast<std::size_t>(height), false);
    stride_ = 3 * width + 5;
    band_.assign(static_cast<std::size_t>(stride_) * bandRows_, 0);
  }
  // Gives back the row itself if it is needed, and the height of the picture once no needed row is
  // left.
  int NextNeededRow(int row) const override {
    while (row < picture.Height() && !needed_(row, picture.Height())) ++row;
    return row;
  }
  // The same memory is handed out each time, so Filled copies the rows out before the next band
  // overwrites them.
  TRowBand Room() override { return {band_.data(), stride_, bandRows_}; }
  // Gaps between bands are allowed, as skipped rows leave them, but a band must not begin before
  // the end of the last one. That rules out rows that come twice or go backwards.
  void Filled(int first, int count) override {
    EXPECT_GE(first, end_) << "rows out of order";
    EXPECT_GE(count, 1);
    EXPECT_LE(count, bandRows_);
    for (int i = 0; i < count; ++i) {
      std::copy_n(band_.data() + static_cast<std::ptrdiff_t>(i) * stride_, 3 * picture.Width(),
                  picture.ScanLine(first + i));
      delivered[static_cast<std::size_t>(first + i)] = true;
    }
    end_ = first + count;
  }
  void Finish() override { ++finishes; }

  bool Needed(int row) const { return needed_(row, picture.Height()); }

  TBitmap picture;
  // Rows that were not delivered have no meaningful pixels in the picture; this tells which ones
  // may be compared.
  std::vector<bool> delivered;
  int starts = 0;
  int finishes = 0;

 private:
  int bandRows_;
  std::function<bool(int, int)> needed_;
  std::ptrdiff_t stride_ = 0;
  std::vector<std::uint8_t> band_;
  int end_ = 0;
};

// A choice of rows together with the size of the band they are delivered in. The choice also gets
// the height, for patterns that depend on the end of the picture.
struct Pattern {
  const char* name;
  int bandRows;
  std::function<bool(int row, int height)> needed;
};

const Pattern kPatterns[] = {
    {"every row, bands of 16", 16, [](int, int) { return true; }},
    {"every 7th row, one at a time", 1, [](int row, int) { return row % 7 == 3; }},
    {"every 37th row and the last", 16, [](int row, int height) { return row % 37 == 0 || row == height - 1; }},
    {"the lower half, bands of 5", 5, [](int row, int height) { return row >= height / 2; }},
    {"the first row only", 8, [](int row, int) { return row == 0; }},
};

// The rows of both pictures byte for byte; where they differ, the comparison
// that says where.
testing::AssertionResult SameRow(const TBitmap& expected, const TBitmap& actual, int y) {
  // Compares 3 bytes a pixel and leaves out the padding, which carries no picture data.
  if (std::equal(expected.ScanLine(y), expected.ScanLine(y) + 3 * expected.Width(), actual.ScanLine(y)))
    return testing::AssertionSuccess();
  return SamePixels(PixelView(expected).Rows(y, 1), PixelView(actual).Rows(y, 1));
}

// DecodeToBitmap's picture in 24 bits, and its warnings.
struct Decoded {
  TBitmap picture;
  std::vector<std::string> warnings;
};

Decoded DecodeWhole(const std::string& path) {
  TJPEGImage jpeg;
  jpeg.ReadJpegFile(path);
  Decoded decoded;
  jpeg.DecodeToBitmap(decoded.picture);
  // A grayscale file decodes to 8-bit indices with a palette, while the receiver gets 24-bit rows.
  // The conversion makes the two comparable; a picture already in 24 bits stays as it is.
  decoded.picture.SetPixelFormat(pf24bit);
  decoded.warnings = jpeg.Warnings();
  return decoded;
}

TEST(JpegDecodeRowsTest, DeliveredRowsAreTheWholeDecodesRows) {
  TempDir dir;
  const std::string path = dir.File("input.jpg");
  // A decoder that delivered all rows every time would pass the other checks, so the skipping
  // itself has to be counted.
  int leftOut = 0;  // rows not delivered, over all cases
  for (const bool large : {false, true}) {
    for (const testsupport::JpegInput& input : testsupport::JpegInputs(large)) {
      SCOPED_TRACE(input.name + (large ? " (large)" : ""));
      WriteBytes(path, input.bytes);
      const Decoded whole = DecodeWhole(path);
      // Checks the input table too: files marked as damaged must warn, and the others must not.
      EXPECT_EQ(whole.warnings.empty(), !input.damaged) << ::testing::PrintToString(whole.warnings);
      for (const Pattern& pattern : kPatterns) {
        SCOPED_TRACE(pattern.name);
        // With a new object for each pattern, the warnings compared below come from this one
        // decode.
        TJPEGImage jpeg;
        jpeg.ReadJpegFile(path);
        CollectingReceiver receiver(pattern.bandRows, pattern.needed);
        jpeg.DecodeRows(receiver);
        ASSERT_EQ(receiver.starts, 1);
        EXPECT_EQ(receiver.finishes, 1);
        ASSERT_EQ(receiver.picture.Width(), whole.picture.Width());
        ASSERT_EQ(receiver.picture.Height(), whole.picture.Height());
        for (int y = 0; y < receiver.picture.Height(); ++y) {
          // The decoder may deliver rows nobody asked for, but then they must be right as well. A
          // missing row is an error only if the pattern needs it.
          if (receiver.delivered[static_cast<std::size_t>(y)]) {
            ASSERT_TRUE(SameRow(whole.picture, receiver.picture, y)) << "row " << y;
          } else {
            ASSERT_FALSE(receiver.Needed(y)) << "needed row " << y << " was not delivered";
            ++leftOut;
          }
        }
        // Skipping rows must not hide damage that lies in them.
        EXPECT_EQ(jpeg.Warnings(), whole.warnings);
      }
    }
  }
  EXPECT_GT(leftOut, 0) << "no row was ever skipped";
}

// Two stripes decoded apart give the rows of the whole decode, each stripe
// only its own; the lower stripe finds every warning of the whole decode.
TEST(JpegDecodeRowsTest, StripesGiveTheWholeDecodesRows) {
  TempDir dir;
  const std::string path = dir.File("input.jpg");
  const Pattern patterns[] = {kPatterns[0], kPatterns[1]};
  for (const bool large : {false, true}) {
    for (const testsupport::JpegInput& input : testsupport::JpegInputs(large)) {
      SCOPED_TRACE(input.name + (large ? " (large)" : ""));
      WriteBytes(path, input.bytes);
      const Decoded whole = DecodeWhole(path);
      const int height = whole.picture.Height();
      // A picture of one row cannot be split into two stripes that both have rows.
      if (height < 2) continue;
      TJPEGImage jpeg;
      jpeg.ReadJpegFile(path);
      // One row on top, a cut somewhere inside, and one row at the bottom: height 149 gives 1, 89
      // and 148. Small heights repeat a split; height 2 gives 1 three times.
      for (const int split : {1, height * 3 / 5, height - 1}) {
        for (const Pattern& pattern : patterns) {
          SCOPED_TRACE(testing::Message() << "split at " << split << ", " << pattern.name);
          CollectingReceiver top(pattern.bandRows, pattern.needed);
          CollectingReceiver bottom(pattern.bandRows, pattern.needed);
          std::vector<std::string> topWarnings, bottomWarnings;
          // Each stripe runs from its first row up to, but not including, its end, so row `split`
          // belongs to the bottom one. Both receivers are still started with the size of the whole
          // picture and get rows by their number in it, which is why the loop below uses y for
          // either.
          jpeg.DecodeStripe(top, 0, split, topWarnings);
          jpeg.DecodeStripe(bottom, split, height, bottomWarnings);
          EXPECT_EQ(top.finishes, 1);
          EXPECT_EQ(bottom.finishes, 1);
          for (int y = 0; y < height; ++y) {
            const CollectingReceiver& own = y < split ? top : bottom;
            const CollectingReceiver& other = y < split ? bottom : top;
            ASSERT_FALSE(other.delivered[static_cast<std::size_t>(y)]) << "row " << y << " in the wrong stripe";
            if (own.delivered[static_cast<std::size_t>(y)]) {
              ASSERT_TRUE(SameRow(whole.picture, own.picture, y)) << "row " << y;
            } else {
              ASSERT_FALSE(own.Needed(y)) << "needed row " << y << " was not delivered";
            }
          }
          EXPECT_EQ(bottomWarnings, whole.warnings);
          // The top stripe may end before it reaches the damage, so its warnings can be fewer than
          // those of the whole decode, but it must not invent any.
          for (const std::string& warning : topWarnings) {
            EXPECT_NE(std::find(whole.warnings.begin(), whole.warnings.end(), warning), whole.warnings.end())
                << warning;
          }
        }
      }
      EXPECT_TRUE(jpeg.Warnings().empty());  // the stripes kept theirs to themselves
    }
  }
}

// The receiver is started only once the picture is known to decode; an error
// found after the rows (in the markers behind the data) still fails the
// decoding, without Finish.
TEST(JpegDecodeRowsTest, ErrorsAreThoseOfTheWholeDecode) {
  testsupport::RawImage twoComponents{8, 8, 2, std::vector<std::uint8_t>(8 * 8 * 2, 100), {}};
  const auto& good = testsupport::SampleJpeg(testsupport::SampleKind::Baseline);
  const std::vector<std::uint8_t> badTail = hostile::WithBrokenSegmentBehindTheData(good);
  const hostile::Bytes progressive = hostile::PhotoLike({.width = 32, .height = 32, .progressive = true});
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
    // Decides how many calls of Start are expected: 1 if the fault lies behind the picture data, 0
    // if it is found before the first row.
    bool rowsFirst;  // the error comes after the rows
  } cases[] = {
      {"empty file", {}, false},
      {"two components", jpegtest::EncodeRaw(twoComponents, JCS_UNKNOWN, JCS_UNKNOWN, false), false},
      {"more than 500 scans", hostile::WithLastScanRepeated(progressive, 500), false},
      {"a broken segment behind the data", badTail, true},
  };
  TempDir dir;
  const std::string path = dir.File("input.jpg");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(path, c.bytes);
    TJPEGImage jpeg;
    jpeg.ReadJpegFile(path);
    // The expected text comes from the same object, so DecodeRows also has to work after a decode
    // that has already failed.
    const std::string expected = jpegtest::WholeDecodeError(jpeg);
    CollectingReceiver receiver(16, [](int, int) { return true; });
    try {
      jpeg.DecodeRows(receiver);
      ADD_FAILURE() << "the decode by rows passed";
    } catch (const std::exception& error) {
      EXPECT_EQ(error.what(), expected);
    }
    EXPECT_EQ(receiver.starts, c.rowsFirst ? 1 : 0);
    // Finish tells the receiver that the picture is complete, so it must not come after an error,
    // even when all rows were delivered.
    EXPECT_EQ(receiver.finishes, 0);
  }

  // Past the pixel limit.
  WriteBytes(path, good);
  TJPEGImage jpeg;
  jpeg.ReadJpegFile(path);
  // The sample has 227 * 149 = 33823 pixels, far over this limit. It is set after the file was
  // read, so the decode itself has to check it, and before it calls Start.
  jpeg.MaxPixels = 1000;
  CollectingReceiver receiver(16, [](int, int) { return true; });
  EXPECT_THROW(jpeg.DecodeRows(receiver), EPictureTooLarge);
  EXPECT_EQ(receiver.starts, 0);
}

}  // namespace
