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

// The rows of a source: its first row's address and the bytes from one row
// to the next.
struct SourceRows {
  std::uint8_t* Row0;
  std::ptrdiff_t Stride;
  int Width;
  int Height;
};

// Rows first .. end - 1 of `source`, band by band, to `take`.
template <typename Take>
void HandRows(const SourceRows& source, int first, int end, Take take) {
  for (int row = first; row < end; row += kBandRows) {
    const int count = std::min(kBandRows, end - row);
    take(TRowBand{source.Row0 + row * source.Stride, source.Stride, count}, row, count);
  }
}

void Stretch(const SourceRows& source, StretchLight light, TBitmap& target, FilterKernel kernel, float radius,
             StretchMemory& memory, StretchPath path, int threads) {
  const int width = source.Width, height = source.Height;
  if (width < 1 || height < 1 || target.Width() < 1 || target.Height() < 1) return;
  if (threads == 0)
    threads = UsableCores() >= 2 && static_cast<long long>(width) * height >= kMinPixelsForThread ? 2 : 1;
  FilteredRowStretch stretch(target, kernel, radius, memory, path, WeightNorm::DividedBySum, light);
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

}  // namespace

void LinearLightStretch(const TBitmap& source, TBitmap& target, FilterKernel kernel, float radius,
                        StretchMemory& memory, StretchPath path, int threads) {
  if (source.Width() < 1 || source.Height() < 1) return;
  const std::ptrdiff_t stride = source.Height() > 1 ? source.ScanLine(1) - source.ScanLine(0) : 0;
  // The stretch only reads the source's rows.
  Stretch({const_cast<std::uint8_t*>(source.ScanLine(0)), stride, source.Width(), source.Height()},
          StretchLight::Linear, target, kernel, radius, memory, path, threads);
}

void LinearLightStretch(DeepInputPlane source, TBitmap& target, FilterKernel kernel, float radius,
                        StretchMemory& memory, StretchPath path, int threads) {
  const std::ptrdiff_t stride = source.Step * static_cast<std::ptrdiff_t>(sizeof(std::uint16_t));
  auto* const row0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(source.Row0));
  Stretch({row0, stride, source.Width, source.Height}, StretchLight::LinearFrom16Bits, target, kernel, radius, memory,
          path, threads);
}

void LinearLightStretch(const TBitmap& source, TBitmap& target, FilterKernel kernel, float radius, StretchPath path,
                        int threads) {
  StretchMemory memory;
  LinearLightStretch(source, target, kernel, radius, memory, path, threads);
}
