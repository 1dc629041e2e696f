// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The first guess of "At most N KB" on the Resample page: about the size of
// a picture's file, from an encoding of a sample of its rows, at a fraction
// of a whole encoding's cost.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "image/Bitmap.h"
#include "image/JpegImage.h"
#include "image/JpegSegment.h"

// About the size of the whole file that `jpeg`'s settings give `picture`
// with `segments`: an eighth of its rows (every eighth band of 16) encoded
// with those settings, the sample's bytes scaled to the picture's rows, the
// segments added. None for a picture of fewer than 512 rows, which costs
// little to encode whole, or one not of 24 bits.
std::optional<std::uint64_t> EstimatedFileSize(const TJPEGImage& jpeg, const TBitmap& picture,
                                               std::span<const TJpegSegment> segments);
