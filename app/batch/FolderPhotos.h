// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The names of a batch with each folder among them replaced by the photos
// in it: people keep photos in folders by day or by event.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "files/FolderDescriptors.h"

// How deep a folder walk goes below a named folder. Far beyond any tree of
// photos; a walk holds a descriptor for each level it is in.
inline constexpr int kMaxFolderDepth = 128;

struct TBatchName {
  std::string Name;
  // Where a photo found in a named folder lies under it ("2024/day1/";
  // empty for the folder's own photos and for a name given as a file). An
  // output folder gets the same subfolders.
  std::string Subfolder;
  // How much of Name was named (the named folder, with its "/"): the
  // folders after it were found by the walk and are entered again without
  // following a link (OpenWalkedFolder). A name given as a file is named
  // whole.
  std::size_t Named = kWholeNameGiven;
  // Why the name is no file of the batch, said once for it: a folder with
  // no photo, a name already in the batch, an earlier output. Empty for
  // every other name.
  std::string SkipReason;
  // Why an entry the walk came upon could not be taken (a folder that
  // cannot be read or searched, one too deep, an entry that cannot be
  // looked at): the name fails with it. Empty for every other name.
  std::string Failure;
};

// Each name as given, except that a folder stands for the photos in it
// (IsPhotoName: ".jpg", ".heic", ".png", ...) and (with `recurse`) in its
// subfolders: at each level
// the files first, then the subfolders, each sorted by the bytes of their
// names. Hidden files and folders (a name starting with ".") are left out,
// and a symbolic link to a folder found inside is not followed, so a walk
// never leaves the named folder nor goes round in a circle. A named link
// to a folder is taken as the folder. The output folder, found inside a
// named one, is left out too: it holds outputs.
//
// A file that its folder's record knows as an earlier output of this
// program (EarlierOutputOf) is skipped wherever it lies, named or found:
// outputs are never resized again, also when the output folder is among
// the names or is the input folder itself.
//
// A file or folder already in the batch, however it came (named twice, or
// named and also in a named folder), is one name once: a name given again
// is skipped with one line, however often it is given, and a folder is
// walked once, so the names stay as many as the files.
// Whether a SkipReason is that of an earlier output (for the window's
// report, which groups them).
bool IsEarlierOutputReason(const std::string& skipReason);

std::vector<TBatchName> PhotosOfNames(const std::vector<std::string>& names, bool recurse,
                                      const std::string& outputFolder = {});
