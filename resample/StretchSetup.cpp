// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "resample/StretchSetup.h"

#include <algorithm>
#include <stdexcept>

#include "threads/ThreadGroup.h"
#include "trace/Trace.h"

namespace {

// Below this many kernel evaluations both axes' lists are built on the
// caller's thread.
constexpr long long kMinEvaluationsForThread = 2000;

}  // namespace

bool UseVectorPasses(StretchPath path) {
  switch (path) {
    case StretchPath::Automatic: return VectorPassesAvailable();
    case StretchPath::Reference: return false;
    case StretchPath::Vector:
      if (!VectorPassesAvailable()) throw std::logic_error("vector passes requested on a processor without AVX2/FMA");
      return true;
  }
  return false;
}

void TracePasses(bool vector, bool linearLight, const ContributorTable& columns, int sourceWidth, bool sixteenBits) {
  if (!TraceOn()) return;
  Trace("passes", vector ? VectorPassForms(columns, sourceWidth, linearLight, sixteenBits) : "reference",
        sixteenBits   ? ", in linear light from 16-bit samples"
        : linearLight ? ", in linear light"
                      : "");
}

AxisLists ClaimLists(ContributorCache& cache, int width, int height, int targetWidth, int targetHeight,
                     FilterKernel kernel, float radius, WeightNorm weights) {
  ContributorTable& columns = cache.Entry(width, targetWidth, kernel, radius, nullptr, weights);
  // A square resize reads the same lists along both axes.
  const bool sameAxis = width == height && targetWidth == targetHeight;
  // Naming the columns' table tells the cache which one this resize has already claimed.
  return {columns, sameAxis ? columns : cache.Entry(height, targetHeight, kernel, radius, &columns, weights)};
}

AxisLists PrepareLists(ContributorCache& cache, int width, int height, int targetWidth, int targetHeight,
                       FilterKernel kernel, float radius, WeightNorm weights, bool mayUseThread) {
  const AxisLists lists = ClaimLists(cache, width, height, targetWidth, targetHeight, kernel, radius, weights);
  BuildLists(lists, width, height, targetWidth, targetHeight, kernel, radius, weights, mayUseThread);
  return lists;
}

void BuildLists(const AxisLists& lists, int width, int height, int targetWidth, int targetHeight, FilterKernel kernel,
                float radius, WeightNorm weights, bool mayUseThread) {
  ContributorTable& columns = lists.Columns;
  ContributorTable& rows = lists.Rows;
  const bool sameAxis = &columns == &rows;

  auto prepareRows = [&] { rows.Prepare(height, targetHeight, kernel, radius, weights); };
  const bool both = !sameAxis && !columns.Holds(width, targetWidth, kernel, radius, weights) &&
                    !rows.Holds(height, targetHeight, kernel, radius, weights);
  const long long evaluations = (static_cast<long long>(targetWidth) + targetHeight) * (2 * radius + 1) *
                                std::max(1.0f, std::max(static_cast<float>(width) / targetWidth,
                                                        static_cast<float>(height) / targetHeight));
  // With no thread to be had, the rows' lists are built here below. An
  // error of the columns' lists goes on once the helper has ended (the
  // group's end waits for it); else an error of the rows' lists.
  TThreadGroup helper;
  const bool beside = mayUseThread && both && evaluations >= kMinEvaluationsForThread && helper.Start(prepareRows);
  columns.Prepare(width, targetWidth, kernel, radius, weights);
  if (beside)
    helper.Join();
  else
    prepareRows();
}
