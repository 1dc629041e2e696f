// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// Where an output goes: its folder, its name, and whether it replaces its
// input, decided here and nowhere else. The jobs write there; the claims
// between workers, the overwrite question, the skipped outputs of an
// earlier run, the result line and the messages all ask this decision.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "app/choices/Choices.h"

// The choices that decide an output's place.
struct TOutputRule {
  std::string Addition;
  AdditionPlace At = AdditionPlace::Front;
  std::string Folder;  // empty: beside each input
  // The "Resample" page writes ".jpg" for a ".jpg" in any letter case when
  // the addition goes in front; the "Fixed Ratio" page keeps the name's
  // extension as it is spelt.
  bool LowerCaseJpg = true;

  static TOutputRule Of(const Choices& choices);
};

struct TOutputPlace {
  std::string Folder;  // with its "/" at the end; empty: the current folder
  std::string Name;    // the file name in it
  // The output is the input itself: an empty addition beside the input (or
  // an output folder that is the input's own).
  bool ReplacesInput = false;

  std::string Path() const { return Folder + Name; }
};

// The place of `input`'s output:
// - the folder: the rule's, or the input's own;
// - the name: the addition in front of the input's name, or at its end
//   before the extension ("photo-web.JPG"). In front, on the "Resample"
//   page, a ".jpg" in any letter case is written ".jpg"; ".jpeg" and every
//   extension at the end keep their spelling. An empty addition gives the
//   input's own name. A photo of another kind than JPEG (".HEIC", ".png",
//   ...) is written as a JPEG: its extension becomes ".jpg", wherever the
//   addition goes and also without one ("IMG_0001.HEIC": "# IMG_0001.jpg").
TOutputPlace OutputPlace(const std::string& input, const TOutputRule& rule);

// The output folder of a photo found at `subfolder` ("2024/day1/") under a
// named folder: the same subfolder under the output folder, so a tree keeps
// its shape. Beside the originals (an empty output folder) it stays empty:
// each output goes beside its photo.
std::string MirroredOutputFolder(const std::string& outputFolder, const std::string& subfolder);

// Why the addition cannot be put into file names, naming it: it holds a
// "/" (outputs would land in another folder or replace other files) or a
// control character (a NUL cuts the name the file system sees, so outputs
// would replace other files); empty when it can.
std::string AdditionRefusal(const std::string& addition);

// Makes the output folder (with its parents) when it is missing; the
// reason, naming it, when there is none and none can be made, empty when
// it is there. Beside the originals there is nothing to make. The folders
// after its first `named` bytes (the subfolders mirrored under the named
// output folder) are made and entered one by one without following a
// link: a link among them is refused, named.
// `made` gets each folder made after the named part, outermost first.
std::string MakeOutputFolder(const std::string& folder, std::size_t named = std::string::npos,
                             std::vector<std::string>* made = nullptr);

// The normalized form of a name: absolute, the directory with links, "."
// and ".." resolved (as written, when it does not exist), the file-name part
// as it is. Two names of one file compare equal; the letter case counts.
std::string NormalizedFileName(const std::string& name);
