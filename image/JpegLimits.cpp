/*
 * Computes libjpeg's memory ceiling from a pixel limit and checks the side limit at compile time.
 */
#include "image/JpegLimits.h"

#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <limits>

#include <jpeglib.h>

static_assert(kMaxJpegSide == JPEG_MAX_DIMENSION);

std::uint64_t JpegMemoryCeiling(std::uint64_t maxPixels) {
  constexpr std::uint64_t kCoefficientBytesPerPixel = 8;
  constexpr std::uint64_t kEdgesAndRowBuffers = std::uint64_t{64} << 20;
  constexpr std::uint64_t kNoCeiling = std::numeric_limits<std::uint64_t>::max();
  // The division keeps the sum below from wrapping round to a small ceiling.
  if (maxPixels > (kNoCeiling - kEdgesAndRowBuffers) / kCoefficientBytesPerPixel) return kNoCeiling;
  return maxPixels * kCoefficientBytesPerPixel + kEdgesAndRowBuffers;
}
