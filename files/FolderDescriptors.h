// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// Folders entered through the descriptors of the folders already open, never
// through a link. A folder walk looks at each entry once; opening the entry
// again by its name later would take whatever stands at that name then (a
// subfolder swapped for a link to a folder elsewhere). Entered from the open
// parent with O_NOFOLLOW, what was looked at is what is read and written.
//
// A path of the batch has a named part, which the user gave and which is
// taken as it stands (a named link to a folder is that folder), and the
// folders after it, found by a walk or made for mirrored outputs, which are
// entered one by one without following a link.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "files/FileDescriptor.h"

// The whole of a path is named: no part of it was found by a walk.
inline constexpr std::size_t kWholeNameGiven = std::string::npos;

// The subfolder `name` of the open folder `parent`, open to read its
// entries, not followed when it is a link (then errno is ELOOP or ENOTDIR);
// closed (errno set) on failure.
TFileDescriptor OpenSubfolder(int parent, const std::string& name);

// The folder `folder` ("" the current one): its first `named` bytes as
// given, links followed, each folder after them entered without following a
// link. Open for passing through (O_PATH: the *at calls), which needs no
// more than the search permission a path needs. Closed, errno set, when a
// part cannot be entered.
TFileDescriptor OpenWalkedFolder(const std::string& folder, std::size_t named);

// Like OpenWalkedFolder, also making each missing folder after the named
// part (the named part itself must be there); a link among them is never
// entered. `refusedLink` gets the path of a link that stood in the way
// (errno ELOOP); `made` gets the path of each folder made, outermost first.
TFileDescriptor MakeWalkedFolder(const std::string& folder, std::size_t named, std::string* refusedLink = nullptr,
                             std::vector<std::string>* made = nullptr);

// Removes the folder `folder` (its first `named` bytes as given, the
// folders after them entered as OpenWalkedFolder does) when it is empty;
// a folder that holds anything, or is a link, stays.
void RemoveFolderIfEmpty(const std::string& folder, std::size_t named);
