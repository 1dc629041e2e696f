// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The contributor lists of the last few axes, kept for the calls to come.
//
// Building the lists evaluates the kernel some forty thousand times for a
// photo: about as long as resizing it. A batch of photos from one camera
// needs the same two axes again and again, in portrait and in landscape
// alike (where width and height swap roles), so a few entries hold them all.
#pragma once

#include <array>
#include <cstdint>

#include "resample/Contributors.h"

class ContributorCache {
 public:
  static constexpr int kEntries = 4;

  // The table for this axis: the one that holds its lists if there is one,
  // else the least recently used table other than `keep`, for the caller to
  // fill with Prepare. Either way it counts as used now.
  ContributorTable& Entry(int sourceExtent, int targetExtent, FilterKernel kernel, float radius,
                          const ContributorTable* keep = nullptr, WeightNorm weights = WeightNorm::DividedBySum);

  // Gives the memory of every table back.
  void Release();

 private:
  std::array<ContributorTable, kEntries> tables_;
  std::array<std::uint64_t, kEntries> lastUse_{};
  std::uint64_t uses_ = 0;
};
