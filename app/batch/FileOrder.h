// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// TFileOrder: everything one file's job needs, made once per file on the
// batch's thread as the file starts. The job reads it and asks nothing
// else: not the host, not the choices again, not the place of its output.
#pragma once

#include <string>

#include "app/batch/OutputPlace.h"
#include "app/choices/Choices.h"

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
};

// The order of `input` under `choices` as they stand (the addition taken as
// settled): the output place worked out once.
TFileOrder FileOrderOf(const std::string& input, Choices choices, bool overwriteConfirmed = false);
