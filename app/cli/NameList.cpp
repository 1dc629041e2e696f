// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cli/NameList.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "files/PrintableText.h"
#include "messages/Messages.h"

namespace {

// Closes a descriptor that the list opened, not standard input.
struct OpenedList {
  int descriptor = -1;
  bool owned = false;
  ~OpenedList() {
    if (owned) close(descriptor);
  }
};

std::string ShownList(const std::string& listName) {
  if (listName == "-") return Message(MessageId::StandardInput);
  // Built step by step: GCC 12 warns falsely (-Wrestrict) about "\"" + ...
  std::string shown = "\"";
  shown += PrintableText(listName);
  return shown + '"';
}

[[noreturn]] void Unreadable(const std::string& listName, int error) {
  throw EHeadlessUsage(Message(MessageId::CannotReadList, ShownList(listName), std::strerror(error)));
}

// The list named in the message, as %1, with the message's further values.
template <typename... Values>
[[noreturn]] void Refused(const std::string& listName, MessageId why, const Values&... values) {
  throw EHeadlessUsage(Message(why, ShownList(listName), values...));
}

// /dev/null: an empty list, as a script may well give one.
bool IsNullDevice(const struct stat& status) {
  return S_ISCHR(status.st_mode) && major(status.st_rdev) == 1 && minor(status.st_rdev) == 3;
}

// A list is a file, a pipe, a socket or a terminal; any other device (such
// as /dev/zero or a disk) would give bytes without end or read someone's
// data as names.
void CheckListKind(const std::string& listName, const struct stat& status, int descriptor) {
  if (S_ISDIR(status.st_mode)) Refused(listName, MessageId::ListIsAFolder);
  if (S_ISREG(status.st_mode) || S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode) || IsNullDevice(status))
    return;
  if (S_ISCHR(status.st_mode) && isatty(descriptor) == 1) return;
  Refused(listName, MessageId::ListIsADevice);
}

}  // namespace

void AppendNameList(const std::string& listName, bool nullSeparated, int standardInput,
                    std::vector<std::string>& names) {
  OpenedList list;
  struct stat status;
  if (listName == "-") {
    list.descriptor = standardInput;
  } else {
    // Looked at before it is opened: opening a device can have effects of its own.
    if (stat(listName.c_str(), &status) != 0) Unreadable(listName, errno);
    CheckListKind(listName, status, -1);
    list.descriptor = open(listName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (list.descriptor < 0) Unreadable(listName, errno);
    list.owned = true;
  }
  if (fstat(list.descriptor, &status) != 0) Unreadable(listName, errno);
  CheckListKind(listName, status, list.descriptor);

  const char end = nullSeparated ? '\0' : '\n';
  std::string name;
  // Bytes since the last name taken: empty names and blank lines without
  // end must not keep the run reading for ever.
  std::size_t withoutName = 0;
  // The line, or with NUL-ended names the name, being read (empty ones count).
  std::size_t entry = 1;
  char buffer[1 << 16];
  const auto take = [&] {
    // A list written on Windows ends its lines with CR LF; the CR is no
    // part of the name. With NUL-ended names every byte is.
    if (!nullSeparated && !name.empty() && name.back() == '\r') name.pop_back();
    if (!name.empty()) {
      names.push_back(std::move(name));
      withoutName = 0;
    }
    name.clear();
  };
  for (;;) {
    const ssize_t got = read(list.descriptor, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) Unreadable(listName, errno);
    if (got == 0) break;
    for (const char *at = buffer, *stop = buffer + got; at < stop;) {
      const auto* found = static_cast<const char*>(std::memchr(at, end, static_cast<std::size_t>(stop - at)));
      const char* part = found != nullptr ? found : stop;
      name.append(at, part);
      withoutName += static_cast<std::size_t>(part - at) + (found != nullptr ? 1 : 0);
      // No path the system takes is this long (PATH_MAX counts the NUL).
      if (name.size() >= PATH_MAX + (nullSeparated ? 0 : 1))
        Refused(listName, nullSeparated ? MessageId::ListNameTooLong : MessageId::ListLineTooLong, PATH_MAX - 1,
                entry);
      if (withoutName > kMaxBytesWithoutName)
        Refused(listName, MessageId::ListWithoutNames, kMaxBytesWithoutName >> 20);
      if (found == nullptr) break;
      take();
      ++entry;
      at = found + 1;
    }
  }
  // The last name need not be ended.
  take();
}
