// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The scans of a progressive file, coded from the picture's blocks as libjpeg
// codes them with tables made for each scan: the DC scans (the first, by
// differences of the point-transformed values, and the refinements, a bit a
// block), the AC scans of one component (the first, with runs of empty
// blocks, and the refinements, with their correction bits), each counted
// first and coded then. Each scan stands on its own, so scans may be coded
// on several threads at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/JpegLibraryCalls.h"

// The picture's blocks, each component's in a plane (see StripeBlocks).
struct TBlockPlanes {
  const JCOEF* Plane[MAX_COMPS_IN_SCAN];
  int PlaneWidth[MAX_COMPS_IN_SCAN];
  int McuRows;  // of a scan of all components
};

// Scan `index` of the layout's script as the library writes it, into `out`:
// its Huffman tables, its header and its entropy-coded bytes. `cinfo` is the
// context of the table builder. EJPEG.
void CodeProgressiveScan(std::vector<std::uint8_t>& out, const FrameLayout& layout, const TBlockPlanes& planes,
                         int index, j_compress_ptr cinfo);

// A measure of the work scan `index` takes, for sharing scans among threads.
std::uint64_t ScanWork(const FrameLayout& layout, int index);
