// Child processes started from an argument vector: no shell, no command
// line to split. Their standard input and output can be given descriptors
// (a pipe between two children, an output file); standard error is
// collected for messages. Several children run at once and are waited for
// together, and a wait can be cut short: the children are then killed.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct ChildResult {
  bool Exited = false;     // ended by exit() rather than a signal
  int ExitCode = 0;        // when Exited
  int Signal = 0;          // when not Exited
  std::string ErrorOutput; // what the child wrote to standard error (the first 64 KiB)
};

class TChildProcess {
 public:
  // Starts args[0] (an absolute path) with the arguments, in workDir (empty:
  // this process's own working directory). `input` and `output` become its
  // standard input and output (-1: /dev/null); they stay open here, and the
  // caller closes its copies once they are given (a reader sees the end of a
  // pipe only when every copy of the writing end is closed). The child gets
  // no other descriptor of this process and the default handling of every
  // signal. Throws std::runtime_error naming the program when it cannot be
  // started.
  TChildProcess(const std::vector<std::string>& args, const std::string& workDir, int input = -1,
                int output = -1);
  // A child that has not ended yet is killed and waited for.
  ~TChildProcess();
  TChildProcess(const TChildProcess&) = delete;
  TChildProcess& operator=(const TChildProcess&) = delete;

  // How the child ended; complete once WaitForChildren has returned true.
  const ChildResult& Result() const { return result_; }

 private:
  friend bool WaitForChildren(const std::vector<TChildProcess*>& children, int cancel);

  // Reads what the child wrote to standard error; at its end, closes the pipe.
  void ReadErrorOutput();
  // Notes how the child ended, if it has; true when it has.
  bool Reap(bool block);
  void Kill() noexcept;

  pid_t pid_ = -1;
  int errorPipe_ = -1;  // our end of the child's standard error
  int pidFd_ = -1;      // readable once the child has ended (-1: not available)
  bool ended_ = false;
  ChildResult result_;
};

// Waits until every child has ended and its standard error is read, reading
// all of them meanwhile so that none blocks on a full pipe. When `cancel`
// (-1: none) becomes readable first, every child still running is killed and
// waited for, and the result is false.
bool WaitForChildren(const std::vector<TChildProcess*>& children, int cancel);
