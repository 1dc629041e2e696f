#include "app/cli/NameList.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Closes a descriptor that the list opened, not standard input.
struct OpenedList {
  int descriptor = -1;
  bool owned = false;
  ~OpenedList() {
    if (owned) close(descriptor);
  }
};

[[noreturn]] void Unreadable(const std::string& listName, int error) {
  const std::string shown = listName == "-" ? "standard input" : "\"" + listName + "\"";
  throw EHeadlessUsage("--files-from: cannot read " + shown + ": " + std::strerror(error));
}

}  // namespace

void AppendNameList(const std::string& listName, bool nullSeparated, int standardInput,
                    std::vector<std::string>& names) {
  OpenedList list;
  if (listName == "-") {
    list.descriptor = standardInput;
  } else {
    list.descriptor = open(listName.c_str(), O_RDONLY | O_CLOEXEC);
    if (list.descriptor < 0) Unreadable(listName, errno);
    list.owned = true;
  }
  const char end = nullSeparated ? '\0' : '\n';
  std::string name;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = read(list.descriptor, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) Unreadable(listName, errno);
    if (got == 0) break;
    for (const char *at = buffer, *stop = buffer + got; at < stop;) {
      const auto* found = static_cast<const char*>(std::memchr(at, end, static_cast<std::size_t>(stop - at)));
      name.append(at, found != nullptr ? found : stop);
      if (found == nullptr) break;
      if (!name.empty()) names.push_back(std::move(name));
      name.clear();
      at = found + 1;
    }
  }
  // The last name need not be ended.
  if (!name.empty()) names.push_back(std::move(name));
}
