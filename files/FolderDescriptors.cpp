// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/FolderDescriptors.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

// To read a folder's entries; to pass through one (search permission is
// enough, as for a path).
constexpr int kReadFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
constexpr int kPassFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

// errno ELOOP when the name is a link (O_PATH with O_NOFOLLOW would say
// ENOTDIR, as if it were a file).
void SayWhenALink(int parent, const std::string& name) {
  const int error = errno;
  struct stat status {};
  errno = fstatat(parent, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode) ? ELOOP : error;
}

TFileDescriptor PassInto(int parent, const std::string& name) {
  TFileDescriptor folder(openat(parent, name.c_str(), kPassFlags | O_NOFOLLOW));
  if (!folder.IsOpen()) SayWhenALink(parent, name);
  return folder;
}

// The folders of `folder` after its first `named` bytes, one by one: the
// callback gets each name and the path up to and including it.
template <typename EachFolder>
bool ForEachWalkedPart(const std::string& folder, std::size_t named, EachFolder each) {
  std::size_t start = named;
  while (start < folder.size()) {
    std::size_t end = folder.find('/', start);
    if (end == std::string::npos) end = folder.size();
    const std::string part = folder.substr(start, end - start);
    if (!part.empty() && part != "." && !each(part, folder.substr(0, end))) return false;
    start = end + 1;
  }
  return true;
}

// The named part as given ("" and "/"-less names: the current folder).
TFileDescriptor OpenNamedPart(const std::string& folder, std::size_t named) {
  const std::string given = folder.substr(0, named);
  return TFileDescriptor(open(given.empty() ? "." : given.c_str(), kPassFlags));
}

}  // namespace

TFileDescriptor OpenSubfolder(int parent, const std::string& name) {
  TFileDescriptor folder(openat(parent, name.c_str(), kReadFlags | O_NOFOLLOW));
  if (!folder.IsOpen()) SayWhenALink(parent, name);
  return folder;
}

TFileDescriptor OpenWalkedFolder(const std::string& folder, std::size_t named) {
  if (named >= folder.size()) return OpenNamedPart(folder, folder.size());
  TFileDescriptor current = OpenNamedPart(folder, named);
  if (!current.IsOpen()) return current;
  const bool entered = ForEachWalkedPart(folder, named, [&](const std::string& part, const std::string&) {
    // ".." would lead out of the walked tree.
    if (part == "..") {
      errno = EACCES;
      return false;
    }
    current = PassInto(current.Get(), part);
    return current.IsOpen();
  });
  if (!entered) current = TFileDescriptor();
  return current;
}

TFileDescriptor MakeWalkedFolder(const std::string& folder, std::size_t named, std::string* refusedLink,
                             std::vector<std::string>* made) {
  if (named >= folder.size()) return OpenNamedPart(folder, folder.size());
  TFileDescriptor current = OpenNamedPart(folder, named);
  if (!current.IsOpen()) return current;
  const bool entered = ForEachWalkedPart(folder, named, [&](const std::string& part, const std::string& path) {
    if (part == "..") {
      errno = EACCES;
      return false;
    }
    if (mkdirat(current.Get(), part.c_str(), 0777) == 0) {
      if (made != nullptr) made->push_back(path);
    } else if (errno != EEXIST) {
      return false;
    }
    TFileDescriptor next = PassInto(current.Get(), part);
    if (!next.IsOpen()) {
      if (errno == ELOOP && refusedLink != nullptr) *refusedLink = path;
      return false;
    }
    current = std::move(next);
    return true;
  });
  if (!entered) current = TFileDescriptor();
  return current;
}

void RemoveFolderIfEmpty(const std::string& folder, std::size_t named) {
  std::string path = folder;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const std::size_t slash = path.find_last_of('/');
  const std::string parent = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const TFileDescriptor open = OpenWalkedFolder(parent, std::min(named, parent.size()));
  // rmdir removes only an empty folder, and no link.
  if (open.IsOpen()) unlinkat(open.Get(), path.substr(slash + 1).c_str(), AT_REMOVEDIR);
}
