/*
 * The data goes to a mkstemp file in the target's own directory, so that the closing rename can
 * swap the complete file in at one stroke. The first error number is kept through the later steps,
 * and one place at the end removes the temporary file and throws.
 */
#include "app/core/AtomicWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace {

[[noreturn]] void Fail(const std::string& path, int error) {
  throw std::runtime_error("Unable to write to " + path + ": " + std::strerror(error));
}

}  // namespace

mode_t NewFileMode() {
  // umask() can only be read by changing it, which would race with other
  // threads creating files; the kernel reports it here instead.
  mode_t mask = 022;
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) == 0) {
      // The value is octal: a mask of 0022 gives 0666 & ~022, which is 0644.
      mask = static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
      break;
    }
  }
  return 0666 & ~mask;
}

void WriteFileAtomically(const std::string& path, const std::string& data) {
  const std::filesystem::path target(path);
  std::error_code ec;
  // An error here is not reported by itself; mkstemp then fails in the missing directory and names
  // the reason.
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);

  mode_t mode = NewFileMode();
  struct stat existing{};
  if (stat(path.c_str(), &existing) == 0) mode = existing.st_mode & 07777;

  std::string temp = (target.has_parent_path() ? target.parent_path().string() + "/" : std::string()) +
                     "." + target.filename().string() + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) Fail(path, errno);

  const char* p = data.data();
  std::size_t left = data.size();
  int error = 0;
  while (left > 0 && error == 0) {
    const ssize_t n = write(fd, p, left);
    if (n < 0) {
      if (errno != EINTR) error = errno;
    } else {
      p += n;
      left -= static_cast<std::size_t>(n);
    }
  }
  if (error == 0 && fchmod(fd, mode) != 0) error = errno;
  // The bytes must be on disk before the rename, or a crash could leave the final name on an
  // incomplete file.
  if (error == 0 && fsync(fd) != 0) error = errno;
  // Closed even after an error, whose number a failing close does not replace.
  if (close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && rename(temp.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    unlink(temp.c_str());
    Fail(path, error);
  }
}
