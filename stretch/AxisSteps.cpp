// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "stretch/AxisSteps.h"

#include <cassert>
#include <cstdlib>

std::int32_t AxisStepCount(std::int32_t FromX, std::int32_t ToX, std::int32_t FromY,
                           std::int32_t ToY) {
  const std::int32_t nx = std::abs(ToX - FromX) + 1;
  const std::int32_t ny = std::abs(ToY - FromY) + 1;
  return nx >= ny ? nx : ny;
}

void BuildAxisSteps(std::int32_t FromX, std::int32_t ToX, std::int32_t FromY, std::int32_t ToY,
                    std::int32_t Span, std::int32_t& Count, std::span<TAxisStep> Steps) {
  // Pixel counts and directions of both coordinates.
  const std::int32_t nx = std::abs(ToX - FromX) + 1;
  const std::int32_t ny = std::abs(ToY - FromY) + 1;
  const std::int32_t sx = ToX < FromX ? -1 : 1;
  const std::int32_t sy = ToY < FromY ? -1 : 1;

  // The longer direction steps every time, the other one when the error term
  // overflows; a tie goes to x.
  const bool xMajor = nx >= ny;
  const std::int32_t n = xMajor ? nx : ny;
  const std::int32_t m = xMajor ? ny : nx;
  const std::int32_t majorSign = xMajor ? sx : sy;
  const std::int32_t minorSign = xMajor ? sy : sx;
  assert(Steps.size() == static_cast<std::size_t>(n));

  // Starting half way makes each minor step fall where the true line crosses
  // the middle between two pixels: exactly m - 1 of them over n - 1 steps.
  std::int32_t error = m / 2;
  for (std::int32_t i = 1; i < n; ++i) {
    std::int32_t minor = 0;
    error += m;
    if (error >= n) {
      minor = minorSign;
      error -= n;
    }
    Steps[i].DX = xMajor ? majorSign : minor;
    Steps[i].DY = xMajor ? minor : majorSign;
  }

  // Source offsets. An axis of one pixel samples offset 0; no rule below
  // applies to it (shrinking would divide by n - 1 = 0).
  Steps[0].Offset = 0;
  if (n > 1) {
    std::int32_t divisor, quotient, remainder, accumulator;
    if (n - 1 < Span) {
      // Shrinking: the end pixels take the end samples, the pixels between
      // round i * Span / (n - 1) to the nearest source pixel.
      divisor = n - 1;
      quotient = Span / divisor;
      remainder = Span % divisor;
      accumulator = (n - 1) / 2;
    } else {
      // Same size or growing: each pixel takes the source pixel under its
      // centre, (i + 1/2) * (Span + 1) / n.
      divisor = n;
      quotient = 0;
      remainder = Span + 1;
      accumulator = (Span + 1) / 2;
    }
    std::int32_t value = 0;
    for (std::int32_t i = 0; i < n; ++i) {
      Steps[i].Offset = value;
      accumulator += remainder;
      value += quotient;
      if (accumulator >= divisor) {
        ++value;
        accumulator -= divisor;
      }
    }
  }
  Count = n;
}
