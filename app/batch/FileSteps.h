// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The progress bar's rule for one file: every JPEG file of a batch moves it
// by kStepsPerFile steps, so the batch sizes the bar for that many a name
// and the bar counts the files done, failed ones included.
#pragma once

#include "app/batch/JobHost.h"

inline constexpr int kStepsPerFile = 3;

// The steps that a file still owes. Step() takes the next one now; those
// not taken when the object goes out of scope, because the job returned or
// threw, are taken then.
class TFileSteps {
 public:
  // `taken`: the steps the file has had before this object.
  explicit TFileSteps(JobHost& host, int taken = 0) : host_(host), taken_(taken) {}
  ~TFileSteps() {
    while (taken_ < kStepsPerFile) Step();
  }
  TFileSteps(const TFileSteps&) = delete;
  TFileSteps& operator=(const TFileSteps&) = delete;

  void Step() {
    host_.StepProgress();
    ++taken_;
  }

 private:
  JobHost& host_;
  int taken_;
};
