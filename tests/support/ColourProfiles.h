// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// Colour profiles made with Little CMS for the tests, and Little CMS's own
// conversions to sRGB through them, as the program is to make them:
// relative colorimetric intent with black-point compensation.
#pragma once

#include <cstdint>
#include <vector>

#include "TestPicture.h"

namespace testsupport {

// Adobe RGB (1998): its primaries, D65 white and gamma 563/256.
std::vector<std::uint8_t> AdobeRgbProfile();

// sRGB as Little CMS makes it.
std::vector<std::uint8_t> SrgbProfile();

// sRGB again, as another maker would write it: the same primaries and
// curve given as a table of 1024 values.
std::vector<std::uint8_t> TabulatedSrgbProfile();

// A CMYK profile (a table from inks to Lab) whose colours lie near the
// plain formula's but not on it.
std::vector<std::uint8_t> CmykProfile();

// Red-first pixels of `profile` converted to sRGB.
RawImage RgbToSrgb(const RawImage& rgb, const std::vector<std::uint8_t>& profile);

// Inks (C, M, Y, K; 0: no ink) of `profile` converted to red-first sRGB.
RawImage InksToSrgb(const RawImage& inks, const std::vector<std::uint8_t>& profile);

}  // namespace testsupport
