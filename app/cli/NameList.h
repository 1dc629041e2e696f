// The names of a --files-from list: one a line, or each ended by a NUL
// byte (as `find -print0` writes them), so that any file name fits.
#pragma once

#include <string>
#include <vector>

#include "app/cli/HeadlessOptions.h"

// Adds the names that `listName` holds to `names`, in their order; "-" reads
// the descriptor `standardInput`. A line end (or with `nullSeparated` a
// NUL byte) ends a name; every other byte belongs to it, and empty names
// are left out. The list may be a pipe. A list that cannot be opened or
// read throws EHeadlessUsage naming it, with the reason.
void AppendNameList(const std::string& listName, bool nullSeparated, int standardInput,
                    std::vector<std::string>& names);
