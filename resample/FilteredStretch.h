// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// FilteredStretch: resizes a 24-bit picture to the size the target already
// has, with a separable reconstruction filter in two passes (rows into a work
// bitmap as high as the source and as wide as the target, then columns into
// the target).
#pragma once

#include "image/Bitmap.h"
#include "resample/Contributors.h"
#include "resample/FilterKernel.h"
#include "resample/Passes.h"

struct StretchMemory;

// Resamples `source` onto `target` with `kernel`, whose support radius in
// pixels of the coarser grid is `radius` (at least the kernel's own radius;
// the resample job passes 3.0 for both Lanczos3 and Mitchell).
//
// The target's size is not changed; every pixel of it is written and it ends
// up in pf24bit, as does the source (otherwise unchanged). A target with a
// width or height of 0 is left as it is.
//
// Throws EInvalidGraphicOperation "Source bitmap too small" for a source
// without pixels, before anything is changed.
void FilteredStretch(TBitmap& source, TBitmap& target, FilterKernel kernel, float radius);

struct StretchOptions {
  StretchPath Path = StretchPath::Automatic;
  // Threads for the pixel passes: 0 uses the processor's cores where the
  // picture is large enough to pay for them, 1 only the caller's thread.
  int Threads = 0;
  // Weights divided by their list's sum, or as computed (earlier outputs).
  WeightNorm Weights = WeightNorm::DividedBySum;
};

// The same with an explicit choice of passes and threads (tests, benchmarks).
void FilteredStretch(TBitmap& source, TBitmap& target, FilterKernel kernel, float radius,
                     const StretchOptions& options);

// The same with the work bitmap, contributor lists and scratch of `memory`,
// which the next call can use again. The calls above take fresh memory.
void FilteredStretch(TBitmap& source, TBitmap& target, FilterKernel kernel, float radius, StretchMemory& memory,
                     const StretchOptions& options = {});

// True when this processor can run StretchPath::Vector.
bool VectorStretchAvailable();
