// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/batch/FolderPhotos.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "files/FileNames.h"
#include "messages/Messages.h"

namespace {

bool IsFolder(const std::string& name) {
  struct stat status {};
  return stat(name.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// A folder by its device and inode, so that any name of it is known.
struct TFolderId {
  dev_t Device = 0;
  ino_t Inode = 0;
  bool Known = false;
};

TFolderId FolderId(const std::string& name) {
  struct stat status {};
  if (name.empty() || stat(name.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return {};
  return {status.st_dev, status.st_ino, true};
}

struct TWalk {
  bool Recurse;
  TFolderId Outputs;
  std::vector<TBatchName>& Out;
};

// Adds the photos of `folder` (its name with "/" at the end), those of its
// subfolders when the walk recurses; the error of a folder that cannot be read.
std::string AddPhotos(const std::string& folder, const std::string& subfolder, TWalk& walk) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
  if (!dir) return std::strerror(errno);
  std::vector<std::string> files, folders;
  while (const dirent* entry = readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name.empty() || name[0] == '.') continue;
    struct stat status {};
    // lstat: a link to a folder is no folder of the walk.
    if (lstat((folder + name).c_str(), &status) != 0) continue;
    if (S_ISDIR(status.st_mode)) {
      // The output folder inside a named one holds the outputs of earlier
      // runs: resizing them again would nest copies of copies.
      const bool outputs = walk.Outputs.Known && walk.Outputs.Device == status.st_dev &&
                           walk.Outputs.Inode == status.st_ino;
      if (walk.Recurse && !outputs) folders.push_back(name);
    } else if (IsPhotoName(name) && !(S_ISLNK(status.st_mode) && IsFolder(folder + name))) {
      files.push_back(name);  // a link to a photo stands for the photo, as a named one does
    }
  }
  std::sort(files.begin(), files.end());
  std::sort(folders.begin(), folders.end());
  for (const std::string& file : files) walk.Out.push_back({folder + file, subfolder, {}});
  for (const std::string& name : folders) {
    const std::string error = AddPhotos(folder + name + "/", subfolder + name + "/", walk);
    if (!error.empty()) walk.Out.push_back({folder + name, {}, Message(MessageId::CannotReadFolder, error)});
  }
  return {};
}

}  // namespace

std::vector<TBatchName> PhotosOfNames(const std::vector<std::string>& names, bool recurse,
                                      const std::string& outputFolder) {
  std::vector<TBatchName> out;
  TWalk walk{recurse, FolderId(outputFolder), out};
  for (const std::string& name : names) {
    if (!IsFolder(name)) {
      out.push_back({name, {}, {}});
      continue;
    }
    const std::size_t before = out.size();
    const std::string error = AddPhotos(WithTrailingSlash(name), {}, walk);
    if (!error.empty())
      out.push_back({name, {}, Message(MessageId::CannotReadFolder, error)});
    else if (out.size() == before)
      out.push_back({name, {}, Message(MessageId::FolderWithoutPhotos)});
  }
  return out;
}
