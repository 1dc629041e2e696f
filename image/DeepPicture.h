// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// TDeepPicture: a decoded picture of 16-bit samples, blue, green, red
// (three std::uint16_t a pixel, its rows one after another), for the resize
// in linear light of a photo deeper than 8 bits: each sample's light is
// taken as it stands, not that of the nearest byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/Orientation.h"

class TDeepPicture {
 public:
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Samples from one row to the next.
  std::ptrdiff_t Stride() const { return 3 * static_cast<std::ptrdiff_t>(width_); }
  // Sized anew, its samples undefined. ENotEnoughMemory.
  void SetSize(int width, int height);
  std::uint16_t* Row(int row) { return samples_.data() + row * Stride(); }
  const std::uint16_t* Row(int row) const { return samples_.data() + row * Stride(); }
  // Gives its memory back.
  void Clear();

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint16_t> samples_;
};

// Writes `stored`, kept in `orientation`, upright into `upright` (sized
// anew), as TurnUpright does a bitmap. ENotEnoughMemory.
void TurnUpright(const TDeepPicture& stored, TDeepPicture& upright, TOrientation orientation);
