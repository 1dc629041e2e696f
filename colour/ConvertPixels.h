// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// A colour transform applied to a whole picture in place, row by row.
#pragma once

#include <cstdint>
#include <vector>

#include "colour/ColourTransform.h"
#include "image/Bitmap.h"

// Every pixel of a 24-bit bitmap (blue, green, red).
void ConvertBitmap(TBitmap& bitmap, const TColourTransform& transform);

// Every pixel of a colour PNM picture (red, green, blue); a gray one stays
// as it is. Throws std::runtime_error when the bytes are no PNM picture.
void ConvertPnm(std::vector<std::uint8_t>& pnm, const TColourTransform& transform);
