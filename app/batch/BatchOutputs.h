// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// TBatchOutputs: the names one batch reads and writes, asked before every
// write, so that no file of a batch replaces another input of the batch or
// an output that another file of it has written ("a.JPG" and "a.jpg" both
// giving "# a.jpg"). Names are compared in a normalized form: absolute, with
// the directory resolved ("./a.jpg" and "a.jpg" are one file); the letter
// case counts, as it does for the file system.
//
// When the batch's files run at once, each worker claims through a view of
// its own that knows the worker's file and its output (OutputPlace), and
// the claims take effect in the order of the files: a later file whose
// output has the same full path waits for the earlier one's claim, so the
// earlier file writes it, as it would one file after another, also when
// outputs of several folders meet in one output folder.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

// A file whose output would replace another file of its batch. The message
// names both.
class EOutputConflict : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TBatchOutputs {
 public:
  // `inputs`: the names the batch will read, as given, in their order.
  explicit TBatchOutputs(const std::vector<std::string>& inputs);

  // Before `input` writes `output`: notes the output, or throws
  // EOutputConflict when `output` is another input of the batch or was
  // already claimed for a file of it (the same input given twice included).
  // An output that is the file's own input (an empty addition) is allowed
  // once. Safe to call from several threads. Through a worker's view, it
  // first waits while a file before the worker's own that has started and
  // neither claimed nor ended is to write the same output.
  // A wait sees `stopRequested` (EStopped).
  void Claim(const std::string& input, const std::string& output, const std::function<bool()>& stopRequested = {});

  // Before the work on `input` starts, holding nothing yet: waits while a
  // file before the worker's own that has started and neither claimed nor
  // ended is to write the same `output` (its Claim then never waits), then
  // throws EOutputConflict where Claim would, without claiming. A file that
  // waits here holds no memory that another waits for; the wait sees
  // `stopRequested` (EStopped).
  void AwaitTurn(const std::string& input, const std::string& output, const std::function<bool()>& stopRequested);

  // A view for one worker, on the same names.
  TBatchOutputs ForWorker() const;
  // The worker's next file: the index of its name among `inputs`, and the
  // output it is to write. Files start in the order of their indices.
  void StartFile(int index, const std::string& output);
  // The worker's file claims nothing more: it has written, failed or stopped.
  void EndFile();

 private:
  struct Names;
  explicit TBatchOutputs(std::shared_ptr<Names> names) : names_(std::move(names)) {}
  // The waits and checks of Claim, with the names' mutex held.
  void WaitForEarlierLocked(std::unique_lock<std::mutex>& lock, const std::string& normalized,
                            const std::function<bool()>& stopRequested);
  void CheckLocked(const std::string& input, const std::string& output, const std::string& normalized) const;

  std::shared_ptr<Names> names_;
  int file_ = -1;  // the worker's file in hand; -1: claims in any order
};
