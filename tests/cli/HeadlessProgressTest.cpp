// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// Headless mode's progress line on a terminal: files done of files to do
// and the percentage, redrawn in place, cleared before a message and at
// the end.
#include <gtest/gtest.h>

#include <sstream>

#include "CoreTestSupport.h"
#include "app/batch/BatchDriver.h"
#include "app/batch/FileSteps.h"
#include "app/cli/HeadlessHost.h"

namespace {

TEST(HeadlessProgressTest, LineCountsFilesAndClearsForMessages) {
  std::ostringstream err;
  THeadlessHost host(Choices{}, true, err);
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
  THeadlessHost host(Choices{}, false, err);
  host.SetProgressMaximum(kStepsPerFile);
  host.StepProgress();
  host.ReportFailure("b.jpg", "broken");
  host.ShowBusy(false);
  EXPECT_EQ(err.str(), "b.jpg: broken\n");
}

// Every name done counts, however it ended: a batch of damaged files, a
// text and a few photos ends at all of them, 100%, and the line moves on
// with each damaged file, not only with the photos.
TEST(HeadlessProgressTest, FailedAndSkippedNamesCountAsDone) {
  std::ostringstream err;
  THeadlessHost host(Choices{}, true, err);
  const auto job = [](const TFileOrder& order, TFileWork& work) {
    if (order.Input.starts_with("/p/damaged")) throw std::runtime_error("broken");
    for (int i = 0; i < kStepsPerFile; ++i) work.Step();
  };
  const std::vector<std::string> names{"/p/damaged1.jpg", "/p/damaged2.jpg", "/p/notes.txt",
                                       "/p/damaged3.jpg", "/p/a.jpg",        "/p/b.jpg"};
  const BatchOutcome outcome = BatchDriver(host, JobsRunning(job)).Run(names, ErrorPolicy::ContinueAfterError, 2);
  EXPECT_EQ(outcome.Failures.size(), 3u);
  const std::string text = err.str();
  for (const char* line : {"1 of 6, 16%", "2 of 6, 33%", "3 of 6, 50%", "4 of 6, 66%", "6 of 6, 100%"})
    EXPECT_NE(text.find(std::string("skalora-resize: ") + line), std::string::npos) << line << " in\n" << text;
  // The last line drawn, before it is cleared at the end.
  EXPECT_TRUE(text.ends_with("\rskalora-resize: 6 of 6, 100%\033[K\r\033[K")) << text;
}

}  // namespace
