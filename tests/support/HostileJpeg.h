// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// Hostile and damaged JPEG files for the safety tests of the JPEG object,
// the jobs and headless mode, made here from small pictures that libjpeg
// encodes: headers that claim a huge picture, scans repeated far beyond
// need, data cut short or with flipped bits.
#pragma once

#include <cstdint>
#include <vector>

namespace hostile {

using Bytes = std::vector<std::uint8_t>;

struct Photo {
  int width = 64;
  int height = 64;
  int components = 3;            // 1 gray, 3 YCbCr, 4 CMYK
  bool progressive = false;      // the library's simple progression
  bool fullResolution = false;   // 1 × 1 sampling throughout, else the library's 2 × 2 luma default
};

// Gradients, edges and fixed-seed noise, encoded at quality 75.
Bytes PhotoLike(const Photo& photo);

// The frame header's width and height replaced: the data still describes
// the small picture, the header claims the given size.
Bytes WithClaimedSize(Bytes jpeg, int width, int height);

// How many scans (start-of-scan markers) the file holds.
int ScanCount(const Bytes& jpeg);

// The last scan, header and entropy-coded data, repeated `times` more times
// right before the end-of-image marker.
Bytes WithLastScanRepeated(const Bytes& jpeg, int times);

// The file cut off after two thirds, inside its entropy-coded data: it
// still decodes, with the library's warning "Premature end of JPEG file".
Bytes CutShort(Bytes jpeg);

// A table segment too short to be one put in behind the entropy-coded data,
// before the end marker: the picture decodes, then the library fails.
Bytes WithBrokenSegmentBehindTheData(Bytes jpeg);

// An EXIF segment (APP1) whose first directory gives these Orientation
// entries, one after the other, put in after the JFIF header.
Bytes WithOrientations(const Bytes& jpeg, const std::vector<int>& orientations);

// `count` bits flipped at fixed-seed places of the entropy-coded data, never
// making or unmaking a 0xFF byte (so that no marker appears or vanishes).
Bytes WithFlippedBits(Bytes jpeg, int count, unsigned seed);

}  // namespace hostile
