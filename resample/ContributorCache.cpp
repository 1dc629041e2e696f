// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "resample/ContributorCache.h"

ContributorTable& ContributorCache::Entry(int sourceExtent, int targetExtent, FilterKernel kernel, float radius,
                                          const ContributorTable* keep, WeightNorm weights) {
  int chosen = -1;
  for (int i = 0; i < kEntries; ++i) {
    // A match may be `keep` itself; that table is passed over only when one must be refilled.
    if (tables_[i].Holds(sourceExtent, targetExtent, kernel, radius, weights)) {
      chosen = i;
      break;
    }
  }
  if (chosen < 0) {
    for (int i = 0; i < kEntries; ++i) {
      if (&tables_[i] == keep) continue;
      // Unused tables, stamped 0, go first. Stamps 3, 1, 4, 2 choose index 1, or index 3 when
      // `keep` is index 1.
      if (chosen < 0 || lastUse_[i] < lastUse_[chosen]) chosen = i;
    }
  }
  lastUse_[chosen] = ++uses_;
  return tables_[chosen];
}

void ContributorCache::Release() {
  // The stamps stay, so refilling still follows the order of last use.
  for (ContributorTable& table : tables_) table.Release();
}
