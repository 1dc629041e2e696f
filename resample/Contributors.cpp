// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The axis procedure: scale, reach and centre of every target pixel, then the
// weighted source pixels under the filter window.
#include "resample/Contributors.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

#include "resample/FastLanczos.h"
#include "trace/Trace.h"

namespace {

using Extended = long double;

// Brings a window position j onto the axis 0..n-1. The reflection is not
// symmetric: at the start it mirrors about the first pixel without repeating
// it (-1 reads 1), at the end about the border behind the last pixel,
// repeating it (n reads n - 1). Windows wider than the axis (tiny sources,
// strong reductions) reach past even the reflection; such positions read the
// nearest edge pixel, as do all positions past the ends without `reflect`.
std::int32_t AxisIndex(long long j, long long n, bool reflect) {
  long long m = j;
  if (reflect && j < 0) {
    m = -j;
  } else if (reflect && j >= n) {
    m = 2 * n - 1 - j;
  }
  return static_cast<std::int32_t>(std::clamp(m, 0LL, n - 1));
}

// See ContributorList::FusedExact. Every product byte x w is a multiple of
// the last place of w, so every sum (also after its rounding to float) is a
// multiple of the smallest such place; no sum exceeds 255 times the sum of
// |w| (doubled for the roundings on the way). Such a sum is exact in long
// double's 64-bit significand when that bound is below 2^63 places.
bool SumsExactInExtended(const Contributor* entries, std::int32_t count) {
  Extended total = 0;
  int lowestPlace = 0;
  for (std::int32_t e = 0; e < count; ++e) {
    const float weight = entries[e].Weight;
    total += std::fabs(weight);
    int exponent;
    std::frexp(weight, &exponent);  // |weight| < 2^exponent, 24 bits below that
    const int place = std::max(exponent - 24, -149);  // subnormals: the smallest place
    lowestPlace = e == 0 ? place : std::min(lowestPlace, place);
  }
  return 2 * 255 * total < std::ldexp(Extended{1}, 63 + lowestPlace);
}

// The lowest and highest source pixel that the entries read.
std::pair<std::int32_t, std::int32_t> Reads(const Contributor* entries, std::int32_t count) {
  if (count == 0) return {0, -1};
  std::int32_t lowest = entries[0].SourceIndex, highest = entries[0].SourceIndex;
  for (std::int32_t e = 1; e < count; ++e) {
    lowest = std::min(lowest, entries[e].SourceIndex);
    highest = std::max(highest, entries[e].SourceIndex);
  }
  return {lowest, highest};
}

bool Consecutive(const Contributor* entries, std::int32_t count) {
  if (count == 0) return false;
  for (std::int32_t e = 1; e < count; ++e)
    if (entries[e].SourceIndex != entries[0].SourceIndex + e) return false;
  return true;
}

// See WeightNorm::DividedBySum. The lists' sums lie near 1 (the kernels
// integrate to 1), so no quotient comes near 0 or overflows; a sum of 0
// could only come from a kernel without area, whose weights then stay.
void DivideBySum(Contributor* entries, std::int32_t count) {
  Extended sum = 0;
  for (std::int32_t e = 0; e < count; ++e) sum += entries[e].Weight;
  if (sum == 0) return;
  for (std::int32_t e = 0; e < count; ++e) entries[e].Weight = static_cast<float>(entries[e].Weight / sum);
}

}  // namespace

AxisMapping MapAxis(int sourceExtent, int targetExtent, float radius) {
  AxisMapping mapping{};
  if (sourceExtent == 1) {
    mapping.Scale = static_cast<float>(targetExtent);
  } else if (targetExtent == 1) {
    mapping.Scale = static_cast<float>(Extended{1} / sourceExtent);
    mapping.Centred = true;
  } else {
    mapping.Scale = static_cast<float>(Extended(targetExtent - 1) / (sourceExtent - 1));
  }
  mapping.Reduction = mapping.Scale < 1.0f;
  if (mapping.Reduction) {
    mapping.Reach = static_cast<float>(Extended{radius} / mapping.Scale);
    mapping.Inverse = static_cast<float>(Extended{1} / mapping.Scale);
  } else {
    mapping.Reach = radius;
    mapping.Inverse = 1.0f;
  }
  return mapping;
}

