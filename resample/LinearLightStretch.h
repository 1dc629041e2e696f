// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The filtered two-pass stretch in linear light: each sRGB byte becomes the
// light it stands for, the light is filtered, and the result is turned
// back into sRGB bytes. A mix of black and white then comes out as bright
// as the eye sees it (half the light is 188, not 127), and fine bright
// detail keeps its brightness. The same contributor lists as the stretch in
// sRGB values, always with their weights divided by their sum
// (WeightNorm::DividedBySum), so that a flat area keeps its level; light
// is kept in floats between the passes, with long double arithmetic. A
// plain implementation: it is the definition of its bytes.
#pragma once

#include <cstdint>

#include "image/Bitmap.h"
#include "resample/FilterKernel.h"

// The light that an sRGB byte stands for, 0 to 1 (IEC 61966-2-1).
float SrgbToLinear(std::uint8_t value);

// The sRGB byte nearest to `light` in sRGB terms: the byte whose interval,
// from halfway below it to halfway above it in sRGB values, holds the light.
// Light below 0 is 0, above 1 is 255. SrgbToLinear's light comes back to
// its own byte.
std::uint8_t LinearToSrgb(float light);

// Resizes the 24-bit `source` into `target` (its size already set) with the
// kernel and its radius, in linear light.
void LinearLightStretch(const TBitmap& source, TBitmap& target, FilterKernel kernel, float radius);
