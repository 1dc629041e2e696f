// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// A folder among a batch's names: which photos it stands for, in which
// order, under which subfolder.
#include <gtest/gtest.h>

#include <filesystem>

#include "CoreTestSupport.h"
#include "app/batch/FolderPhotos.h"
#include "app/batch/OutputPlace.h"

namespace {

using Names = std::vector<std::string>;

// Each name with its subfolder or skip reason, relative to `base`.
Names Shown(const std::vector<TBatchName>& names, const std::string& base) {
  Names shown;
  for (const TBatchName& name : names) {
    std::string line = name.Name.starts_with(base) ? name.Name.substr(base.size()) : name.Name;
    if (!name.Subfolder.empty()) line += " in " + name.Subfolder;
    if (!name.SkipReason.empty()) line += " (" + name.SkipReason + ")";
    if (!name.Failure.empty()) line += " [" + name.Failure + "]";
    shown.push_back(line);
  }
  return shown;
}

TEST(FolderPhotos, FilesBeforeSubfoldersEachByNameBytes) {
  TempDir dir;
  for (const char* name : {"t/b.jpg", "t/B.JPG", "t/a.jpeg", "t/notes.txt", "t/.hidden.jpg", "t/.cache/x.jpg",
                           "t/Z/z.jpg", "t/a/day1/c.jpg", "t/a/d.jpg", "t/a/day1/raw.cr2", "t/only-raw/r.cr2"}) {
    std::filesystem::create_directories(std::filesystem::path(dir.Path(name)).parent_path());
    WriteAll(dir.Path(name), "");
  }
  std::filesystem::create_directory_symlink(dir.Path("t/a"), dir.Path("t/link"));
  std::filesystem::create_symlink(dir.Path("t/a/d.jpg"), dir.Path("t/linked.jpg"));

  EXPECT_EQ(Shown(PhotosOfNames({dir.Path("x.jpg"), dir.Path("t"), dir.Path("t/only-raw")}, true), dir.Path()),
            (Names{"x.jpg", "t/B.JPG", "t/a.jpeg", "t/b.jpg", "t/linked.jpg", "t/Z/z.jpg in Z/", "t/a/d.jpg in a/",
                   "t/a/day1/c.jpg in a/day1/",
                   "t/only-raw (already in the batch: resized once)"}));
  // The output folder inside the tree holds outputs, named in any way.
  EXPECT_EQ(Shown(PhotosOfNames({dir.Path("t/a")}, true, dir.Path("t/link/day1/../day1")), dir.Path()),
            (Names{"t/a/d.jpg"}));
  // Its own photos only; a named link to a folder is the folder.
  EXPECT_EQ(Shown(PhotosOfNames({dir.Path("t/"), dir.Path("t/link")}, false), dir.Path()),
            (Names{"t/B.JPG", "t/a.jpeg", "t/b.jpg", "t/linked.jpg", "t/link/d.jpg"}));
}

TEST(FolderPhotos, AnOutputFolderMirrorsTheSubfolders) {
  EXPECT_EQ(MirroredOutputFolder("/web", "2024/day1/"), "/web/2024/day1/");
  EXPECT_EQ(MirroredOutputFolder("/web/", "2024/"), "/web/2024/");
  EXPECT_EQ(MirroredOutputFolder("/web", ""), "/web");
  EXPECT_EQ(MirroredOutputFolder("", "2024/"), "") << "beside the originals: beside each photo";
}

}  // namespace
