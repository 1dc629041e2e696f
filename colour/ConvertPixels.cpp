// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "colour/ConvertPixels.h"

#include "image/Pnm.h"

// Converts each row onto itself, so the transform must take and give three bytes a pixel in the
// picture's own order.
void ConvertBitmap(TBitmap& bitmap, const TColourTransform& transform) {
  for (int row = 0; row < bitmap.Height(); ++row) {
    std::uint8_t* pixels = bitmap.ScanLine(row);
    transform.Convert(pixels, pixels, static_cast<std::uint32_t>(bitmap.Width()));
  }
}

void ConvertPnm(std::vector<std::uint8_t>& pnm, const TColourTransform& transform) {
  const TPnmLayout layout = ReadPnmLayout(pnm);
  if (layout.BytesPerPixel != 3) return;
  for (int row = 0; row < layout.Height; ++row) {
    // Pixels begin after the header; the row number is widened first so that a large picture's
    // offset cannot overflow an int.
    std::uint8_t* pixels = pnm.data() + layout.PixelsStart + static_cast<std::size_t>(row) * layout.RowBytes();
    transform.Convert(pixels, pixels, static_cast<std::uint32_t>(layout.Width));
  }
}
