// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The colours of an output, the same rule on both pages. An output that
// keeps no profile is seen as sRGB, so an RGB photo whose profile is not
// sRGB is converted to sRGB ("Keep colour profile" off); one that keeps its
// profile keeps its pixels as they are. A CMYK photo with a CMYK profile
// becomes RGB through it whatever the box says, since its profile can go
// with no RGB output.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/choices/Choices.h"
#include "colour/SrgbConversion.h"
#include "image/JpegImage.h"

// The conversion the colour picture of the file `image` read last needs
// before it is encoded; none for other pictures, for photos without a
// profile or with an sRGB one, and with the profile kept. A profile that
// was to convert the colours but cannot (Little CMS cannot use it, or it
// was left out as damaged) leaves them as they are: `notConverted`, when
// given, then gets the warning that says so.
std::optional<TColourTransform> ConversionToSrgb(const TJPEGImage& image, const Choices& choices, TRgbOrder order,
                                                 std::string* notConverted = nullptr);

// The decoder's way from the inks of the CMYK file `image` read last to
// blue, green, red: through its CMYK profile when it has one; none
// otherwise (the plain formula).
std::shared_ptr<const TInkConversion> InkConversionFor(const TJPEGImage& image);
