// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// Builds a tree of folders, files and links from the input, names some of
// them as a batch does, and walks them (PhotosOfNames) with the outputs
// placed under an output folder (MirroredOutputFolder, MakeOutputFolder).
// Each two bytes are one step: what to make (a folder, a photo, a link to a
// folder outside the tree or to a photo there, a link back up the tree) or
// a name to give, and which folder and which name it takes. The first byte
// chooses whether the walk recurses and whether the output folder lies
// inside the tree. A finding: a sanitizer report, an exception, a photo
// reached through a link to a folder, one file taken twice, or anything
// made outside the output folder.
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/batch/FolderPhotos.h"
#include "app/batch/OutputPlace.h"
#include "files/FileNames.h"

namespace {

namespace fs = std::filesystem;

const char* const kNames[] = {"a", "b", "A.jpg", "b.JPEG", ".hidden", "c.jpg", "notes.txt", "s", "a.jpg", "x"};

std::string RealFolder(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.empty() ? "." : path.c_str(), resolved) != nullptr ? WithTrailingSlash(resolved) : std::string();
}

// Whether each folder of `name` after its first `named` bytes is a folder
// and no link, and the file itself is there and no folder.
bool WalkedWithoutLinks(const std::string& name, std::size_t named) {
  struct stat status {};
  for (std::size_t slash = name.find('/', named); slash != std::string::npos; slash = name.find('/', slash + 1))
    if (lstat(name.substr(0, slash).c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return false;
  return lstat(name.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const std::string root = [] {
    std::string made = fs::temp_directory_path() / ("skalora-fuzz-walk-" + std::to_string(getpid()));
    return made + "/";
  }();
  std::error_code ignored;
  fs::remove_all(root, ignored);
  fs::create_directories(root + "tree");
  fs::create_directories(root + "outside");
  const int secret = creat((root + "outside/secret.jpg").c_str(), 0644);
  if (secret >= 0) close(secret);
  const bool recurse = (data[0] & 1) != 0;
  const std::string outputs = (data[0] & 2) != 0 ? root + "tree/out" : root + "out";
  fs::create_directories(outputs);

  std::vector<std::string> folders{root + "tree/"}, names;
  for (std::size_t at = 1; at + 2 <= size && folders.size() < 64 && names.size() < 64; at += 2) {
    const std::string& folder = folders[data[at + 1] / 16 % folders.size()];
    const std::string path = folder + kNames[data[at + 1] % 10];
    switch (data[at] % 7) {
      case 0:
        if (mkdir(path.c_str(), 0755) == 0) folders.push_back(path + "/");
        break;
      case 1: {
        const int fd = creat(path.c_str(), 0644);
        if (fd >= 0) close(fd);
        break;
      }
      case 2: symlink((root + "outside").c_str(), path.c_str()); break;
      case 3: symlink((root + "outside/secret.jpg").c_str(), path.c_str()); break;
      case 4: symlink("..", path.c_str()); break;
      case 5: names.push_back(data[at] & 8 ? folder : path); break;
      case 6:
        names.push_back(data[at] & 8 ? folder.substr(0, folder.size() - 1) : folder + "./" + kNames[data[at + 1] % 10]);
        break;
    }
  }
  if (names.empty()) names.push_back(root + "tree");

  const std::vector<TBatchName> batch = PhotosOfNames(names, recurse, outputs);
  std::set<std::string> taken;
  const std::string outsideOutputs = RealFolder(outputs);
  for (const TBatchName& name : batch) {
    if (!name.SkipReason.empty() || !name.Failure.empty()) continue;
    if (name.Named != kWholeNameGiven) {
      bool namedAsGiven = false;
      for (const std::string& given : names)
        namedAsGiven = namedAsGiven || WithTrailingSlash(given) == name.Name.substr(0, name.Named);
      if (!namedAsGiven || !WalkedWithoutLinks(name.Name, name.Named)) std::abort();
    }
    // One file once, however it was named.
    const std::string folder = RealFolder(DirectoryPart(name.Name));
    if (!folder.empty() && !taken.insert(folder + FileNamePart(name.Name)).second) std::abort();
    // Its output folder: made, if at all, under the output folder.
    const std::string place = MirroredOutputFolder(outputs, name.Subfolder);
    std::vector<std::string> made;
    if (MakeOutputFolder(place, WithTrailingSlash(outputs).size(), &made).empty() &&
        !RealFolder(place).starts_with(outsideOutputs))
      std::abort();
    for (const std::string& folderMade : made)
      if (!RealFolder(folderMade).starts_with(outsideOutputs)) std::abort();
  }
  // Nothing appeared outside the tree.
  std::size_t outside = 0;
  for (const auto& entry : fs::directory_iterator(root + "outside"))
    outside += entry.path().filename() == "secret.jpg" ? 0 : 1;
  if (outside != 0) std::abort();
  return 0;
}
