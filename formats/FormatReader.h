// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The readers of TPhotoFile, one for each library: each parses its header
// as it is made and decodes the first picture row by row on request.
// Inside formats/ only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "formats/PhotoFile.h"

// What a reader finds in a file before its pixels: the header, what the
// photo carries, and what the library said meanwhile.
struct TPhotoFound {
  TPhotoHeader Header;
  TPhotoSegments Segments;
  std::optional<TColourDescription> Colour;
  std::vector<std::string> Warnings;
};

// Where a reader puts the picture: Start once with the rows' layout, then
// every row from the top, each `Header.Width` pixels of samples.
class TSampleSink {
 public:
  virtual ~TSampleSink() = default;
  virtual void Start(const TSampleLayout& layout) = 0;
  virtual void Row(int row, const void* samples) = 0;
};

class TFormatReader {
 public:
  virtual ~TFormatReader() = default;
  // Decodes the first picture into `sink`; may add to `found` (a PNG's
  // segments after its pixels, the library's warnings). EPhotoFormat.
  virtual void Decode(TSampleSink& sink, TPhotoFound& found, int threads) = 0;
};

// Each parses `data`, which outlives the reader, into `found`, and refuses
// a picture of more than maxPixels (EPictureTooLarge) or one its library
// cannot read (EPhotoFormat).
std::unique_ptr<TFormatReader> OpenHeif(std::span<const std::uint8_t> data, std::uint64_t maxPixels,
                                        TPhotoFound& found);
std::unique_ptr<TFormatReader> OpenPng(std::span<const std::uint8_t> data, std::uint64_t maxPixels, TPhotoFound& found);
std::unique_ptr<TFormatReader> OpenTiff(std::span<const std::uint8_t> data, std::uint64_t maxPixels,
                                        TPhotoFound& found);
std::unique_ptr<TFormatReader> OpenWebp(std::span<const std::uint8_t> data, std::uint64_t maxPixels,
                                        TPhotoFound& found);

// The segments of photo information as the JPEG object keeps them: an EXIF
// segment from the TIFF structure that EXIF is (with or without its
// "Exif\0\0" in front), an XMP one from the packet, a profile that
// IccProfileFault accepts (else the reason, left out). Empty data adds nothing.
void AddExif(TPhotoSegments& segments, std::span<const std::uint8_t> tiff);
void AddXmp(TPhotoSegments& segments, std::span<const std::uint8_t> packet);
void AddProfile(TPhotoSegments& segments, std::span<const std::uint8_t> profile);

// A warning kept once, at most kMaxJpegWarnings of them.
void AddWarning(std::vector<std::string>& warnings, const std::string& warning);

// Refuses a picture above the pixel limit or without a size.
void CheckPictureSize(std::uint64_t width, std::uint64_t height, std::uint64_t maxPixels);
