// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// DecodeUpright against the whole decode turned afterwards: the same upright
// bytes, warnings and errors, for every coding and shape of input, all
// eight orientations, on one thread and on two.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Differences.h"
#include "HostileJpeg.h"
#include "JpegInputTable.h"
#include "JpegTestTools.h"
#include "image/TurnUpright.h"
#include "stream/DecodeUpright.h"

namespace {

using jpegtest::TempDir;
using jpegtest::WriteBytes;

TEST(DecodeUprightTest, GivesTheBytesOfTheWholeDecodeTurned) {
  TempDir dir;
  const std::string path = dir.File("input.jpg");
  TBitmap upright, scratch;  // shared by every case, as in a batch
  for (const bool large : {false, true}) {
    for (const testsupport::JpegInput& input : testsupport::JpegInputs(large)) {
      SCOPED_TRACE(input.name + (large ? " (large)" : ""));
      WriteBytes(path, input.bytes);
      TJPEGImage jpeg;
      jpeg.ReadJpegFile(path);
      TBitmap whole;
      jpeg.DecodeToBitmap(whole);
      const std::vector<std::string> warnings = jpeg.Warnings();
      for (int o = 1; o <= 8; ++o) {
        const auto orientation = static_cast<TOrientation>(o);
        TBitmap expected;
        TurnUpright(whole, expected, orientation);
        for (const int threads : {1, 2}) {
          SCOPED_TRACE(testing::Message() << "orientation " << o << ", " << threads << " threads");
          // Nothing of the case before may stand in for a pixel.
          upright.Fill(1, 2, 3);
          jpeg.ReadJpegFile(path);
          DecodeUpright(jpeg, upright, orientation, scratch, {threads});
          ASSERT_TRUE(testsupport::SamePixels(expected, upright));
          EXPECT_EQ(jpeg.Warnings(), warnings);
        }
      }
    }
  }
}

// The whole decode's error, from either stripe; the object stays usable.
TEST(DecodeUprightTest, FailsAsTheWholeDecodeFails) {
  const auto& good = testsupport::JpegInputs(true).front().bytes;
  const std::vector<std::uint8_t> badTail = hostile::WithBrokenSegmentBehindTheData(good);
  TempDir dir;
  const std::string path = dir.File("input.jpg");
  WriteBytes(path, badTail);
  TJPEGImage jpeg;
  jpeg.ReadJpegFile(path);
  const std::string expected = jpegtest::WholeDecodeError(jpeg);
  TBitmap upright, scratch;
  for (const int threads : {1, 2}) {
    jpeg.ReadJpegFile(path);
    try {
      DecodeUpright(jpeg, upright, TOrientation::RightTop, scratch, {threads});
      ADD_FAILURE() << "passed on " << threads << " threads";
    } catch (const std::exception& error) {
      EXPECT_EQ(error.what(), expected) << threads << " threads";
    }
  }
  WriteBytes(path, good);
  jpeg.ReadJpegFile(path);
  EXPECT_NO_THROW(DecodeUpright(jpeg, upright, TOrientation::RightTop, scratch, {2}));
}

}  // namespace
