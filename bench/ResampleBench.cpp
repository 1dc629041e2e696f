// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The filtered stretch on a 12-megapixel photo, beside a full-size libjpeg
// float-DCT decode of the same photo: the resize should cost well under the
// decode that precedes it in a batch. Also the contributor lists built
// afresh and kept for turned photos, and the decode and resize in one go.
//
// The photo is made here: the tests' photo-like scene at 4000 x 3000 with a
// fixed-seed grain (standard deviation about 7), so that it compresses like
// a camera picture (about 3 MB at quality 90). Its JPEG is also written to
// /tmp/skalora-bench-12mp.jpg for timing `djpeg -dct float`.
#include <benchmark/benchmark.h>
#include <jpeglib.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "SampleJpegs.h"
#include "TestPicture.h"
#include "image/Bitmap.h"
#include "resample/FilteredStretch.h"
#include "resample/Kernels.h"
#include "resample/StretchMemory.h"
#include "stream/DecodeAndResize.h"

namespace {

constexpr int PhotoWidth = 4000;
constexpr int PhotoHeight = 3000;
constexpr double PhotoMegapixels = PhotoWidth * PhotoHeight / 1e6;

const testsupport::RawImage& PhotoPixels() {
  static const testsupport::RawImage photo = testsupport::PhotoLike(PhotoWidth, PhotoHeight, 1, 17);
  return photo;
}

// The photo as a 24-bit bitmap (blue, green, red).
const TBitmap& Photo() {
  static const TBitmap photo = [] {
    const testsupport::RawImage& rgb = PhotoPixels();
    TBitmap bitmap;
    bitmap.SetSize(PhotoWidth, PhotoHeight);
    for (int y = 0; y < PhotoHeight; ++y) {
      std::uint8_t* row = bitmap.ScanLine(y);
      for (int x = 0; x < PhotoWidth; ++x) {
        for (int c = 0; c < 3; ++c) row[3 * x + (2 - c)] = rgb.Pixel(x, y)[c];
      }
    }
    return bitmap;
  }();
  return photo;
}

// The photo as a JPEG at quality 90 (4:2:0, as cameras write), in memory and
// in /tmp.
const std::vector<std::uint8_t>& PhotoJpeg() {
  static const std::vector<std::uint8_t> jpeg = [] {
    std::vector<std::uint8_t> bytes = testsupport::MakeJpeg(testsupport::SampleKind::Baseline, PhotoPixels(), 90);
    std::ofstream("/tmp/skalora-bench-12mp.jpg", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
  }();
  return jpeg;
}

void PerSourceMegapixel(benchmark::State& state) {
  state.counters["per_source_MP"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * PhotoMegapixels,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Args: kernel (0 Lanczos3, 1 Mitchell), target width, path (0 automatic,
// 1 reference). The target keeps the photo's 4:3.
void BM_FilteredStretch(benchmark::State& state) {
  const FilterKernel kernel = state.range(0) == 0 ? Lanczos3Kernel : MitchellKernel;
  const int width = static_cast<int>(state.range(1));
  const StretchOptions options{state.range(2) == 0 ? StretchPath::Automatic : StretchPath::Reference, 0};
  TBitmap source = Photo();
  TBitmap target;
  target.SetSize(width, width * 3 / 4);
  StretchMemory memory;  // kept from call to call, as the resample job keeps it
  for (auto _ : state) {
    FilteredStretch(source, target, kernel, 3.0f, memory, options);
    benchmark::DoNotOptimize(target.ScanLine(0));
  }
  state.SetLabel(std::string(state.range(0) == 0 ? "Lanczos3" : "Mitchell") +
                 (state.range(2) == 0 ? "" : " reference"));
  PerSourceMegapixel(state);
}
BENCHMARK(BM_FilteredStretch)
    ->ArgNames({"kernel", "width", "reference"})
    ->Args({0, 600, 0})
    ->Args({1, 600, 0})
    ->Args({0, 1200, 0})
    ->Args({1, 1200, 0})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_FilteredStretch)
    ->ArgNames({"kernel", "width", "reference"})
    ->Args({0, 600, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Calls whose contributor lists cannot be taken from an earlier call: the
// target size goes round 600 x 450, 601 x 451 and 602 x 452, six axes, more
// than the lists that are kept.
void BM_FilteredStretchNewSize(benchmark::State& state) {
  TBitmap source = Photo();
  TBitmap target;
  StretchMemory memory;
  int call = 0;
  for (auto _ : state) {
    const int odd = call++ % 3;
    target.SetSize(600 + odd, 450 + odd);
    FilteredStretch(source, target, Lanczos3Kernel, 3.0f, memory);
    benchmark::DoNotOptimize(target.ScanLine(0));
  }
  state.SetLabel("Lanczos3, lists built afresh");
  PerSourceMegapixel(state);
}
BENCHMARK(BM_FilteredStretchNewSize)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// A batch of landscape and portrait photos in turns: the lists of both
// orientations are the same two axes, kept from the calls before.
void BM_FilteredStretchTurnedPhotos(benchmark::State& state) {
  const TBitmap& landscape = Photo();
  TBitmap portrait;
  portrait.SetSize(PhotoHeight, PhotoWidth);
  for (int y = 0; y < PhotoWidth; ++y) {
    for (int x = 0; x < PhotoHeight; ++x) std::copy_n(landscape.ScanLine(x) + 3 * y, 3, portrait.ScanLine(y) + 3 * x);
  }
  TBitmap sources[2] = {landscape, portrait};
  TBitmap target;
  StretchMemory memory;
  int call = 0;
  for (auto _ : state) {
    const bool turned = call++ % 2 == 1;
    target.SetSize(turned ? 450 : 600, turned ? 600 : 450);
    FilteredStretch(sources[turned], target, Lanczos3Kernel, 3.0f, memory);
    benchmark::DoNotOptimize(target.ScanLine(0));
  }
  state.SetLabel("Lanczos3, landscape and portrait in turns");
  PerSourceMegapixel(state);
}
BENCHMARK(BM_FilteredStretchTurnedPhotos)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The decode that precedes the resize: full size, float DCT, RGB out.
void BM_DecodeFloatDct(benchmark::State& state) {
  const std::vector<std::uint8_t>& jpeg = PhotoJpeg();
  std::vector<std::uint8_t> rgb(3 * static_cast<std::size_t>(PhotoWidth) * PhotoHeight);
  for (auto _ : state) {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.dct_method = JDCT_FLOAT;
    jpeg_start_decompress(&cinfo);
    while (cinfo.output_scanline < cinfo.output_height) {
      JSAMPROW rows[1] = {rgb.data() + static_cast<std::size_t>(cinfo.output_scanline) * 3 * PhotoWidth};
      jpeg_read_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    benchmark::DoNotOptimize(rgb.data());
  }
  state.SetLabel(std::to_string(jpeg.size() / 1024) + " KiB JPEG");
  PerSourceMegapixel(state);
}
BENCHMARK(BM_DecodeFloatDct)->Unit(benchmark::kMillisecond)->UseRealTime();

// The resample job's way: decoding and resizing to 600 x 450 at once, band by
// band, from the JPEG held in memory as the job holds it. Args: filter (0
// Lanczos3, 1 nearest pixel), threads (1, or 0 for the automatic choice).
void BM_DecodeAndResize(benchmark::State& state) {
  PhotoJpeg();  // writes the file read below
  TJPEGImage jpeg;
  jpeg.ReadJpegFile("/tmp/skalora-bench-12mp.jpg");
  const bool nearest = state.range(0) == 1;
  const ResizeMethod method{nearest, nearest ? nullptr : Lanczos3Kernel, 3.0f};
  const StreamOptions options{static_cast<int>(state.range(1))};
  ResizeMemory memory;
  TBitmap target;
  for (auto _ : state) {
    DecodeAndResize(jpeg, target, method, [](TBitmap& bitmap, int, int) { bitmap.SetSize(600, 450); }, memory,
                    options);
    benchmark::DoNotOptimize(target.ScanLine(0));
  }
  state.SetLabel(std::string(nearest ? "nearest pixel" : "Lanczos3") +
                 (options.Threads == 1 ? ", one thread" : ""));
  PerSourceMegapixel(state);
}
BENCHMARK(BM_DecodeAndResize)
    ->ArgNames({"nearest", "threads"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
