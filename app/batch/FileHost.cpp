// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/batch/FileHost.h"

#include <utility>

// Turns a job's host calls into closures given to hold_, which run later on the batch's host; they
// capture arguments by value, as the caller's strings may be gone by then.
TFileHost::TFileHost(const Choices& choices, JobHost& host, int stopDescriptor, std::function<void(HeldCall)> hold)
    : choices_(choices), host_(host), stopDescriptor_(stopDescriptor), hold_(std::move(hold)) {}

void TFileHost::SetAddition(const std::string& addition) {
  // The job's own copy changes at once, so CurrentChoices gives the new addition before the held
  // call is made.
  choices_.Addition = addition;
  hold_([addition](JobHost& host) { host.SetAddition(addition); });
}

void TFileHost::SetProgressMaximum(int maximum) {
  hold_([maximum](JobHost& host) { host.SetProgressMaximum(maximum); });
}

void TFileHost::SetProgressPosition(int position) {
  hold_([position](JobHost& host) { host.SetProgressPosition(position); });
}

void TFileHost::StepProgress() {
  hold_([](JobHost& host) { host.StepProgress(); });
}

void TFileHost::ReportWarning(const std::string& fileName, const std::string& message) {
  hold_([fileName, message](JobHost& host) { host.ReportWarning(fileName, message); });
}
