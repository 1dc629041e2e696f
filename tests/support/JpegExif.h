// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// An output's EXIF as Exiv2 reads it, for the tests that look into what a
// file carries.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <exiv2/exif.hpp>

namespace testsupport {

// The EXIF of a JPEG file's first EXIF segment (APP1, "Exif\0\0"); empty
// when it has none.
Exiv2::ExifData ExifOfJpeg(const std::vector<std::uint8_t>& jpeg);

// The value of a key as Exiv2 writes it; "(none)" when it is missing.
std::string ExifText(const Exiv2::ExifData& exif, const char* key);

}  // namespace testsupport
