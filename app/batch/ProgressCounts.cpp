// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/batch/ProgressCounts.h"

#include <cmath>

#include "app/batch/FileSteps.h"
#include "messages/Messages.h"

// The division drops the remainder, so a file whose steps are only partly taken does not count as
// done.
int FilesDone(const TProgress& progress) { return progress.Position() / kStepsPerFile; }

int FilesToDo(const TProgress& progress) { return progress.Maximum() / kStepsPerFile; }

int PercentDone(const TProgress& progress) {
  if (progress.Maximum() == 0) return 0;
  // The long long factor keeps the product from overflowing an int. The result is cut, not
  // rounded: 199 of 200 steps give 99, and 100 appears only for a full bar.
  return static_cast<int>(100LL * progress.Position() / progress.Maximum());
}

std::string FilesDoneText(const TProgress& progress) {
  return Message(MessageId::FilesDoneOf, FilesDone(progress), FilesToDo(progress));
}

std::string TimeLeftText(const TProgress& progress, double elapsedSeconds) {
  const int done = FilesDone(progress);
  const int left = FilesToDo(progress) - done;
  // The negated comparison also turns away a NaN, which `elapsedSeconds < 0` would let through.
  if (done < kFilesBeforeTimeLeft || left <= 0 || !(elapsedSeconds >= 0)) return {};
  // With 4 files done in 10 seconds and 6 left, this is 2.5 × 6 = 15 seconds.
  const double seconds = std::ceil(elapsedSeconds / done * left);
  // Beyond any batch's length: the guess says nothing then.
  if (seconds > 99 * 3600.0) return {};
  const long whole = static_cast<long>(seconds);
  // Minutes and seconds of two digits each ("1:05:09", "7:03").
  const auto twoDigits = [](long value) {
    std::string digits(value < 10 ? 1 : 0, '0');
    return digits += std::to_string(value);
  };
  if (whole >= 3600)
    return Message(MessageId::HoursLeft, whole / 3600, twoDigits(whole / 60 % 60), twoDigits(whole % 60));
  return Message(MessageId::MinutesLeft, whole / 60, twoDigits(whole % 60));
}
