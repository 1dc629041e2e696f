// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// What the window says about a batch's names before and after it runs: the
// photos it is to resize (the "of 1760" of "stopped after 748 of 1760"),
// the originals its outputs would replace (the overwrite question's count
// and folder), and the folder all its names share (the report's names are
// shown from there). Folders among the names stand for their photos, as
// the batch takes them.
#pragma once

#include <string>
#include <vector>

#include "app/choices/Choices.h"

// The photos among `names` that a batch under `choices` resizes: neither
// skipped names nor earlier outputs.
std::vector<std::string> PhotosToResize(const std::vector<std::string>& names, const Choices& choices);

// The originals whose outputs would replace them, and the folder they share
// ("/" when they lie in several with nothing in common but the root).
struct TReplacedOriginals {
  long Count = 0;
  std::string Folder;
};
TReplacedOriginals ReplacedOriginals(const std::vector<std::string>& names, const Choices& choices);

// The deepest folder that holds every one of `files` (with its "/" at the
// end); empty for no file, or for files given without a folder.
std::string CommonFolder(const std::vector<std::string>& files);
