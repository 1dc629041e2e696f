// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/jobs/OutputColour.h"

#include "messages/Messages.h"

// Chooses by component count how a photo's profile acts on its colours: with three, a transform
// for the output's pixels; with four, an ink conversion set before decoding; otherwise neither.
std::optional<TColourTransform> ConversionToSrgb(const TJPEGImage& image, const Choices& choices, TRgbOrder order,
                                                 std::string* notConverted) {
  if (choices.KeepProfile || image.Header().Components != 3) return std::nullopt;
  const TPhotoSegments& photo = image.PhotoSegments();
  bool unusable = false;
  std::optional<TColourTransform> conversion = RgbToSrgb(photo.IccProfile, order, &unusable);
  // RgbToSrgb gets just an empty profile in this case, so its flag can't tell a left-out profile
  // from none.
  const bool leftOut = photo.IccProfile.empty() && !photo.IccProfileLeftOut.empty();
  if (notConverted != nullptr && (unusable || leftOut)) *notConverted = Message(MessageId::ProfileNotConverted);
  return conversion;
}

std::shared_ptr<const TInkConversion> InkConversionFor(const TJPEGImage& image) {
  if (image.Header().Components != 4) return nullptr;
  return InksThroughProfile(image.PhotoSegments().IccProfile);
}
