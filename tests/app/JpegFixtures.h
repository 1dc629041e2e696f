// JPEG files the app tests make for themselves: a small picture, one whose
// header claims a huge size (a decompression bomb), one cut short.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "JpegTestTools.h"

namespace fixtures {

// A width × height colour picture of smooth ramps, encoded at quality 90.
inline std::vector<std::uint8_t> SmallJpeg(int width, int height, bool progressive = false) {
  jpegtest::RawImage picture;
  picture.width = width;
  picture.height = height;
  picture.components = 3;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int value : {255 * x / width, 255 * y / height, 128})
        picture.pixels.push_back(static_cast<std::uint8_t>(value));
  return jpegtest::ReferenceEncode(picture, 90, progressive);
}

// The file with its frame header claiming another size; the data still
// covers only the small picture.
inline std::vector<std::uint8_t> ClaimingSize(std::vector<std::uint8_t> jpeg, int width, int height) {
  for (std::size_t i = 2; i + 9 < jpeg.size();) {
    const int marker = jpeg[i + 1];
    if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
      jpeg[i + 5] = static_cast<std::uint8_t>(height >> 8);
      jpeg[i + 6] = static_cast<std::uint8_t>(height);
      jpeg[i + 7] = static_cast<std::uint8_t>(width >> 8);
      jpeg[i + 8] = static_cast<std::uint8_t>(width);
      return jpeg;
    }
    i += 2 + (jpeg[i + 2] << 8 | jpeg[i + 3]);
  }
  throw std::runtime_error("no frame header");
}

// A multi-scan file with its last scan repeated until it has `scans` scans
// (a decoder that reads them all passes over the picture that many times).
inline std::vector<std::uint8_t> WithRepeatedScan(const std::vector<std::uint8_t>& jpeg, int scans) {
  std::vector<std::pair<std::size_t, std::size_t>> found;  // [start, end) of each scan
  for (std::size_t i = 2; i + 3 < jpeg.size();) {
    const int marker = jpeg[i + 1];
    if (marker == 0xD9) break;
    std::size_t end = i + 2 + (jpeg[i + 2] << 8 | jpeg[i + 3]);
    if (marker == 0xDA) {
      // The compressed data runs to the next marker that is no stuffed 0xFF
      // and no restart marker.
      while (end + 1 < jpeg.size() &&
             !(jpeg[end] == 0xFF && jpeg[end + 1] != 0 && (jpeg[end + 1] < 0xD0 || jpeg[end + 1] > 0xD7)))
        ++end;
      found.push_back({i, end});
    }
    i = end;
  }
  if (found.empty() || static_cast<int>(found.size()) > scans) throw std::runtime_error("no scans to repeat");
  const auto [start, end] = found.back();
  std::vector<std::uint8_t> result(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(end));
  for (int n = static_cast<int>(found.size()); n < scans; ++n)
    result.insert(result.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(start),
                  jpeg.begin() + static_cast<std::ptrdiff_t>(end));
  result.insert(result.end(), {0xFF, 0xD9});
  return result;
}

// The file cut off after two thirds, inside its compressed data: it still
// decodes, with the library's warning "Premature end of JPEG file".
inline std::vector<std::uint8_t> CutShort(std::vector<std::uint8_t> jpeg) {
  jpeg.resize(jpeg.size() * 2 / 3);
  return jpeg;
}

}  // namespace fixtures
