// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/jobs/TargetSize.h"

#include <cmath>
#include <stdexcept>

#include "image/JpegImage.h"
#include "messages/Messages.h"

namespace {

// Round(pixels × side / other), worked out so that every output keeps the
// size it has always had: a wrapping 32-bit product, an extended-precision
// quotient, and the FPU's default rounding (to nearest, ties to even),
// which std::nearbyint follows.
std::int32_t ScaledSide(std::int32_t pixels, std::int32_t side, std::int32_t other) {
  // A picture without rows or columns has no aspect ratio to keep.
  if (other == 0) throw std::domain_error(Message(MessageId::DivisionByZero));
  const auto product = static_cast<std::int32_t>(static_cast<std::uint32_t>(pixels) *
                                                 static_cast<std::uint32_t>(side));
  const long double quotient = static_cast<long double>(product) / static_cast<long double>(other);
  return static_cast<std::int32_t>(std::nearbyint(quotient));
}

}  // namespace

std::optional<TPictureSize> TargetSizeFor(ResizeSide resizeTo, std::int32_t sourceHeight, std::int32_t sourceWidth,
                                          std::int32_t pixels) {
  bool widthGetsPixels;
  switch (resizeTo) {
    case ResizeSide::LongestSide: widthGetsPixels = sourceHeight < sourceWidth; break;
    case ResizeSide::Height: widthGetsPixels = false; break;
    case ResizeSide::Width: widthGetsPixels = true; break;
    default: return std::nullopt;
  }
  if (widthGetsPixels) return TPictureSize{pixels, ScaledSide(pixels, sourceHeight, sourceWidth)};
  return TPictureSize{ScaledSide(pixels, sourceWidth, sourceHeight), pixels};
}

void SetTargetSize(TBitmap& TargetBitmap, ResizeSide resizeTo, std::int32_t sourceHeight,
                   std::int32_t sourceWidth, std::int32_t pixels) {
  // No item chosen: the bitmap keeps its present size.
  if (const auto size = TargetSizeFor(resizeTo, sourceHeight, sourceWidth, pixels))
    TargetBitmap.SetSize(size->Width, size->Height);
}

std::string OutputSizeRefusal(TPictureSize size, std::uint64_t maxPixels) {
  if (size.Width > kMaxJpegSide || size.Height > kMaxJpegSide)
    return Message(MessageId::OutputBeyondJpegSide, size.Width, size.Height, kMaxJpegSide);
  if (static_cast<std::uint64_t>(size.Width) * static_cast<std::uint64_t>(size.Height) > maxPixels)
    return Message(MessageId::OutputBeyondPixelLimit, size.Width, size.Height, maxPixels);
  return {};
}
