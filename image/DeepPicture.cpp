// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/DeepPicture.h"

#include <new>

#include "image/Errors.h"
#include "image/TurnUpright.h"

void TDeepPicture::SetSize(int width, int height) {
  try {
    // The product is computed in size_t, so that a large picture does not overflow int. Neither
    // side may be negative.
    samples_.resize(3 * static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  } catch (const std::bad_alloc&) {
    // Unlike a TBitmap, which keeps its old size when memory runs out, this picture ends up empty,
    // 0 by 0.
    Clear();
    throw ENotEnoughMemory(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height));
  }
  width_ = width;
  height_ = height;
}

void TDeepPicture::Clear() {
  // Swapping with an empty vector frees the memory; clear() alone would keep the capacity.
  std::vector<std::uint16_t>().swap(samples_);
  width_ = height_ = 0;
}

void TurnUpright(const TDeepPicture& stored, TDeepPicture& upright, TOrientation orientation) {
  const bool swap = SidesSwap(orientation);
  upright.SetSize(swap ? stored.Height() : stored.Width(), swap ? stored.Width() : stored.Height());
  // An empty picture has no row to point at; `upright` has its size by now.
  if (stored.Width() == 0 || stored.Height() == 0) return;
  constexpr int kPixelBytes = 3 * sizeof(std::uint16_t);
  const auto rows = [&](const TDeepPicture& picture) {
    // TPixelRows counts its stride in bytes, Stride() in samples: a width of 100 gives 300
    // samples, 600 bytes.
    return TPixelRows{reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(picture.Row(0))), picture.Width(),
                      picture.Height(), picture.Stride() * static_cast<std::ptrdiff_t>(sizeof(std::uint16_t)),
                      kPixelBytes};
  };
  TurnPixels(rows(stored), rows(upright), orientation);
}
