// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The step tables of the plane-mapped stretcher, which walk a target axis
// pixel by pixel.
//
// A target axis from A to B becomes a digital line of unit steps, one entry
// per target pixel, and each entry carries the source offset that its pixel
// samples. CopyPixels (CopyPixels.h) then walks two of them. Everything is
// exact integer stepping: no fractions, no floats.
#pragma once

#include <cstdint>
#include <span>

// One entry of a step table.
struct TAxisStep {
  std::int32_t DX;      // move from the previous pixel of the axis: -1, 0 or +1
  std::int32_t DY;      // likewise for the row
  std::int32_t Offset;  // source offset sampled here, 0..span, from the rectangle's start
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
