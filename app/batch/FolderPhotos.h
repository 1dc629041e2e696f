// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The names of a batch with each folder among them replaced by the photos
// in it: people keep photos in folders by day or by event.
#pragma once

#include <string>
#include <vector>

struct TBatchName {
  std::string Name;
  // Where a photo found in a named folder lies under it ("2024/day1/";
  // empty for the folder's own photos and for a name given as a file). An
  // output folder gets the same subfolders.
  std::string Subfolder;
  // Why the name is no file of the batch, said once for it: a folder with
  // no photo, or one that cannot be read. Empty for every other name.
  std::string SkipReason;
};

// Each name as given, except that a folder stands for the ".jpg" and
// ".jpeg" files in it and (with `recurse`) in its subfolders: at each level
// the files first, then the subfolders, each sorted by the bytes of their
// names. Hidden files and folders (a name starting with ".") are left out,
// and a symbolic link to a folder found inside is not followed, so a walk
// never leaves the named folder nor goes round in a circle. A named link
// to a folder is taken as the folder. The output folder, found inside a
// named one, is left out too: it holds outputs.
std::vector<TBatchName> PhotosOfNames(const std::vector<std::string>& names, bool recurse,
                                      const std::string& outputFolder = {});
