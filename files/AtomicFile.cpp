// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/AtomicFile.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>

#include "files/FileErrors.h"
#include "files/FileNames.h"
#include "files/OutputRecord.h"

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
std::string FreshHiddenName() {
  static const char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  std::uint64_t bits = RandomBits();
  std::string name = ".skalora-";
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

// The process's umask, read where the kernel shows it: umask() itself can
// only be read by setting it, which would race with files that other
// threads create meanwhile. Read for each file, as the umask may change.
// Without /proc, the common 022.
mode_t ProcessUmask() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8) & 0777);
  return 022;
}

}  // namespace

TAtomicFileReplacement::TAtomicFileReplacement(std::string finalPath, TempKind kind, std::size_t named)
    : finalPath_(std::move(finalPath)), finalName_(FileNamePart(finalPath_)) {
  // Every later step works in this folder, whatever its name comes to mean.
  folder_ = OpenWalkedFolder(DirectoryPart(finalPath_), named);
  if (!folder_.IsOpen()) Fail(errno);
  // Mode 0666, so that the umask (and a default ACL) shapes the permissions
  // as for any new file.
  if (kind == TempKind::UnnamedWherePossible) {
    fd_ = openat(folder_.Get(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (fd_ >= 0) return;
    if (!LacksUnnamedFiles(errno)) Fail(errno);
  }
  // Exclusive creation under a fresh name, like mkstemp.
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string candidate = FreshHiddenName();
    fd_ = openat(folder_.Get(), candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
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
  if (!hiddenPath_.empty() && folder_.IsOpen()) unlinkat(folder_.Get(), hiddenPath_.c_str(), 0);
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

bool TAtomicFileReplacement::LinkUnnamedFileAs(const std::string& name) {
  const std::string byDescriptor = "/proc/self/fd/" + std::to_string(fd_);
  return linkat(AT_FDCWD, byDescriptor.c_str(), folder_.Get(), name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
         // Without /proc the descriptor itself can be linked (privileged callers only).
         (errno == ENOENT && linkat(fd_, "", folder_.Get(), name.c_str(), AT_EMPTY_PATH) == 0);
}

void TAtomicFileReplacement::LinkUnderHiddenName() {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string candidate = FreshHiddenName();
    if (LinkUnnamedFileAs(candidate)) {
      hiddenPath_ = std::move(candidate);
      return;
    }
    if (errno != EEXIST) break;
  }
  Fail(errno);
}

void TAtomicFileReplacement::Commit() {
  if (fd_ < 0) Fail(EBADF);
  // A replaced regular file keeps its permission bits, and only those (as
  // cp does): a setuid or setgid bit never passes to new content. The name
  // itself counts (lstat): a symbolic link is replaced by a plain file, and
  // its target is neither written nor changed. A new file takes its
  // input's permission bits within the umask, so a private photo's copy
  // stays private.
  struct stat existing;
  const bool nameTaken = fstatat(folder_.Get(), finalName_.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
  if (nameTaken && !mayReplace_) Fail(EEXIST);
  if (nameTaken && S_ISREG(existing.st_mode)) {
    if (fchmod(fd_, existing.st_mode & 0777) != 0) Fail(errno);
  } else if (newFileMode_ >= 0) {
    if (fchmod(fd_, static_cast<mode_t>(newFileMode_) & 0777 & ~ProcessUmask()) != 0) Fail(errno);
  }
  // Read before the dates are set, which reading would change. A record
  // that cannot be written costs the output nothing; it is then only not
  // known as an output.
  if (!recordAs_.empty()) {
    if (const std::optional<TContent> content = ContentOf(fd_)) RecordOutput(folder_.Get(), finalName_, recordAs_, *content);
  }
  if (times_) {
    const timespec times[2] = {times_->Accessed, times_->Modified};
    if (futimens(fd_, times) != 0) Fail(errno);
  }
  // Data on disk before the file gets any name, so that a crash never leaves
  // the final name pointing at an incomplete file.
  if (fsync(fd_) != 0) Fail(errno);
  // A free final name takes the unnamed file at once: linkat never replaces
  // a name, so nothing is lost should one appear meanwhile (EEXIST: the
  // way below), and no other name ever exists.
  if (hiddenPath_.empty() && !nameTaken) {
    if (LinkUnnamedFileAs(finalName_)) {
      const int fd = std::exchange(fd_, -1);
      if (close(fd) != 0) {
        const int error = errno;
        unlinkat(folder_.Get(), finalName_.c_str(), 0);  // the name just made, for content that may be short
        Fail(error);
      }
      return;
    }
    if (errno != EEXIST || !mayReplace_) Fail(errno);
  }
  // Replacing takes a name of the file's own, renamed over the final one: no
  // call links a file over an existing name. The hidden name exists only
  // from here to the rename, never while data is written.
  if (hiddenPath_.empty()) LinkUnderHiddenName();
  // close() reports late write errors of some file systems (NFS).
  const int fd = fd_;
  fd_ = -1;
  if (close(fd) != 0) Fail(errno);
  if (renameat(folder_.Get(), hiddenPath_.c_str(), folder_.Get(), finalName_.c_str()) != 0) Fail(errno);
  hiddenPath_.clear();
}

std::optional<TFileTimes> FileTimesOf(const std::string& path) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0) return std::nullopt;
  return TFileTimes{status.st_atim, status.st_mtim};
}

void WriteFileAtomically(const std::string& path, const std::uint8_t* data, std::size_t size,
                         const TInheritedAttributes& inherited) {
  TAtomicFileReplacement file(path, TAtomicFileReplacement::TempKind::UnnamedWherePossible, inherited.Named);
  file.MayReplace(inherited.MayReplace);
  if (!inherited.RecordAs.empty()) file.RecordAs(inherited.RecordAs);
  if (inherited.NewFileMode >= 0) file.SetNewFileMode(static_cast<mode_t>(inherited.NewFileMode));
  file.Write(data, size);
  if (inherited.Times) file.KeepTimes(*inherited.Times);
  file.Commit();
}
