// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// TFileResult: what one file's job hands back to its batch (written, with
// its warnings; failed, with the reason; or stopped), and the two errors by
// which the work inside a job says how it ended. The batch's thread alone
// passes results on to the host, in input order.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "messages/Messages.h"

// A file that could not be converted: the batch goes on with the next file
// whatever its error policy; the failure is reported in its place.
class EToolFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What the work throws when it sees a stop request: the file in hand is
// abandoned (nothing of it is written) and the batch ends. It is not a
// failure of that file.
class EStopped : public std::runtime_error {
 public:
  EStopped() : std::runtime_error(Message(MessageId::Stopped)) {}
};

// How a file's job ended.
enum class JobEnd {
  Written,     // the output is in its place
  FileFailed,  // this file could not be converted (EToolFailure): the batch goes on
  Failed,      // any other error: under StopAtError it ends the batch
  Stopped,     // a stop request came first (EStopped)
};

struct TFileResult {
  JobEnd End = JobEnd::Written;
  std::string Failure;  // FileFailed and Failed: the reason
  // Written: the file's data was damaged yet read, or the photo choices
  // lost something; in the order found.
  std::vector<std::string> Warnings;
  // Written: the quality the job chose for it (the file-size limit), for a
  // line that tells how each file went; 0: the quality asked for.
  int Quality = 0;

  // The result of the exception in hand (inside a catch block).
  static TFileResult OfThrown();
};

// Runs `work`, which returns a written file's warnings or throws, and gives
// its result: the one place where a job's exceptions become results.
template <typename F>
TFileResult ResultOf(F&& work) {
  try {
    return {JobEnd::Written, {}, work()};
  } catch (...) {
    return TFileResult::OfThrown();
  }
}
