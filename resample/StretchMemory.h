// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// StretchMemory: what the filtered stretch needs besides source and target,
// kept from one call to the next.
//
// A batch resizes photo after photo of similar size, and fresh memory costs
// more to touch than the work done in it. The memory belongs to whoever runs
// the batch (the resample job's working state) and is handed to every call;
// two calls must not share one at the same time.
#pragma once

#include <memory>
#include <vector>

#include "image/Bitmap.h"
#include "resample/ContributorCache.h"
#include "resample/WorkRows.h"

// Floats that are not zeroed when they come: the horizontal pass writes each
// before it reads it, and the pages of a scratch that it never reaches (the
// AVX-512 pass uses a block at its start) then cost nothing.
// Only the construction without a value is its own: the library rebinds
// the allocator and constructs from values as for any other.
template <typename T>
struct UninitializedAllocator : std::allocator<T> {
  template <typename U>
  void construct(U* place) noexcept {
    ::new (static_cast<void*>(place)) U;
  }
};
using ScratchFloats = std::vector<float, UninitializedAllocator<float>>;

struct StretchMemory {
  // The horizontal pass's result for a whole source (FilteredStretch): as
  // high as the source, as wide as the target.
  TBitmap Work;
  // The same for a source that comes a band of rows at a time
  // (FilteredRowStretch): the rows still to be read, for each of two
  // stripes of the picture, and the rows where the stripes meet.
  TWorkRows LaneRows[2];
  TWorkRows SeamRows;
  // The lists of both axes.
  ContributorCache Lists;
  // Scratch of the vector horizontal pass, one per thread.
  std::vector<ScratchFloats> Scratch;

  // Gives everything back if the work rows have grown beyond what is worth
  // keeping for the next call; called at the end of every call, also when an
  // error ends it.
  void TrimAfterUse();
};
