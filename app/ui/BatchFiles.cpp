// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/BatchFiles.h"

#include <algorithm>

#include "app/batch/BatchDriver.h"
#include "app/batch/FolderPhotos.h"
#include "app/batch/OutputPlace.h"
#include "files/FileNames.h"

// Works out from a batch's names which photos it would resize, which originals it would overwrite,
// and which folder a set of files shares. PhotosToResize expands the names and drops those with a
// skip reason or failure; ReplacedOriginals narrows that list by output place and hands the hits
// to CommonFolder.
std::vector<std::string> PhotosToResize(const std::vector<std::string>& names, const Choices& choices) {
  std::vector<std::string> photos;
  for (const TBatchName& name : PhotosOfNames(names, true, choices.OutputFolder))
    if (name.SkipReason.empty() && name.Failure.empty() && SkipReason(name.Name, choices).empty())
      photos.push_back(name.Name);
  return photos;
}

TReplacedOriginals ReplacedOriginals(const std::vector<std::string>& names, const Choices& choices) {
  const TOutputRule rule = TOutputRule::Of(choices);
  std::vector<std::string> replaced;
  for (const std::string& photo : PhotosToResize(names, choices))
    if (OutputPlace(photo, rule).ReplacesInput) replaced.push_back(photo);
  return {static_cast<long>(replaced.size()), CommonFolder(replaced)};
}

std::string CommonFolder(const std::vector<std::string>& files) {
  if (files.empty()) return {};
  std::string common = DirectoryPart(files.front());
  for (const std::string& file : files) {
    const std::string folder = DirectoryPart(file);
    // The longest shared start that ends at a "/".
    const auto [mismatch, unused] = std::mismatch(common.begin(), common.end(), folder.begin(), folder.end());
    common.erase(mismatch - common.begin());
    // Cutting back to the last "/" keeps folder names whole: "/a/bc/" and "/a/bd/" share "/a/b",
    // which becomes "/a/". Without a "/" nothing is left.
    common.erase(common.rfind('/') == std::string::npos ? 0 : common.rfind('/') + 1);
  }
  return common;
}
