// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// TBitmap: the raster every picture lives in between decoding and encoding.
//
// pf24bit: three bytes a pixel, blue in byte 0, green in byte 1, red in
// byte 2. pf8bit: one palette index a pixel (only grayscale decodes produce
// it). Rows are padded to a multiple of 4 bytes and stored top-down; every
// user reaches them through ScanLine, so nothing depends on that order.
// Copies are deep: two bitmaps never share pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/PixelBuffer.h"
#include "image/SourceWindow.h"

enum TPixelFormat { pf8bit, pf24bit };

struct TPaletteEntry {
  std::uint8_t Red = 0;
  std::uint8_t Green = 0;
  std::uint8_t Blue = 0;
  bool operator==(const TPaletteEntry&) const = default;
};

class TBitmap {
 public:
  TBitmap() = default;  // empty, 0 by 0, 24-bit
  // Copies fail with ENotEnoughMemory and leave the target as it was.
  TBitmap(const TBitmap& other);
  TBitmap& operator=(const TBitmap& other);
  TBitmap(TBitmap&&) noexcept = default;
  TBitmap& operator=(TBitmap&&) noexcept = default;

  int Width() const { return width_; }
  int Height() const { return height_; }
  // A size change keeps the pixel format; the pixels are undefined afterwards,
  // since every user of a resized bitmap writes all of them.
  void SetWidth(int width) { SetSize(width, height_); }
  void SetHeight(int height) { SetSize(width_, height); }
  // ENotEnoughMemory when memory runs out; the bitmap keeps its old size.
  void SetSize(int width, int height);

  TPixelFormat PixelFormat() const { return format_; }
  // Setting pf24bit on a palette picture converts it in place: each pixel
  // takes its palette colour. Setting the format the bitmap has does nothing.
  // Setting pf8bit leaves the pixels undefined (only the decoder asks for it).
  void SetPixelFormat(TPixelFormat format);

  // Address of byte 0 of picture row `row` (row 0 is the top row). Throws
  // EInvalidGraphicOperation "Scan line index out of range" outside 0..Height-1.
  std::uint8_t* ScanLine(int row);
  const std::uint8_t* ScanLine(int row) const;

  // Bytes from the start of one row to the start of the next in memory.
  int Stride() const { return StrideFor(width_, format_); }
  static int StrideFor(int width, TPixelFormat format);

  const std::vector<TPaletteEntry>& Palette() const { return palette_; }
  void SetPalette(std::vector<TPaletteEntry> palette) { palette_ = std::move(palette); }

  // Every pixel gets the colour; padding is left alone. 24-bit bitmaps only
  // (a palette picture is converted first).
  void Fill(std::uint8_t blue, std::uint8_t green, std::uint8_t red);

  // Whether every pixel of a 24-bit bitmap has three equal bytes, so that
  // one gray component holds the picture exactly; false for other formats.
  // Stops at the first coloured pixel, which a colour photo has at once.
  bool HasOnlyGrays() const;

  // Keeps only the window's pixels (inside the bitmap), in its format and
  // palette: the bitmap becomes window.Width × window.Height.
  void CropTo(const TSourceWindow& window);

 private:
  void CheckRow(int row) const;

  int width_ = 0;
  int height_ = 0;
  TPixelFormat format_ = pf24bit;
  std::vector<TPaletteEntry> palette_;
  PixelBuffer pixels_;
};
