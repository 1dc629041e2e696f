// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <stdexcept>

#include "app/jobs/TargetSize.h"

namespace {

// Checks how a source size and one requested side become a target size: the chosen side gets the
// requested pixels, the other is scaled in proportion and rounded. A table of cases runs through
// one loop; separate tests cover no chosen side and a source of zero height.
struct SizeCase {
  const char* name;
  ResizeSide resizeTo;
  int sourceWidth, sourceHeight, pixels;
  int width, height;  // expected target size
};

TEST(SetTargetSizeTest, SizesTheTargetFromTheChosenSide) {
  const SizeCase cases[] = {
      {"longest side, landscape", ResizeSide::LongestSide, 4000, 3000, 600, 600, 450},
      {"longest side, portrait", ResizeSide::LongestSide, 3000, 4000, 600, 450, 600},
      {"longest side, square", ResizeSide::LongestSide, 1000, 1000, 600, 600, 600},
      {"height", ResizeSide::Height, 4000, 3000, 600, 800, 600},
      {"width", ResizeSide::Width, 4000, 3000, 600, 600, 450},
      {"enlarges as readily", ResizeSide::Width, 300, 200, 600, 600, 400},
      // Ties go to the even integer.
      {"7.5 rounds up to 8", ResizeSide::LongestSide, 400, 300, 10, 10, 8},
      {"2.5 rounds down to 2", ResizeSide::LongestSide, 400, 100, 10, 10, 2},
      {"5.5 rounds up to 6", ResizeSide::LongestSide, 600, 300, 11, 11, 6},
      {"height, 12.5 rounds to 12", ResizeSide::Height, 125, 1000, 100, 12, 100},
      // The other side may round to nothing; the job raises it, not this.
      {"extreme aspect ratio", ResizeSide::LongestSide, 10000, 5, 600, 600, 0},
      // 65536 × 65537 wraps in 32 bits to 65536, and 65536 / 70000 rounds to 1
      // (the true quotient would give 61357).
      {"32-bit product wraps", ResizeSide::Width, 70000, 65537, 65536, 65536, 1},
  };
  for (const SizeCase& c : cases) {
    // A new bitmap for each case, so a size left by the case before cannot pass for a result.
    TBitmap target;
    // Source height goes before width, the reverse of the table; swapped, 4000 × 3000 by height
    // 600 would give 450 × 600, not 800 × 600.
    SetTargetSize(target, c.resizeTo, c.sourceHeight, c.sourceWidth, c.pixels);
    EXPECT_EQ(target.Width(), c.width) << c.name;
    EXPECT_EQ(target.Height(), c.height) << c.name;
  }
}

TEST(SetTargetSizeTest, NoChosenSideKeepsThePresentSize) {
  TBitmap target;
  // Unequal sides, so exchanged ones would show too.
  target.SetSize(33, 44);
  SetTargetSize(target, ResizeSide::None, 3000, 4000, 600);
  EXPECT_EQ(target.Width(), 33);
  EXPECT_EQ(target.Height(), 44);
}

TEST(SetTargetSizeTest, ASourceWithoutRowsHasNoAspectRatio) {
  TBitmap target;
  // By height, the width would be 5 × 600 / 0, hence the exception.
  EXPECT_THROW(SetTargetSize(target, ResizeSide::Height, 0, 5, 600), std::domain_error);
}

}  // namespace
