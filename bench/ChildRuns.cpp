// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChildRuns.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

// Runs commands as child processes, one after another, and reduces their timings to comparable
// figures. Measure does one fork, exec and wait; MeasureAll sums several into one run, and Best
// and InTurns repeat such runs after an unrecorded warm-up and keep the fastest. Measure reads
// gPinnedCpu at each start, so it applies to commands started while it is set. The remaining
// functions find tools and prepare files.
int gPinnedCpu = -1;

// Runs one command (no shell) with stdout and stderr to /dev/null.
Usage Measure(const std::vector<std::string>& command) {
  // The pointers borrow the strings of `command`, and execvp needs the closing null.
  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  std::fflush(nullptr);  // the child must not write our buffered output again
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    // Affinity survives exec, so this pins the command and leaves the benchmark itself free. Exit
    // code 126 means that pinning failed, 127 that the command could not be started.
    if (gPinnedCpu >= 0) {
      cpu_set_t one;
      CPU_ZERO(&one);
      CPU_SET(gPinnedCpu, &one);
      if (sched_setaffinity(0, sizeof one, &one) != 0) _exit(126);
    }
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  // wait4 reports this child's usage, whereas getrusage for children would give the largest peak
  // of all those waited for so far.
  if (wait4(child, &status, 0, &usage) != child) throw std::runtime_error("wait4 failed");
  const auto end = std::chrono::steady_clock::now();
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  // Linux gives ru_maxrss in KiB. A child ended by a signal has no exit code and is reported as
  // -1.
  return {std::chrono::duration<double>(end - start).count(), seconds(usage.ru_utime) + seconds(usage.ru_stime),
          usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// A series of commands counted as one run (djpeg takes one file at a time):
// times add up, the peak is the largest.
Usage MeasureAll(const std::vector<std::vector<std::string>>& commands) {
  Usage total;
  for (const auto& command : commands) {
    const Usage one = Measure(command);
    total.wall += one.wall;
    total.cpu += one.cpu;
    total.peakKiB = std::max(total.peakKiB, one.peakKiB);
    // A failure does not end the series, and the last nonzero code is kept: 0, 2, 0 gives 2.
    if (one.exitCode != 0) total.exitCode = one.exitCode;
  }
  return total;
}

// The best of `repeat` runs (least wall time), after one warm-up run.
Usage Best(const std::vector<std::vector<std::string>>& commands, int repeat) {
  MeasureAll(commands);
  Usage best;
  best.wall = 1e300;
  for (int i = 0; i < repeat; ++i) {
    const Usage run = MeasureAll(commands);
    if (run.wall < best.wall) best = run;
  }
  return best;
}

// Needs at least one value. Sorts its own copy; 1, 2, 4, 8 gives (2 + 4) / 2 = 3.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

TurnResults InTurns(const std::vector<std::vector<std::vector<std::string>>>& runs, int repeat) {
  for (const auto& commands : runs) MeasureAll(commands);
  TurnResults results;
  results.best.resize(runs.size());
  for (Usage& usage : results.best) usage.wall = 1e300;
  std::vector<std::vector<double>> ratios(runs.size());
  for (int i = 0; i < repeat; ++i) {
    double firstWall = 0;
    for (std::size_t r = 0; r < runs.size(); ++r) {
      const Usage run = MeasureAll(runs[r]);
      // Taken before the division, so the first run's ratio is 1; walls of 2 s and 3 s give 1 and
      // 1.5.
      if (r == 0) firstWall = run.wall;
      ratios[r].push_back(run.wall / firstWall);
      if (run.wall < results.best[r].wall) results.best[r] = run;
    }
  }
  for (const auto& ratio : ratios) results.pairedWall.push_back(Median(ratio));
  return results;
}

std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path != nullptr ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    // An empty entry in PATH stands for the current directory.
    const fs::path candidate = fs::path(dir.empty() ? "." : dir) / name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return {};
}

std::string ScratchWithProgram(const std::string& program) {
  // mkdtemp writes the folder's name over the X's, so this must be a writable array. The caller
  // removes the folder.
  char pattern[] = "/tmp/skalora-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("cannot make a folder in /tmp");
  fs::copy_file(program, fs::path(pattern) / "skalora-resize");
  return pattern;
}

bool MadeInChild(const std::function<void()>& make) {
  std::fflush(nullptr);
  const pid_t maker = fork();
  if (maker < 0) throw std::runtime_error("fork failed");
  if (maker == 0) {
    make();
    // _exit does not flush stdio buffers, so output still held by `make` would be lost.
    std::fflush(nullptr);
    _exit(0);
  }
  int status = 0;
  return waitpid(maker, &status, 0) == maker && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
