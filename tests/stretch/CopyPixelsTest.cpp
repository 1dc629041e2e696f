// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "Differences.h"
#include "StretchTestSupport.h"
#include "stretch/CopyPixels.h"
#include "stretch/StretchBitmap.h"

namespace {

using namespace stretch_test;
using testsupport::PixelView;
using testsupport::SamePixels;

// The tables of one copy, made as the stretcher makes them, for a source
// rectangle and a target plane that already touches (0, 0).
struct PreparedRun {
  PreparedRun(const TBitmap& source, TBitmap& target, TPoint sourceStart, TPoint sourceEnd,
              TPoint origin, TPoint xEnd, TPoint yEnd) {
    for (int r = 0; r < source.Height(); ++r) sourceRows.push_back(source.ScanLine(r));
    for (int r = 0; r < target.Height(); ++r) targetRows.push_back(target.ScanLine(r));
    work.SourceLeft = sourceStart.x;
    work.SourceTop = sourceStart.y;
    work.SourceRight = sourceEnd.x;
    work.SourceBottom = sourceEnd.y;
    work.SpanX = sourceEnd.x - sourceStart.x;
    work.SpanY = sourceEnd.y - sourceStart.y;
    work.TargetOrigin = origin;
    work.TargetXEnd = xEnd;
    work.TargetYEnd = yEnd;
    work.TargetWidth = target.Width();
    work.TargetHeight = target.Height();
    work.SourceWidth = source.Width();
    work.SourceHeight = source.Height();
    xSteps.resize(AxisStepCount(origin.x, xEnd.x, origin.y, xEnd.y));
    ySteps.resize(AxisStepCount(origin.x, yEnd.x, origin.y, yEnd.y));
    BuildAxisSteps(origin.x, xEnd.x, origin.y, xEnd.y, work.SpanX, work.XStepCount, xSteps);
    BuildAxisSteps(origin.x, yEnd.x, origin.y, yEnd.y, work.SpanY, work.YStepCount, ySteps);
    work.XSteps = xSteps.data();
    work.YSteps = ySteps.data();
    work.SourceRows = sourceRows.data();
    work.TargetRows = targetRows.data();
  }
  std::vector<TAxisStep> xSteps, ySteps;
  std::vector<const std::uint8_t*> sourceRows;
  std::vector<std::uint8_t*> targetRows;
  TMapWork work{};
};

// Upright planes go row by row; the result must be the step-by-step walk's,
// byte for byte, clipped or not, shrunk, grown or copied one to one.
TEST(CopyPixelsTest, RowWalkMatchesStepwiseWalk) {
  std::mt19937 random(20240611);
  auto between = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  for (int trial = 0; trial < 400; ++trial) {
    const int sw = between(1, 40), sh = between(1, 30);
    const TBitmap source = MakeSource(sw, sh);
    const TPoint start{between(0, sw - 1), between(0, sh - 1)};
    const TPoint end{between(start.x, sw - 1), between(start.y, sh - 1)};
    // Half of the trials take as many target pixels as source pixels.
    const int columns = trial % 2 ? end.x - start.x + 1 : between(1, 50);
    const int rows = trial % 3 ? between(1, 40) : end.y - start.y + 1;
    const TPoint origin{between(0, 4), between(0, 4)};
    const TPoint xEnd{origin.x + columns - 1, origin.y}, yEnd{origin.x, origin.y + rows - 1};
    TBitmap rowWise, stepwise;
    rowWise.SetSize(between(0, columns + 6), between(0, rows + 6));
    rowWise.Fill(9, 9, 9);
    MarkPadding(rowWise);
    stepwise = rowWise;
    SCOPED_TRACE(testing::Message() << "trial " << trial);

    PreparedRun fast(source, rowWise, start, end, origin, xEnd, yEnd);
    PreparedRun plain(source, stepwise, start, end, origin, xEnd, yEnd);
    std::int32_t fastX = -1, fastY = -1, plainX = -1, plainY = -1;
    ASSERT_TRUE(CopyPixels(fast.work, fastX, fastY));
    ASSERT_TRUE(CopyPixelsStepwise(plain.work, plainX, plainY));
    ASSERT_TRUE(SamePixels(PixelView::WithPadding(stepwise), PixelView::WithPadding(rowWise)));
    EXPECT_EQ(fastX, plainX);
    EXPECT_EQ(fastY, plainY);
  }
}

// Where pixel (x, y) lies in the plane: (x, y) = Origin + u (XEnd - Origin)
// + v (YEnd - Origin), measured in pixels from the nearest side.
struct PlaneCoordinates {
  bool flat;
  double fromXSide, fromYSide;  // distance inside, negative outside
};

PlaneCoordinates Locate(const TPlane& plane, double x, double y) {
  const double ax = plane.XEnd.x - plane.Origin.x, ay = plane.XEnd.y - plane.Origin.y;
  const double bx = plane.YEnd.x - plane.Origin.x, by = plane.YEnd.y - plane.Origin.y;
  const double px = x - plane.Origin.x, py = y - plane.Origin.y;
  const double det = ax * by - ay * bx;
  if (det == 0) return {true, 0, 0};
  const double u = (px * by - py * bx) / det;
  const double v = (ax * py - ay * px) / det;
  // Distances between the opposite sides, measured across them.
  const double across_x_sides = std::abs(det) / std::hypot(bx, by);  // sides parallel to b
  const double across_y_sides = std::abs(det) / std::hypot(ax, ay);  // sides parallel to a
  return {false, std::min(u, 1 - u) * across_x_sides, std::min(v, 1 - v) * across_y_sides};
}

// Any turn, scale or shear of the source rectangle: every target pixel whose
// centre lies inside the parallelogram (sides included) receives a pixel of
// the source rectangle, and no pixel a whole pixel or more outside it does;
// padding stays untouched. Under AddressSanitizer this also shows that
// nothing is read or written outside the two bitmaps.
TEST(CopyPixelsTest, EveryPixelInsideAParallelogramIsFilled) {
  std::mt19937 random(77);
  auto between = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int trial = 0; trial < 2000; ++trial) {
    const int sw = between(1, 40), sh = between(1, 40);
    TBitmap source = MakeSource(sw, sh);
    const TPoint start{between(0, sw - 1), between(0, sh - 1)};
    const TPoint end{between(start.x, sw - 1), between(start.y, sh - 1)};
    // The source rectangle scaled, turned and (three times in four) sheared.
    const double angle = unit(random) * 2 * M_PI;
    const double scaleX = 0.2 + 2.5 * unit(random), scaleY = 0.2 + 2.5 * unit(random);
    const double shear = trial % 4 == 0 ? 0.0 : 2 * unit(random) - 1;
    const double lx = (end.x - start.x) * scaleX, ly = (end.y - start.y) * scaleY;
    const double c = std::cos(angle), s = std::sin(angle);
    const TPoint origin{between(-20, 20), between(-20, 20)};
    const TPoint xEnd{origin.x + int(std::lround(lx * c)), origin.y + int(std::lround(lx * s))};
    const TPoint yEnd{origin.x + int(std::lround(ly * (shear * c - s))),
                      origin.y + int(std::lround(ly * (shear * s + c)))};

    TBitmap target;
    TStretchBitmap stretch([](const std::string& m) { ADD_FAILURE() << m; });
    stretch.Source = &source;
    stretch.Target = &target;
    stretch.SourcePlane = {false, start, {end.x, start.y}, {start.x, end.y}};
    stretch.TargetPlane = {false, origin, xEnd, yEnd};
    // Every third run keeps a target of its own size, cut or with room.
    const bool fixed = trial % 3 == 0;
    if (fixed) {
      stretch.AutoSize = false;
      target.SetSize(between(0, 50), between(0, 50));
      MarkPadding(target);
    }
    SCOPED_TRACE(testing::Message() << "trial " << trial);
    ASSERT_TRUE(stretch.Execute());
    if (fixed) {
      ASSERT_TRUE(PaddingIntact(target));
    }

    for (int y = 0; y < target.Height(); ++y) {
      for (int x = 0; x < target.Width(); ++x) {
        const std::uint32_t pixel = PixelAt(target, x, y);
        const PlaneCoordinates at = Locate(stretch.TargetPlane, x, y);
        const double inside = std::min(at.fromXSide, at.fromYSide);
        if (pixel == kWhite) {
          if (!at.flat) {
            ASSERT_LT(inside, -1e-9) << "unfilled " << x << "," << y;
          }
          continue;
        }
        const int column = pixel & 0xFF, row = (pixel >> 8) & 0xFF;
        ASSERT_EQ(pixel, SourcePixel(column, row)) << x << "," << y;
        ASSERT_TRUE(column >= start.x && column <= end.x && row >= start.y && row <= end.y);
        if (!at.flat) {
          ASSERT_GT(inside, -1.0) << "stray " << x << "," << y;
        }
      }
    }
  }
}

}  // namespace
