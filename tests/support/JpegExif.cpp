// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "JpegExif.h"

#include <cstring>

namespace testsupport {

// Walks a JPEG file's segments by their length fields to the first one with an EXIF signature,
// lets Exiv2 parse it, and turns single entries into text.
Exiv2::ExifData ExifOfJpeg(const std::vector<std::uint8_t>& jpeg) {
  for (std::size_t at = 2; at + 4 < jpeg.size() && jpeg[at] == 0xFF;) {
    const std::size_t length = static_cast<std::size_t>(jpeg[at + 2]) << 8 | jpeg[at + 3];
    if (jpeg[at + 1] == 0xE1 && length > 8 && std::memcmp(jpeg.data() + at + 4, "Exif\0\0", 6) == 0) {
      Exiv2::ExifData exif;
      // The length includes its own two bytes and the signature's six: 34 leaves 26 bytes to
      // parse.
      Exiv2::ExifParser::decode(exif, jpeg.data() + at + 10, static_cast<std::uint32_t>(length - 8));
      return exif;
    }
    at += 2 + length;
  }
  return {};
}

std::string ExifText(const Exiv2::ExifData& exif, const char* key) {
  const auto datum = exif.findKey(Exiv2::ExifKey(key));
  return datum == exif.end() ? "(none)" : datum->toString();
}

}  // namespace testsupport
