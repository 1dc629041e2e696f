// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// Camera-like JPEG files for tests and benchmarks: a picture with the
// information a camera or a phone writes beside it. Exiv2 encodes the EXIF,
// XMP and IPTC; libjpeg writes them and the colour profile into the file
// (jpeg_write_marker, jpeg_write_icc_profile), right after the JFIF header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "TestPicture.h"

namespace testsupport {

// What the camera puts in, and what these tests look for again.
inline constexpr const char* kCameraMake = "Skalora Test Camera";
inline constexpr const char* kCameraDate = "2024:05:17 10:11:12";
inline constexpr const char* kCameraLatitude = "48/1 51/1 2400/100";
inline constexpr const char* kCameraCaption = "Harbour at dawn";

struct CameraFile {
  // The EXIF Orientation tag's value; 0: no such tag. Written into the XMP
  // too when there is XMP.
  int Orientation = 1;
  // EXIF: make, model, date taken, a GPS position, the pixel dimensions of
  // the stored picture and a 160 × 120 thumbnail.
  bool Exif = true;
  // XMP: tiff:Orientation (when there is one), the pixel dimensions and a title.
  bool Xmp = false;
  // With Xmp, the XMP packet as it stands instead of the one Exiv2 makes.
  std::string XmpPacket = {};
  // IPTC caption and keywords, after a Photoshop resolution resource.
  bool Iptc = false;
  // Where the photo was taken, beside the copyright and the keywords, in
  // the XMP (exif:GPS*, photoshop:City/State/Country, Iptc4xmpCore:Location
  // and CountryCode, Iptc4xmpExt:LocationShown) and the IPTC (City,
  // Sub-location, Province/State, Country code and name), when there is each.
  bool Location = false;
  // Written with jpeg_write_icc_profile when not empty.
  std::vector<std::uint8_t> IccProfile = {};
  int Quality = 90;
  // 1 × 1 sampling of the colours (else the 2 × 2 of most cameras).
  bool FullResolutionColour = false;
};

// An APP1 segment's data: "Exif\0\0" and the EXIF as Exiv2 encodes it, of a
// stored picture of width × height; and the XMP's, its signature first.
std::vector<std::uint8_t> CameraExif(const CameraFile& file, int width, int height);
std::vector<std::uint8_t> CameraXmp(const CameraFile& file, int width, int height);

// The picture (red first) encoded with the camera's information.
std::vector<std::uint8_t> CameraJpeg(const RawImage& rgb, const CameraFile& file);

// Bytes that stand in for a colour profile of `size` bytes: an ICC header
// naming its size and the colour space of the pixels it describes ("RGB ",
// "GRAY", "CMYK"), then a fixed pattern.
// An XMP packet as some photo managers write it: a rating and a colour label
// each given twice, which Exiv2's XMP toolkit refuses ("Duplicate property
// or field node"), and tiff:Orientation `orientation`.
std::string XmpWithDuplicateProperties(int orientation);

std::vector<std::uint8_t> TestIccProfile(std::size_t size, const char* colourSpace = "RGB ");

}  // namespace testsupport
