// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The whole picture handed to the band-by-band stretch: in order on one
// thread, or as two stripes in the stretch's two lanes, the lower one on a
// thread of its own.
#include "resample/LinearLightStretch.h"

#include <algorithm>

#include "resample/FilteredRowStretch.h"
#include "threads/Cores.h"
#include "threads/ThreadGroup.h"

namespace {

// Source rows handed to the stretch at a time: whole groups of the vector
// horizontal pass, so few work rows are held at once.
constexpr int kBandRows = 16;
// A picture of fewer pixels than this is not worth a second thread.
constexpr long long kMinPixelsForThread = 1 << 18;

// Rows first .. end - 1 of `source`, band by band, to `take`.
template <typename Take>
void HandRows(const TBitmap& source, int first, int end, Take take) {
  const std::ptrdiff_t stride = source.Height() > 1 ? source.ScanLine(1) - source.ScanLine(0) : 0;
  for (int row = first; row < end; row += kBandRows) {
    const int count = std::min(kBandRows, end - row);
    // The stretch only reads the band's rows.
    take(TRowBand{const_cast<std::uint8_t*>(source.ScanLine(row)), stride, count}, row, count);
  }
}

}  // namespace

void LinearLightStretch(const TBitmap& source, TBitmap& target, FilterKernel kernel, float radius,
                        StretchMemory& memory, StretchPath path, int threads) {
  const int width = source.Width(), height = source.Height();
  if (width < 1 || height < 1 || target.Width() < 1 || target.Height() < 1) return;
  if (threads == 0)
    threads = UsableCores() >= 2 && static_cast<long long>(width) * height >= kMinPixelsForThread ? 2 : 1;
  FilteredRowStretch stretch(target, kernel, radius, memory, path, WeightNorm::DividedBySum, StretchLight::Linear);
  if (threads < 2 || height < 2 * kBandRows) {
    stretch.Start(width, height);
    stretch.PrepareLists(threads != 1);
    HandRows(source, 0, height, [&](const TRowBand& band, int first, int count) { stretch.Take(band, first, count); });
    return;
  }
  stretch.Start(width, height, 2);
  stretch.StartLanes();
  stretch.PrepareLists(true);
  const int split = height / 2 / kBandRows * kBandRows;
  const auto lane = [&](int first, int end, int index) {
    HandRows(source, first, end,
             [&](const TRowBand& band, int row, int count) { stretch.TakeInLane(band, row, count, index); });
  };
  // Without a second thread, the lower lane follows the upper one here.
  TThreadGroup lower;
  const bool beside = lower.Start([&] { lane(split, height, 1); });
  lane(0, split, 0);
  if (beside)
    lower.Join();
  else
    lane(split, height, 1);
  stretch.FinishLanes();
}

void LinearLightStretch(const TBitmap& source, TBitmap& target, FilterKernel kernel, float radius, StretchPath path,
                        int threads) {
  StretchMemory memory;
  LinearLightStretch(source, target, kernel, radius, memory, path, threads);
}
