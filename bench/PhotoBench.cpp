// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// What the photo choices cost on a 12-megapixel camera photo: reading its
// information (the header read that keeps the segments, beside the same read
// of a photo without any; the EXIF orientation; the segments an output
// gets, rewritten by Exiv2), and turning the decoded picture upright, beside
// one plain copy of it (one pass over the picture) and its decode. Last, the
// whole resample job on the photo stored upright (decoded and resized at
// once) and stored on its side (decoded whole, turned, resized).
//
// The photo is the tests' photo-like scene at 4000 × 3000 with a fixed-seed
// grain, at quality 90 (about 3 MB, as a camera's), with the EXIF a camera
// writes (GPS, a 160 × 120 thumbnail), XMP, IPTC and a 3 KB colour profile.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "CameraJpeg.h"
#include "CoreTestSupport.h"
#include "TestPicture.h"
#include "app/jobs/ResampleJob.h"
#include "image/JpegImage.h"
#include "image/TurnUpright.h"
#include "photo/OutputSegments.h"

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

const testsupport::RawImage& PhotoPixels() {
  static const testsupport::RawImage photo = testsupport::PhotoLike(kWidth, kHeight, 1, 17);
  return photo;
}

// A folder of this run's own, removed at its end: files left by an earlier
// build (with other information in them) are never measured.
const std::filesystem::path& RunFolder() {
  static const struct Folder {
    std::filesystem::path path;
    Folder() {
      std::string name = (std::filesystem::temp_directory_path() / "skalora-photo-bench-XXXXXX").string();
      if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("cannot make a folder in " + name);
      path = name;
    }
    ~Folder() { std::filesystem::remove_all(path); }
  } folder;
  return folder.path;
}

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The photo as a file of this run, made once for each kind.
std::string PhotoFile(const std::string& name, const testsupport::CameraFile& camera) {
  const std::string path = (RunFolder() / name).string();
  if (!std::filesystem::exists(path)) WriteFile(path, testsupport::CameraJpeg(PhotoPixels(), camera));
  return path;
}
testsupport::CameraFile Camera(int orientation) {
  return {.Orientation = orientation, .Xmp = true, .Iptc = true, .IccProfile = testsupport::TestIccProfile(3144)};
}
std::string PlainPhoto() { return PhotoFile("12mp-plain.jpg", {.Exif = false}); }
std::string CameraPhoto() { return PhotoFile("12mp-camera.jpg", Camera(1)); }
std::string SidewaysPhoto() {
  // Stored as the camera held it: 3000 × 4000, Orientation 8 turns it back.
  static const std::string path = [] {
    const std::string file = (RunFolder() / "12mp-sideways.jpg").string();
    const testsupport::RawImage& upright = PhotoPixels();
    testsupport::RawImage stored{kHeight, kWidth, 3, std::vector<std::uint8_t>(upright.pixels.size()), {}};
    // Orientation 8: stored pixel (x, y) lands upright at (y, width - 1 - x).
    for (int y = 0; y < kWidth; ++y)
      for (int x = 0; x < kHeight; ++x)
        std::memcpy(&stored.pixels[(static_cast<std::size_t>(y) * kHeight + x) * 3], upright.Pixel(y, kHeight - 1 - x), 3);
    WriteFile(file, testsupport::CameraJpeg(stored, Camera(8)));
    return file;
  }();
  return path;
}

// Args: 0 a photo without information, 1 the camera photo.
void BM_ReadJpegFile(benchmark::State& state) {
  const std::string path = state.range(0) == 0 ? PlainPhoto() : CameraPhoto();
  TJPEGImage jpeg;
  for (auto _ : state) {
    jpeg.ReadJpegFile(path);
    benchmark::DoNotOptimize(jpeg.PhotoSegments().Segments.data());
  }
  state.SetLabel(state.range(0) == 0 ? "no information" : "EXIF, XMP, IPTC, profile kept");
}
BENCHMARK(BM_ReadJpegFile)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_StoredOrientation(benchmark::State& state) {
  TJPEGImage jpeg;
  jpeg.ReadJpegFile(CameraPhoto());
  for (auto _ : state) benchmark::DoNotOptimize(StoredOrientation(jpeg.PhotoSegments()));
}
BENCHMARK(BM_StoredOrientation)->Unit(benchmark::kMicrosecond);

