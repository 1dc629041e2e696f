#include "app/batch/FolderPhotos.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "image/FileNames.h"

namespace {

bool IsFolder(const std::string& name) {
  struct stat status {};
  return stat(name.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Adds the photos of `folder` (its name with "/" at the end), those of its
// subfolders when `recurse`; the error of a folder that cannot be read.
std::string AddPhotos(const std::string& folder, const std::string& subfolder, bool recurse,
                      std::vector<TBatchName>& out) {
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
      if (recurse) folders.push_back(name);
    } else if (!JpegExtension(name).empty() && !(S_ISLNK(status.st_mode) && IsFolder(folder + name))) {
      files.push_back(name);  // a link to a photo stands for the photo, as a named one does
    }
  }
  std::sort(files.begin(), files.end());
  std::sort(folders.begin(), folders.end());
  for (const std::string& file : files) out.push_back({folder + file, subfolder, {}});
  for (const std::string& name : folders) {
    const std::string error = AddPhotos(folder + name + "/", subfolder + name + "/", recurse, out);
    if (!error.empty()) out.push_back({folder + name, {}, "cannot read the folder: " + error});
  }
  return {};
}

}  // namespace

std::vector<TBatchName> PhotosOfNames(const std::vector<std::string>& names, bool recurse) {
  std::vector<TBatchName> out;
  for (const std::string& name : names) {
    if (!IsFolder(name)) {
      out.push_back({name, {}, {}});
      continue;
    }
    const std::size_t before = out.size();
    const std::string error = AddPhotos(WithTrailingSlash(name), {}, recurse, out);
    if (!error.empty())
      out.push_back({name, {}, "cannot read the folder: " + error});
    else if (out.size() == before)
      out.push_back({name, {}, "a folder with no .jpg or .jpeg photo"});
  }
  return out;
}
