// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "StretchTestSupport.h"
#include "stretch/AxisSteps.h"
#include "stretch/Point.h"

namespace {

using stretch_test::ClosedFormOffsets;

// Holds the three fields of one TAxisStep with memberwise equality, so a whole axis can be
// compared with a literal list in one EXPECT_EQ.
struct Step {
  std::int32_t dx, dy, offset;
  bool operator==(const Step&) const = default;
};

// The table is sized with AxisStepCount before BuildAxisSteps fills it, and the two must agree on
// the length. Starting count at -1 makes the check fail if the builder leaves it unwritten.
std::vector<Step> Build(TPoint from, TPoint to, std::int32_t span) {
  std::vector<TAxisStep> steps(AxisStepCount(from.x, to.x, from.y, to.y), TAxisStep{});
  std::int32_t count = -1;
  BuildAxisSteps(from.x, to.x, from.y, to.y, span, count, steps);
  EXPECT_EQ(count, static_cast<std::int32_t>(steps.size()));
  std::vector<Step> result;
  for (const TAxisStep& s : steps) result.push_back({s.DX, s.DY, s.Offset});
  return result;
}

// Both ends of an axis are pixels, so count pixels run from 0 to count - 1. The line is
// horizontal, which leaves the offsets to depend on count and span alone.
std::vector<std::int32_t> Offsets(std::int32_t count, std::int32_t span) {
  std::vector<std::int32_t> result;
  for (const Step& s : Build({0, 0}, {count - 1, 0}, span)) result.push_back(s.offset);
  return result;
}

TEST(AxisStepsTest, LinesOfKnownAxes) {
  // (0,0) to (9,3): x is major, the error term starts at 4/2 = 2.
  EXPECT_EQ(Build({0, 0}, {9, 3}, 9), (std::vector<Step>{{0, 0, 0},
                                                         {1, 0, 1},
                                                         {1, 1, 2},
                                                         {1, 0, 3},
                                                         {1, 0, 4},
                                                         {1, 1, 5},
                                                         {1, 0, 6},
                                                         {1, 1, 7},
                                                         {1, 0, 8},
                                                         {1, 0, 9}}));
  // A tie goes to x; every step is diagonal.
  EXPECT_EQ(Build({0, 0}, {3, 3}, 3),
            (std::vector<Step>{{0, 0, 0}, {1, 1, 1}, {1, 1, 2}, {1, 1, 3}}));
  // The sign of the direction affects DX but not the offsets, which still rise from 0 to 3.
  EXPECT_EQ(Build({0, 0}, {-3, 1}, 3),
            (std::vector<Step>{{0, 0, 0}, {-1, 0, 1}, {-1, 1, 2}, {-1, 0, 3}}));
  // Steep and upwards: y is major.
  EXPECT_EQ(Build({5, 5}, {4, 1}, 0),
            (std::vector<Step>{{0, 0, 0}, {0, -1, 0}, {-1, -1, 0}, {0, -1, 0}, {0, -1, 0}}));
}

TEST(AxisStepsTest, KnownOffsets) {
  EXPECT_EQ(Offsets(3, 9), (std::vector<std::int32_t>{0, 5, 9}));  // shrinking
  // Growing shares the ten pixels among span + 1 = 4 source pixels: (4 / 2 + 4 * i) / 10 gives 6 /
  // 10 = 0 at i = 1, 10 / 10 = 1 at i = 2 and 38 / 10 = 3 at i = 9.
  EXPECT_EQ(Offsets(10, 3), (std::vector<std::int32_t>{0, 0, 1, 1, 1, 2, 2, 3, 3, 3}));
  EXPECT_EQ(Offsets(5, 1), (std::vector<std::int32_t>{0, 0, 1, 1, 1}));
  EXPECT_EQ(Offsets(1, 9), (std::vector<std::int32_t>{0}));  // no division by n - 1 = 0
  EXPECT_EQ(Offsets(1, 0), (std::vector<std::int32_t>{0}));
  EXPECT_EQ(Offsets(4, 3), (std::vector<std::int32_t>{0, 1, 2, 3}));  // same size
}

TEST(AxisStepsTest, OffsetsFollowTheirClosedForms) {
  for (std::int32_t count = 1; count <= 40; ++count) {
    for (std::int32_t span = 0; span <= 60; ++span) {
      const std::vector<std::int32_t> offsets = Offsets(count, span);
      ASSERT_EQ(offsets, ClosedFormOffsets(count, span)) << count << " pixels over span " << span;
      // Shrinking maps end onto end.
      if (count > 1 && count - 1 < span) {
        // A single pixel is left out of this check because its only offset is 0 whatever the span.
        ASSERT_EQ(offsets.back(), span);
      }
    }
  }
}

// Every axis within a small square: one entry per pixel of the longer
// direction, unit steps, exactly M - 1 minor steps, ending on the end point.
TEST(AxisStepsTest, EveryLineLandsOnItsEnd) {
  for (int toX = -7; toX <= 7; ++toX) {
    for (int toY = -7; toY <= 7; ++toY) {
      const TPoint from{3, -2};
      const TPoint to{from.x + toX, from.y + toY};
      const std::vector<Step> steps = Build(from, to, 5);
      const int nx = std::abs(toX) + 1, ny = std::abs(toY) + 1;
      ASSERT_EQ(steps.size(), static_cast<std::size_t>(std::max(nx, ny)));
      // An entry holds the move from the pixel before it, so the first one is zero and the sums
      // below start at index 1.
      ASSERT_EQ(steps[0], (Step{0, 0, 0}));
      int x = 0, y = 0, minor = 0;
      for (std::size_t i = 1; i < steps.size(); ++i) {
        ASSERT_LE(std::abs(steps[i].dx), 1);
        ASSERT_LE(std::abs(steps[i].dy), 1);
        // On a tie x counts as the major direction, hence >= here. For (3,3) the minor steps are
        // the three in y, min(4, 4) - 1.
        minor += nx >= ny ? std::abs(steps[i].dy) : std::abs(steps[i].dx);
        x += steps[i].dx;
        y += steps[i].dy;
      }
      // The sums are relative to the start, so they are compared with the displacement and not
      // with the end point itself.
      EXPECT_EQ((TPoint{x, y}), (TPoint{toX, toY})) << "to " << toX << "," << toY;
      // Together with the end point, this rules out minor steps that go back and forth and cancel
      // out.
      EXPECT_EQ(minor, std::min(nx, ny) - 1);
    }
  }
}

}  // namespace
