// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "colour/ColourTransform.h"

#include <lcms2.h>

// Holds a Little CMS transform by a shared pointer whose deleter frees it with the last copy, and
// runs pixels through it.
TColourTransform::TColourTransform(void* transform)
    : transform_(transform, [](void* t) { cmsDeleteTransform(static_cast<cmsHTRANSFORM>(t)); }) {}

void TColourTransform::Convert(const std::uint8_t* in, std::uint8_t* out, std::uint32_t pixels) const {
  cmsDoTransform(static_cast<cmsHTRANSFORM>(transform_.get()), in, out, pixels);
}
