// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/jobs/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "messages/Messages.h"

extern char** environ;

namespace {

constexpr std::size_t kMaxErrorOutput = 64 * 1024;

// Without a descriptor that tells when a child has ended (kernels before
// 5.3), the wait looks at the children this often.
constexpr int kReapIntervalMs = 50;

// Everything the child does between vfork and exec, made ready before: a
// child of vfork runs in this process's memory while this thread waits, so
// it may only make system calls, never allocate or take a lock.
struct ChildStart {
  const char* path;
  char* const* argv;
  int input, output, errorOutput;  // -1: /dev/null
  const char* workDir;             // null: this process's own
  pid_t parent;
  volatile int error;  // the child's errno when it could not start
};

[[noreturn]] void Fail(ChildStart& start) noexcept {
  start.error = errno;
  _exit(127);
}

// The child's side: its descriptors, its directory, default signals, then
// the program. It ends with this process however this process ends (kill
// -9 included): told so before exec, and gone at once should this process
// have ended already.
[[noreturn]] void StartChild(ChildStart& start) noexcept {
  if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) Fail(start);
  if (getppid() != start.parent) _exit(127);
  const int streams[3] = {start.input, start.output, start.errorOutput};
  for (int to = 0; to < 3; ++to) {
    int from = streams[to];
    if (from < 0 && (from = open("/dev/null", to == 0 ? O_RDONLY : O_WRONLY)) < 0) Fail(start);
    if (dup2(from, to) < 0) Fail(start);
  }
  if (start.workDir != nullptr && chdir(start.workDir) != 0) Fail(start);
  // Nothing but the three standard streams, even a descriptor another
  // thread opened without O_CLOEXEC (kernels without close_range still close
  // every descriptor of this program at exec).
  syscall(SYS_close_range, 3U, ~0U, 0U);
  // Whatever this process blocks, ignores or catches, the child starts with
  // the default handling: a stop signal ends it, and a reader that has gone
  // ends a writer as it would in a shell's pipe.
  struct sigaction defaults {};
  defaults.sa_handler = SIG_DFL;
  for (int signal = 1; signal < NSIG; ++signal) {
    if (signal != SIGKILL && signal != SIGSTOP) sigaction(signal, &defaults, nullptr);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  execve(start.path, start.argv, environ);
  Fail(start);
}

// Starts the child; its pid, or -1 with errno set.
pid_t Spawn(ChildStart& start) {
  // No signal handler of this process may run in the child, which shares
  // its memory until exec.
  sigset_t all, previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  start.error = 0;
  const pid_t pid = vfork();
  if (pid == 0) StartChild(start);
  const int spawnError = pid < 0 ? errno : start.error;
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  if (pid > 0 && spawnError != 0) {
    // It never ran the program: collect it.
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  errno = spawnError;
  return spawnError == 0 ? pid : -1;
}

}  // namespace

TChildProcess::TChildProcess(const std::vector<std::string>& args, const std::string& workDir, int input,
                             int output) {
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0)
    throw std::runtime_error(Message(MessageId::CannotRun, args.at(0), std::strerror(errno)));

  std::vector<char*> argv;
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  ChildStart start{argv[0], argv.data(), input, output, pipeFds[1], workDir.empty() ? nullptr : workDir.c_str(),
                   getpid(), 0};
  pid_ = Spawn(start);
  const int error = errno;
  close(pipeFds[1]);
  if (pid_ < 0) {
    close(pipeFds[0]);
    throw std::runtime_error(Message(MessageId::CannotRun, args[0], std::strerror(error)));
  }
  errorPipe_ = pipeFds[0];
  pidFd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
}

TChildProcess::~TChildProcess() {
  Kill();
  if (errorPipe_ >= 0) close(errorPipe_);
  if (pidFd_ >= 0) close(pidFd_);
}

void TChildProcess::ReadErrorOutput() {
  char buffer[4096];
  const ssize_t n = read(errorPipe_, buffer, sizeof buffer);
  if (n > 0) {
    if (result_.ErrorOutput.size() < kMaxErrorOutput) result_.ErrorOutput.append(buffer, static_cast<std::size_t>(n));
  } else if (n == 0 || errno != EINTR) {
    close(errorPipe_);
    errorPipe_ = -1;
  }
}