void ContributorTable::Build(int sourceExtent, int targetExtent, FilterKernel kernel, float radius,
                             WeightNorm weights) {
  assert(sourceExtent >= 1 && targetExtent >= 1);
  key_ = {};  // until the lists are complete
  mapping_ = MapAxis(sourceExtent, targetExtent, radius);
  const float scale = mapping_.Scale;
  const float reach = mapping_.Reach;
  const float inverse = mapping_.Inverse;
  const auto room = static_cast<std::int32_t>(2 * Extended{reach} + 1);
  const FilterKernel evaluate = KernelForWeights(kernel);  // the same weights, sooner

  // A window [c - R, c + R] widened to whole pixels holds at most the whole
  // part of 2R plus 3 positions, room + 2; reserving that for every list
  // keeps the entries in place while they are appended.
  const std::size_t perList = static_cast<std::size_t>(room) + 2;
  entries_.clear();
  entries_.reserve(perList * static_cast<std::size_t>(targetExtent));
  lists_.resize(static_cast<std::size_t>(targetExtent));

  for (int i = 0; i < targetExtent; ++i) {
    const float centre = mapping_.Centred ? static_cast<float>(Extended(sourceExtent - 1) / 2)
                                          : static_cast<float>(Extended(i) / scale);
    const auto left = static_cast<long long>(std::floor(Extended{centre} - reach));
    const auto right = static_cast<long long>(std::ceil(Extended{centre} + reach));
    const std::size_t first = entries_.size();
    for (long long j = left; j <= right; ++j) {
      float weight;
      if (mapping_.Reduction) {
        // Evaluate on the target grid and scale by s, so the weights still
        // sum to about 1 over the wider window.
        const float v = static_cast<float>((Extended{centre} - j) / inverse);
        weight = static_cast<float>(Extended{evaluate(v)} / inverse);
      } else {
        weight = evaluate(static_cast<float>(Extended{centre} - j));
      }
      if (weight == 0.0f) continue;
      // The window of a centred pixel spans the axis several times over; a
      // one-sided reflection would tilt its mean, so it reads the edge pixels.
      entries_.push_back({AxisIndex(j, sourceExtent, !mapping_.Centred), weight});
    }
    const auto count = static_cast<std::int32_t>(entries_.size() - first);
    assert(static_cast<std::size_t>(count) <= perList);
    Contributor* const entries = entries_.data() + first;
    if (weights == WeightNorm::DividedBySum) DivideBySum(entries, count);
    const auto [lowest, highest] = Reads(entries, count);
    lists_[static_cast<std::size_t>(i)] = {count,   room,   entries, SumsExactInExtended(entries, count),
                                           Consecutive(entries, count), lowest, highest};
  }
  key_ = {sourceExtent, targetExtent, kernel, radius, weights};
}

bool ContributorTable::Holds(int sourceExtent, int targetExtent, FilterKernel kernel, float radius,
                             WeightNorm weights) const {
  return key_.kernel != nullptr && key_ == Key{sourceExtent, targetExtent, kernel, radius, weights};
}

void ContributorTable::Prepare(int sourceExtent, int targetExtent, FilterKernel kernel, float radius,
                               WeightNorm weights) {
  const bool held = Holds(sourceExtent, targetExtent, kernel, radius, weights);
  Trace("lists", sourceExtent, " to ", targetExtent, held ? " reused" : " built");
  if (!held) Build(sourceExtent, targetExtent, kernel, radius, weights);
}

void ContributorTable::Release() {
  key_ = {};
  entries_ = {};
  lists_ = {};
}
