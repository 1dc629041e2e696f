// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers shared by the tests of app/: a scratch directory, files in and out,
// a JobHost that records what the batch tells it, and jobs made of one
// function.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/batch/BatchJobs.h"
#include "app/batch/JobHost.h"
#include "app/batch/Progress.h"
#include "files/OutputRecord.h"

// The record of outputs beside them (OutputRecord.h), which listings of
// the files a run wrote leave out.
inline bool IsOutputRecord(const std::filesystem::path& path) { return path.filename() == kOutputRecordName; }

// A fresh directory under /tmp, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    std::string name = (std::filesystem::temp_directory_path() / "skalora-test-XXXXXX").string();
    path_ = mkdtemp(name.data());
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The directory with a trailing "/", or a path inside it.
  std::string Path(const std::string& name = std::string()) const { return path_.string() + "/" + name; }
  // Names of the entries, sorted.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
      if (!IsOutputRecord(entry.path())) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::filesystem::path path_;
};

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteAll(const std::string& path, const std::string& data) {
  std::ofstream(path, std::ios::binary) << data;
}

// Writes an executable shell script.
inline void WriteScript(const std::string& path, const std::string& body) {
  WriteAll(path, "#!/bin/sh\n" + body);
  chmod(path.c_str(), 0755);
}

class FakeHost : public JobHost, public TStopView {
 public:
  ::Choices Choices;
  bool OverwriteAnswer = false;

  int Questions = 0;
  std::vector<std::string> Additions;
  std::vector<std::string> Warnings;  // "FILE: message"
  // Steps and reports as they came: "step", "warning FILE", "failure FILE",
  // "skipped NAME".
  std::vector<std::string> Log;
  std::atomic<bool> Stop{false};                      // answer to StopRequested, asked on any thread
  std::atomic<bool> StopAfterFilesInProgressAsked{false};  // answer to StopAfterFilesInProgress
  int StopFd = -1;                                    // answer to StopDescriptor
  TProgress Progress;
  std::vector<int> PositionsSeen;  // after every step
  int Steps = 0;
  int BusyDepth = 0;
  int Batches = 0;
  // Called whenever a job reads the choices (a test may change them here).
  std::function<void(FakeHost&)> OnChoicesRead;

  ::Choices CurrentChoices() override {
    if (OnChoicesRead) OnChoicesRead(*this);
    return Choices;
  }
  // The questions about files in the way of the outputs, and the answer.
  std::vector<std::string> ReplaceQuestions;
  bool ReplaceAnswer = false;
  bool AskReplaceExisting(const std::string& question) override {
    ReplaceQuestions.push_back(question);
    return ReplaceAnswer;
  }
  bool AskOverwrite() override {
    ++Questions;
    return OverwriteAnswer;
  }
  void SetAddition(const std::string& addition) override {
    Additions.push_back(addition);
    Choices.Addition = addition;
  }
  void SetProgressMaximum(int maximum) override { Progress.SetMaximum(maximum); }
  void SetProgressPosition(int position) override { Progress.SetPosition(position); }
  void StepProgress() override {
    Progress.Step();
    ++Steps;
    PositionsSeen.push_back(Progress.Position());
    Log.push_back("step");
  }
  void ShowBusy(bool busy) override {
    BusyDepth += busy ? 1 : -1;
    if (busy) ++Batches;
  }
  void ReportWarning(const std::string& fileName, const std::string& message) override {
    Warnings.push_back(fileName + ": " + message);
    Log.push_back("warning " + fileName);
  }
  void ReportFailure(const std::string& fileName, const std::string&) override { Log.push_back("failure " + fileName); }
  void ReportSkipped(const std::string& name, const std::string&) override { Log.push_back("skipped " + name); }
  bool StopRequested() const override { return Stop; }
  int StopDescriptor() const override { return StopFd; }
  bool StopAfterFilesInProgress() override { return StopAfterFilesInProgressAsked; }
  const TStopView& Stops() override { return *this; }
};

// `job` as a job of the batch: one that returns nothing writes its file
// without warnings.
template <typename F>
JobWorker AsJobWorker(F job) {
  if constexpr (std::is_void_v<std::invoke_result_t<F&, const TFileOrder&, TFileWork&>>)
    return [job = std::move(job)](const TFileOrder& order, TFileWork& work) {
      job(order, work);
      return TFileResult{};
    };
  else
    return job;
}

// Jobs whose every worker runs `job`: the tests' stand-in for the program's
// jobs. `startBatch`, when given, is what they do as a batch starts.
template <typename F>
BatchJobs JobsRunning(F job, std::function<void(const ::Choices&)> startBatch = nullptr) {
  return {std::move(startBatch), [job = AsJobWorker(std::move(job))](int) { return job; }};
}
