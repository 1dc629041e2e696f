// The core of the plane-mapped stretcher: step tables that walk a target axis
// pixel by pixel, and the copy that walks two of them.
//
// A target axis from A to B becomes a digital line of unit steps, one entry
// per target pixel, and each entry carries the source offset that its pixel
// samples. CopyPixels then runs the y table as the starts of the target lines
// and the x table along every line, copying one source pixel per pair of
// steps. Everything is exact integer stepping: no fractions, no floats.
#pragma once

#include <cstdint>
#include <span>

#include "stretch/Point.h"

// One entry of a step table.
struct TAxisStep {
  std::int32_t DX;      // move from the previous pixel of the axis: -1, 0 or +1
  std::int32_t DY;      // likewise for the row
  std::int32_t Offset;  // source offset sampled here, 0..span, from the rectangle's start
};

// Everything one copy needs. It travels by value; the four tables belong to
// whoever built them (TStretchBitmap::MapPlanes) and outlive the copy.
struct TMapWork {
  // The source rectangle, inclusive.
  std::int32_t SourceLeft;
  std::int32_t SourceTop;
  std::int32_t SourceRight;
  std::int32_t SourceBottom;
  // SourceRight - SourceLeft and SourceBottom - SourceTop.
  std::int32_t SpanX;
  std::int32_t SpanY;
  // The fitted target plane.
  TPoint TargetOrigin;
  TPoint TargetXEnd;
  TPoint TargetYEnd;
  std::int32_t XStepCount;
  std::int32_t YStepCount;
  // Size of the target when the copy starts; writes at or beyond it are skipped.
  std::int32_t TargetWidth;
  std::int32_t TargetHeight;
  // Size of the source, the extent of SourceRows. The copy checks every
  // sample against it before it starts.
  std::int32_t SourceWidth;
  std::int32_t SourceHeight;
  const TAxisStep* XSteps;
  const TAxisStep* YSteps;
  // Address of byte 0 of every source row, SourceHeight entries.
  const std::uint8_t* const* SourceRows;
  // Address of byte 0 of every target row, TargetHeight entries.
  std::uint8_t* const* TargetRows;
};

// Number of entries of the step table from (FromX, FromY) to (ToX, ToY):
// one per pixel of the longer direction.
std::int32_t AxisStepCount(std::int32_t FromX, std::int32_t ToX, std::int32_t FromY,
                           std::int32_t ToY);

// Fills Steps (zero-filled, AxisStepCount entries) with the line from
// (FromX, FromY) to (ToX, ToY) and the source offsets 0..Span that its pixels
// sample, and sets Count to the number of entries. The offsets are meant for
// a Span of 0 or more; below that they are all 0 and CopyPixels refuses the run.
void BuildAxisSteps(std::int32_t FromX, std::int32_t ToX, std::int32_t FromY, std::int32_t ToY,
                    std::int32_t Span, std::int32_t& Count, std::span<TAxisStep> Steps);

// Copies the source rectangle onto the target plane that the step tables of
// Work describe. XPos and YPos name the x step and the y step being processed;
// after a complete copy they hold the last ones.
//
// Before it writes anything the copy checks that both spans are 0 or more,
// that every sample lies inside the source and that no target position is
// negative. If not, it copies nothing, leaves XPos and YPos at the first step
// whose sample would fall outside (at 0, 0 for a negative span or a plane that
// reaches left of or above the target) and returns false. Upright planes, the nearest-pixel resize, go row by row; every other
// plane takes CopyPixelsStepwise. Both give the same bytes.
bool CopyPixels(TMapWork Work, std::int32_t& XPos, std::int32_t& YPos);

// The general walk, for any plane, with the same checks and results.
bool CopyPixelsStepwise(TMapWork Work, std::int32_t& XPos, std::int32_t& YPos);

// One line of an upright plane, as CopyPixels writes it: pixel j of `to`
// takes the pixel of `from` at column xSteps[j].Offset, for `columns` (at
// least 1) pixels; with `identityColumns` (offset j everywhere) a plain copy.
// The offsets must lie inside `from`'s row.
void CopySampledLine(std::uint8_t* to, const std::uint8_t* from, const TAxisStep* xSteps, std::int32_t columns,
                     bool identityColumns);
