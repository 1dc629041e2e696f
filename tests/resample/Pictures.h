// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// Small pictures for the stretch tests: built from a function of position,
// read back as rows of bytes.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "image/Bitmap.h"

// A 24-bit picture whose byte b (0 blue, 1 green, 2 red) at (x, y) is
// value(x, y, b).
template <typename Value>
TBitmap MakePicture(int width, int height, Value value) {
  TBitmap bitmap;
  bitmap.SetSize(width, height);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = bitmap.ScanLine(y);
    for (int x = 0; x < width; ++x) {
      for (int b = 0; b < 3; ++b) row[3 * x + b] = static_cast<std::uint8_t>(value(x, y, b));
    }
  }
  return bitmap;
}

// A grey picture whose rows all read `row`.
inline TBitmap GreyRows(const std::vector<int>& row, int height) {
  return MakePicture(static_cast<int>(row.size()), height, [&](int x, int, int) { return row[x]; });
}

inline TBitmap RandomPicture(int width, int height, std::mt19937& random) {
  std::uniform_int_distribution<int> byte(0, 255);
  return MakePicture(width, height, [&](int, int, int) { return byte(random); });
}

// Byte b of every pixel of row y.
inline std::vector<int> RowBytes(const TBitmap& bitmap, int y, int b = 0) {
  std::vector<int> bytes;
  const std::uint8_t* row = bitmap.ScanLine(y);
  for (int x = 0; x < bitmap.Width(); ++x) bytes.push_back(row[3 * x + b]);
  return bytes;
}

// The pixel bytes of the picture, row by row, without padding.
inline std::vector<std::uint8_t> PixelBytes(const TBitmap& bitmap) {
  std::vector<std::uint8_t> bytes;
  for (int y = 0; y < bitmap.Height(); ++y) {
    const std::uint8_t* row = bitmap.ScanLine(y);
    bytes.insert(bytes.end(), row, row + 3 * bitmap.Width());
  }
  return bytes;
}

// A target of the given size whose pixels read `pixel` and whose row padding
// reads `padding`.
inline TBitmap Canvas(int width, int height, std::uint8_t pixel, std::uint8_t padding) {
  TBitmap bitmap;
  bitmap.SetSize(width, height);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = bitmap.ScanLine(y);
    for (int i = 0; i < bitmap.Stride(); ++i) row[i] = i < 3 * width ? pixel : padding;
  }
  return bitmap;
}

inline bool PaddingReads(const TBitmap& bitmap, std::uint8_t padding) {
  for (int y = 0; y < bitmap.Height(); ++y) {
    const std::uint8_t* row = bitmap.ScanLine(y);
    for (int i = 3 * bitmap.Width(); i < bitmap.Stride(); ++i) {
      if (row[i] != padding) return false;
    }
  }
  return true;
}
