// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/batch/FolderPhotos.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <tuple>
#include <utility>

#include "files/FileNames.h"
#include "files/OutputRecord.h"
#include "files/PrintableText.h"
#include "messages/Messages.h"

namespace {

// A file system object by its device and inode, so that any name of it is known.
using TObjectId = std::pair<dev_t, ino_t>;
// A file by its folder and its name in it: one file of the batch, however
// its name was written.
using TFileKey = std::tuple<dev_t, ino_t, std::string>;

TObjectId IdOf(const struct stat& status) { return {status.st_dev, status.st_ino}; }

bool StatusOf(const std::string& name, struct stat& status) {
  return stat(name.empty() ? "." : name.c_str(), &status) == 0;
}

// Why the file `name` in the open folder is no photo of the batch: the
// folder's record knows it as an earlier output of this program; empty for
// every other file.
std::string EarlierOutputReason(const TFileDescriptor& folder, const std::string& name) {
  if (!folder.IsOpen()) return {};
  const std::optional<std::string> photo = EarlierOutputOf(folder.Get(), name);
  return photo ? Message(MessageId::EarlierOutput, PrintableText(*photo)) : std::string();
}

class TWalk {
 public:
  TWalk(bool recurse, const std::string& outputFolder, std::vector<TBatchName>& out)
      : recurse_(recurse), out_(out) {
    struct stat status {};
    if (!outputFolder.empty() && StatusOf(outputFolder, status) && S_ISDIR(status.st_mode))
      outputs_ = IdOf(status);
  }

  void AddName(const std::string& name) {
    struct stat status {};
    if (StatusOf(name, status) && S_ISDIR(status.st_mode)) {
      AddFolder(name, status);
      return;
    }
    // A named file: known by its folder and its name there. One whose
    // folder cannot be looked at goes on, for its job to say why.
    struct stat folder {};
    if (StatusOf(DirectoryPart(name), folder) &&
        !files_.emplace(folder.st_dev, folder.st_ino, FileNamePart(name)).second) {
      SayRepeatedOnce(name, {folder.st_dev, folder.st_ino, FileNamePart(name)});
      return;
    }
    // An earlier output named, or found by a shell's "*.jpg", is no photo.
    const TFileDescriptor folderDescriptor = OpenWalkedFolder(DirectoryPart(name), kWholeNameGiven);
    out_.push_back({name, {}, kWholeNameGiven, EarlierOutputReason(folderDescriptor, FileNamePart(name)), {}});
  }

