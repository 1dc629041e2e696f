// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// What the whole-picture stretch and the band-by-band stretch share: the
// choice of passes, the contributor lists of both axes, and views of bitmaps.
#pragma once

#include <cstddef>

#include "image/Bitmap.h"
#include "resample/ContributorCache.h"
#include "resample/FilterKernel.h"
#include "resample/Passes.h"

// True for the vector passes. Throws std::logic_error when they are asked for
// on a processor that cannot run them.
bool UseVectorPasses(StretchPath path);

// Says in the trace which passes a stretch over these columns' lists runs:
// the vector passes' forms (VectorPassForms) or the reference passes, in
// linear light (from 16-bit samples) or not.
void TracePasses(bool vector, bool linearLight, const ContributorTable& columns, int sourceWidth,
                 bool sixteenBits = false);

// The tables of both axes' lists.
struct AxisLists {
  ContributorTable& Columns;  // horizontal pass: one list per target column
  ContributorTable& Rows;     // vertical pass: one list per target row; the same table for a square resize
};

// The cache's tables for both axes, to be filled with Prepare where they do
// not hold their lists yet (see ContributorCache::Entry). Two threads may
// then fill the two at the same time, unless they are one table.
AxisLists ClaimLists(ContributorCache& cache, int width, int height, int targetWidth, int targetHeight,
                     FilterKernel kernel, float radius, WeightNorm weights);

// Fills both tables where they do not hold their lists yet: the rows' on a
// second thread when both need building, there is enough of it and
// `mayUseThread` allows (the kernels are the costly part).
void BuildLists(const AxisLists& lists, int width, int height, int targetWidth, int targetHeight, FilterKernel kernel,
                float radius, WeightNorm weights, bool mayUseThread);

// ClaimLists, then BuildLists.
AxisLists PrepareLists(ContributorCache& cache, int width, int height, int targetWidth, int targetHeight,
                       FilterKernel kernel, float radius, WeightNorm weights, bool mayUseThread);

// A bitmap's rows for the passes.
template <typename Byte, typename Bitmap>
PlaneView<Byte> ViewOf(Bitmap& bitmap) {
  // A bitmap of one row has no row 1 and needs no step: every list of its
  // axis reads row 0.
  const std::ptrdiff_t step = bitmap.Height() > 1 ? bitmap.ScanLine(1) - bitmap.ScanLine(0) : 0;
  return {bitmap.ScanLine(0), step, bitmap.Width(), bitmap.Height()};
}
