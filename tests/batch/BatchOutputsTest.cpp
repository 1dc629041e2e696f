// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>

#include "CoreTestSupport.h"
#include "app/batch/BatchOutputs.h"
#include "app/batch/FileResult.h"

namespace {

TEST(BatchOutputs, NoFileReplacesAnotherInputOrAnotherFilesOutput) {
  TempDir dir;
  std::filesystem::create_directory(dir.Path("sub"));
  std::filesystem::create_directory_symlink(dir.Path("sub"), dir.Path("link"));
  const std::string d = dir.Path();
  const auto oldDir = std::filesystem::current_path();
  std::filesystem::current_path(d);
  TBatchOutputs outputs({"a.jpg", d + "A.JPG", d + "x.jpg", d + "# x.jpg", d + "sub/s.jpg"});
  const struct {
    std::string input, output;
    const char* conflict;  // the start of the message, or nullptr when allowed
  } claims[] = {
      {d + "a.jpg", d + "a.jpg", nullptr},  // its own input (an empty addition)
      {d + "A.JPG", d + "# a.jpg", nullptr},
      {"./a.jpg", "./# a.jpg", "its output ./# a.jpg is already the output of "},
      {d + "x.jpg", d + "# X.jpg", nullptr},  // letter case counts: another name
      {d + "x.jpg", d + "# x.jpg", "its output would replace "},
      {d + "sub/s.jpg", d + "link/# s.jpg", nullptr},
      {d + "sub/s.jpg", d + "sub/../sub/# s.jpg", "its output "},
      {"a.jpg", "./a.jpg", "its output ./a.jpg is already the output of "},  // the same input again
  };
  for (const auto& c : claims) {
    SCOPED_TRACE(c.input + " -> " + c.output);
    try {
      outputs.Claim(c.input, c.output);
      EXPECT_EQ(c.conflict, nullptr) << "allowed";
    } catch (const EOutputConflict& e) {
      ASSERT_NE(c.conflict, nullptr) << e.what();
      EXPECT_EQ(std::string(e.what()).rfind(c.conflict, 0), 0u) << e.what();
    }
  }
  std::filesystem::current_path(oldDir);
}

// Through the workers' views claims take effect in the order of the files:
// a later file waits for an earlier one that is to write the same output
// (by its full path, whichever folder the inputs lie in), which then gets
// it as it would one file after another, or, when the earlier one ends
// without writing, the later gets it. Files of other outputs do not wait.
TEST(BatchOutputs, WorkersClaimInTheOrderOfTheFiles) {
  using namespace std::chrono_literals;
  for (const bool earlierWrites : {true, false}) {
    SCOPED_TRACE(earlierWrites ? "the earlier file writes" : "the earlier file fails");
    TBatchOutputs outputs({"/p/a.jpg", "/q/a.jpg", "/q/b.jpg"});
    TBatchOutputs first = outputs.ForWorker(), second = outputs.ForWorker(), third = outputs.ForWorker();
    first.StartFile(0, "/out/a.jpg");
    second.StartFile(1, "/out/a.jpg");
    third.StartFile(2, "/out/b.jpg");
    auto later = std::async(std::launch::async, [&] { second.Claim("/q/a.jpg", "/out/a.jpg"); });
    EXPECT_EQ(later.wait_for(50ms), std::future_status::timeout) << "did not wait for the earlier file";
    third.Claim("/q/b.jpg", "/out/b.jpg");  // at once
    if (earlierWrites)
      first.Claim("/p/a.jpg", "/out/a.jpg");
    else
      first.EndFile();
    ASSERT_EQ(later.wait_for(5s), std::future_status::ready);
    if (earlierWrites)
      EXPECT_THROW(later.get(), EOutputConflict);
    else
      EXPECT_NO_THROW(later.get());
  }
}

// The wait for an earlier file with the same output, as a file's work
// starts (AwaitTurn) or as it claims, ends with EStopped once a stop is
// requested; a file that waited at its start then claims without waiting.
TEST(BatchOutputs, EveryWaitForAnEarlierFileSeesAStop) {
  using namespace std::chrono_literals;
  std::atomic<bool> stop{false};
  const auto stopRequested = [&] { return stop.load(); };
  for (const bool atStart : {true, false}) {
    SCOPED_TRACE(atStart ? "as the work starts" : "as it claims");
    stop = false;
    TBatchOutputs outputs({"/p/a.jpg", "/q/a.jpg"});
    TBatchOutputs first = outputs.ForWorker(), second = outputs.ForWorker();
    first.StartFile(0, "/out/a.jpg");
    second.StartFile(1, "/out/a.jpg");
    auto later = std::async(std::launch::async, [&] {
      if (atStart)
        second.AwaitTurn("/q/a.jpg", "/out/a.jpg", stopRequested);
      else
        second.Claim("/q/a.jpg", "/out/a.jpg", stopRequested);
    });
    EXPECT_EQ(later.wait_for(100ms), std::future_status::timeout) << "did not wait";
    stop = true;
    ASSERT_EQ(later.wait_for(5s), std::future_status::ready);
    EXPECT_THROW(later.get(), EStopped);
  }
  TBatchOutputs outputs({"/p/a.jpg", "/q/a.jpg"});
  TBatchOutputs first = outputs.ForWorker(), second = outputs.ForWorker();
  first.StartFile(0, "/out/a.jpg");
  second.StartFile(1, "/out/a.jpg");
  first.EndFile();  // failed before it claimed
  second.AwaitTurn("/q/a.jpg", "/out/a.jpg", nullptr);
  second.Claim("/q/a.jpg", "/out/a.jpg");
}

}  // namespace
