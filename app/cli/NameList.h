// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The names of a --files-from list: one a line, or each ended by a NUL
// byte (as `find -print0` writes them), so that any file name fits.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "app/cli/HeadlessOptions.h"

// How far a list may go without giving a name (blank lines, empty names).
inline constexpr std::size_t kMaxBytesWithoutName = std::size_t{1} << 20;

// Adds the names that `listName` holds to `names`, in their order; "-" reads
// the descriptor `standardInput`. A line end (or with `nullSeparated` a
// NUL byte) ends a name; every other byte belongs to it, but for a CR
// before a line end, and empty names are left out. The list may be a file,
// a pipe, a socket, a terminal or /dev/null. Throws EHeadlessUsage naming
// the list, with the reason, for a list that cannot be opened or read, that
// is another kind of device or a folder, that holds a name no path can be
// (PATH_MAX bytes or more), or that gives no name in kMaxBytesWithoutName
// bytes. Memory stays within the names taken and one name more.
void AppendNameList(const std::string& listName, bool nullSeparated, int standardInput,
                    std::vector<std::string>& names);
