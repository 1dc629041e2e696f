// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// Benchmark of the other photos: the whole program in headless mode over a
// 12 MP photo as HEIC, AVIF, PNG, TIFF and WebP, to 600 px, each beside its format's
// own command-line decoder in the same run (libheif's heif-convert of the
// HEIC to a JPEG at full size, also of an AVIF grid of 48 tiles; pngtopnm;
// tifftopnm of a 16-bit TIFF; dwebp to PPM), and the JPEG of the
// same picture beside djpeg's float decode for comparison. Runs are taken
// in turns (ChildRuns); wall time, CPU time, peak memory.
//
//   bench_formats [--repeat N] [--program PATH]
//
// The photos are made at run time from the tests' photo-like scene (its
// libraries' encoders: x265 at quality 90, avifenc, libpng, libtiff with
// deflate, libwebp at 80, libjpeg at 90) by a child process, in a
// temporary directory.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ChildRuns.h"
#include "OtherPhotos.h"
#include "SampleJpegs.h"

namespace fs = std::filesystem;

namespace {

void Write(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

void MakePhotos(const fs::path& dir) {
  const testsupport::RawImage rgb = testsupport::PhotoLike(4000, 3000, 1, 9);
  otherphotos::Samples samples{rgb.width, rgb.height, 3, 8,
                               std::vector<std::uint16_t>(rgb.pixels.begin(), rgb.pixels.end())};
  Write(dir / "12mp.jpg", testsupport::MakeJpeg(testsupport::SampleKind::Baseline, rgb, 90));
  Write(dir / "12mp.png", otherphotos::EncodePng(samples));
  Write(dir / "12mp.webp", otherphotos::EncodeWebp(samples, {}, false));
  Write(dir / "12mp.heic", otherphotos::EncodeHeic(samples, {}, {.Quality = 90}));
  Write(dir / "grid.avif", otherphotos::EncodeAvif(samples, "8x6"));
  Write(dir / "12mp16.tif", otherphotos::EncodeTiff({otherphotos::PhotoSamples(4000, 3000, 3, 16)}));
}

}  // namespace

int main(int argc, char** argv) {
  int repeat = 5;
  std::string program = SKALORA_PROGRAM;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--repeat")
      repeat = std::max(1, std::atoi(argv[i + 1]));
    else if (option == "--program")
      program = argv[i + 1];
  }
  const std::string heifConvert = FindOnPath("heif-convert"), pngtopnm = FindOnPath("pngtopnm"),
                    tifftopnm = FindOnPath("tifftopnm"), dwebp = FindOnPath("dwebp"), djpeg = FindOnPath("djpeg");
  if (heifConvert.empty() || pngtopnm.empty() || tifftopnm.empty() || dwebp.empty() || djpeg.empty()) {
    std::cerr << "heif-convert (libheif-examples), pngtopnm and tifftopnm (netpbm), dwebp (webp) and djpeg are "
                 "needed on PATH\n";
    return 1;
  }
  const fs::path dir = ScratchWithProgram(program);
  const fs::path binary = dir / "skalora-resize";
  std::cout << "Making the photos in " << dir << " ...\n" << std::flush;
  if (!MadeInChild([&] { MakePhotos(dir); })) {
    std::cerr << "making the photos failed\n";
    return 1;
  }
  for (const char* name : {"12mp.jpg", "12mp.heic", "grid.avif", "12mp.png", "12mp16.tif", "12mp.webp"})
    std::cout << "  " << name << ": " << fs::file_size(dir / name) / 1024 << " KiB\n";

  const auto ours = [&](const std::string& file) {
    return std::vector<std::vector<std::string>>{
        {binary, "--no-window", "--prefix", "out_", "--size", "600", "--quality", "60", "--", (dir / file).string()}};
  };
  const struct {
    const char* title;
    const char* file;
    const char* toolName;
    std::vector<std::string> tool;
  } tables[] = {
      {"HEIC, 12 MP to 600 px",
       "12mp.heic",
       "heif-convert -q 90 to JPEG, full size",
       {heifConvert, "-q", "90", (dir / "12mp.heic").string(), (dir / "tool.jpg").string()}},
      {"AVIF grid of 48 tiles, 12 MP to 600 px",
       "grid.avif",
       "heif-convert -q 90 to JPEG, full size",
       {heifConvert, "-q", "90", (dir / "grid.avif").string(), (dir / "tool.jpg").string()}},
      {"PNG, 12 MP to 600 px", "12mp.png", "pngtopnm, full decode", {pngtopnm, (dir / "12mp.png").string()}},
      {"TIFF of 16 bits, 12 MP to 600 px",
       "12mp16.tif",
       "tifftopnm, full decode",
       {tifftopnm, (dir / "12mp16.tif").string()}},
      {"WebP (lossy), 12 MP to 600 px",
       "12mp.webp",
       "dwebp -ppm, full decode",
       {dwebp, "-ppm", "-o", "/dev/null", (dir / "12mp.webp").string()}},
      {"JPEG, 12 MP to 600 px",
       "12mp.jpg",
       "djpeg -dct float, full decode",
       {djpeg, "-dct", "float", "-outfile", "/dev/null", (dir / "12mp.jpg").string()}},
  };
  for (const auto& table : tables) {
    const TurnResults results = InTurns({{table.tool}, ours(table.file)}, repeat);
    const char* names[] = {table.toolName, "skalora-resize --size 600"};
    std::printf("\n%s\n  %-40s %8s %8s %8s %8s %8s\n", table.title, "run", "wall s", "CPU s", "peak MiB", "x wall",
                "x paired");
    for (std::size_t r = 0; r < results.best.size(); ++r) {
      const Usage& usage = results.best[r];
      std::printf("  %-40s %8.3f %8.3f %8.1f %8.2f %8.2f%s\n", names[r], usage.wall, usage.cpu, usage.peakKiB / 1024.0,
                  usage.wall / results.best[0].wall, results.pairedWall[r], usage.exitCode == 0 ? "" : "  (failed)");
    }
  }
  fs::remove_all(dir);
  return 0;
}