bool TChildProcess::Reap(bool block) {
  if (ended_) return true;
  int status = 0;
  pid_t reaped;
  while ((reaped = waitpid(pid_, &status, block ? 0 : WNOHANG)) < 0 && errno == EINTR) {
  }
  if (reaped != pid_) return false;
  ended_ = true;
  result_.Exited = WIFEXITED(status);
  result_.ExitCode = result_.Exited ? WEXITSTATUS(status) : 0;
  result_.Signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return true;
}

void TChildProcess::Kill() noexcept {
  if (ended_ || pid_ < 0) return;
  kill(pid_, SIGKILL);
  Reap(true);
}

TChildStream::TChildStream(int fd, std::vector<std::uint8_t>* into, std::size_t limit,
                           std::span<const std::uint8_t> data)
    : fd_(fd), into_(into), limit_(limit), data_(data) {
  // Served only when poll says so, and then never waiting.
  fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
  if (into_ == nullptr && data_.empty()) Close();
}

TChildStream TChildStream::Collecting(int fd, std::vector<std::uint8_t>& into, std::size_t limit) {
  return TChildStream(fd, &into, limit, {});
}

TChildStream TChildStream::Feeding(int fd, std::span<const std::uint8_t> data) {
  return TChildStream(fd, nullptr, 0, data);
}

TChildStream::TChildStream(TChildStream&& other) noexcept
    : fd_(other.fd_), into_(other.into_), limit_(other.limit_), data_(other.data_), tooMuch_(other.tooMuch_),
      cut_(other.cut_) {
  other.fd_ = -1;
}

TChildStream::~TChildStream() { Close(); }

void TChildStream::Close() noexcept {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

short TChildStream::Events() const { return into_ != nullptr ? POLLIN : POLLOUT; }

void TChildStream::Serve() {
  if (into_ != nullptr) {
    std::uint8_t buffer[65536];
    const ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (n <= 0) {
      Close();
      return;
    }
    if (into_->size() + static_cast<std::size_t>(n) > limit_) {
      tooMuch_ = true;
      Close();
      return;
    }
    into_->insert(into_->end(), buffer, buffer + n);
    return;
  }
  const ssize_t n = send(fd_, data_.data(), data_.size(), MSG_NOSIGNAL);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (n < 0) {
    cut_ = true;
    Close();
    return;
  }
  data_ = data_.subspan(static_cast<std::size_t>(n));
  if (data_.empty()) Close();
}

bool WaitForChildren(const std::vector<TChildProcess*>& children, int cancel,
                     const std::vector<TChildStream*>& streams) {
  for (;;) {
    // What is still to come: output on a pipe, the end of a child, a stream
    // to serve, a cancel.
    std::vector<pollfd> watched;
    std::vector<std::pair<TChildProcess*, bool>> owners;  // (child, is its pipe) per entry
    std::vector<TChildStream*> served;                   // the streams watched, after the children's entries
    bool polling = false;  // a child without a descriptor for its end
    for (TChildProcess* child : children) {
      if (child->errorPipe_ >= 0) {
        watched.push_back({child->errorPipe_, POLLIN, 0});
        owners.push_back({child, true});
      }
      if (child->ended_) continue;
      if (child->pidFd_ >= 0) {
        watched.push_back({child->pidFd_, POLLIN, 0});
        owners.push_back({child, false});
      } else {
        polling = true;
      }
    }
    for (TChildStream* stream : streams) {
      if (!stream->Open()) continue;
      watched.push_back({stream->fd_, stream->Events(), 0});
      served.push_back(stream);
    }
    if (watched.empty() && !polling) return true;
    if (cancel >= 0) watched.push_back({cancel, POLLIN, 0});

    if (poll(watched.data(), watched.size(), polling ? kReapIntervalMs : -1) < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error(Message(MessageId::CannotWaitForChild, std::strerror(errno)));
    }
    if (cancel >= 0 && watched.back().revents != 0) {
      for (TChildProcess* child : children) child->Kill();
      return false;
    }
    for (std::size_t i = 0; i < owners.size(); ++i) {
      if (watched[i].revents == 0) continue;
      auto [child, isPipe] = owners[i];
      if (isPipe)
        child->ReadErrorOutput();
      else
        child->Reap(false);
    }
    for (std::size_t i = 0; i < served.size(); ++i)
      if (watched[owners.size() + i].revents != 0) served[i]->Serve();
    if (polling)
      for (TChildProcess* child : children) child->Reap(false);
  }
}
