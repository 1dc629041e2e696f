// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// End-to-end benchmark of headless mode: the whole program over one 12 MP
// photo, over a batch of twenty 3 MP photos and over a batch that
// alternates portrait and landscape, for each filter, beside a full
// float-DCT decode of the same files by djpeg and beside the Fixed Ratio
// pipeline (djpeg + cjpeg), and "sharp" in linear light. The batches run on one worker a core, and once
// more on one worker (--jobs 1) for comparison. A table of its own puts
// the 12 MP photo in linear light beside the same runs without it, to 600
// and to 1920 px; two more put it to 1920 px at quality 85 (baseline with
// optimized tables, progressive, standard tables) and on one core. Every
// run is a child process measured with wait4(): wall time, CPU time (user +
// system) and peak resident memory.
//
//   bench_end_to_end [--repeat N] [--program PATH] [--before PATH] [--only linear|limit|large]
//
// --before adds the Resample runs of another build of the program (an
// earlier version, say) to every table, measured in the same run. --only
// linear measures the linear-light table alone, --only limit the cost of
// "At most N KB" (--max-file-size) on both pages against the same runs
// without it, --only large the tables of large outputs and of one core.
//
// The photos are made at run time (the tests' photo-like scene with a
// fixed-seed grain, so they compress like photos) and encoded by libjpeg at
// quality 90 in a temporary directory, by a child process: the benchmark
// itself stays small, since a child's peak memory counts what it shared
// with its parent before it started the program. The programs are copied
// there too, so no settings file of a build or user applies.
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ChildRuns.h"
#include "SampleJpegs.h"
#include "TestPicture.h"

namespace fs = std::filesystem;

namespace {

// A photo-like picture of the size as a JPEG file at quality 90 (4:2:0).
void WritePhoto(const fs::path& path, int width, int height, std::uint32_t seed) {
  const auto bytes =
      testsupport::MakeJpeg(testsupport::SampleKind::Baseline, testsupport::PhotoLike(width, height, seed, 9), 90);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

struct Row {
  std::string name;
  Usage usage;
  double pairedWall = 1;  // see TurnResults
};

// Ratios against the first row (djpeg's decode), in wall and in CPU time.
void Print(const std::string& title, const std::vector<Row>& rows, int files) {
  const Usage& decode = rows.front().usage;
  std::printf("\n%s\n", title.c_str());
  std::printf("  %-44s %8s %8s %9s %8s %8s %8s %8s\n", "run", "wall s", "CPU s", "wall/file", "peak MiB", "x wall",
              "x CPU", "x paired");
  for (const Row& row : rows) {
    std::printf("  %-44s %8.3f %8.3f %9.3f %8.1f %8.2f %8.2f %8.2f%s\n", row.name.c_str(), row.usage.wall,
                row.usage.cpu, row.usage.wall / files, row.usage.peakKiB / 1024.0, row.usage.wall / decode.wall,
                row.usage.cpu / decode.cpu, row.pairedWall, row.usage.exitCode == 0 ? "" : "  (failed)");
  }
}

}  // namespace

int main(int argc, char** argv) {
  int repeat = 3;
  std::string program = SKALORA_PROGRAM;
  std::string before;
  std::string only;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--repeat") repeat = std::max(1, std::atoi(argv[i + 1]));
    else if (option == "--program") program = argv[i + 1];
    else if (option == "--before") before = argv[i + 1];
    else if (option == "--only") only = argv[i + 1];
  }
  const std::string djpeg = FindOnPath("djpeg");
  const std::string cjpeg = FindOnPath("cjpeg");
  // Optional: libvips' thumbnailer, a fast resizer of its own, beside ours.
  const std::string vips = FindOnPath("vipsthumbnail");
  if (djpeg.empty() || cjpeg.empty()) {
    std::cerr << "djpeg and cjpeg are needed on PATH (libjpeg-turbo-progs)\n";
    return 1;
  }

  const fs::path dir = ScratchWithProgram(program);
  const fs::path binary = dir / "skalora-resize";
  const fs::path beforeBinary = dir / "before" / "skalora-resize";
  if (!before.empty()) {
    fs::create_directory(dir / "before");
    fs::copy_file(before, beforeBinary);
  }

