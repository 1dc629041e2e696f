// The overwrite question, which a batch asks before a file starts that
// needs it, and a job on its own before it writes.
#pragma once

#include <string>

#include "app/batch/JobHost.h"

// The addition for `input`'s output under `choices`. When the output would
// replace its input (OutputPlace: an empty addition beside the originals)
// and `overwriteConfirmed` does not hold a Yes yet, the user is asked ("Do
// you want to overwrite the files?"): Yes is noted in `overwriteConfirmed`;
// No turns the addition into "_", also in the window's name-addition field.
// An addition that AdditionRefusal refuses (changed during a batch) throws
// std::runtime_error with its message before anything is asked. A batch
// settles the addition before each file starts, so a job of a batch finds
// it settled and asks nothing.
std::string SettleAddition(JobHost& host, const std::string& input, const Choices& choices, bool& overwriteConfirmed);
