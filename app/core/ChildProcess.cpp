/*
 * The child's standard error comes back through a pipe, which is read to its end before the child
 * is waited for. The other order could hang: a child blocked on a full pipe would never exit.
 * Output past the limit is still read, but dropped.
 */
#include "app/core/ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace {

constexpr std::size_t kMaxErrorOutput = 64 * 1024;

// Frees the spawn attributes on every path.
struct SpawnActions {
  posix_spawn_file_actions_t actions;
  SpawnActions() { posix_spawn_file_actions_init(&actions); }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions); }
};

}  // namespace

ChildResult RunChild(const std::vector<std::string>& args, const std::string& workDir) {
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0)
    throw std::runtime_error("Cannot run " + args.at(0) + ": " + std::strerror(errno));

  SpawnActions spawn;
  posix_spawn_file_actions_addopen(&spawn.actions, 0, "/dev/null", O_RDONLY, 0);
  // The copy at descriptor 2 loses the close-on-exec flag, so it survives into the program while
  // both original pipe ends close.
  posix_spawn_file_actions_adddup2(&spawn.actions, pipeFds[1], 2);
  if (!workDir.empty()) posix_spawn_file_actions_addchdir_np(&spawn.actions, workDir.c_str());
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
  // The child inherits nothing but its three standard streams.
  posix_spawn_file_actions_addclosefrom_np(&spawn.actions, 3);
#endif

  std::vector<char*> argv;
  // The pointers borrow from args, which outlives the spawn.
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  pid_t pid = 0;
  const int error = posix_spawn(&pid, argv[0], &spawn.actions, nullptr, argv.data(), environ);
  // The parent's writing end must go before the loop below, since read reports the end only when
  // no writer is left.
  close(pipeFds[1]);
  if (error != 0) {
    close(pipeFds[0]);
    throw std::runtime_error("Cannot run " + args[0] + ": " + std::strerror(error));
  }

  ChildResult result;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
    if (n > 0) {
      if (result.ErrorOutput.size() < kMaxErrorOutput)
        result.ErrorOutput.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  close(pipeFds[0]);

  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.Exited = WIFEXITED(status);
  // A child killed by a signal also gives 0 here, so Exited has to be looked at first.
  result.ExitCode = result.Exited ? WEXITSTATUS(status) : 0;
  result.Signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return result;
}
