// TBatchOutputs: the names one batch reads and writes, asked before every
// write, so that no file of a batch replaces another input of the batch or
// an output that another file of it has written ("a.JPG" and "a.jpg" both
// giving "# a.jpg"). Names are compared in a normalized form: absolute, with
// the directory resolved ("./a.jpg" and "a.jpg" are one file); the letter
// case counts, as it does for the file system.
#pragma once

#include <map>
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
  // `inputs`: the names the batch will read, as given.
  explicit TBatchOutputs(const std::vector<std::string>& inputs);

  // Before `input` writes `output`: notes the output, or throws
  // EOutputConflict when `output` is another input of the batch or was
  // already claimed for a file of it (the same input given twice included).
  // An output that is the file's own input (an empty addition) is allowed
  // once. Safe to call from several threads.
  void Claim(const std::string& input, const std::string& output);

 private:
  std::mutex mutex_;
  std::map<std::string, std::string> inputs_;   // normalized name -> as given
  std::map<std::string, std::string> outputs_;  // normalized output -> the input that claimed it
};

// The normalized form of a name: absolute, the directory with links, "."
// and ".." resolved (as written, when it does not exist), the file-name part
// as it is.
std::string NormalizedFileName(const std::string& name);
