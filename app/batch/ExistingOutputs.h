// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// Files already where outputs go. An output never replaces a file that its
// batch did not write, unless that file is recognisably an earlier output
// of this program for the same photo (the folder's record says so, its
// content unchanged: OutputRecord.h), or it is the photo itself after the
// overwrite question's Yes, or the user agreed for the batch: in the window
// one question names how many files would be replaced and where; headless,
// --replace-existing. Otherwise the file stays and the photo fails, naming
// the file in the way.
#pragma once

#include <string>
#include <vector>

#include "app/batch/FileOrder.h"
#include "app/batch/FileWork.h"
#include "app/batch/FolderPhotos.h"

// The files in the way of a batch's outputs as it starts: how many, and
// the folders they are in (each once, in the order found).
struct TExistingOutputs {
  int Count = 0;
  std::vector<std::string> Folders;
};

// The files that the outputs of `names` (those to resize) under `choices`
// would replace without being allowed to (FileInTheWay), before anything
// is written.
TExistingOutputs ExistingOutputsOf(const std::vector<TBatchName>& names, const Choices& choices);

// The question for them: "3 files where the outputs go (in /web and 1
// other folder) were not written by this program for these photos. Replace
// them?"
std::string ReplaceExistingQuestion(const TExistingOutputs& existing);

// Whether a file stands at the place of `order`'s output now; it may take
// its place (the order's agreement, an earlier output of the same photo,
// or the input itself after a Yes) or the failure that names it.
struct TPlaceAtWrite {
  bool FileThere = false;
  std::string InTheWay;  // empty when the output may be written
};
TPlaceAtWrite PlaceAtWrite(const TFileOrder& order);

// How each file's job starts, before anything is read or reserved: the
// files before it that write the same output go first (a file that waits
// here holds nothing that another waits for: TFileWork::AwaitTurn), and a
// file in the way of its output fails the photo at once
// (std::runtime_error; EOutputConflict, EStopped).
void StartTurn(const TFileOrder& order, TFileWork& work);