  std::cout << "Making the photos in " << dir << " ...\n" << std::flush;
  std::vector<std::string> batch, mixed;
  for (int i = 0; i < 20; ++i) {
    batch.push_back(dir / ("3mp-" + std::to_string(i) + ".jpg"));
    mixed.push_back(dir / ("mixed-" + std::to_string(i) + ".jpg"));
  }
  const bool made = MadeInChild([&] {
    WritePhoto(dir / "12mp.jpg", 4000, 3000, 1);
    for (int i = 0; i < 20; ++i) {
      WritePhoto(batch[static_cast<std::size_t>(i)], 2000, 1500, 100 + i);
      // Landscape and portrait in turns, as a camera held either way gives them.
      WritePhoto(mixed[static_cast<std::size_t>(i)], i % 2 == 0 ? 2000 : 1500, i % 2 == 0 ? 1500 : 2000, 200 + i);
    }
  });
  if (!made) {
    std::cerr << "making the photos failed\n";
    return 1;
  }

  const auto headless = [&](const fs::path& exe, const std::vector<std::string>& options,
                            const std::vector<std::string>& files, const std::string& size = "600") {
    std::vector<std::string> command{exe, "--no-window"};
    command.insert(command.end(), options.begin(), options.end());
    command.insert(command.end(), {"--prefix", "out_", "--quality", "60"});
    // The Fixed Ratio page takes its scale, not a size.
    if (std::find(options.begin(), options.end(), "fixed") == options.end())
      command.insert(command.end(), {"--size", size});
    command.push_back("--");
    command.insert(command.end(), files.begin(), files.end());
    return command;
  };
  const auto decodes = [&](const std::vector<std::string>& files) {
    std::vector<std::vector<std::string>> commands;
    for (const std::string& file : files)
      commands.push_back({djpeg, "-dct", "float", "-outfile", "/dev/null", file});
    return commands;
  };
  const struct { const char* name; std::vector<std::string> options; } runs[] = {
      {"Resample, sharp - slow", {"--method", "resample", "--filter", "sharp"}},
      {"Resample, normal - slow", {"--method", "resample", "--filter", "normal"}},
      {"Resample, very sharp - fast", {"--method", "resample", "--filter", "fast"}},
      {"Fixed Ratio 1/4 (djpeg + cjpeg)", {"--method", "fixed", "--scale", "1/4"}},
      {"Resample, sharp - slow, --linear", {"--method", "resample", "--filter", "sharp", "--linear"}},
  };
  constexpr std::size_t kJobs1Row = std::size(runs) + 1;
  constexpr std::size_t kLinearRow = std::size(runs);

