// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// JPEG files of every kind the program meets, made with libjpeg from
// photo-like pictures. The samples show PhotoLike(227, 149): 227 is no
// multiple of 4 or 16, so bitmap rows are padded and the last MCU column is
// partial.
#pragma once

#include <cstdint>
#include <cstdio>  // before jpeglib.h, which needs FILE
#include <functional>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "TestPicture.h"

namespace testsupport {

inline constexpr int kSampleWidth = 227;
inline constexpr int kSampleHeight = 149;

enum class SampleKind {
  Baseline,       // sequential, Huffman, 4:2:0, JFIF: what most cameras write
  Restart422,     // sequential, 4:2:2, optimized Huffman tables, a restart marker every MCU row
  Progressive,    // the library's simple progression: 10 scans
  SeparateScans,  // sequential, each component in its own scan (several scans, not progressive)
  Arithmetic,     // sequential with arithmetic coding
  AdobeRgb,       // stored as R, G, B: an Adobe segment with transform 0, no JFIF segment
  Grayscale,      // one component
  Ycck,           // four components from CMYK inks, Adobe transform 2, 1x1 sampling
  TwelveBit,      // a Baseline file whose frame header says 12-bit samples (SOF1)
};

// Every kind, in the order above.
const std::vector<SampleKind>& AllSampleKinds();

// A file name for the kind, e.g. "progressive.jpg".
std::string SampleFileName(SampleKind kind);

// The sample picture, red first: PhotoLike(kSampleWidth, kSampleHeight).
const RawImage& SamplePicture();

// The sample picture as a file of the kind at quality 75; made once.
const std::vector<std::uint8_t>& SampleJpeg(SampleKind kind);
// The same bytes as a string, for tests that handle files as text.
std::string SampleJpegText(SampleKind kind);

// Any red-first picture as a file of the kind.
std::vector<std::uint8_t> MakeJpeg(SampleKind kind, const RawImage& rgb, int quality);

// libjpeg's encoding of packed pixels given in `inSpace`; `configure` runs
// after jpeg_set_defaults and may change any setting, `afterStart` right
// after jpeg_start_compress and may write segments (jpeg_write_marker,
// jpeg_write_icc_profile).
std::vector<std::uint8_t> EncodeJpeg(const RawImage& image, J_COLOR_SPACE inSpace,
                                     const std::function<void(jpeg_compress_struct&)>& configure,
                                     const std::function<void(jpeg_compress_struct&)>& afterStart = {});

// The file with its frame header saying 12-bit samples, extended sequential
// (SOF1): this 8-bit libjpeg refuses it as a true 12-bit file is refused.
std::vector<std::uint8_t> WithTwelveBitFrame(std::vector<std::uint8_t> jpeg);

}  // namespace testsupport
