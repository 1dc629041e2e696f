// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// Photos of other kinds than JPEG for tests and benchmarks, made with their
// own libraries (libpng, libtiff, libwebp, libheif with x265) or, for AVIF,
// libavif's avifenc (libheif's AV1 encoder aborts on some machines); and
// each library's own plain decode, the reference for the program's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "TestPicture.h"

namespace otherphotos {

// Samples of a picture, red first: 1 gray, 2 gray and alpha, 3 RGB, 4 RGBA;
// 8 bits (values to 255) or 16 (to 65535), one value an entry.
struct Samples {
  int Width = 0;
  int Height = 0;
  int Channels = 3;
  int Bits = 8;
  std::vector<std::uint16_t> Values;
  std::uint16_t At(int x, int y, int channel) const {
    return Values[(static_cast<std::size_t>(y) * Width + x) * Channels + channel];
  }
};

// The photo-like picture as samples: at 16 bits each 8-bit level widened
// with fine detail below it (so the rounding to 8 bits is seen), the gray of
// its green, and an alpha that runs from clear to opaque across the width.
Samples PhotoSamples(int width, int height, int channels, int bits, std::uint32_t seed = 1);

// What a container carries beside the picture: EXIF (its TIFF structure,
// without "Exif\0\0"), an XMP packet, a colour profile.
struct Carried {
  std::vector<std::uint8_t> Exif;
  std::string Xmp;
  std::vector<std::uint8_t> Icc;
};
// A camera's EXIF (make, date, GPS, a thumbnail) with the orientation, and
// an XMP packet with a title and the orientation.
Carried CameraCarried(int orientation, int width, int height, bool exif = true, bool xmp = true);

struct PngOptions {
  bool Interlaced = false;
  bool ExifAfterPixels = false;  // eXIf after IDAT, as some editors write it
  bool Palette = false;          // 8-bit RGB with at most 256 colours as a palette
};
std::vector<std::uint8_t> EncodePng(const Samples& picture, const Carried& carried = {},
                                    const PngOptions& options = {});
// The PNG with the checksum of its first chunk of that type spoilt.
std::vector<std::uint8_t> WithBrokenChecksum(std::vector<std::uint8_t> png, const char* chunkType);

struct TiffOptions {
  int Orientation = 1;
  bool Tiled = false;
  bool AssociatedAlpha = false;
  bool Deflate = true;
};
// Every picture a page, the first one first.
std::vector<std::uint8_t> EncodeTiff(const std::vector<Samples>& pages, const Carried& carried = {},
                                     const TiffOptions& options = {});

// 8-bit RGB or RGBA; lossless keeps every sample.
std::vector<std::uint8_t> EncodeWebp(const Samples& picture, const Carried& carried = {}, bool lossless = true);
// An animation of the frames (8-bit RGBA, all of one size).
std::vector<std::uint8_t> EncodeAnimatedWebp(const std::vector<Samples>& frames);

struct HeifOptions {
  // The EXIF orientation the stored picture has: libheif writes the irot
  // and imir boxes that turn it upright.
  int Orientation = 1;
  int Quality = 90;
  // An "nclx" description instead of none (ignored with a profile in Carried).
  int Primaries = 0;  // 0: no nclx
  int Transfer = 13;
};
// HEVC (x265) from 8-bit samples; gray (and gray with alpha) as a
// monochrome picture.
std::vector<std::uint8_t> EncodeHeic(const Samples& picture, const Carried& carried = {},
                                     const HeifOptions& options = {});

// AVIF through avifenc from a PNG of the samples, gray as a monochrome
// picture (4:0:0); `grid` "8x6" makes a grid of that many tiles. Empty
// when avifenc is missing or fails.
std::vector<std::uint8_t> EncodeAvif(const Samples& picture, const std::string& grid = {});

// The libraries' own decodes, red first, 8 bits: libheif's interleaved
// RGB(A), libwebp's RGB(A), libtiff's RGBA image (alpha premultiplied, as
// it gives it), libpng's simplified RGB(A) of an 8-bit file.
Samples HeifDecode(const std::vector<std::uint8_t>& file);
Samples WebpDecode(const std::vector<std::uint8_t>& file);
Samples TiffRgbaDecode(const std::vector<std::uint8_t>& file);
Samples PngDecode(const std::vector<std::uint8_t>& file);

// Samples brought to 8 bits, alpha laid on the background (red first), as a
// picture of 3 components, or 1 for gray on a gray background; rounded to
// the nearest, worked out in long double.
testsupport::RawImage Flattened(const Samples& picture, std::uint8_t red = 255, std::uint8_t green = 255,
                                std::uint8_t blue = 255, bool premultiplied = false);

}  // namespace otherphotos