  // Rows: the decode, the runs, for a batch "sharp - slow" on one
  // worker, then (with --before) the earlier build's three Resample runs.
  const auto measureSet = [&](const std::string& title, const std::vector<std::string>& files) {
    std::vector<std::string> names = {"djpeg -dct float (full decode)"};
    std::vector<std::vector<std::vector<std::string>>> commands = {decodes(files)};
    for (const auto& run : runs) {
      names.push_back(run.name);
      commands.push_back({headless(binary, run.options, files)});
    }
    if (files.size() > 1) {
      names.push_back(std::string(runs[0].name) + ", --jobs 1");
      std::vector<std::string> options = runs[0].options;
      options.insert(options.end(), {"--jobs", "1"});
      commands.push_back({headless(binary, options, files)});
    }
    if (!before.empty()) {
      for (int r = 0; r < 3; ++r) {
        names.push_back(std::string(runs[r].name) + " (before)");
        commands.push_back({headless(beforeBinary, runs[r].options, files)});
      }
    }
    if (!vips.empty()) {
      // Into the folder of the run, under a name of its own.
      names.push_back("vipsthumbnail (libvips), for comparison");
      std::vector<std::string> command{vips};
      command.insert(command.end(), files.begin(), files.end());
      command.insert(command.end(), {"--size", "600", "-o", (dir / "vips_%s.jpg[Q=60]").string()});
      commands.push_back({command});
    }
    const TurnResults results = InTurns(commands, repeat);
    std::vector<Row> rows;
    for (std::size_t r = 0; r < results.best.size(); ++r)
      rows.push_back({names[r], results.best[r], results.pairedWall[r]});
    Print(title, rows, static_cast<int>(files.size()));
    return rows;
  };
  // Linear light beside the same runs without it, at both sizes, paired
  // with the decode; the earlier build's linear runs with --before.
  const auto measureLinear = [&] {
    const std::vector<std::string> files = {dir / "12mp.jpg"};
    const std::vector<std::string> sharp = runs[0].options, linear = runs[kLinearRow - 1].options;
    std::vector<std::string> names = {"djpeg -dct float (full decode)"};
    std::vector<std::vector<std::vector<std::string>>> commands = {decodes(files)};
    for (const std::string size : {"600", "1920"}) {
      names.push_back("sharp - slow, " + size + " px");
      commands.push_back({headless(binary, sharp, files, size)});
      names.push_back("sharp - slow, --linear, " + size + " px");
      commands.push_back({headless(binary, linear, files, size)});
      if (!before.empty()) {
        names.push_back("sharp - slow, --linear, " + size + " px (before)");
        commands.push_back({headless(beforeBinary, linear, files, size)});
      }
    }
    const TurnResults results = InTurns(commands, repeat);
    std::vector<Row> rows;
    for (std::size_t r = 0; r < results.best.size(); ++r)
      rows.push_back({names[r], results.best[r], results.pairedWall[r]});
    Print("One 12 MP photo (4000 x 3000) in linear light, quality 60", rows, 1);
    std::printf("\nGoals of linear light on the 12 MP photo (paired wall time against the decode; goals 1.3 x the\n"
                "decode and 1.5 x the run without --linear; peak memory within 8 MiB of it):\n");
    const std::size_t perSize = before.empty() ? 2 : 3;
    for (std::size_t s = 0; s < 2; ++s) {
      const Row& plain = rows[1 + perSize * s];
      const Row& light = rows[2 + perSize * s];
      std::printf("  %-5s px  %.2f x the decode, %.2f x without --linear, peak %+.1f MiB", s == 0 ? "600" : "1920",
                  light.pairedWall, light.pairedWall / plain.pairedWall,
                  (light.usage.peakKiB - plain.usage.peakKiB) / 1024.0);
      if (!before.empty()) std::printf(" (before: %.2f x the decode)", rows[3 + perSize * s].pairedWall);
      std::printf("\n");
    }
  };
  // "At most N KB": the cost of the search against the same run without a
  // limit (goal: at most 1.3 x), the limit two thirds of the size the run
  // without it writes, so that every file is searched for.
  const auto limited = [&](const std::vector<std::string>& options, const std::vector<std::string>& files,
                           const std::string& size) {
    std::vector<std::string> command{binary, "--no-window", "--overwrite", "--prefix", "lim_", "--quality", "85"};
    command.insert(command.end(), options.begin(), options.end());
    // The size is the Resample page's own option; Fixed Ratio has its scale.
    if (options.size() >= 2 && options[1] == "resample") command.insert(command.end(), {"--size", size});
    command.push_back("--");
    command.insert(command.end(), files.begin(), files.end());
    return command;
  };
  const auto outputBytes = [&](const std::vector<std::string>& files) {
    std::uintmax_t bytes = 0;
    for (const std::string& file : files)
      bytes += fs::file_size(fs::path(file).parent_path() / ("lim_" + fs::path(file).filename().string()));
    return bytes / files.size();
  };
  const auto measureLimit = [&](const std::string& title, const std::vector<std::string>& files,
                                const std::string& size) {
    std::vector<std::string> names = {"djpeg -dct float (full decode)"};
    std::vector<std::vector<std::vector<std::string>>> commands = {decodes(files)};
    for (const char* method : {"resample", "fixed"}) {
      std::vector<std::string> page{"--method", method};
      if (std::string(method) == "fixed") page.insert(page.end(), {"--scale", "1/2"});
      MeasureAll({limited(page, files, size)});
      const std::string kilobytes = std::to_string(outputBytes(files) * 2 / 3 / 1000);
      std::vector<std::string> withLimit = page;
      withLimit.insert(withLimit.end(), {"--max-file-size", kilobytes});
      names.push_back(std::string(method) + ", quality 85");
      commands.push_back({limited(page, files, size)});
      names.push_back(std::string(method) + ", --max-file-size " + kilobytes);
      commands.push_back({limited(withLimit, files, size)});
    }
    const TurnResults results = InTurns(commands, repeat);
    std::vector<Row> rows;
    for (std::size_t r = 0; r < results.best.size(); ++r)
      rows.push_back({names[r], results.best[r], results.pairedWall[r]});
    Print(title, rows, static_cast<int>(files.size()));
    std::printf("  the limit's cost (paired wall, best wall, CPU): Resample %.2f x, %.2f x, %.2f x; "
                "Fixed Ratio %.2f x, %.2f x, %.2f x (goal 1.3)\n",
                results.pairedWall[2] / results.pairedWall[1], results.best[2].wall / results.best[1].wall,
                results.best[2].cpu / results.best[1].cpu, results.pairedWall[4] / results.pairedWall[3],
                results.best[4].wall / results.best[3].wall, results.best[4].cpu / results.best[3].cpu);
  };
  const auto measureLimits = [&] {
    measureLimit("At most N KB: one 12 MP photo to 1920 px (Fixed Ratio: 1/2), quality 85", {dir / "12mp.jpg"}, "1920");
    measureLimit("At most N KB: twenty 3 MP photos to 600 px (Fixed Ratio: 1/2), quality 85", batch, "600");
  };
  if (only == "linear" || only == "limit") {
    if (only == "linear") measureLinear();
    if (only == "limit") measureLimits();
    fs::remove_all(dir);
    return 0;
  }
  // Large outputs: the encoder's share grows with the output, most of all
  // with optimized tables (the default) and progressive files.
  const auto sized = [&](const fs::path& exe, std::vector<std::string> options, const std::string& size,
                         const std::string& quality) {
    options.insert(options.end(), {"--size", size, "--quality", quality});
    std::vector<std::string> command{exe, "--no-window"};
    command.insert(command.end(), options.begin(), options.end());
    command.insert(command.end(), {"--prefix", "large_", "--", dir / "12mp.jpg"});
    return command;
  };
  const auto measureRows = [&](const std::string& title,
                               const std::vector<std::pair<std::string, std::vector<std::string>>>& programRuns) {
    std::vector<std::vector<std::vector<std::string>>> commands = {decodes({dir / "12mp.jpg"})};
    for (const auto& run : programRuns) commands.push_back({run.second});
    const TurnResults results = InTurns(commands, repeat);
    std::vector<Row> rows{{"djpeg -dct float (full decode)", results.best[0], results.pairedWall[0]}};
    for (std::size_t r = 0; r < programRuns.size(); ++r)
      rows.push_back({programRuns[r].first, results.best[r + 1], results.pairedWall[r + 1]});
    Print(title, rows, 1);
    return rows;
  };
  std::vector<std::pair<std::string, std::vector<std::string>>> largeRuns = {
      {"sharp, optimized tables (default)", sized(binary, {}, "1920", "85")},
      {"sharp, --progressive yes", sized(binary, {"--progressive", "yes"}, "1920", "85")},
      {"sharp, --no-optimize", sized(binary, {"--no-optimize"}, "1920", "85")},
  };
  if (!before.empty()) {
    largeRuns.push_back({"sharp, optimized tables (before)", sized(beforeBinary, {}, "1920", "85")});
    largeRuns.push_back({"sharp, --progressive yes (before)", sized(beforeBinary, {"--progressive", "yes"}, "1920", "85")});
  }

