// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// TFileOrder: everything one file's job needs, made once per file on the
// batch's thread as the file starts. The job reads it and asks nothing
// else: not the host, not the choices again, not the place of its output.
#pragma once

#include <cstddef>
#include <string>

#include "app/batch/OutputPlace.h"
#include "app/choices/Choices.h"
#include "files/FolderDescriptors.h"

struct TFileOrder {
  // The name as the batch has it (as given, or found in a named folder).
  std::string Input;
  // The choices as the file starts, its addition settled (the overwrite
  // question answered) and its output folder the mirrored one.
  Choices FileChoices;
  // Where its output goes (OutputPlace of Input under FileChoices), worked
  // out here and nowhere else.
  TOutputPlace Output;
  // Outputs may replace their inputs: the overwrite question's Yes, in this
  // batch or an earlier one.
  bool OverwriteConfirmed = false;
  // How much of Input, and of the output's path, was named: the folders
  // after it (found by a folder walk, or mirrored under the output folder)
  // are entered without following a link (OpenWalkedFolder), so the file
  // read is the one the walk found, and the output lands where it belongs.
  std::size_t InputNamed = kWholeNameGiven;
  std::size_t OutputNamed = kWholeNameGiven;
  // The user agreed for this batch that outputs replace files already
  // there that this program did not write for their photos (the question
  // of ExistingOutputs.h; headless --replace-existing).
  bool ReplaceExisting = false;
};

// The order of `input` under `choices` as they stand (the addition taken as
// settled): the output place worked out once.
TFileOrder FileOrderOf(const std::string& input, Choices choices, bool overwriteConfirmed = false);
