#include "app/jobs/TargetSize.h"

#include <cmath>
#include <stdexcept>

// Round(pixels × side / other), worked out so that every output keeps the
// size it has always had: a wrapping 32-bit product, an extended-precision
// quotient, and the FPU's default rounding (to nearest, ties to even),
// which std::nearbyint follows.
std::int32_t ScaledSide(std::int32_t pixels, std::int32_t side, std::int32_t other) {
  // A picture without rows or columns has no aspect ratio to keep.
  if (other == 0) throw std::domain_error("Floating point division by zero");
  const auto product = static_cast<std::int32_t>(static_cast<std::uint32_t>(pixels) *
                                                 static_cast<std::uint32_t>(side));
  const long double quotient = static_cast<long double>(product) / static_cast<long double>(other);
  return static_cast<std::int32_t>(std::nearbyint(quotient));
}

void SetTargetSize(TBitmap& TargetBitmap, ResizeSide resizeTo, std::int32_t sourceHeight,
                   std::int32_t sourceWidth, std::int32_t pixels) {
  bool widthGetsPixels;
  switch (resizeTo) {
    case ResizeSide::LongestSide: widthGetsPixels = sourceHeight < sourceWidth; break;
    case ResizeSide::Height: widthGetsPixels = false; break;
    case ResizeSide::Width: widthGetsPixels = true; break;
    default: return;  // no item chosen: the bitmap keeps its present size
  }
  if (widthGetsPixels)
    TargetBitmap.SetSize(pixels, ScaledSide(pixels, sourceHeight, sourceWidth));
  else
    TargetBitmap.SetSize(ScaledSide(pixels, sourceWidth, sourceHeight), pixels);
}
