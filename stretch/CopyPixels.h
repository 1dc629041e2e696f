// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The copy of the plane-mapped stretcher: it runs the y step table
// (AxisSteps.h) as the starts of the target lines and the x table along
// every line, copying one source pixel per pair of steps.
#pragma once

#include <cstdint>

#include "stretch/AxisSteps.h"
#include "stretch/Point.h"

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

// Copies the source rectangle onto the target plane that the step tables of
// Work describe. XPos and YPos name the x step and the y step being processed;
// after a complete copy they hold the last ones.
//
// Before it writes anything the copy checks that both spans are 0 or more,
// that every sample lies inside the source and that no target position is
// negative. If not, it copies nothing, leaves XPos and YPos at the first step
// whose sample would fall outside (at 0, 0 for a negative span or a plane that
// reaches left of or above the target) and returns false. Upright planes,
// the nearest-pixel resize, go row by row; every other plane takes
// CopyPixelsStepwise. Both give the same bytes.
bool CopyPixels(TMapWork Work, std::int32_t& XPos, std::int32_t& YPos);

// The general walk, for any plane, with the same checks and results.
bool CopyPixelsStepwise(TMapWork Work, std::int32_t& XPos, std::int32_t& YPos);

// One line of an upright plane, as CopyPixels writes it: pixel j of `to`
// takes the pixel of `from` at column xSteps[j].Offset, for `columns` (at
// least 1) pixels; with `identityColumns` (offset j everywhere) a plain copy.
// The offsets must lie inside `from`'s row.
void CopySampledLine(std::uint8_t* to, const std::uint8_t* from, const TAxisStep* xSteps, std::int32_t columns,
                     bool identityColumns);
