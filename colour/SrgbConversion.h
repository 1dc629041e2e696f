// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// A photo's colours to sRGB through its embedded colour profile, with
// Little CMS 2: relative colorimetric intent with black-point compensation,
// 8 bits a sample both ways. sRGB is what a viewer assumes of a picture
// without a profile, so an output that loses its profile is converted to
// it first; a CMYK photo becomes an RGB picture through its profile.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "colour/ColourTransform.h"
#include "image/InkConversion.h"

// The order of a pixel's three bytes: the bitmap's, or the PNM pictures'.
enum class TRgbOrder { Bgr, Rgb };

// The transform from the profile's RGB to sRGB for pixels in `order`; none
// when no conversion is to be made: the profile is no RGB profile that
// Little CMS reads, or it describes sRGB already (DescribesSrgb), whose
// pixels stay exactly as they are. `unusable`, when given, says whether a
// profile was there that gives no conversion for any other reason than
// describing sRGB (Little CMS cannot read it or make a transform of it, or
// it is no RGB profile): the pixels then stay as they are unconverted.
std::optional<TColourTransform> RgbToSrgb(std::span<const std::uint8_t> profile, TRgbOrder order,
                                          bool* unusable = nullptr);

// Whether an RGB profile describes sRGB: a matrix and curves profile whose
// primaries and tone curves are sRGB's, to well within what 8 bits can
// show. sRGB profiles written by different makers differ in their last
// digits, and each of them leaves the pixels as they are.
bool DescribesSrgb(std::span<const std::uint8_t> profile);

// The decoder's way from CMYK inks to sRGB through a CMYK profile; none
// when the profile is no CMYK profile that Little CMS reads.
std::shared_ptr<const TInkConversion> InksThroughProfile(std::span<const std::uint8_t> profile);
