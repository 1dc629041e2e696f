// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures and look-ups shared by the stretcher tests.
#pragma once

#include <cstdint>
#include <vector>

#include "image/Bitmap.h"
#include "stretch/AxisSteps.h"

namespace stretch_test {

// A source whose pixel (x, y) holds blue x, green y, red 0x5A: every pixel
// differs from every other and from white, and names its own position.
inline TBitmap MakeSource(int width, int height) {
  TBitmap bitmap;
  bitmap.SetSize(width, height);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = bitmap.ScanLine(y);
    for (int x = 0; x < width; ++x) {
      row[3 * x + 0] = static_cast<std::uint8_t>(x);
      row[3 * x + 1] = static_cast<std::uint8_t>(y);
      row[3 * x + 2] = 0x5A;
    }
  }
  return bitmap;
}

// The three bytes of a pixel as 0xRRGGBB.
inline std::uint32_t PixelAt(const TBitmap& bitmap, int x, int y) {
  const std::uint8_t* p = bitmap.ScanLine(y) + 3 * x;
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16;
}

// The value PixelAt reads from pixel (x, y) of a MakeSource picture.
inline std::uint32_t SourcePixel(int x, int y) {
  return std::uint32_t(x) | std::uint32_t(y) << 8 | 0x5Au << 16;
}

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint8_t kPadding = 0xA7;

// Sets every padding byte of every row to kPadding.
inline void MarkPadding(TBitmap& bitmap) {
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int i = 3 * bitmap.Width(); i < bitmap.Stride(); ++i) bitmap.ScanLine(y)[i] = kPadding;
}

inline bool PaddingIntact(const TBitmap& bitmap) {
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int i = 3 * bitmap.Width(); i < bitmap.Stride(); ++i)
      if (bitmap.ScanLine(y)[i] != kPadding) return false;
  return true;
}

// The source offsets of an axis of `count` target pixels over `span`,
// written out from their closed forms.
inline std::vector<std::int32_t> ClosedFormOffsets(std::int32_t count, std::int32_t span) {
  std::vector<std::int32_t> offsets(count, 0);
  if (count == 1) return offsets;
  for (std::int64_t i = 0; i < count; ++i) {
    offsets[i] = count - 1 < span
                     ? static_cast<std::int32_t>((i * span + (count - 1) / 2) / (count - 1))
                     : static_cast<std::int32_t>((i * (span + 1) + (span + 1) / 2) / count);
  }
  return offsets;
}

}  // namespace stretch_test
