// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>

#include "files/FileErrors.h"
#include "files/FileNames.h"
#include "image/JpegLimits.h"
#include "messages/Messages.h"

namespace {

// Why a file of this type is not read as a photo; empty for a regular file.
std::string NotARegularFile(mode_t mode) {
  if (S_ISREG(mode)) return {};
  if (S_ISDIR(mode)) return Message(MessageId::ItIsAFolder);
  if (S_ISFIFO(mode)) return Message(MessageId::ItIsANamedPipe);
  if (S_ISCHR(mode) || S_ISBLK(mode)) return Message(MessageId::ItIsADevice);
  if (S_ISSOCK(mode)) return Message(MessageId::ItIsASocket);
  return Message(MessageId::ItIsNoRegularFile);
}

std::string TooLarge() {
  return Message(MessageId::ItIsLargerThanGiB, kMaxJpegFileBytes >> 30);
}

}  // namespace

TFileDescriptor ReadWholeFile(const std::string& fileName, std::size_t named, PixelBuffer& data, int& mode,
                              const TBeforeReading& beforeReading) {
  const TFileDescriptor folder = OpenWalkedFolder(DirectoryPart(fileName), named);
  if (!folder.IsOpen()) throw EFOpenError(fileName, std::strerror(errno));
  const std::string name = FileNamePart(fileName);
  const std::string leaf = name.empty() ? std::string(".") : name;
  // Looked at before it is opened: opening a device can have effects of its own.
  struct stat status;
  if (fstatat(folder.Get(), leaf.c_str(), &status, 0) != 0) throw EFOpenError(fileName, std::strerror(errno));
  if (!S_ISREG(status.st_mode)) throw EFOpenError(fileName, NotARegularFile(status.st_mode));
  // Without blocking: should the name have become a named pipe meanwhile,
  // opening it would wait for a writer.
  TFileDescriptor file(openat(folder.Get(), leaf.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!file.IsOpen()) throw EFOpenError(fileName, std::strerror(errno));
  if (fstat(file.Get(), &status) != 0) throw EFOpenError(fileName, std::strerror(errno));
  if (!S_ISREG(status.st_mode)) throw EFOpenError(fileName, NotARegularFile(status.st_mode));
  if (static_cast<std::uint64_t>(status.st_size) > kMaxJpegFileBytes) throw EFOpenError(fileName, TooLarge());
  mode = static_cast<int>(status.st_mode & 0777);
  if (beforeReading) beforeReading(static_cast<std::uint64_t>(status.st_size));

  try {
    // Room for the whole file and one byte more, so that it comes in with
    // one read and the next read confirms its end.
    data.Resize(static_cast<std::size_t>(status.st_size) + 1);
    std::size_t used = 0;
    for (;;) {
      if (used == data.Size()) {
        // The file grew since fstat.
        if (used > kMaxJpegFileBytes) throw EFOpenError(fileName, TooLarge());
        data.Resize(std::min<std::size_t>(used * 2, kMaxJpegFileBytes + 1), true);
      }
      const ssize_t got = read(file.Get(), data.Data() + used, data.Size() - used);
      if (got < 0) {
        if (errno == EINTR) continue;
        throw EFOpenError(fileName, std::strerror(errno));
      }
      if (got == 0) break;
      used += static_cast<std::size_t>(got);
    }
    data.Resize(used);
  } catch (const std::bad_alloc&) {
    throw EFOpenError(fileName, Message(MessageId::NoMemoryToReadIt));
  }
  return file;
}
