// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The band-by-band filtered stretch against the whole-picture one, in sRGB
// values and in linear light: rows in order, and two stripes in lanes
// whether the rows' lists come before the upper lane's rows or after them.
#include "resample/FilteredRowStretch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "Differences.h"
#include "Pictures.h"
#include "resample/Kernels.h"
#include "resample/LinearLightStretch.h"

namespace {

using testsupport::SamePixels;

// Rows first .. first + count - 1 of `source` as a band.
TRowBand BandOf(TBitmap& source, int first, int count) {
  const std::ptrdiff_t stride = source.Height() > 1 ? source.ScanLine(1) - source.ScanLine(0) : 0;
  return {source.ScanLine(first), stride, count};
}

// The whole picture resized by the plain passes: in sRGB values by the
// whole-picture stretch, in linear light by LinearLightStretch.
TBitmap WholeStretch(const TBitmap& source, int width, int height, StretchLight light) {
  TBitmap whole;
  whole.SetSize(width, height);
  TBitmap copy = source;
  if (light == StretchLight::Linear) {
    LinearLightStretch(copy, whole, Lanczos3Kernel, 3.0f, StretchPath::Reference);
  } else {
    FilteredStretch(copy, whole, Lanczos3Kernel, 3.0f, {StretchPath::Reference, 1});
  }
  return whole;
}

class FilteredRowStretchLightTest : public testing::TestWithParam<StretchLight> {};

TEST_P(FilteredRowStretchLightTest, GivesTheBytesOfTheWholeStretch) {
  const StretchLight light = GetParam();
  std::mt19937 random(29);
  const struct {
    int width, height, targetWidth, targetHeight;
  } sizes[] = {{90, 70, 23, 17}, {40, 31, 97, 80}, {50, 50, 20, 20}, {60, 45, 13, 1}, {3, 40, 5, 9},
               // Tall enough that both lanes let rows go, with target rows
               // that read many rows or few.
               {30, 700, 7, 40}, {20, 900, 9, 300}};
  for (const auto& size : sizes) {
    TBitmap source = RandomPicture(size.width, size.height, random);
    const TBitmap whole = WholeStretch(source, size.targetWidth, size.targetHeight, light);
    for (const int band : {1, 7, 16}) {
      SCOPED_TRACE(testing::Message() << size.width << "x" << size.height << " -> " << size.targetWidth << "x"
                                      << size.targetHeight << ", bands of " << band);
      StretchMemory memory;
      TBitmap target = Canvas(size.targetWidth, size.targetHeight, 0, 0);
      FilteredRowStretch inOrder(target, Lanczos3Kernel, 3.0f, memory, StretchPath::Automatic,
                                 WeightNorm::DividedBySum, light);
      inOrder.Start(size.width, size.height);
      inOrder.PrepareLists(false);
      for (int row = 0; row < size.height; row += band)
        inOrder.Take(BandOf(source, row, std::min(band, size.height - row)), row, std::min(band, size.height - row));
      EXPECT_TRUE(inOrder.Done());
      EXPECT_TRUE(SamePixels(whole, target));

      // Two lanes, one after the other; the rows' lists before the upper
      // lane's rows, or only after them (its vertical pass then waits).
      for (const bool rowsFirst : {true, false}) {
        const int split = std::clamp(size.height * 2 / 5, 1, size.height - 1);
        TBitmap striped = Canvas(size.targetWidth, size.targetHeight, 0, 0);
        FilteredRowStretch lanes(striped, Lanczos3Kernel, 3.0f, memory, StretchPath::Automatic,
                                 WeightNorm::DividedBySum, light);
        lanes.Start(size.width, size.height, 2);
        lanes.StartLanes();
        lanes.PrepareColumns();
        if (rowsFirst) lanes.PrepareRows();
        for (int row = 0; row < split; row += band)
          lanes.TakeInLane(BandOf(source, row, std::min(band, split - row)), row, std::min(band, split - row), 0);
        if (!rowsFirst) lanes.PrepareRows();
        for (int row = split; row < size.height; row += band) {
          const int count = std::min(band, size.height - row);
          lanes.TakeInLane(BandOf(source, row, count), row, count, 1);
        }
        lanes.FinishLanes();
        EXPECT_TRUE(SamePixels(whole, striped)) << (rowsFirst ? "rows' lists first" : "rows' lists late");
      }
    }
  }
}

// The work rows are kept only while target rows still to be made read them:
// a tall picture leaves far fewer than its height in either lane.
TEST_P(FilteredRowStretchLightTest, KeepsOnlyTheWorkRowsStillRead) {
  const StretchLight light = GetParam();
  std::mt19937 random(31);
  const int width = 100, height = 3200;  // whole bands of 16
  TBitmap source = RandomPicture(width, height, random);
  // Rows of 64 pixels: whole cache lines, so the bytes held count rows.
  const std::size_t wholeHeight = std::size_t{3} * 64 * height * (light == StretchLight::Linear ? sizeof(float) : 1);
  const TBitmap whole = WholeStretch(source, 64, 200, light);
  for (const int lanesUsed : {1, 2}) {
    SCOPED_TRACE(testing::Message() << lanesUsed << " lane(s)");
    StretchMemory memory;
    TBitmap target = Canvas(64, 200, 0, 0);
    FilteredRowStretch stretch(target, Lanczos3Kernel, 3.0f, memory, StretchPath::Automatic,
                               WeightNorm::DividedBySum, light);
    stretch.Start(width, height, lanesUsed);
    if (lanesUsed == 1) {
      stretch.PrepareLists(false);
      for (int row = 0; row < height; row += 16) stretch.Take(BandOf(source, row, 16), row, 16);
    } else {
      stretch.StartLanes();
      stretch.PrepareColumns();
      stretch.PrepareRows();
      for (int row = 0; row < height; row += 16)
        stretch.TakeInLane(BandOf(source, row, 16), row, 16, row < 1200 ? 0 : 1);
      stretch.FinishLanes();
    }
    EXPECT_TRUE(stretch.Done());
    EXPECT_TRUE(SamePixels(whole, target));
    for (const TWorkRows& rows : memory.LaneRows) EXPECT_LT(rows.CapacityBytes(), wholeHeight / 10);
  }
}

INSTANTIATE_TEST_SUITE_P(Light, FilteredRowStretchLightTest,
                         testing::Values(StretchLight::SrgbValues, StretchLight::Linear),
                         [](const testing::TestParamInfo<StretchLight>& info) {
                           return info.param == StretchLight::Linear ? "Linear" : "SrgbValues";
                         });

}  // namespace
