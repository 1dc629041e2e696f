#include "image/AtomicFile.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>

#include "image/Errors.h"

namespace {

// The directory part of a path, separator included; "" for a bare name.
std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::uint64_t RandomBits() {
  std::uint64_t bits = 0;
  if (getrandom(&bits, sizeof bits, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bits)) {
    bits = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
           (static_cast<std::uint64_t>(getpid()) << 40);
  }
  return bits;
}

// Twelve characters of [0-9A-Za-z] from 64 random bits.
std::string RandomSuffix() {
  static const char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  std::uint64_t bits = RandomBits();
  std::string suffix;
  for (int i = 0; i < 12; ++i) {
    suffix += kAlphabet[bits % 62];
    bits /= 62;
    if (bits == 0) bits = RandomBits();
  }
  return suffix;
}

}  // namespace

TAtomicFileReplacement::TAtomicFileReplacement(std::string finalPath)
    : finalPath_(std::move(finalPath)) {
  const std::string directory = DirectoryOf(finalPath_);
  // Exclusive creation under a fresh name, like mkstemp, but with mode 0666 so
  // that the umask (and a default ACL) shapes the permissions as for any new file.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = directory + ".skalora-" + RandomSuffix() + ".tmp";
    const int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      fd_ = fd;
      tempPath_ = std::move(candidate);
      pending_ = true;
      return;
    }
    if (errno != EEXIST) break;
  }
  throw EFCreateError(finalPath_);
}

TAtomicFileReplacement::~TAtomicFileReplacement() { Discard(); }

void TAtomicFileReplacement::CloseDescriptor() noexcept {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

void TAtomicFileReplacement::Discard() noexcept {
  CloseDescriptor();
  if (pending_) unlink(tempPath_.c_str());
  pending_ = false;
}

void TAtomicFileReplacement::Fail() {
  Discard();
  throw EFCreateError(finalPath_);
}

void TAtomicFileReplacement::Write(const std::uint8_t* data, std::size_t size) {
  if (fd_ < 0) Fail();
  while (size > 0) {
    const ssize_t written = write(fd_, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      Fail();
    }
    if (written == 0) Fail();  // no progress: treat as a full device
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

void TAtomicFileReplacement::Commit() {
  if (fd_ < 0) Fail();
  // A replaced file keeps its permission bits; a new one keeps what open gave it.
  struct stat existing;
  if (stat(finalPath_.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
    if (fchmod(fd_, existing.st_mode & 07777) != 0) Fail();
  }
  // Data on disk before the rename, so that a crash never leaves the final
  // name pointing at an incomplete file. close() reports late write errors
  // of some file systems (NFS), so its result counts as well.
  if (fsync(fd_) != 0) Fail();
  const int fd = fd_;
  fd_ = -1;
  if (close(fd) != 0) Fail();
  if (std::rename(tempPath_.c_str(), finalPath_.c_str()) != 0) Fail();
  pending_ = false;
}

void WriteFileAtomically(const std::string& path, const std::uint8_t* data, std::size_t size) {
  TAtomicFileReplacement file(path);
  file.Write(data, size);
  file.Commit();
}
