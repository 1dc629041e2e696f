/*
 * Turns the bar's steps into counts of files, a percentage and a guess of the time left, without
 * keeping any state.
 */
#include "app/batch/ProgressCounts.h"

#include <cmath>
#include <cstdio>

#include "app/batch/FileSteps.h"

// The division drops the steps of a file still in progress, so only whole files count.
int FilesDone(const TProgress& progress) { return progress.Position() / kStepsPerFile; }

int FilesToDo(const TProgress& progress) { return progress.Maximum() / kStepsPerFile; }

int PercentDone(const TProgress& progress) {
  if (progress.Maximum() == 0) return 0;
  // The long long factor keeps 100 times the position from overflowing an int.
  return static_cast<int>(100LL * progress.Position() / progress.Maximum());
}

std::string FilesDoneText(const TProgress& progress) {
  return std::to_string(FilesDone(progress)) + " of " + std::to_string(FilesToDo(progress));
}

std::string TimeLeftText(const TProgress& progress, double elapsedSeconds) {
  const int done = FilesDone(progress);
  const int left = FilesToDo(progress) - done;
  // Written as a negated comparison so that a NaN is turned away as well.
  if (done < kFilesBeforeTimeLeft || left <= 0 || !(elapsedSeconds >= 0)) return {};
  // 3 files done in 10 seconds with 7 left: 10 / 3 * 7 = 23.3, rounded up to "0:24 left".
  const double seconds = std::ceil(elapsedSeconds / done * left);
  // Beyond any batch's length: the guess says nothing then.
  if (seconds > 99 * 3600.0) return {};
  const long whole = static_cast<long>(seconds);
  char text[32];
  if (whole >= 3600)
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld left", whole / 3600, whole / 60 % 60, whole % 60);
  else
    std::snprintf(text, sizeof text, "%ld:%02ld left", whole / 60, whole % 60);
  return text;
}
