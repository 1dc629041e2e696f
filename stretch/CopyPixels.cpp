// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The pixel copy of the plane-mapped stretcher.
//
// Target line k starts at L(k) = TargetOrigin + the y steps 0..k and runs
// along the x steps; pixel j of it samples source column XSteps[j].Offset of
// source row YSteps[k].Offset. Where a line start and a line both step
// diagonally, two neighbouring lines leave a pixel between them untouched;
// the hole pass fills it from the sample between the four neighbours.

#include "stretch/CopyPixels.h"

#include <cstdint>
#include <cstring>

namespace {

// One pixel, as it stands: three bytes, copied as a 16-bit word and a byte.
inline void CopyPixel(std::uint8_t* to, const std::uint8_t* from) { std::memcpy(to, from, 3); }

// What the copy learns about a run before it touches a pixel.
struct RunShape {
  bool valid;          // every sample inside the source, no target position negative
  std::int32_t failX;  // where an invalid run stops
  std::int32_t failY;
  bool upright;          // x steps all (+1, 0), y steps all (0, +1)
  bool identityColumns;  // x step j samples column j
};

// Index of the first entry whose sample Start + Offset falls outside
// 0..Size - 1, or -1.
std::int32_t FirstOutside(const TAxisStep* steps, std::int32_t count, std::int32_t start,
                          std::int32_t size) {
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int64_t at = std::int64_t{start} + steps[i].Offset;
    if (at < 0 || at >= size) return i;
  }
  return -1;
}

// Smallest x and y that the running sums of a step table reach.
void LowestReach(const TAxisStep* steps, std::int32_t count, std::int64_t& lowX,
                 std::int64_t& lowY) {
  std::int64_t x = 0, y = 0;
  lowX = 0;
  lowY = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    x += steps[i].DX;
    y += steps[i].DY;
    if (x < lowX) lowX = x;
    if (y < lowY) lowY = y;
  }
}

RunShape Stopped(std::int32_t failX, std::int32_t failY) {
  return {false, failX, failY, false, false};
}

// Checks a run once, so that the loops need no check on any access. The
// tables are short (one entry per target pixel of an axis), so this costs
// nothing next to the copy.
RunShape Inspect(const TMapWork& w) {
  const std::int32_t xCount = w.XStepCount > 0 ? w.XStepCount : 0;
  const std::int32_t yCount = w.YStepCount > 0 ? w.YStepCount : 0;

  // The offsets count from the rectangle's start towards its end.
  if (w.SpanX < 0 || w.SpanY < 0) return Stopped(0, 0);

  // Sampled rows and columns. A run stops at the first line whose row lies
  // outside, and on its first line at the first column outside.
  const std::int32_t badRow = FirstOutside(w.YSteps, yCount, w.SourceTop, w.SourceHeight);
  const std::int32_t badColumn = FirstOutside(w.XSteps, xCount, w.SourceLeft, w.SourceWidth);
  if (badRow == 0) return Stopped(0, 0);
  if (badColumn >= 0 && yCount > 0) return Stopped(badColumn, 0);
  if (badRow > 0) return Stopped(0, badRow);

  // Both tables start where their axis starts; the hole pass looks one entry
  // back on a diagonal step and relies on that.
  const bool xStartsStill = xCount == 0 || (w.XSteps[0].DX == 0 && w.XSteps[0].DY == 0);
  const bool yStartsStill = yCount == 0 || (w.YSteps[0].DX == 0 && w.YSteps[0].DY == 0);
  // Clipping looks only at the right and bottom edge, so no position may lie
  // left of or above the target. Every position, holes included, is at least
  // the origin plus the lowest reach of both tables.
  std::int64_t lineLowX, lineLowY, stepLowX, stepLowY;
  LowestReach(w.YSteps, yCount, lineLowX, lineLowY);
  LowestReach(w.XSteps, xCount, stepLowX, stepLowY);
  if (!xStartsStill || !yStartsStill || w.TargetOrigin.x + lineLowX + stepLowX < 0 ||
      w.TargetOrigin.y + lineLowY + stepLowY < 0)
    return Stopped(0, 0);

  RunShape shape{true, 0, 0, true, true};
  for (std::int32_t j = 1; j < xCount && shape.upright; ++j)
    shape.upright = w.XSteps[j].DX == 1 && w.XSteps[j].DY == 0;
  for (std::int32_t k = 1; k < yCount && shape.upright; ++k)
    shape.upright = w.YSteps[k].DX == 0 && w.YSteps[k].DY == 1;
  for (std::int32_t j = 0; j < xCount && shape.identityColumns; ++j)
    shape.identityColumns = w.XSteps[j].Offset == j;
  return shape;
}

