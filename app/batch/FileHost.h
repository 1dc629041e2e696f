// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// TFileHost: the host that one file's job talks to while the batch runs
// several files at once. It answers with the choices as they stood when the
// file started, and holds every call that the batch's host is to see
// (progress steps, warnings) until the files before this one have had
// theirs, so that the host sees them in input order whichever file ends
// first.
#pragma once

#include <functional>
#include <string>

#include "app/batch/JobHost.h"

class TFileHost : public JobHost {
 public:
  // A call for the batch's host, made later on the batch's own thread.
  using HeldCall = std::function<void(JobHost&)>;

  // `choices`: taken as the file started, its addition already settled.
  // `hold` keeps each call for the batch's host. `host` answers the stop
  // requests at once; `stopDescriptor` is its StopDescriptor.
  TFileHost(const Choices& choices, JobHost& host, int stopDescriptor, std::function<void(HeldCall)> hold);

  Choices CurrentChoices() override { return choices_; }
  // The batch asked before the file started; a job asks only when it did
  // not, and then keeps the originals (No).
  bool AskOverwrite() override { return false; }
  void SetAddition(const std::string& addition) override;

  void SetProgressMaximum(int maximum) override;
  void SetProgressPosition(int position) override;
  void StepProgress() override;
  void BatchStarted() override {}
  void BatchFinished() override {}

  void ReportWarning(const std::string& fileName, const std::string& message) override;

  bool StopRequested() override { return host_.StopRequested(); }
  int StopDescriptor() override { return stopDescriptor_; }

 private:
  Choices choices_;
  JobHost& host_;
  int stopDescriptor_;
  std::function<void(HeldCall)> hold_;
};
