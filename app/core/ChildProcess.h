// Runs a program as a child process and waits for it. The arguments go to
// the program as a list (no shell, no command line to split), standard
// input is /dev/null and standard error is collected for messages.
#pragma once

#include <string>
#include <vector>

struct ChildResult {
  bool Exited = false;     // ended by exit() rather than a signal
  int ExitCode = 0;        // when Exited
  int Signal = 0;          // when not Exited
  std::string ErrorOutput; // what the child wrote to standard error (the first 64 KiB)
};

// args[0] is the program's absolute path. workDir becomes the child's
// working directory (empty: this process's own). Blocks until the child has
// ended. Throws std::runtime_error naming the program when it cannot be
// started at all.
ChildResult RunChild(const std::vector<std::string>& args, const std::string& workDir);
