// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// Child processes started from an argument vector: no shell, no command
// line to split. Their standard input and output can be given descriptors
// (a pipe between two children, an output file, or a stream that this
// process serves while it waits); standard error is collected for messages.
// Several children run at once and are waited for together, and a wait can
// be cut short: the children are then killed.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class TChildStream;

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
  // signal, and is killed when the thread that started it ends, so with this
  // process however it ends (kill -9 too): no tool outlives the program.
  // Throws std::runtime_error naming the program when it cannot be started.
  TChildProcess(const std::vector<std::string>& args, const std::string& workDir, int input = -1,
                int output = -1);
  // A child that has not ended yet is killed and waited for.
  ~TChildProcess();
  TChildProcess(const TChildProcess&) = delete;
  TChildProcess& operator=(const TChildProcess&) = delete;

  // How the child ended; complete once WaitForChildren has returned true.
  const ChildResult& Result() const { return result_; }

 private:
  friend bool WaitForChildren(const std::vector<TChildProcess*>& children, int cancel,
                              const std::vector<TChildStream*>& streams);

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

// This process's end of a child's standard input or output, served by the
// wait while the children run: what a child writes is collected, or bytes
// are written for a child to read. The stream owns its descriptor and
// closes it at its end, so that a child reading sees the end of its input.
class TChildStream {
 public:
  // Collects what arrives at `fd` (the reading end of a pipe) into `into`.
  // More than `limit` bytes end the stream early (TooMuch()): the child
  // writing then loses its reader.
  static TChildStream Collecting(int fd, std::vector<std::uint8_t>& into, std::size_t limit);
  // Writes `data` into `fd`, then closes it. `fd` must be a socket, so that
  // a reader that has gone ends the writing (Cut()) rather than this
  // process (SIGPIPE).
  static TChildStream Feeding(int fd, std::span<const std::uint8_t> data);

  TChildStream(TChildStream&& other) noexcept;
  TChildStream& operator=(TChildStream&&) = delete;
  ~TChildStream();

  bool Open() const { return fd_ >= 0; }
  bool TooMuch() const { return tooMuch_; }
  bool Cut() const { return cut_; }

 private:
  friend bool WaitForChildren(const std::vector<TChildProcess*>& children, int cancel,
                              const std::vector<TChildStream*>& streams);
  TChildStream(int fd, std::vector<std::uint8_t>* into, std::size_t limit, std::span<const std::uint8_t> data);
  short Events() const;
  // One read or one write, once poll has said that it will not block.
  void Serve();
  void Close() noexcept;

  int fd_;
  std::vector<std::uint8_t>* into_;  // collecting; null when feeding
  std::size_t limit_;
  std::span<const std::uint8_t> data_;  // feeding: what is still to be written
  bool tooMuch_ = false;
  bool cut_ = false;
};

// Waits until every child has ended, its standard error is read and every
// stream is at its end, reading and writing all of them meanwhile so that
// none blocks on a full pipe. When `cancel` (-1: none) becomes readable
// first, every child still running is killed and waited for, and the result
// is false.
bool WaitForChildren(const std::vector<TChildProcess*>& children, int cancel,
                     const std::vector<TChildStream*>& streams = {});
