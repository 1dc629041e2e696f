// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// What a file's reservation counts for the encoding: an encoder that keeps
// every coefficient (optimized tables, progressive) holds two bytes a
// sample, so a 4:4:4 output of 100 MP holds 600 MB more than one written
// in a single pass (measured: a 4000² photo to 10000 px peaks at 881 MiB
// at 4:4:4, optimized, 591 at 4:2:0, 307 in one pass).
#include <gtest/gtest.h>

#include "app/jobs/ExpectedMemory.h"

namespace {

TEST(ExpectedMemoryTest, AnEncoderThatKeepsItsCoefficientsCountsTwoBytesASample) {
  const TJPEGImage::THeader header{4000, 4000, 3, false, 0};
  const TPictureSize output{10000, 10000};
  const std::uint64_t pixels = 100'000'000, onePass = ResampleMemory(header, 0, false, output);
  struct TCase {
    const char* name;
    TOutputEncoding encoding;
    std::uint64_t beyondOnePass;
  };
  for (const TCase& c : {TCase{"4:4:4", {true, true, false}, 6 * pixels}, TCase{"4:2:0", {true, false, false}, 3 * pixels},
                         TCase{"gray", {true, false, true}, 2 * pixels}, TCase{"one pass", {false, true, false}, 0}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ResampleMemory(header, 0, false, output, false, c.encoding) - onePass, c.beyondOnePass);
  }
  EXPECT_GE(ResampleMemory(header, 0, false, output, false, {true, true, false}), std::uint64_t{881} << 20)
      << "below the measured peak";
}

}  // namespace
