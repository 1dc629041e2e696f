// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// Headless mode's progress line on a terminal: files done of files to do
// and the percentage, redrawn in place, cleared before a message and at
// the end.
#include <gtest/gtest.h>

#include <sstream>

#include "app/batch/FileSteps.h"
#include "app/cli/HeadlessHost.h"

namespace {

TEST(HeadlessProgressTest, LineCountsFilesAndClearsForMessages) {
  std::ostringstream err;
  HeadlessHost host(Choices{}, true, err);
  host.SetProgressMaximum(4 * kStepsPerFile);
  for (int i = 0; i < kStepsPerFile; ++i) host.StepProgress();
  host.ReportFailure("b.jpg", "broken");
  host.StepProgress();
  host.ShowBusy(false);
  EXPECT_EQ(err.str(),
            "\rskalora-resize: 0 of 4, 8%\033[K"
            "\rskalora-resize: 0 of 4, 16%\033[K"
            "\rskalora-resize: 1 of 4, 25%\033[K"
            "\r\033[Kb.jpg: broken\n"
            "\rskalora-resize: 1 of 4, 25%\033[K"
            "\rskalora-resize: 1 of 4, 33%\033[K"
            "\r\033[K");
}

TEST(HeadlessProgressTest, NoLineWhenNotATerminal) {
  std::ostringstream err;
  HeadlessHost host(Choices{}, false, err);
  host.SetProgressMaximum(kStepsPerFile);
  host.StepProgress();
  host.ReportFailure("b.jpg", "broken");
  host.ShowBusy(false);
  EXPECT_EQ(err.str(), "b.jpg: broken\n");
}

}  // namespace
