// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers for the JPEG tests: files and folders, and libjpeg used directly
// (not through TJPEGImage) to inspect outputs and to make reference decodes
// and encodes.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>  // before jpeglib.h, which needs FILE
#include <string>
#include <vector>

#include <jpeglib.h>

#include "SampleJpegs.h"
#include "TestPicture.h"
#include "image/Bitmap.h"
#include "image/JpegImage.h"
#include "resample/Contributors.h"
#include "resample/FilterKernel.h"

namespace jpegtest {

std::vector<std::uint8_t> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

// A fresh directory, removed with everything in it at the end of the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  std::vector<std::string> Names() const;  // sorted entry names

 private:
  std::string path_;
};

using testsupport::RawImage;

// What a JPEG file holds, as libjpeg reads it.
struct JpegFacts {
  int width = 0;
  int height = 0;
  int components = 0;
  J_COLOR_SPACE colorSpace = JCS_UNKNOWN;
  bool progressive = false;
  bool multipleScans = false;
  bool arithmetic = false;
  unsigned restartInterval = 0;
  std::vector<std::array<int, 2>> sampling;  // h, v per component
  std::vector<int> quantTableOfComponent;
  std::vector<std::array<int, 64>> quantTables;  // natural order, by slot
  bool jfif = false;
  int jfifMajor = 0, jfifMinor = 0, densityUnit = -1, xDensity = 0, yDensity = 0;
  bool adobe = false;
  std::vector<int> savedMarkers;  // COM and APP1..APP15 codes found, in file order
  std::vector<std::uint8_t> iccProfile;  // as jpeg_read_icc_profile joins it; empty: none or broken
};
JpegFacts InspectJpeg(const std::vector<std::uint8_t>& bytes);

// Library decode with the given settings, output in JCS_RGB (red first) or,
// for grayscale with `quantize`, indices into the 236-gray colour map.
RawImage ReferenceDecode(const std::vector<std::uint8_t>& bytes, J_DCT_METHOD dct, bool blockSmoothing,
                         bool quantize);

// Library encode of red-first pixels with the object's settings.
std::vector<std::uint8_t> ReferenceEncode(const RawImage& rgb, int quality, bool progressive);

// How the program may encode: the object's settings and the output choices.
struct ReferenceEncoding {
  int quality = 75;
  bool progressive = false;
  bool optimize = false;    // Huffman tables made for the picture
  bool gray = false;        // one component (the red byte of each pixel)
  bool fullChroma = false;  // 4:4:4
};
std::vector<std::uint8_t> ReferenceEncode(const RawImage& rgb, const ReferenceEncoding& encoding);

// A reference decode (ReferenceDecode) as a 24-bit bitmap: colour as it is,
// gray levels or the quantizer's grays in all three bytes.
TBitmap BitmapOf(const RawImage& decoded);

// How the program may resize: the filtered stretch's kernel (none: the
// nearest-pixel stretcher) with the weights as divided or as computed.
struct ReferenceResize {
  FilterKernel kernel = nullptr;
  WeightNorm weights = WeightNorm::DividedBySum;
  int width = 0;
  int height = 0;
};

// The file the program should write for `input`, made from the library's
// own parts and the resampler's plain reference passes: the library's float
// decode with block smoothing (`quantizeGray`: a grayscale file through the
// 236-gray quantizer), the resize, and the library's encode.
std::vector<std::uint8_t> ReferenceOutput(const std::vector<std::uint8_t>& input, bool quantizeGray,
                                          const ReferenceResize& resize, const ReferenceEncoding& encoding);

// The same from decoded pixels (red first, or gray levels), made by any
// decoder: the resize and the library's encode.
std::vector<std::uint8_t> ReferenceOutputOfPixels(const RawImage& decoded, const ReferenceResize& resize,
                                                  const ReferenceEncoding& encoding);

// Encodes pixels of any component count given in `inSpace` into a file in
// `fileSpace`, with or without an Adobe segment, at quality 100 with 1x1
// sampling throughout.
std::vector<std::uint8_t> EncodeRaw(const RawImage& image, J_COLOR_SPACE inSpace, J_COLOR_SPACE fileSpace,
                                    bool adobeMarker);

// Mean absolute difference per channel between a 24-bit bitmap (blue first)
// and a red-first picture of the same size.
double MeanAbsDiff(const TBitmap& bitmap, const RawImage& rgb);

// The bitmap's pixels as a red-first picture.
RawImage ToRgb(const TBitmap& bitmap);

// What DecodeToBitmap throws for the picture that `jpeg` holds, for tests
// that hold another way of decoding to the same error; a test failure, and
// an empty text, when it passes.
std::string WholeDecodeError(TJPEGImage& jpeg);

}  // namespace jpegtest
