// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The colours a picture's coded values mean where a format describes them
// by numbers instead of a profile (HEIF's "nclx"): ITU-T H.273's code points.
#pragma once

#include <cstdint>

struct TColourDescription {
  std::uint16_t Primaries = 1;   // 1: BT.709, sRGB's primaries
  std::uint16_t Transfer = 13;   // 13: sRGB's transfer; 16: PQ, 18: HLG
  std::uint16_t Matrix = 6;
  bool FullRange = true;
};

// H.273's "unspecified" (2), BT.709's and sRGB's own values all read as sRGB.
inline bool IsSrgbPrimaries(std::uint16_t primaries) { return primaries == 1 || primaries == 2; }
inline bool IsSrgbLikeTransfer(std::uint16_t transfer) {
  // 13 sRGB; 2 unspecified; 1, 6, 14, 15: the BT.709 curve, which cameras
  // and phones write for pictures meant to be shown as sRGB.
  return transfer == 13 || transfer == 2 || transfer == 1 || transfer == 6 || transfer == 14 || transfer == 15;
}
inline bool IsHdrTransfer(std::uint16_t transfer) { return transfer == 16 || transfer == 18; }
