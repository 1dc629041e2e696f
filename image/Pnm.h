// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The PNM pictures that djpeg writes and cjpeg reads (binary PPM "P6" for
// colour, PGM "P5" for gray, 8 bits a sample), turned upright on their way
// from one tool to the other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "image/Orientation.h"

// Where a PNM picture's pixels lie: rows of Width × BytesPerPixel bytes
// (3: red, green, blue; 1: gray) from PixelsStart on, top row first.
struct TPnmLayout {
  int Width = 0;
  int Height = 0;
  int BytesPerPixel = 3;
  std::size_t PixelsStart = 0;
  std::size_t RowBytes() const { return static_cast<std::size_t>(Width) * static_cast<std::size_t>(BytesPerPixel); }
};

// The layout of the picture in `pnm`. Throws std::runtime_error when the
// bytes are no such picture or hold fewer pixels than their header says.
TPnmLayout ReadPnmLayout(std::span<const std::uint8_t> pnm);

// The picture in `pnm` turned upright (TurnPixels), as a PNM file of the
// same kind with a plain header. Throws std::runtime_error when the bytes
// are no such picture or hold fewer pixels than their header says.
std::vector<std::uint8_t> TurnPnmUpright(std::span<const std::uint8_t> pnm, TOrientation orientation);
