// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/Bitmap.h"

#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

#include "image/Errors.h"
#include "messages/Messages.h"

int TBitmap::StrideFor(int width, TPixelFormat format) {
  const long long bits = static_cast<long long>(width) * (format == pf24bit ? 24 : 8);
  return static_cast<int>((bits + 31) / 32 * 4);
}

TBitmap::TBitmap(const TBitmap& other) try
    : width_(other.width_), height_(other.height_), format_(other.format_), palette_(other.palette_),
      pixels_(other.pixels_) {
} catch (const std::bad_alloc&) {
  throw ENotEnoughMemory(static_cast<std::uint64_t>(other.width_), static_cast<std::uint64_t>(other.height_));
}

TBitmap& TBitmap::operator=(const TBitmap& other) {
  if (this == &other) return *this;
  // Everything that can fail first, so that a failure leaves this bitmap as
  // it was: never a size that its pixels do not cover.
  try {
    std::vector<TPaletteEntry> palette = other.palette_;
    pixels_ = other.pixels_;
    palette_ = std::move(palette);
  } catch (const std::bad_alloc&) {
    throw ENotEnoughMemory(static_cast<std::uint64_t>(other.width_), static_cast<std::uint64_t>(other.height_));
  }
  width_ = other.width_;
  height_ = other.height_;
  format_ = other.format_;
  return *this;
}

void TBitmap::SetSize(int width, int height) {
  if (width < 0 || height < 0) throw EInvalidGraphicOperation(Message(MessageId::InvalidBitmapSize));
  // The pixels first: when memory runs out, the bitmap keeps its old size.
  try {
    pixels_.Resize(static_cast<std::size_t>(StrideFor(width, format_)) * static_cast<std::size_t>(height));
  } catch (const std::bad_alloc&) {
    throw ENotEnoughMemory(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height));
  }
  width_ = width;
  height_ = height;
}

void TBitmap::SetPixelFormat(TPixelFormat format) {
  if (format == format_) return;
  if (format == pf8bit) {
    format_ = pf8bit;
    SetSize(width_, height_);
    return;
  }
  // Palette to 24-bit, in place: the buffer grows (keeping the indices) and
  // the rows are widened from the last pixel of the last row backwards. A
  // pixel's three bytes lie at or after its index byte (both the row start
  // and the offset in the row grow), so no index is overwritten before it
  // is read. The buffer's memory is kept for the next picture.
  const std::size_t fromStride = static_cast<std::size_t>(Stride());
  const std::size_t toStride = static_cast<std::size_t>(StrideFor(width_, pf24bit));
  try {
    pixels_.Resize(toStride * static_cast<std::size_t>(height_), true);
  } catch (const std::bad_alloc&) {
    throw ENotEnoughMemory(static_cast<std::uint64_t>(width_), static_cast<std::uint64_t>(height_));
  }
  for (int row = height_ - 1; row >= 0; --row) {
    const std::uint8_t* from = pixels_.Data() + static_cast<std::size_t>(row) * fromStride;
    std::uint8_t* to = pixels_.Data() + static_cast<std::size_t>(row) * toStride;
    for (int x = width_ - 1; x >= 0; --x) {
      const std::uint8_t index = from[x];
      const TPaletteEntry colour = index < palette_.size() ? palette_[index] : TPaletteEntry{};
      to[3 * x + 0] = colour.Blue;
      to[3 * x + 1] = colour.Green;
      to[3 * x + 2] = colour.Red;
    }
  }
  format_ = pf24bit;
  palette_.clear();
}

void TBitmap::CheckRow(int row) const {
  if (row < 0 || row >= height_) throw EInvalidGraphicOperation(Message(MessageId::ScanLineOutOfRange));
}

std::uint8_t* TBitmap::ScanLine(int row) {
  CheckRow(row);
  return pixels_.Data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(Stride());
}

const std::uint8_t* TBitmap::ScanLine(int row) const {
  CheckRow(row);
  return pixels_.Data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(Stride());
}

void TBitmap::CropTo(const TSourceWindow& window) {
  if (window.IsWhole(width_, height_)) return;
  if (window.X < 0 || window.Y < 0 || window.Width < 0 || window.Height < 0 || window.X + window.Width > width_ ||
      window.Y + window.Height > height_)
    throw EInvalidGraphicOperation(Message(MessageId::InvalidBitmapSize));
  TBitmap cropped;
  cropped.format_ = format_;
  cropped.palette_ = palette_;
  cropped.SetSize(window.Width, window.Height);
  const std::size_t pixelBytes = format_ == pf24bit ? 3 : 1;
  for (int row = 0; row < window.Height; ++row)
    std::memcpy(cropped.ScanLine(row), ScanLine(window.Y + row) + pixelBytes * static_cast<std::size_t>(window.X),
                pixelBytes * static_cast<std::size_t>(window.Width));
  *this = std::move(cropped);
}

bool TBitmap::HasOnlyGrays() const {
  if (format_ != pf24bit) return false;
  for (int row = 0; row < height_; ++row) {
    const std::uint8_t* pixel = ScanLine(row);
    for (int x = 0; x < width_; ++x, pixel += 3)
      if (pixel[0] != pixel[1] || pixel[1] != pixel[2]) return false;
  }
  return true;
}

void TBitmap::Fill(std::uint8_t blue, std::uint8_t green, std::uint8_t red) {
  SetPixelFormat(pf24bit);
  for (int row = 0; row < height_; ++row) {
    std::uint8_t* pixel = ScanLine(row);
    for (int x = 0; x < width_; ++x, pixel += 3) {
      pixel[0] = blue;
      pixel[1] = green;
      pixel[2] = red;
    }
  }
}
