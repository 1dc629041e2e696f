// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures that tests and benchmarks make for themselves, so that nothing
// outside the repository is read: a photo-like scene (soft gradients, hard
// edges, fine texture and sensor-like grain), the same bytes for a given
// size and seed on every machine (integer arithmetic only).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace testsupport {

// A picture as libjpeg gives and takes it: rows packed, no padding, red
// first for colour pictures.
struct RawImage {
  int width = 0;
  int height = 0;
  int components = 0;
  std::vector<std::uint8_t> pixels;
  std::vector<std::uint8_t> grayMap;  // the quantizer's colour map, if any
  const std::uint8_t* Pixel(int x, int y) const {
    return pixels.data() + (static_cast<std::size_t>(y) * width + x) * components;
  }
};

// A landscape with a sky gradient, a sun, a house with windows, a tree and
// furrowed ground, laid out in proportion to the size, with grain of about
// +-`grain` levels drawn from `seed`. Red first, three components.
RawImage PhotoLike(int width, int height, std::uint32_t seed = 1, int grain = 6);

// The picture as a binary PPM file (P6, 8 bits per sample).
std::vector<std::uint8_t> PpmBytes(const RawImage& rgb);

}  // namespace testsupport