bool Refuse(const RunShape& shape, std::int32_t& XPos, std::int32_t& YPos) {
  XPos = shape.failX;
  YPos = shape.failY;
  return false;
}

// The walk of any plane, pixel by pixel, in the order that decides which of
// two writes to one pixel stands: lines by rising k, a line's hole pass before
// its main pass, pixels by rising j.
void Walk(const TMapWork& w, std::int32_t& XPos, std::int32_t& YPos) {
  const std::int32_t xCount = w.XStepCount;
  const std::int32_t yCount = w.YStepCount;
  const std::int32_t width = w.TargetWidth;
  const std::int32_t height = w.TargetHeight;
  const TAxisStep* const xSteps = w.XSteps;
  const TAxisStep* const ySteps = w.YSteps;
  const std::uint8_t* const* const sourceRows = w.SourceRows + w.SourceTop;
  std::uint8_t* const* const targetRows = w.TargetRows;
  const std::ptrdiff_t left = std::ptrdiff_t{w.SourceLeft} * 3;

  std::int32_t lineX = w.TargetOrigin.x;
  std::int32_t lineY = w.TargetOrigin.y;
  for (std::int32_t k = 0; k < yCount; ++k) {
    YPos = k;
    const TAxisStep lineStep = ySteps[k];
    lineX += lineStep.DX;
    lineY += lineStep.DY;

    if (lineStep.DX != 0 && lineStep.DY != 0) {
      // Hole pass on doubled coordinates: (holeX, holeY) is L(k - 1) + L(k)
      // plus twice the x steps so far; a hole lies at half of it, less the
      // current x step.
      const std::uint8_t* const holeRow =
          sourceRows[(lineStep.Offset + ySteps[k - 1].Offset) >> 1] + left;
      std::int32_t holeX = 2 * lineX - lineStep.DX;
      std::int32_t holeY = 2 * lineY - lineStep.DY;
      for (std::int32_t j = 0; j < xCount; ++j) {
        const TAxisStep step = xSteps[j];
        holeX += 2 * step.DX;
        holeY += 2 * step.DY;
        if (step.DX != 0 && step.DY != 0) {
          const std::int32_t x = (holeX - step.DX) >> 1;
          const std::int32_t y = (holeY - step.DY) >> 1;
          if (x < width && y < height) {
            const std::int32_t column = (step.Offset + xSteps[j - 1].Offset) >> 1;
            CopyPixel(targetRows[y] + std::ptrdiff_t{x} * 3, holeRow + std::ptrdiff_t{column} * 3);
          }
        }
      }
      XPos = xCount - 1;
    }

    // Main pass.
    const std::uint8_t* const sourceRow = sourceRows[lineStep.Offset] + left;
    std::int32_t x = lineX;
    std::int32_t y = lineY;
    for (std::int32_t j = 0; j < xCount; ++j) {
      const TAxisStep step = xSteps[j];
      x += step.DX;
      y += step.DY;
      if (y < height && x < width)
        CopyPixel(targetRows[y] + std::ptrdiff_t{x} * 3,
                  sourceRow + std::ptrdiff_t{step.Offset} * 3);
    }
    if (xCount > 0) XPos = xCount - 1;
  }
}

