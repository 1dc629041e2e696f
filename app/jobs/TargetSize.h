// Sizing the output picture from the source size, the "Resize to" choice
// and the pixel count.
#pragma once

#include <cstdint>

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
// round(pixels × side / other) as SetTargetSize takes it: the other side of
// a picture whose side `other` gets `pixels`.
std::int32_t ScaledSide(std::int32_t pixels, std::int32_t side, std::int32_t other);

void SetTargetSize(TBitmap& TargetBitmap, ResizeSide resizeTo, std::int32_t sourceHeight,
                   std::int32_t sourceWidth, std::int32_t pixels);
