// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// A colour profile for pixels whose colours are described by ITU-T H.273's
// numbers (HEIF's "nclx") instead of a profile, so that they are kept or
// converted to sRGB by the rule every profile follows.
#pragma once

#include <cstdint>
#include <vector>

// An RGB matrix and curves profile (Little CMS) of the primaries and white
// point of `primaries` (BT.709, BT.470 M and B/G, SMPTE 170M/240M, BT.2020,
// DCI-P3, Display P3) and the curve of `transfer`: sRGB's for sRGB and for
// the BT.709 family (1, 6, 14, 15: what cameras write for pictures shown
// as sRGB), gamma 2.2 (4), 2.8 (5), linear (8). Empty when no profile is
// wanted: sRGB's own primaries with an sRGB-like curve; and when the
// numbers name nothing listed here, PQ and HLG (HDR) among them.
std::vector<std::uint8_t> ProfileOfCodedColours(std::uint16_t primaries, std::uint16_t transfer);
