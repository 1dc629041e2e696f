// TBatchOutputs: the names one batch reads and writes, asked before every
// write, so that no file of a batch replaces another input of the batch or
// an output that another file of it has written ("a.JPG" and "a.jpg" both
// giving "# a.jpg"). Names are compared in a normalized form: absolute, with
// the directory resolved ("./a.jpg" and "a.jpg" are one file); the letter
// case counts, as it does for the file system.
//
// When the batch's files run at once, each worker claims through a view of
// its own that knows the worker's file, and the claims take effect in the
// order of the files: a later file that might want the same output waits
// for the earlier one's claim, so the earlier file writes it, as it would
// one file after another.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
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
  // first waits while a file before the worker's own could still claim the
  // same output: one that has started and neither claimed nor ended, in the
  // output's folder, whose name without extension ends the output's (an
  // addition goes in front).
  void Claim(const std::string& input, const std::string& output);

  // A view for one worker, on the same names.
  TBatchOutputs ForWorker() const;
  // The worker's next file: the index of its name among `inputs`. Files
  // start in the order of their indices.
  void StartFile(int index);
  // The worker's file claims nothing more: it has written, failed or stopped.
  void EndFile();

 private:
  struct Names;
  explicit TBatchOutputs(std::shared_ptr<Names> names) : names_(std::move(names)) {}

  std::shared_ptr<Names> names_;
  int file_ = -1;  // the worker's file in hand; -1: claims in any order
};

// The normalized form of a name: absolute, the directory with links, "."
// and ".." resolved (as written, when it does not exist), the file-name part
// as it is.
std::string NormalizedFileName(const std::string& name);