 private:
  void AddFolder(const std::string& name, const struct stat& status) {
    if (walked_.count(IdOf(status)) != 0) {
      SayRepeatedOnce(name, {status.st_dev, status.st_ino, {}});
      return;
    }
    const std::string root = WithTrailingSlash(name);
    TFileDescriptor folder(open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const std::size_t before = out_.size();
    if (const std::string error = AddPhotos(folder, root, {}, root.size(), 0); !error.empty())
      out_.push_back({name, {}, kWholeNameGiven, {}, Message(MessageId::CannotReadFolder, error)});
    else if (out_.size() == before)
      out_.push_back({name, {}, kWholeNameGiven, Message(MessageId::FolderWithoutPhotos), {}});
  }

  // The first repetition of a file or folder gets its line, whatever its
  // name; later ones add nothing.
  void SayRepeatedOnce(const std::string& name, const TFileKey& key) {
    if (repeated_.insert(key).second)
      out_.push_back({name, {}, kWholeNameGiven, Message(MessageId::AlreadyInTheBatch), {}});
  }

  // Adds the photos of the open `folder` (its name `path`, with "/" at its
  // end), those of its subfolders when the walk recurses; the reason when
  // the folder cannot be read or searched.
  std::string AddPhotos(TFileDescriptor& folder, const std::string& path, const std::string& subfolder,
                        std::size_t named, int depth) {
    struct stat own {};
    // Looking at "." inside the folder needs the right to search it, without
    // which no entry can be looked at or opened.
    if (!folder.IsOpen() || fstatat(folder.Get(), ".", &own, 0) != 0) return std::strerror(errno);
    if (!walked_.insert(IdOf(own)).second) return {};  // walked already: its photos are in
    const int listed = dup(folder.Get());
    std::unique_ptr<DIR, int (*)(DIR*)> dir(listed >= 0 ? fdopendir(listed) : nullptr, closedir);
    if (!dir) {
      const int error = errno;
      if (listed >= 0) close(listed);
      return std::strerror(error);
    }
    std::vector<std::string> files, folders;
    std::vector<std::pair<std::string, std::string>> unseen;  // entries that cannot be looked at, and why
    while (const dirent* entry = readdir(dir.get())) {
      const std::string name = entry->d_name;
      if (name.empty() || name[0] == '.') continue;
      const bool photoName = IsPhotoName(name);
      // Only entries that can be photos or folders are looked at.
      if (!photoName && entry->d_type != DT_DIR && entry->d_type != DT_UNKNOWN) continue;
      struct stat status {};
      // Not followed: a link to a folder is no folder of the walk.
      if (fstatat(folder.Get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        unseen.emplace_back(name, std::strerror(errno));
        continue;
      }
      if (S_ISDIR(status.st_mode)) {
        // The output folder inside a named one holds the outputs of earlier
        // runs: resizing them again would nest copies of copies.
        if (recurse_ && IdOf(status) != outputs_) folders.push_back(name);
      } else if (photoName) {
        struct stat target {};
        // A link to a photo stands for the photo, as a named one does.
        const bool linkToFolder = S_ISLNK(status.st_mode) && fstatat(folder.Get(), name.c_str(), &target, 0) == 0 &&
                                  S_ISDIR(target.st_mode);
        if (!linkToFolder) files.push_back(name);
      }
    }
    dir.reset();
    std::sort(files.begin(), files.end());
    std::sort(folders.begin(), folders.end());
    std::sort(unseen.begin(), unseen.end());
    for (const auto& [name, reason] : unseen)
      out_.push_back({path + name, {}, kWholeNameGiven, {}, Message(MessageId::CannotLookAtEntry, reason)});
    for (std::string& file : files) {
      if (files_.emplace(own.st_dev, own.st_ino, file).second)
        out_.push_back({path + file, subfolder, named, EarlierOutputReason(folder, file), {}});
    }
    for (const std::string& name : folders) {
      const std::string inner = path + name;
      if (depth + 1 > kMaxFolderDepth) {
        out_.push_back({inner, {}, kWholeNameGiven, {}, Message(MessageId::FolderTooDeep, kMaxFolderDepth)});
        continue;
      }
      TFileDescriptor subfolderDescriptor = OpenSubfolder(folder.Get(), name);
      const std::string error = AddPhotos(subfolderDescriptor, inner + "/", subfolder + name + "/", named, depth + 1);
      if (!error.empty()) out_.push_back({inner, {}, kWholeNameGiven, {}, Message(MessageId::CannotReadFolder, error)});
    }
    return {};
  }

  const bool recurse_;
  std::vector<TBatchName>& out_;
  TObjectId outputs_{};
  std::set<TObjectId> walked_;                 // the folders whose photos are in
  std::set<TFileKey> files_;                   // the files that are in
  std::set<TFileKey> repeated_;                // said to be in already (a folder's name part empty)
};

}  // namespace

bool IsEarlierOutputReason(const std::string& skipReason) {
  // The message up to its photo's name, in the language it is given in.
  const std::string message = Message(MessageId::EarlierOutput, std::string("\x01"));
  return skipReason.starts_with(message.substr(0, message.find('\x01')));
}

std::vector<TBatchName> PhotosOfNames(const std::vector<std::string>& names, bool recurse,
                                      const std::string& outputFolder) {
  std::vector<TBatchName> out;
  TWalk walk(recurse, outputFolder, out);
  for (const std::string& name : names) walk.AddName(name);
  return out;
}
