// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/TurnUpright.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "image/Errors.h"

namespace {

// Upright pixels are written in square tiles of this many pixels a side
// when the sides swap: the stored rows that one tile reads (64 of them, a
// few cache lines each) stay in the first-level cache while it is written.
constexpr int kTile = 64;

template <int Bytes>
void CopyPixel(std::uint8_t* to, const std::uint8_t* from) {
  if constexpr (Bytes == 1) {
    *to = *from;
  } else if constexpr (Bytes == 3) {
    to[0] = from[0];
    to[1] = from[1];
    to[2] = from[2];
  } else {
    std::memcpy(to, from, Bytes);
  }
}

// A 3-byte pixel moved as one 4-byte word: the fourth byte read belongs to
// the next pixel of the same row, and the fourth byte written lands on the
// pixel that is written next. One load and one store instead of three each,
// which is most of the time a turn takes. Callers keep both ends inside the
// rows: never from a row's last pixel, never onto an upright row's last.
void CopyPixelAsWord(std::uint8_t* to, const std::uint8_t* from) {
  std::uint32_t word;
  std::memcpy(&word, from, sizeof word);
  std::memcpy(to, &word, sizeof word);
}

// Orientations 1 to 4: each upright row is a stored row, taken from the top
// or the bottom, copied as it is or mirrored.
template <int Bytes>
void TurnRows(const TPixelRows& stored, const TPixelRows& upright, bool fromBottom, bool mirrored) {
  const auto rowBytes = static_cast<std::size_t>(upright.Width) * Bytes;
  for (int y = 0; y < upright.Height; ++y) {
    const std::uint8_t* from = stored.Data + (fromBottom ? stored.Height - 1 - y : y) * stored.Stride;
    std::uint8_t* to = upright.Data + y * upright.Stride;
    if (!mirrored) {
      std::memcpy(to, from, rowBytes);
      continue;
    }
    from += rowBytes - Bytes;
    int x = 0;
    if constexpr (Bytes == 3) {
      // The row's last stored pixel goes first, byte by byte; the pixels up
      // to the upright row's last go as words.
      CopyPixel<Bytes>(to, from);
      for (++x, to += Bytes, from -= Bytes; x < upright.Width - 1; ++x, to += Bytes, from -= Bytes)
        CopyPixelAsWord(to, from);
    }
    for (; x < upright.Width; ++x, to += Bytes, from -= Bytes) CopyPixel<Bytes>(to, from);
  }
}

// Orientations 5 to 8: upright row y is a stored column (the first stored
// column at the top, or at the bottom), upright column x a stored row (the
// first stored row at the left, or at the right).
template <int Bytes>
void TurnColumns(const TPixelRows& stored, const TPixelRows& upright, bool firstColumnAtTop, bool firstRowAtLeft) {
  // One step right in the upright picture is one stored row down or up.
  const std::ptrdiff_t step = firstRowAtLeft ? stored.Stride : -stored.Stride;
  for (int top = 0; top < upright.Height; top += kTile) {
    const int bottom = std::min(top + kTile, upright.Height);
    for (int left = 0; left < upright.Width; left += kTile) {
      const int right = std::min(left + kTile, upright.Width);
      const int firstRow = firstRowAtLeft ? left : stored.Height - 1 - left;
      for (int y = top; y < bottom; ++y) {
        const int column = firstColumnAtTop ? y : stored.Width - 1 - y;
        const std::uint8_t* from = stored.Data + firstRow * stored.Stride + column * Bytes;
        std::uint8_t* to = upright.Data + y * upright.Stride + left * Bytes;
        int x = left;
        if (Bytes == 3 && column < stored.Width - 1) {
          // As words up to the upright row's last pixel; a pixel of the
          // stored last column has no next pixel to read into.
          for (const int words = std::min(right, upright.Width - 1); x < words; ++x, to += Bytes, from += step)
            CopyPixelAsWord(to, from);
        }
        for (; x < right; ++x, to += Bytes, from += step) CopyPixel<Bytes>(to, from);
      }
    }
  }
}

template <int Bytes>
void Turn(const TPixelRows& stored, const TPixelRows& upright, TOrientation orientation) {
  switch (orientation) {
    case TOrientation::TopLeft: TurnRows<Bytes>(stored, upright, false, false); break;
    case TOrientation::TopRight: TurnRows<Bytes>(stored, upright, false, true); break;
    case TOrientation::BottomRight: TurnRows<Bytes>(stored, upright, true, true); break;
    case TOrientation::BottomLeft: TurnRows<Bytes>(stored, upright, true, false); break;
    case TOrientation::LeftTop: TurnColumns<Bytes>(stored, upright, true, true); break;
    case TOrientation::RightTop: TurnColumns<Bytes>(stored, upright, true, false); break;
    case TOrientation::RightBottom: TurnColumns<Bytes>(stored, upright, false, false); break;
    case TOrientation::LeftBottom: TurnColumns<Bytes>(stored, upright, false, true); break;
  }
}

}  // namespace

void TurnPixels(const TPixelRows& stored, const TPixelRows& upright, TOrientation orientation) {
  if (stored.BytesPerPixel == 1)
    Turn<1>(stored, upright, orientation);
  else if (stored.BytesPerPixel == 6)
    Turn<6>(stored, upright, orientation);
  else
    Turn<3>(stored, upright, orientation);
}

void TurnUpright(const TBitmap& stored, TBitmap& upright, TOrientation orientation) {
  const bool swap = SidesSwap(orientation);
  const int width = swap ? stored.Height() : stored.Width();
  const int height = swap ? stored.Width() : stored.Height();
  if (upright.PixelFormat() != stored.PixelFormat()) {
    upright.SetSize(0, 0);  // nothing to convert: every pixel is written anew
    upright.SetPixelFormat(stored.PixelFormat());
  }
  upright.SetSize(width, height);
  try {
    upright.SetPalette(stored.Palette());
  } catch (const std::bad_alloc&) {
    throw ENotEnoughMemory(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height));
  }
  if (width == 0 || height == 0) return;
  const int bytes = stored.PixelFormat() == pf24bit ? 3 : 1;
  // Row addresses from the first row and the stride, whichever way the rows lie.
  const TPixelRows from{const_cast<std::uint8_t*>(stored.ScanLine(0)), stored.Width(), stored.Height(),
                        stored.Height() > 1 ? stored.ScanLine(1) - stored.ScanLine(0) : stored.Stride(), bytes};
  const TPixelRows to{upright.ScanLine(0), width, height,
                      height > 1 ? upright.ScanLine(1) - upright.ScanLine(0) : upright.Stride(), bytes};
  TurnPixels(from, to, orientation);
}
