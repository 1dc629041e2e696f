// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// make_other_photo KIND WIDTHxHEIGHT OUT
//
// Writes a photo-like picture of another kind than JPEG to OUT, for the
// fuzzers' seeds, scripts and benchmarks. KIND: png, png16, png-gray,
// png-alpha, png-interlaced, tiff, tiff16, tiff-tiled, tiff-pages, webp,
// webp-lossy, webp-animated, heic, heic-alpha, heic-gray, avif, avif-gray;
// or one of png, webp, heic, tiff with "-camera": stored on its side (EXIF
// Orientation 6 with a camera's EXIF, XMP, a colour profile; HEIC as its
// own rotation). The same arguments give the same bytes, but for the HEVC
// and AV1 encoders' own choices.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "ColourProfiles.h"
#include "OtherPhotos.h"

using namespace otherphotos;

int main(int argc, char** argv) {
  int width = 0, height = 0;
  if (argc != 4 || std::sscanf(argv[2], "%dx%d", &width, &height) != 2 || width < 1 || height < 1) {
    std::cerr << "usage: make_other_photo KIND WIDTHxHEIGHT OUT\n";
    return 2;
  }
  const std::string kind = argv[1];
  Carried camera = CameraCarried(6, width, height);
  camera.Icc = testsupport::AdobeRgbProfile();
  const Samples rgb = PhotoSamples(width, height, 3, 8);
  std::vector<std::uint8_t> bytes;
  if (kind == "png") bytes = EncodePng(rgb);
  if (kind == "png16") bytes = EncodePng(PhotoSamples(width, height, 3, 16));
  if (kind == "png-gray") bytes = EncodePng(PhotoSamples(width, height, 1, 8));
  if (kind == "png-alpha") bytes = EncodePng(PhotoSamples(width, height, 4, 8));
  if (kind == "png-interlaced") bytes = EncodePng(rgb, {}, {.Interlaced = true});
  if (kind == "png-camera") bytes = EncodePng(rgb, camera, {.ExifAfterPixels = true});
  if (kind == "tiff") bytes = EncodeTiff({rgb});
  if (kind == "tiff16") bytes = EncodeTiff({PhotoSamples(width, height, 4, 16)});
  if (kind == "tiff-tiled") bytes = EncodeTiff({rgb}, {}, {.Tiled = true});
  if (kind == "tiff-pages") bytes = EncodeTiff({rgb, PhotoSamples(width, height, 1, 8)});
  if (kind == "tiff-camera") bytes = EncodeTiff({rgb}, camera, {.Orientation = 6});
  if (kind == "webp") bytes = EncodeWebp(rgb);
  if (kind == "webp-lossy") bytes = EncodeWebp(PhotoSamples(width, height, 4, 8), {}, false);
  if (kind == "webp-animated")
    bytes = EncodeAnimatedWebp({PhotoSamples(width, height, 4, 8, 1), PhotoSamples(width, height, 4, 8, 2)});
  if (kind == "webp-camera") bytes = EncodeWebp(rgb, camera);
  if (kind == "heic") bytes = EncodeHeic(rgb);
  if (kind == "heic-alpha") bytes = EncodeHeic(PhotoSamples(width, height, 4, 8));
  if (kind == "heic-camera") bytes = EncodeHeic(rgb, camera, {.Orientation = 6});
  if (kind == "heic-gray") bytes = EncodeHeic(PhotoSamples(width, height, 1, 8));
  if (kind == "avif") bytes = EncodeAvif(rgb);
  if (kind == "avif-gray") bytes = EncodeAvif(PhotoSamples(width, height, 1, 8));
  if (bytes.empty()) {
    std::cerr << "make_other_photo: no picture of kind \"" << kind << "\"\n";
    return 2;
  }
  std::ofstream out(argv[3], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return out ? 0 : 1;
}
