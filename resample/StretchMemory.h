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

#include <vector>

#include "image/Bitmap.h"
#include "resample/ContributorCache.h"

struct StretchMemory {
  // The horizontal pass's result: as high as the source, as wide as the target.
  TBitmap Work;
  // The lists of both axes.
  ContributorCache Lists;
  // Scratch of the vector horizontal pass, one per thread.
  std::vector<std::vector<float>> Scratch;

  // Gives everything back if the work bitmap has grown beyond what is worth
  // keeping for the next call; called at the end of every call, also when an
  // error ends it.
  void TrimAfterUse();
};