// Args: 0 the profile only (the default), 1 everything.
void BM_OutputSegments(benchmark::State& state) {
  TJPEGImage jpeg;
  jpeg.ReadJpegFile(CameraPhoto());
  const TCarried carried{true, state.range(0) == 1};
  for (auto _ : state) benchmark::DoNotOptimize(OutputSegments(jpeg.PhotoSegments(), carried, {1200, 900, true}));
  state.SetLabel(carried.Metadata ? "profile, EXIF, XMP, IPTC" : "profile");
}
BENCHMARK(BM_OutputSegments)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

const TBitmap& DecodedPhoto() {
  static const TBitmap bitmap = [] {
    TJPEGImage jpeg;
    jpeg.ReadJpegFile(PlainPhoto());
    TBitmap decoded;
    jpeg.DecodeToBitmap(decoded);
    return decoded;
  }();
  return bitmap;
}

// Args: the orientation; 1 is a plain copy of every row, one pass.
void BM_TurnUpright(benchmark::State& state) {
  const TBitmap& stored = DecodedPhoto();
  TBitmap upright;
  TurnUpright(stored, upright, static_cast<TOrientation>(state.range(0)));
  for (auto _ : state) {
    TurnUpright(stored, upright, static_cast<TOrientation>(state.range(0)));
    benchmark::DoNotOptimize(upright.ScanLine(0));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * stored.Stride() * stored.Height());
}
BENCHMARK(BM_TurnUpright)->ArgName("orientation")->DenseRange(1, 8)->Unit(benchmark::kMillisecond);

void BM_DecodeToBitmap(benchmark::State& state) {
  TJPEGImage jpeg;
  jpeg.ReadJpegFile(PlainPhoto());
  TBitmap bitmap;
  for (auto _ : state) {
    jpeg.DecodeToBitmap(bitmap);
    benchmark::DoNotOptimize(bitmap.ScanLine(0));
  }
}
BENCHMARK(BM_DecodeToBitmap)->Unit(benchmark::kMillisecond);

// The resample job to 1200 pixels with Lanczos3. First arg: 0 the camera
// photo stored upright, 1 stored on its side, 2 stored on its side with
// "Turn upright" off (resized as it lies). Second: the threads a file gets,
// 0 as for a batch of one file, 1 as in a batch on every core.
void BM_ResampleJob(benchmark::State& state) {
  const std::string path = state.range(0) == 0 ? CameraPhoto() : SidewaysPhoto();
  Choices choices;
  choices.Size = 1200;
  choices.Addition = "skalora-bench-out-";
  choices.AutoOrient = state.range(0) != 2;
  WorkingState working;
  working.ResizeThreads = static_cast<int>(state.range(1));
  PrepareResampleBatch(working, ResizeFilter::Sharp);
  const TFileOrder order = FileOrderOf(path, choices);
  for (auto _ : state) {
    TFileWork work;
    if (ProcessResampleFile(working, order, work).End != JobEnd::Written) state.SkipWithError("not written");
  }
  std::filesystem::remove(std::filesystem::path(path).parent_path() /
                          ("skalora-bench-out-" + std::filesystem::path(path).filename().string()));
  const char* labels[] = {"stored upright", "stored on its side, turned", "stored on its side, not turned"};
  state.SetLabel(std::string(labels[state.range(0)]) + (state.range(1) == 1 ? ", one thread" : ""));
}
BENCHMARK(BM_ResampleJob)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
