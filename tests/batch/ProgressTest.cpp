// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "app/batch/FileSteps.h"
#include "app/batch/Progress.h"
#include "app/batch/ProgressCounts.h"

namespace {

TEST(Progress, ClampingRules) {
  TProgress p;
  EXPECT_EQ(p.Maximum(), 100);
  p.SetPosition(150);
  EXPECT_EQ(p.Position(), 100);
  p.SetMaximum(9);
  EXPECT_EQ(p.Position(), 9) << "lowered to the new maximum";
  p.SetPosition(-3);
  EXPECT_EQ(p.Position(), 0);
  for (int i = 0; i < 12; ++i) p.Step();
  EXPECT_EQ(p.Position(), 9) << "steps stop at the maximum";
  p.SetMaximum(-5);
  EXPECT_EQ(p.Maximum(), 0);
  EXPECT_EQ(p.Position(), 0);
  p.Step();
  EXPECT_EQ(p.Position(), 0);
}

// The bar's steps read as files: done of to do, the percentage, and the
// time left at the pace so far, once a few files are done.
TEST(Progress, FilesDoneAndTimeLeft) {
  const struct {
    int files, steps;
    double elapsed;
    const char* counts;
    int percent;
    const char* timeLeft;
  } cases[] = {
      {40, 0, 0, "0 of 40", 0, ""},
      {40, 2, 5, "0 of 40", 1, ""},  // a file under way is not done
      {40, 3 * 2, 10, "2 of 40", 5, ""},  // too few files to guess
      {40, 3 * 3, 3, "3 of 40", 7, "0:37 left"},
      {40, 3 * 12, 30, "12 of 40", 30, "1:10 left"},
      {40, 3 * 12, 30.1, "12 of 40", 30, "1:11 left"},  // rounded up
      {4000, 3 * 4, 60, "4 of 4000", 0, "16:39:00 left"},
      {40, 3 * 40, 100, "40 of 40", 100, ""},  // all done
      {1000000, 3 * 3, 1000, "3 of 1000000", 0, ""},  // beyond any batch
      {0, 0, 0, "0 of 0", 0, ""},
  };
  for (const auto& c : cases) {
    TProgress progress;
    progress.SetMaximum(kStepsPerFile * c.files);
    progress.SetPosition(c.steps);
    EXPECT_EQ(FilesDoneText(progress), c.counts) << c.counts;
    EXPECT_EQ(PercentDone(progress), c.percent) << c.counts;
    EXPECT_EQ(TimeLeftText(progress, c.elapsed), c.timeLeft) << c.counts;
  }
}

}  // namespace
