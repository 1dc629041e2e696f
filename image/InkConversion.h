// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// How a CMYK picture's inks become blue, green and red on decoding, when
// something better than the plain formula is known (a conversion through
// the photo's own colour profile). The decoder knows only this interface;
// what lies behind it is the caller's.
#pragma once

#include <cstdint>

class TInkConversion {
 public:
  virtual ~TInkConversion() = default;
  // `width` pixels of cyan, magenta, yellow and black ink (0: no ink, 255:
  // full ink) to blue, green, red. Called from several threads at once.
  virtual void ToBgr(const std::uint8_t* inks, std::uint8_t* bgr, int width) const = 0;
};
