// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <stdexcept>

#include "app/jobs/OutputSize.h"

namespace {

// Checks the arithmetic that turns a set of choices and a source's width and height into the
// output's size and, for Fill, into the part of the source that is read. No picture is opened:
// plain numbers go into a Choices, then through OutputSizeFor or SourceWindowFor, and the result
// is compared with figures worked out by hand. Tables cover the roundings and limits, a sweep
// checks a rule that must hold for every shape, and sources without rows are tried apart. Each
// test builds its own Choices, so the tests can run in any order.
struct SizeCase {
  const char* name;
  ResizeSide mode;
  // The side and percent rows give boxHeight as 0, and still expect full heights: no box limits
  // those modes.
  int size, boxHeight;
  bool neverEnlarge;
  // Width comes before height in both. The rows are filled by position, so a new field placed
  // among these would shift every value after it.
  TPictureSize source, expected;
};

// Ties go to the even number: 400 × 100 to a longest side of 10 gives 2.5 rows, hence 2, while
// 3003 rows at 50 percent give 1501.5, hence 1502. A side that would round to 0 becomes 1, as with
// 10000 × 5 at 600, where 0.3 of a row is left.
TEST(OutputSizeForTest, EveryModeRoundedLimitedAndNeverEmpty) {
  // For a box the smaller of the two scales counts: 4000 × 3000 in 1920 × 1080 has 0.48 across and
  // 0.36 down, so 0.36 gives 1440 × 1080. With never enlarge, one side that would grow is enough
  // to keep the source whole: 4000 × 1000 stays as it is for a 1080 × 1080 fill, although its
  // width would shrink.
  const SizeCase cases[] = {
      // The three sides keep the sizes they have always had.
      {"longest side, landscape", ResizeSide::LongestSide, 600, 0, false, {4000, 3000}, {600, 450}},
      {"longest side, portrait", ResizeSide::LongestSide, 600, 0, false, {3000, 4000}, {450, 600}},
      {"height", ResizeSide::Height, 600, 0, false, {4000, 3000}, {800, 600}},
      {"width", ResizeSide::Width, 600, 0, false, {4000, 3000}, {600, 450}},
      {"side, 2.5 rounds down to 2", ResizeSide::LongestSide, 10, 0, false, {400, 100}, {10, 2}},
      {"side, extreme aspect ratio: 1, not 0", ResizeSide::LongestSide, 600, 0, false, {10000, 5}, {600, 1}},
      // Inside a box: the side that meets it gets its number exactly.
      {"box, landscape meets the width", ResizeSide::Box, 1920, 1080, false, {4000, 2000}, {1920, 960}},
      {"box, 4:3 meets the height", ResizeSide::Box, 1920, 1080, false, {4000, 3000}, {1440, 1080}},
      {"box, portrait meets the height", ResizeSide::Box, 1920, 1080, false, {3000, 4000}, {810, 1080}},
      {"box, same aspect fills it", ResizeSide::Box, 1920, 1080, false, {3840, 2160}, {1920, 1080}},
      {"box, 12.5 rounds to 12", ResizeSide::Box, 100, 100, false, {1000, 125}, {100, 12}},
      {"box, 13.5 rounds to 14", ResizeSide::Box, 100, 100, false, {1000, 135}, {100, 14}},
      {"box, tall box, wide photo", ResizeSide::Box, 100, 10000, false, {4000, 3000}, {100, 75}},
      {"box, panorama to 1 row", ResizeSide::Box, 1920, 1080, false, {65500, 10}, {1920, 1}},
      {"box, a column to 1 column", ResizeSide::Box, 1920, 1080, false, {3, 65500}, {1, 1080}},
      {"box, enlarges as readily", ResizeSide::Box, 1920, 1080, false, {400, 300}, {1440, 1080}},
      // Percent of each side.
      {"percent 50", ResizeSide::Percent, 50, 0, false, {4000, 3000}, {2000, 1500}},
      {"percent 50, odd sides: ties to even", ResizeSide::Percent, 50, 0, false, {4001, 3003}, {2000, 1502}},
      {"percent 10 of a thin picture: 1, not 0", ResizeSide::Percent, 10, 0, false, {4000, 4}, {400, 1}},
      {"percent 200", ResizeSide::Percent, 200, 0, false, {300, 200}, {600, 400}},
      {"percent of the largest JPEG", ResizeSide::Percent, 10000, 0, false, {65500, 65500}, {6550000, 6550000}},
      // Never enlarge: every mode that would enlarge keeps the source's size.
      {"never enlarge, side", ResizeSide::LongestSide, 600, 0, true, {300, 200}, {300, 200}},
      {"never enlarge, box", ResizeSide::Box, 1920, 1080, true, {400, 300}, {400, 300}},
      {"never enlarge, percent", ResizeSide::Percent, 150, 0, true, {400, 300}, {400, 300}},
      {"never enlarge, box that shrinks", ResizeSide::Box, 1920, 1080, true, {4000, 3000}, {1440, 1080}},
      {"never enlarge, percent that shrinks", ResizeSide::Percent, 50, 0, true, {400, 300}, {200, 150}},
      {"never enlarge, a thin strip", ResizeSide::Box, 1920, 1080, true, {1000, 10}, {1000, 10}},
      // Fill: the box exactly, whatever the source's shape.
      {"fill, landscape", ResizeSide::Fill, 1080, 1080, false, {4000, 3000}, {1080, 1080}},
      {"fill, portrait", ResizeSide::Fill, 1080, 1350, false, {3000, 4000}, {1080, 1350}},
      {"fill, enlarges as readily", ResizeSide::Fill, 1080, 1080, false, {400, 300}, {1080, 1080}},
      {"fill, one pixel", ResizeSide::Fill, 1, 1, false, {4000, 3000}, {1, 1}},
      {"never enlarge, fill", ResizeSide::Fill, 1080, 1080, true, {4000, 1000}, {4000, 1000}},
      {"never enlarge, fill that shrinks", ResizeSide::Fill, 1080, 1080, true, {4000, 3000}, {1080, 1080}},
      // No mode chosen: the source's size.
      {"no mode", ResizeSide::None, 600, 600, false, {123, 45}, {123, 45}},
  };
  // Each row starts from fresh choices, so that no number set for one mode is left over for the
  // next.
  for (const SizeCase& c : cases) {
    Choices choices;
    choices.ResizeTo = c.mode;
    // The mode's own number: the side's pixels, the box's width, the percent.
    const bool box = c.mode == ResizeSide::Box || c.mode == ResizeSide::Fill;
    (box ? choices.BoxWidth : c.mode == ResizeSide::Percent ? choices.Percent : choices.Size) = c.size;
    choices.BoxHeight = c.boxHeight;
    choices.NeverEnlarge = c.neverEnlarge;
    const TPictureSize size = OutputSizeFor(choices, c.source);
    EXPECT_EQ(size.Width, c.expected.Width) << c.name;
    EXPECT_EQ(size.Height, c.expected.Height) << c.name;
  }
}

// Inside a box the result never leaves it, whatever the aspect ratio.
TEST(OutputSizeForTest, BoxIsNeverExceeded) {
  Choices choices;
  choices.ResizeTo = ResizeSide::Box;
  // The widths lie below, at and above the fixed height of 1080, so either side of the box can be
  // the one that limits.
  for (const int box : {10, 17, 1080, 1920, 10000})
    for (const int side : {1, 2, 3, 7, 10, 999, 1000, 1001, 65500}) {
      // Each side is tried as a width and as a height against 1000; 999 and 1001 give shapes just
      // off square, where rounding could push the other side past the box.
      for (const TPictureSize source : {TPictureSize{side, 1000}, TPictureSize{1000, side}}) {
        choices.BoxWidth = box;
        choices.BoxHeight = 1080;
        const TPictureSize size = OutputSizeFor(choices, source);
        EXPECT_LE(size.Width, box) << side;
        EXPECT_LE(size.Height, 1080) << side;
        // The two upper limits alone would also accept a result that is too small; one side must
        // meet the box exactly, even for a source that has to be enlarged.
        EXPECT_TRUE(size.Width == box || size.Height == 1080) << side;
      }
    }
}

// Height and Box need the ratio of the sides, which a source of 0 rows cannot give, so they throw.
TEST(OutputSizeForTest, ASourceWithoutRowsHasNoAspectRatio) {
  Choices choices;
  choices.ResizeTo = ResizeSide::Height;
  EXPECT_THROW(OutputSizeFor(choices, {5, 0}), std::domain_error);
  choices.ResizeTo = ResizeSide::Box;
  EXPECT_THROW(OutputSizeFor(choices, {0, 0}), std::domain_error);
  choices.ResizeTo = ResizeSide::Percent;
  choices.Percent = 50;
  // Percent scales each side by itself and needs no ratio: 5 columns give 2.5, rounded to 2, and 0
  // rows are raised to 1.
  EXPECT_EQ(OutputSizeFor(choices, {5, 0}), (TPictureSize{2, 1}));
}

// "Fill box": the largest window of the box's shape, lying where the
// anchor says on the side it crops; the other side whole.
TEST(SourceWindowForTest, TheLargestWindowOfTheBoxsShapeWhereTheAnchorSays) {
  const struct {
    const char* name;
    int width, height;
    FillAnchor anchor;
    TPictureSize source;
    // Left, top, width, height, in source pixels. The cropped side is rounded to the nearest
    // pixel: 4001 × 3001 for 16:9 needs 2250.56 rows, hence 2251, and half of the 750 left over
    // puts the top at 375.
    TSourceWindow expected;
  } cases[] = {
      {"landscape to a square, centred", 1080, 1080, FillAnchor::Centre, {4000, 3000}, {500, 0, 3000, 3000}},
      {"landscape, left", 1080, 1080, FillAnchor::Left, {4000, 3000}, {0, 0, 3000, 3000}},
      {"landscape, right", 1080, 1080, FillAnchor::Right, {4000, 3000}, {1000, 0, 3000, 3000}},
      {"landscape, top: centred across", 1080, 1080, FillAnchor::Top, {4000, 3000}, {500, 0, 3000, 3000}},
      {"portrait to a square, centred", 1080, 1080, FillAnchor::Centre, {3000, 4000}, {0, 500, 3000, 3000}},
      {"portrait, top", 1080, 1080, FillAnchor::Top, {3000, 4000}, {0, 0, 3000, 3000}},
      {"portrait, bottom", 1080, 1080, FillAnchor::Bottom, {3000, 4000}, {0, 1000, 3000, 3000}},
      {"portrait, left: centred down", 1080, 1080, FillAnchor::Left, {3000, 4000}, {0, 500, 3000, 3000}},
      {"odd leftover: the odd pixel at the far end", 100, 100, FillAnchor::Centre, {301, 200}, {50, 0, 200, 200}},
      {"odd sides, 4:3 to 16:9", 1920, 1080, FillAnchor::Centre, {4001, 3001}, {0, 375, 4001, 2251}},
      {"wide box from a portrait", 1920, 1080, FillAnchor::Centre, {3000, 4000}, {0, 1156, 3000, 1688}},
      {"tall box from a landscape", 1080, 1920, FillAnchor::Right, {4000, 3000}, {2312, 0, 1688, 3000}},
      {"same shape: all of it", 1920, 1080, FillAnchor::Centre, {3840, 2160}, {0, 0, 3840, 2160}},
      {"one-pixel box: a square", 1, 1, FillAnchor::Centre, {4000, 3000}, {500, 0, 3000, 3000}},
      {"a row of one pixel: a row", 1000, 1, FillAnchor::Bottom, {300, 200}, {0, 199, 300, 1}},
      {"a column from a row: one pixel", 1, 1000, FillAnchor::Centre, {3000, 1}, {1499, 0, 1, 1}},
      {"one-pixel source", 1080, 1080, FillAnchor::Centre, {1, 1}, {0, 0, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Choices choices;
    choices.ResizeTo = ResizeSide::Fill;
    choices.BoxWidth = c.width;
    choices.BoxHeight = c.height;
    choices.Anchor = c.anchor;
    EXPECT_EQ(SourceWindowFor(choices, c.source), c.expected);
    // The window and the output size are worked out by separate calls, so both are checked for the
    // same choices.
    EXPECT_EQ(OutputSizeFor(choices, c.source), (TPictureSize{c.width, c.height}));
  }
  // Every other mode, and never enlarging where the box is larger: all of it.
  Choices choices;
  // In Fill mode this square box would cut 400 × 300 down to 300 × 300, so a mode that wrongly
  // heeded the box would show here.
  choices.Size = choices.BoxWidth = choices.BoxHeight = 100;
  for (const ResizeSide mode : {ResizeSide::LongestSide, ResizeSide::Box, ResizeSide::Percent, ResizeSide::None}) {
    choices.ResizeTo = mode;
    EXPECT_EQ(SourceWindowFor(choices, {400, 300}), (TSourceWindow{0, 0, 400, 300}));
  }
  choices.ResizeTo = ResizeSide::Fill;
  choices.NeverEnlarge = true;
  // The 90 rows are fewer than the box's 100, so filling it would enlarge: nothing is cropped.
  EXPECT_EQ(SourceWindowFor(choices, {400, 90}), (TSourceWindow{0, 0, 400, 90}));
  // Both sides are larger than the box, so the crop is back: 100 columns are left over, 50 on each
  // side.
  EXPECT_EQ(SourceWindowFor(choices, {400, 300}), (TSourceWindow{50, 0, 300, 300}));
}

}  // namespace
