#include "image/AtomicFile.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>

#include "image/Errors.h"
#include "image/FileNames.h"

namespace {

// How many fresh hidden names are tried before giving up.
constexpr int kNameAttempts = 100;

std::uint64_t RandomBits() {
  std::uint64_t bits = 0;
  if (getrandom(&bits, sizeof bits, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bits)) {
    bits = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
           (static_cast<std::uint64_t>(getpid()) << 40);
  }
  return bits;
}

// A hidden name in `directory` that is not likely to be taken:
// ".skalora-" and twelve characters of [0-9A-Za-z] from 64 random bits.
std::string FreshHiddenName(const std::string& directory) {
  static const char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  std::uint64_t bits = RandomBits();
  std::string name = directory + ".skalora-";
  for (int i = 0; i < 12; ++i) {
    name += kAlphabet[bits % 62];
    bits /= 62;
    if (bits == 0) bits = RandomBits();
  }
  return name + ".tmp";
}

// The errors with which open() says that the file system (or the kernel)
// cannot make unnamed files; a kernel without O_TMPFILE takes the flag for
// O_DIRECTORY and answers EISDIR.
bool LacksUnnamedFiles(int errorNumber) {
  return errorNumber == EOPNOTSUPP || errorNumber == EISDIR || errorNumber == EINVAL;
}

}  // namespace

TAtomicFileReplacement::TAtomicFileReplacement(std::string finalPath, TempKind kind)
    : finalPath_(std::move(finalPath)), directory_(DirectoryPart(finalPath_)) {
  // Mode 0666, so that the umask (and a default ACL) shapes the permissions
  // as for any new file.
  if (kind == TempKind::UnnamedWherePossible) {
    fd_ = open(directory_.empty() ? "." : directory_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd_ >= 0) return;
    if (!LacksUnnamedFiles(errno)) Fail(errno);
  }
  // Exclusive creation under a fresh name, like mkstemp.
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string candidate = FreshHiddenName(directory_);
    fd_ = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      hiddenPath_ = std::move(candidate);
      return;
    }
    if (errno != EEXIST) break;
  }
  Fail(errno);
}

TAtomicFileReplacement::~TAtomicFileReplacement() { Discard(); }

void TAtomicFileReplacement::Discard() noexcept {
  // An unnamed file vanishes with its last descriptor.
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!hiddenPath_.empty()) unlink(hiddenPath_.c_str());
  hiddenPath_.clear();
}

void TAtomicFileReplacement::Fail(int errorNumber) {
  Discard();
  throw EFCreateError(finalPath_, errorNumber);
}

void TAtomicFileReplacement::Write(const std::uint8_t* data, std::size_t size) {
  if (fd_ < 0) Fail(EBADF);
  while (size > 0) {
    const ssize_t written = write(fd_, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      Fail(errno);
    }
    if (written == 0) Fail(ENOSPC);  // no progress: treat as a full device
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

void TAtomicFileReplacement::LinkUnderHiddenName() {
  const std::string byDescriptor = "/proc/self/fd/" + std::to_string(fd_);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string candidate = FreshHiddenName(directory_);
    if (linkat(AT_FDCWD, byDescriptor.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
        // Without /proc the descriptor itself can be linked (privileged callers only).
        (errno == ENOENT && linkat(fd_, "", AT_FDCWD, candidate.c_str(), AT_EMPTY_PATH) == 0)) {
      hiddenPath_ = std::move(candidate);
      return;
    }
    if (errno != EEXIST) break;
  }
  Fail(errno);
}

void TAtomicFileReplacement::Commit() {
  if (fd_ < 0) Fail(EBADF);
  // A replaced regular file keeps its permission bits. The name itself
  // counts (lstat): a symbolic link is replaced by a plain file of the
  // default mode, and its target is neither written nor changed.
  struct stat existing;
  if (lstat(finalPath_.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
    if (fchmod(fd_, existing.st_mode & 07777) != 0) Fail(errno);
  }
  if (times_) {
    const timespec times[2] = {times_->Accessed, times_->Modified};
    if (futimens(fd_, times) != 0) Fail(errno);
  }
  // Data on disk before the file gets any name, so that a crash never leaves
  // the final name pointing at an incomplete file.
  if (fsync(fd_) != 0) Fail(errno);
  // The name exists only from here to the rename, never while data is written.
  if (hiddenPath_.empty()) LinkUnderHiddenName();
  // close() reports late write errors of some file systems (NFS).
  const int fd = fd_;
  fd_ = -1;
  if (close(fd) != 0) Fail(errno);
  if (std::rename(hiddenPath_.c_str(), finalPath_.c_str()) != 0) Fail(errno);
  hiddenPath_.clear();
}

std::optional<TFileTimes> FileTimesOf(const std::string& path) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0) return std::nullopt;
  return TFileTimes{status.st_atim, status.st_mtim};
}

void WriteFileAtomically(const std::string& path, const std::uint8_t* data, std::size_t size,
                         const std::optional<TFileTimes>& times) {
  TAtomicFileReplacement file(path);
  file.Write(data, size);
  if (times) file.KeepTimes(*times);
  file.Commit();
}
