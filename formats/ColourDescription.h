// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The colours a picture's coded values mean where a format describes them
// by numbers instead of a profile (HEIF's "nclx"): ITU-T H.273's code points.
#pragma once

#include <cstdint>

struct TColourDescription {
  std::uint16_t Primaries = 1;  // 1: BT.709, sRGB's primaries
  std::uint16_t Transfer = 13;  // 13: sRGB's transfer; 16: PQ, 18: HLG
  std::uint16_t Matrix = 6;
  bool FullRange = true;
};

// PQ (16) and HLG (18): pictures of high dynamic range. Which numbers
// need a profile, and which profile, colour/'s ProfileOfCodedColours
// decides.
inline bool IsHdrTransfer(std::uint16_t transfer) {
  return transfer == 16 || transfer == 18;
}
