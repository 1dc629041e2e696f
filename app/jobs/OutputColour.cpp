// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/jobs/OutputColour.h"

std::optional<TColourTransform> ConversionToSrgb(const TJPEGImage& image, const Choices& choices, TRgbOrder order) {
  if (choices.KeepProfile || image.Header().Components != 3) return std::nullopt;
  return RgbToSrgb(image.PhotoSegments().IccProfile, order);
}

std::shared_ptr<const TInkConversion> InkConversionFor(const TJPEGImage& image) {
  if (image.Header().Components != 4) return nullptr;
  return InksThroughProfile(image.PhotoSegments().IccProfile);
}
