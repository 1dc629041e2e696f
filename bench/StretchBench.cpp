// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The "very sharp - fast" resize path: TStretchBitmap with the planes the
// resample job passes, on a 12 MP photo. "per_MP" is the time per megapixel
// of target. The memory baselines show what moving the same bytes costs.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "image/Bitmap.h"
#include "stretch/StretchBitmap.h"

namespace {

constexpr int kSourceWidth = 4000;
constexpr int kSourceHeight = 3000;

const TBitmap& Photo() {
  static const TBitmap photo = [] {
    TBitmap bitmap;
    bitmap.SetSize(kSourceWidth, kSourceHeight);
    for (int y = 0; y < kSourceHeight; ++y) {
      std::uint8_t* row = bitmap.ScanLine(y);
      for (int i = 0; i < 3 * kSourceWidth; ++i) row[i] = static_cast<std::uint8_t>(i * 7 + y * 13);
    }
    return bitmap;
  }();
  return photo;
}

TPlane Whole(int width, int height) { return {false, {0, 0}, {width - 1, 0}, {0, height - 1}}; }

void PerTargetMegapixel(benchmark::State& state, const TBitmap& target) {
  state.counters["per_MP"] = benchmark::Counter(
      double(target.Width()) * target.Height() / 1e6,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The resample job: the target sized by the job, then stretched onto.
void BM_Resize(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  TBitmap source = Photo();
  TBitmap target;
  target.SetSize(width, height);
  for (auto _ : state) {
    TStretchBitmap stretch;
    stretch.Source = &source;
    stretch.Target = &target;
    stretch.SourcePlane = Whole(kSourceWidth, kSourceHeight);
    stretch.TargetPlane = Whole(width, height);
    if (!stretch.Execute()) state.SkipWithError("stretch refused");
    benchmark::DoNotOptimize(target.ScanLine(0));
  }
  PerTargetMegapixel(state, target);
}
BENCHMARK(BM_Resize)
    ->Args({600, 450})
    ->Args({4000, 3000})
    ->Args({6000, 4500})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A turned plane of the resize's size takes the step-by-step walk with its
// hole pass, and paints the corners.
void BM_TurnedResize(benchmark::State& state) {
  TBitmap source = Photo();
  TBitmap target;
  const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
  for (auto _ : state) {
    TStretchBitmap stretch;
    stretch.Source = &source;
    stretch.Target = &target;
    stretch.SourcePlane = Whole(kSourceWidth, kSourceHeight);
    stretch.TargetPlane = {false,
                           {0, 0},
                           {int(std::lround(599 * c)), int(std::lround(599 * s))},
                           {int(std::lround(-449 * s)), int(std::lround(449 * c))}};
    if (!stretch.Execute()) state.SkipWithError("stretch refused");
    benchmark::DoNotOptimize(target.ScanLine(0));
  }
  PerTargetMegapixel(state, target);
}
BENCHMARK(BM_TurnedResize)->Unit(benchmark::kMillisecond)->UseRealTime();

// Baseline for the same-size copy: one memcpy of the whole picture.
void BM_MemcpyPhoto(benchmark::State& state) {
  const TBitmap& source = Photo();
  TBitmap target;
  target.SetSize(kSourceWidth, kSourceHeight);
  const std::size_t bytes = std::size_t(source.Stride()) * kSourceHeight;
  for (auto _ : state) {
    std::memcpy(target.ScanLine(0), source.ScanLine(0), bytes);
    benchmark::DoNotOptimize(target.ScanLine(0));
  }
  PerTargetMegapixel(state, target);
}
BENCHMARK(BM_MemcpyPhoto)->Unit(benchmark::kMillisecond)->UseRealTime();

// Baseline for the 600 x 450 resize: the 450 sampled source rows, read whole
// (a 600-pixel gather touches every cache line of such a row).
void BM_ReadSampledRows(benchmark::State& state) {
  const TBitmap& source = Photo();
  std::vector<std::uint8_t> scratch(std::size_t(source.Stride()));
  for (auto _ : state) {
    for (int k = 0; k < 450; ++k) {
      const int row = int((k * 2999LL + 224) / 449);
      std::memcpy(scratch.data(), source.ScanLine(row), scratch.size());
      benchmark::DoNotOptimize(scratch.data());
    }
  }
  state.counters["per_MP"] =
      benchmark::Counter(600.0 * 450 / 1e6, benchmark::Counter::kIsIterationInvariantRate |
                                                benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReadSampledRows)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
