// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The benchmarks' whole-process runs: a command run as a child, measured
// with wait4() (wall time, CPU time, peak resident memory), runs taken in
// turns round after round, and tools found on PATH.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct Usage {
  double wall = 0;  // seconds
  double cpu = 0;   // seconds, user + system
  long peakKiB = 0;
  int exitCode = 0;
};

// The processor that the commands measured run on alone, or -1 for those
// the benchmark may run on (bench_end_to_end's one-core table).
extern int gPinnedCpu;

// Runs one command (no shell) with stdout and stderr to /dev/null, on
// gPinnedCpu alone when it is set.
Usage Measure(const std::vector<std::string>& command);

// A series of commands counted as one run (djpeg takes one file at a time):
// times add up, the peak is the largest.
Usage MeasureAll(const std::vector<std::vector<std::string>>& commands);

// The best of `repeat` runs (least wall time), after one warm-up run.
Usage Best(const std::vector<std::vector<std::string>>& commands, int repeat);

// What the runs of a table gave, taken in turns round after round, so that
// a change in the machine's load meets all of them alike.
struct TurnResults {
  // Each run's best round (least wall time).
  std::vector<Usage> best;
  // Each run's wall time over the first run's in the same round, the median
  // over the rounds: steadier than the ratio of the best rounds where the
  // machine's speed drifts, as a round's two runs meet the same load.
  std::vector<double> pairedWall;
};
TurnResults InTurns(const std::vector<std::vector<std::vector<std::string>>>& runs, int repeat);

double Median(std::vector<double> values);

// The tool's full path on PATH; empty when it is not there.
std::string FindOnPath(const std::string& name);

// A fresh folder under /tmp with the program copied into it as
// "skalora-resize", so that no settings file of a build or user applies.
std::string ScratchWithProgram(const std::string& program);

// Runs `make` (the photos, say) in a child process and waits: the
// benchmark stays small, since a child's peak memory counts what it shared
// with its parent. Whether the child ended well.
bool MadeInChild(const std::function<void()>& make);
