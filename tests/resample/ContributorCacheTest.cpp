// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The cache of contributor lists: the axes of portrait and landscape photos
// alike are built once, the least recently used table makes room, and the
// table in use for the other axis is never taken.
#include "resample/ContributorCache.h"

#include <gtest/gtest.h>

#include "resample/Kernels.h"

namespace {

// The cache's table for the axis, filled if it had to be; reports whether it
// was built now.
const ContributorTable& Lists(ContributorCache& cache, int source, int target, bool& built,
                              const ContributorTable* keep = nullptr) {
  ContributorTable& table = cache.Entry(source, target, Lanczos3Kernel, 3.0f, keep);
  built = !table.Holds(source, target, Lanczos3Kernel, 3.0f);
  table.Prepare(source, target, Lanczos3Kernel, 3.0f);
  return table;
}

TEST(ContributorCache, PortraitAndLandscapeShareTheirAxes) {
  ContributorCache cache;
  bool built = false;
  const ContributorTable& wide = Lists(cache, 400, 60, built);
  EXPECT_TRUE(built);
  const ContributorTable& high = Lists(cache, 300, 45, built, &wide);
  EXPECT_TRUE(built);
  EXPECT_NE(&wide, &high);
  for (int photo = 0; photo < 4; ++photo) {
    // Landscape reads 400 -> 60 across and 300 -> 45 down, portrait the other way round.
    const bool landscape = photo % 2 == 0;
    const ContributorTable& columns = Lists(cache, landscape ? 400 : 300, landscape ? 60 : 45, built);
    EXPECT_FALSE(built);
    const ContributorTable& rows = Lists(cache, landscape ? 300 : 400, landscape ? 45 : 60, built, &columns);
    EXPECT_FALSE(built);
    EXPECT_EQ(&columns, landscape ? &wide : &high);
    EXPECT_EQ(&rows, landscape ? &high : &wide);
  }
  // Same source and target lengths but another kernel, radius or weighting:
  // other lists.
  EXPECT_FALSE(cache.Entry(400, 60, MitchellKernel, 3.0f).Holds(400, 60, MitchellKernel, 3.0f));
  EXPECT_FALSE(cache.Entry(400, 60, Lanczos3Kernel, 2.0f).Holds(400, 60, Lanczos3Kernel, 2.0f));
  const WeightNorm legacy = WeightNorm::AsComputed;
  EXPECT_FALSE(cache.Entry(400, 60, Lanczos3Kernel, 3.0f, nullptr, legacy).Holds(400, 60, Lanczos3Kernel, 3.0f, legacy));
}

TEST(ContributorCache, TheLeastRecentlyUsedTableMakesRoom) {
  ContributorCache cache;
  bool built = false;
  const ContributorTable* tables[ContributorCache::kEntries];
  for (int i = 0; i < ContributorCache::kEntries; ++i) tables[i] = &Lists(cache, 100 + i, 10, built);
  Lists(cache, 100, 10, built);  // the oldest, used again
  EXPECT_FALSE(built);
  // A new axis takes the table used longest ago: the second one.
  EXPECT_EQ(&Lists(cache, 200, 10, built), tables[1]);
  EXPECT_TRUE(built);
  Lists(cache, 101, 10, built);
  EXPECT_TRUE(built);
  // The table kept for the other axis is passed over even when it is the
  // oldest.
  const ContributorTable& oldest = Lists(cache, 102, 10, built);
  for (int i = 0; i < ContributorCache::kEntries - 1; ++i) Lists(cache, 300 + i, 10, built);
  EXPECT_NE(&cache.Entry(400, 10, Lanczos3Kernel, 3.0f, &oldest), &oldest);
}

}  // namespace
