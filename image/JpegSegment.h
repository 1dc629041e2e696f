// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// Marker segments of a JPEG file beside its picture: what a photo carries
// (EXIF and XMP in APP1, the colour profile in APP2, IPTC in APP13) on its
// way from an input to an output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The APPn markers, as the file's second marker byte gives them.
inline constexpr int kApp0Marker = 0xE0;
inline constexpr int kApp1Marker = 0xE1;
inline constexpr int kApp2Marker = 0xE2;
inline constexpr int kApp13Marker = 0xED;

// The most data one segment holds: its length field counts itself (two
// bytes) and gives at most 65535.
inline constexpr std::size_t kMaxSegmentData = 65533;

// What the APP1 segments of photo information begin with: EXIF, and the
// main XMP packet (an extended XMP segment begins otherwise).
inline constexpr std::string_view kExifSignature("Exif\0\0", 6);
inline constexpr std::string_view kXmpSignature("http://ns.adobe.com/xap/1.0/\0", 29);

// The largest colour profile carried into an output. Camera and screen
// profiles hold a few KB, the largest printer profiles about a MB; the
// format allows 16 MB (255 chunks), which no picture needs.
inline constexpr std::size_t kMaxIccProfileBytes = std::size_t{4} << 20;

// One segment: its marker and its data, without the marker and the length.
struct TJpegSegment {
  int Marker = 0;
  std::vector<std::uint8_t> Data;
  bool operator==(const TJpegSegment&) const = default;
};

// What a file's header carries beside its picture, as the JPEG object found
// it (TJPEGImage::PhotoSegments).
struct TPhotoSegments {
  // The colour profile, its chunks joined; empty when the file has none,
  // when its chunks do not make up one whole profile, or when the profile
  // is left out (IccProfileFault).
  std::vector<std::uint8_t> IccProfile;
  // Why the file's profile was left out, for a warning; empty when it was not.
  std::string IccProfileLeftOut;
  // The first EXIF segment, the first XMP segment (APP1) and the first
  // kMaxKeptSegments APP13 segments, wherever they stand among the others,
  // in the order of the file.
  std::vector<TJpegSegment> Segments;
  static constexpr std::size_t kMaxKeptSegments = 32;
};

// The colour profile as the APP2 segments that carry it: "ICC_PROFILE\0",
// the chunk's number (from 1) and the count of chunks, then up to 65519
// bytes of the profile; byte for byte what libjpeg's jpeg_write_icc_profile
// writes. Empty for an empty profile.
std::vector<TJpegSegment> IccProfileSegments(std::span<const std::uint8_t> profile);

// Why a profile, its chunks joined, is not carried, or empty: its header's
// size (the first four bytes) must be its length, which must be at least the
// 128 bytes of the header and at most kMaxIccProfileBytes.
std::string IccProfileFault(std::span<const std::uint8_t> profile);

// A JPEG file's bytes with `segments` put in after its JFIF header (after
// the start marker when it has none), where the library's encoder puts the
// segments it is given: the same bytes as that encoding. Throws
// std::runtime_error when the bytes do not begin like a JPEG file.
std::vector<std::uint8_t> WithSegmentsAfterJfifHeader(std::span<const std::uint8_t> jpeg,
                                                     std::span<const TJpegSegment> segments);

// The width and height in a JPEG file's frame header; 0 × 0 when the bytes
// hold none before their first scan.
struct TFrameSize {
  int Width = 0;
  int Height = 0;
  int Components = 0;
};
TFrameSize JpegFrameSize(std::span<const std::uint8_t> jpeg);
