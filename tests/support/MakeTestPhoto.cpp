// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// make_test_photo KIND WIDTHxHEIGHT OUT [SEED]
//
// Writes a photo-like picture of the given size to OUT, for shell tests and
// scripts. KIND is a sample kind named as its sample file without ".jpg"
// (baseline, progressive, gray, ...; quality 75), "ppm" for the picture
// itself, "camera" for a camera file stored on its side (Orientation 6,
// EXIF with GPS and a thumbnail, XMP, IPTC), or "camera-icc" for one with a
// colour profile of two chunks and nothing else. The same arguments give
// the same bytes.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "CameraJpeg.h"
#include "SampleJpegs.h"
#include "TestPicture.h"

using namespace testsupport;

int main(int argc, char** argv) {
  int width = 0, height = 0;
  if ((argc != 4 && argc != 5) || std::sscanf(argv[2], "%dx%d", &width, &height) != 2 || width < 1 ||
      height < 1) {
    std::cerr << "usage: make_test_photo KIND WIDTHxHEIGHT OUT [SEED]\n";
    return 2;
  }
  const std::string kind = argv[1];
  const auto seed = static_cast<std::uint32_t>(argc == 5 ? std::strtoul(argv[4], nullptr, 10) : 1);
  const RawImage picture = PhotoLike(width, height, seed);

  std::vector<std::uint8_t> bytes;
  if (kind == "ppm") bytes = PpmBytes(picture);
  if (kind == "camera") bytes = CameraJpeg(picture, {.Orientation = 6, .Xmp = true, .Iptc = true, .Quality = 75});
  if (kind == "camera-icc") bytes = CameraJpeg(picture, {.Exif = false, .IccProfile = TestIccProfile(65520)});
  for (const SampleKind sample : AllSampleKinds())
    if (SampleFileName(sample) == kind + ".jpg") bytes = MakeJpeg(sample, picture, 75);
  if (bytes.empty()) {
    std::cerr << "make_test_photo: unknown kind \"" << kind << "\"\n";
    return 2;
  }
  std::ofstream out(argv[3], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) {
    std::cerr << "make_test_photo: cannot write " << argv[3] << "\n";
    return 1;
  }
  return 0;
}
