// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// Sizing the output picture from the source size, the "Resize to" choice
// and the pixel count.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/choices/Choices.h"
#include "image/Bitmap.h"

// Sets the width and height of `TargetBitmap` for a source of
// sourceHeight × sourceWidth (note: height first) so that the side picked by
// `resizeTo` gets `pixels` and the other keeps the aspect ratio. With no side
// chosen the bitmap keeps its size.
//
// The product pixels × side is taken in 32-bit integer arithmetic, divided in
// long double and rounded to nearest with ties to even, so 7.5 gives 8 and
// 2.5 gives 2. An extreme aspect ratio gives 0 for the other side; callers
// that need a picture raise it themselves.
void SetTargetSize(TBitmap& TargetBitmap, ResizeSide resizeTo, std::int32_t sourceHeight,
                   std::int32_t sourceWidth, std::int32_t pixels);

struct TPictureSize {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  bool operator==(const TPictureSize&) const = default;
};

// The size that SetTargetSize gives, worked out without a bitmap (so that
// nothing of that size is allocated); none when no side is chosen (or a
// mode that gives no side its pixels: OutputSizeFor sizes those).
std::optional<TPictureSize> TargetSizeFor(ResizeSide resizeTo, std::int32_t sourceHeight, std::int32_t sourceWidth,
                                          std::int32_t pixels);

// Why an output of this size cannot be made, or empty: JPEG holds at most
// kMaxJpegSide pixels a side, and no output may have more than `maxPixels`
// pixels, the same limit as the inputs. A thin picture resized by its short
// side would otherwise be enlarged past both, and its pixels worked out in
// full before the encoder refused them.
std::string OutputSizeRefusal(TPictureSize size, std::uint64_t maxPixels);
