// The filtered stretch on a 12-megapixel photo, beside a full-size libjpeg
// float-DCT decode of the same photo: the resize should cost well under the
// decode that precedes it in a batch.
//
// The photo is testorig.ppm enlarged bilinearly to 4000 x 3000 with sensor-like
// grain (sigma 7), so that it compresses like a camera picture (about 2.8 MB
// at quality 90). Its JPEG is also
// written to /tmp/skalora-bench-12mp.jpg for timing `djpeg -dct float`.
#include <benchmark/benchmark.h>
#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "image/Bitmap.h"
#include "resample/FilteredStretch.h"
#include "resample/Kernels.h"

namespace {

constexpr int PhotoWidth = 4000;
constexpr int PhotoHeight = 3000;
constexpr double PhotoMegapixels = PhotoWidth * PhotoHeight / 1e6;

struct Rgb {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bytes;  // red, green, blue
};

Rgb ReadPpm(const std::filesystem::path& file) {
  Rgb picture;
  std::ifstream in(file, std::ios::binary);
  std::string magic;
  int maximum = 0;
  if (!(in >> magic >> picture.width >> picture.height >> maximum) || magic != "P6") return {};
  in.get();
  picture.bytes.resize(static_cast<std::size_t>(picture.width) * picture.height * 3);
  in.read(reinterpret_cast<char*>(picture.bytes.data()), static_cast<std::streamsize>(picture.bytes.size()));
  return in ? picture : Rgb{};
}

// The test photo as a 24-bit bitmap (blue, green, red).
const TBitmap& Photo() {
  static const TBitmap photo = [] {
    const auto ppm = std::filesystem::path(__FILE__).parent_path() / "../../shared/testdata/jpeg-turbo/testorig.ppm";
    Rgb small = ReadPpm(ppm);
    if (small.width == 0) {  // no sample at hand: a colour gradient instead
      small = {2, 2, {200, 40, 30, 20, 180, 60, 30, 60, 220, 240, 230, 200}};
    }
    std::mt19937 random(1);
    std::normal_distribution<double> grain(0.0, 7.0);
    TBitmap bitmap;
    bitmap.SetSize(PhotoWidth, PhotoHeight);
    for (int y = 0; y < PhotoHeight; ++y) {
      const double sy = (y + 0.5) * small.height / PhotoHeight - 0.5;
      const int y0 = std::clamp(static_cast<int>(std::floor(sy)), 0, small.height - 1);
      const int y1 = std::min(y0 + 1, small.height - 1);
      const double fy = std::clamp(sy - y0, 0.0, 1.0);
      std::uint8_t* row = bitmap.ScanLine(y);
      for (int x = 0; x < PhotoWidth; ++x) {
        const double sx = (x + 0.5) * small.width / PhotoWidth - 0.5;
        const int x0 = std::clamp(static_cast<int>(std::floor(sx)), 0, small.width - 1);
        const int x1 = std::min(x0 + 1, small.width - 1);
        const double fx = std::clamp(sx - x0, 0.0, 1.0);
        for (int c = 0; c < 3; ++c) {
          auto at = [&](int px, int py) { return small.bytes[(static_cast<std::size_t>(py) * small.width + px) * 3 + c]; };
          const double value = (at(x0, y0) * (1 - fx) + at(x1, y0) * fx) * (1 - fy) +
                               (at(x0, y1) * (1 - fx) + at(x1, y1) * fx) * fy + grain(random);
          row[3 * x + (2 - c)] = static_cast<std::uint8_t>(std::clamp(value, 0.0, 255.0));
        }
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
    const TBitmap& photo = Photo();
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = PhotoWidth;
    cinfo.image_height = PhotoHeight;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<std::uint8_t> rgb(3 * PhotoWidth);
    while (cinfo.next_scanline < cinfo.image_height) {
      const std::uint8_t* row = photo.ScanLine(static_cast<int>(cinfo.next_scanline));
      for (int x = 0; x < PhotoWidth; ++x) {
        rgb[3 * x] = row[3 * x + 2];
        rgb[3 * x + 1] = row[3 * x + 1];
        rgb[3 * x + 2] = row[3 * x];
      }
      JSAMPROW rows[1] = {rgb.data()};
      jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<std::uint8_t> bytes(buffer, buffer + size);
    std::free(buffer);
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
  for (auto _ : state) {
    FilteredStretch(source, target, kernel, 3.0f, options);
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

// A call whose contributor lists cannot be taken from the previous call:
// the target size alternates between 600 x 450 and 601 x 451.
void BM_FilteredStretchNewSize(benchmark::State& state) {
  TBitmap source = Photo();
  TBitmap target;
  int call = 0;
  for (auto _ : state) {
    const int odd = call++ % 2;
    target.SetSize(600 + odd, 450 + odd);
    FilteredStretch(source, target, Lanczos3Kernel, 3.0f);
    benchmark::DoNotOptimize(target.ScanLine(0));
  }
  state.SetLabel("Lanczos3, lists built afresh");
  PerSourceMegapixel(state);
}
BENCHMARK(BM_FilteredStretchNewSize)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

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

}  // namespace

BENCHMARK_MAIN();