// One line of an upright plane: pixel j samples column xSteps[j].Offset of
// the source row at `from`. A shrinking line touches most cache lines of its
// source row; with kPrefetchNext it asks for the same places of the next
// line's row meanwhile, so that the fetches overlap the copying.
template <bool kPrefetchNext>
void GatherLine(std::uint8_t* to, const std::uint8_t* from, const std::uint8_t* next,
                const TAxisStep* xSteps, std::int32_t columns) {
  // Each pixel but the last is stored as four bytes; the fourth is
  // overwritten by the next pixel, so one store does the work of two.
  std::uint8_t* pixel = to;
  for (std::int32_t j = 0; j + 1 < columns; ++j, pixel += 3) {
    const std::ptrdiff_t at = std::ptrdiff_t{xSteps[j].Offset} * 3;
    if constexpr (kPrefetchNext) __builtin_prefetch(next + at);
    std::uint16_t blueGreen;
    std::memcpy(&blueGreen, from + at, 2);
    const std::uint32_t bytes = blueGreen | std::uint32_t{from[at + 2]} << 16;
    std::memcpy(pixel, &bytes, 4);
  }
  CopyPixel(pixel, from + std::ptrdiff_t{xSteps[columns - 1].Offset} * 3);
}

// The walk of an upright plane, the nearest-pixel resize: target line k is
// target row Origin.y + k, pixel j is column Origin.x + j, so a line is a
// gather along one source row through the column offsets, a plain copy when
// the columns map one to one, and a copy of the line before when two lines
// sample the same source row. The bytes are those of Walk.
void WalkRows(const TMapWork& w, std::int32_t& XPos, std::int32_t& YPos, bool identityColumns) {
  const std::int32_t left = w.TargetOrigin.x;
  const std::int32_t top = w.TargetOrigin.y;
  const std::int32_t columns =
      left >= w.TargetWidth
          ? 0
          : (w.XStepCount < w.TargetWidth - left ? w.XStepCount : w.TargetWidth - left);
  const std::int32_t rows =
      top >= w.TargetHeight
          ? 0
          : (w.YStepCount < w.TargetHeight - top ? w.YStepCount : w.TargetHeight - top);
  const std::size_t lineBytes = std::size_t(columns) * 3;
  const TAxisStep* const xSteps = w.XSteps;
  const std::uint8_t* const* const sourceRows = w.SourceRows + w.SourceTop;
  const std::ptrdiff_t sourceLeft = std::ptrdiff_t{w.SourceLeft} * 3;

  const std::uint8_t* previous = nullptr;
  for (std::int32_t k = 0; k < rows && columns > 0; ++k) {
    std::uint8_t* const to = w.TargetRows[top + k] + std::ptrdiff_t{left} * 3;
    const std::int32_t sample = w.YSteps[k].Offset;
    if (previous != nullptr && sample == w.YSteps[k - 1].Offset) {
      std::memcpy(to, previous, lineBytes);
    } else {
      const std::uint8_t* const from = sourceRows[sample] + sourceLeft;
      if (identityColumns) {
        std::memcpy(to, from, lineBytes);
      } else {
        const std::int32_t nextSample = k + 1 < rows ? w.YSteps[k + 1].Offset : sample;
        if (nextSample != sample)
          GatherLine<true>(to, from, sourceRows[nextSample] + sourceLeft, xSteps, columns);
        else
          GatherLine<false>(to, from, from, xSteps, columns);
      }
    }
    previous = to;
  }
  // Where the step-by-step walk would end.
  if (w.YStepCount > 0) {
    YPos = w.YStepCount - 1;
    if (w.XStepCount > 0) XPos = w.XStepCount - 1;
  }
}

}  // namespace

void CopySampledLine(std::uint8_t* to, const std::uint8_t* from, const TAxisStep* xSteps, std::int32_t columns,
                     bool identityColumns) {
  if (identityColumns)
    std::memcpy(to, from, std::size_t(columns) * 3);
  else
    GatherLine<false>(to, from, from, xSteps, columns);
}

bool CopyPixelsStepwise(TMapWork Work, std::int32_t& XPos, std::int32_t& YPos) {
  const RunShape shape = Inspect(Work);
  if (!shape.valid) return Refuse(shape, XPos, YPos);
  XPos = 0;
  YPos = 0;
  Walk(Work, XPos, YPos);
  return true;
}

bool CopyPixels(TMapWork Work, std::int32_t& XPos, std::int32_t& YPos) {
  const RunShape shape = Inspect(Work);
  if (!shape.valid) return Refuse(shape, XPos, YPos);
  XPos = 0;
  YPos = 0;
  if (shape.upright)
    WalkRows(Work, XPos, YPos, shape.identityColumns);
  else
    Walk(Work, XPos, YPos);
  return true;
}