  // One core: the decode and the program each pinned to the first processor
  // this benchmark may run on.
  int pinTo = -1;
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    for (int cpu = 0; cpu < CPU_SETSIZE && pinTo < 0; ++cpu)
      if (CPU_ISSET(cpu, &allowed)) pinTo = cpu;
  }
  std::vector<std::pair<std::string, std::vector<std::string>>> oneCoreRuns = {
      {"sharp (default), one core", sized(binary, {}, "600", "60")},
      {"sharp, 1920 px quality 85, one core", sized(binary, {}, "1920", "85")},
  };
  if (!before.empty()) oneCoreRuns.push_back({"sharp (default), one core (before)", sized(beforeBinary, {}, "600", "60")});
  const auto measureLargeAndOneCore = [&] {
    const auto large = measureRows("One 12 MP photo to 1920 px, quality 85", largeRuns);
    gPinnedCpu = pinTo;
    const auto oneCore = measureRows("One 12 MP photo on one core (to 600 px, quality 60, unless said)", oneCoreRuns);
    gPinnedCpu = -1;
    std::printf("\nGoals of large outputs and one core (paired wall time against the decode):\n");
    std::printf("  to 1920 px, q 85  %.2f x (goal 1.1), progressive %.2f x (goal 1.4)", large[1].pairedWall,
                large[2].pairedWall);
    if (!before.empty()) std::printf(" (before: %.2f x, %.2f x)", large[4].pairedWall, large[5].pairedWall);
    std::printf("\n  on one core       %.2f x (goal 1.05)", oneCore[1].pairedWall);
    if (!before.empty()) std::printf(" (before: %.2f x)", oneCore[3].pairedWall);
    std::printf("\n");
  };
  if (only == "large") {
    measureLargeAndOneCore();
    fs::remove_all(dir);
    return 0;
  }
  const auto single = measureSet("One 12 MP photo (4000 x 3000), to 600 px, quality 60", {dir / "12mp.jpg"});
  measureLargeAndOneCore();
  const auto twenty = measureSet("Twenty 3 MP photos (2000 x 1500), to 600 px, quality 60", batch);
  measureSet("Twenty 3 MP photos, landscape and portrait in turns, to 600 px, quality 60", mixed);

  // The batch's rows: 1 to 3 the filters on every core, 5 "sharp - slow" on one.
  const Usage& decodes20 = twenty[0].usage;
  std::printf("\nGoals on the twenty 3 MP photos (wall time against 20 of djpeg's decodes, one after another;\n"
              "best rounds, then the paired median):\n");
  for (std::size_t i = 1; i <= 3; ++i)
    std::printf("  %-28s %.2f x, paired %.2f x (goal 0.55)\n", runs[i - 1].name, twenty[i].usage.wall / decodes20.wall,
                twenty[i].pairedWall);
  std::printf("  %-28s %.2f x\n", "sharp - slow, --jobs 1", twenty[kJobs1Row].usage.wall / decodes20.wall);
  std::printf("  peak memory: %.1f MiB on every core, %.1f MiB on one worker\n", twenty[1].usage.peakKiB / 1024.0,
              twenty[kJobs1Row].usage.peakKiB / 1024.0);
  if (!vips.empty()) std::printf("  %-28s %.2f x\n", "vipsthumbnail", twenty.back().usage.wall / decodes20.wall);

  const Usage& decode = single[0].usage;
  std::printf("\nGoals on the 12 MP photo (wall / CPU time against djpeg's decode):\n");
  std::printf("  sharp - slow      %.2f / %.2f x, paired wall %.2f x (goal 1.0)\n", single[1].usage.wall / decode.wall,
              single[1].usage.cpu / decode.cpu, single[1].pairedWall);
  std::printf("  normal - slow     %.2f / %.2f x\n", single[2].usage.wall / decode.wall,
              single[2].usage.cpu / decode.cpu);
  std::printf("  very sharp - fast %.2f / %.2f x (goal 0.85)\n", single[3].usage.wall / decode.wall,
              single[3].usage.cpu / decode.cpu);
  std::printf("  sharp, --linear   %.2f / %.2f x (in linear light; %.2f x the wall time of sharp - slow)\n",
              single[kLinearRow].usage.wall / decode.wall, single[kLinearRow].usage.cpu / decode.cpu,
              single[kLinearRow].usage.wall / single[1].usage.wall);
  long peak = 0;
  for (std::size_t i = 1; i <= 3; ++i) peak = std::max(peak, single[i].usage.peakKiB);
  std::printf("  peak memory       %.1f MiB (goal 32 MiB)\n", peak / 1024.0);
  if (!vips.empty())
    std::printf("  vipsthumbnail     %.2f / %.2f x, %.1f MiB\n", single.back().usage.wall / decode.wall,
                single.back().usage.cpu / decode.cpu, single.back().usage.peakKiB / 1024.0);
  std::printf("(best of %d runs after a warm-up, by wall time, the runs of a table taken in turns; \"paired\":\n"
              " the median over those rounds of a run's wall time over the decode's in the same round)\n",
              repeat);
  // What starting the program costs by itself, in every run above.
  const Usage start = Best({{binary, "--no-window", "--help"}}, repeat);
  std::printf("  program start alone: %.3f s wall, %.3f s CPU, %.1f MiB\n", start.wall, start.cpu,
              start.peakKiB / 1024.0);
  measureLinear();
  measureLimits();

  fs::remove_all(dir);
  return 0;
}
