// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The overwrite question, which a batch asks before a file starts that
// needs it.
#pragma once

#include <string>

#include "app/batch/JobHost.h"
#include "app/batch/OutputPlace.h"

// The addition for an output at `place` under `addition`. When the output
// would replace its input (an empty addition beside the originals) and
// `overwriteConfirmed` does not hold a Yes yet, the user is asked ("Do you
// want to overwrite the files?"): Yes is noted in `overwriteConfirmed`; No
// turns the addition into "_", also in the window's name-addition field.
// An addition that AdditionRefusal refuses (changed during a batch) throws
// std::runtime_error with its message before anything is asked.
std::string SettleAddition(JobHost& host, const TOutputPlace& place, const std::string& addition,
                           bool& overwriteConfirmed);
