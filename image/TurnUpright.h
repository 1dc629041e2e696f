// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// Turning a stored picture upright: a lossless move of pixels, each pixel
// read once and written once, for all eight orientations.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/Bitmap.h"
#include "image/Orientation.h"

// Pixels in memory: Height rows of Width pixels of BytesPerPixel (1, 3, or
// 6 for three 16-bit samples) bytes each, the rows Stride bytes apart.
struct TPixelRows {
  std::uint8_t* Data = nullptr;
  int Width = 0;
  int Height = 0;
  std::ptrdiff_t Stride = 0;
  int BytesPerPixel = 3;
};

// Writes `stored`, a picture kept in `orientation`, upright into `upright`,
// which must have the upright size (width and height swapped when
// SidesSwap) and the same bytes a pixel. The two must not overlap.
void TurnPixels(const TPixelRows& stored, const TPixelRows& upright, TOrientation orientation);

// The same for bitmaps: `upright` takes the upright size, the pixel format
// and the palette of `stored`, and its pixels. ENotEnoughMemory.
void TurnUpright(const TBitmap& stored, TBitmap& upright, TOrientation orientation);
