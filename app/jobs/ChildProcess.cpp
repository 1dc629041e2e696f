#include "app/jobs/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace {

constexpr std::size_t kMaxErrorOutput = 64 * 1024;

// Without a descriptor that tells when a child has ended (kernels before
// 5.3), the wait looks at the children this often.
constexpr int kReapIntervalMs = 50;

// Frees the spawn settings on every path.
struct SpawnSettings {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  SpawnSettings() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
  }
  ~SpawnSettings() {
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
  }
};

void RedirectOrNull(posix_spawn_file_actions_t* actions, int from, int to, int nullFlags) {
  if (from >= 0)
    posix_spawn_file_actions_adddup2(actions, from, to);
  else
    posix_spawn_file_actions_addopen(actions, to, "/dev/null", nullFlags, 0);
}

}  // namespace

TChildProcess::TChildProcess(const std::vector<std::string>& args, const std::string& workDir, int input,
                             int output) {
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0)
    throw std::runtime_error("Cannot run " + args.at(0) + ": " + std::strerror(errno));

  SpawnSettings spawn;
  RedirectOrNull(&spawn.actions, input, 0, O_RDONLY);
  RedirectOrNull(&spawn.actions, output, 1, O_WRONLY);
  posix_spawn_file_actions_adddup2(&spawn.actions, pipeFds[1], 2);
  if (!workDir.empty()) posix_spawn_file_actions_addchdir_np(&spawn.actions, workDir.c_str());
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
  // The child inherits nothing but its three standard streams.
  posix_spawn_file_actions_addclosefrom_np(&spawn.actions, 3);
#endif

  // Whatever this process blocks, ignores or catches, the child starts with
  // the default handling: a stop signal ends it, and a reader that has gone
  // ends a writer as it would in a shell's pipe.
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&defaults, signal);
  posix_spawnattr_setsigmask(&spawn.attributes, &none);
  posix_spawnattr_setsigdefault(&spawn.attributes, &defaults);
  posix_spawnattr_setflags(&spawn.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::vector<char*> argv;
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  const int error = posix_spawn(&pid_, argv[0], &spawn.actions, &spawn.attributes, argv.data(), environ);
  close(pipeFds[1]);
  if (error != 0) {
    close(pipeFds[0]);
    throw std::runtime_error("Cannot run " + args[0] + ": " + std::strerror(error));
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
      throw std::runtime_error(std::string("Cannot wait for a child process: ") + std::strerror(errno));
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
