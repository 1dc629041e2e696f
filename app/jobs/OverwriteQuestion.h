// The overwrite question that both jobs ask before they write a file.
#pragma once

#include <string>

#include "app/batch/JobHost.h"
#include "app/batch/WorkingState.h"

// The addition for `input`'s output under `choices`. When the output would
// replace its input (OutputPlace: an empty addition beside the originals)
// the user is asked once ("Do you want to overwrite the files?"): Yes is
// remembered in state.OverwriteConfirmed; No turns the addition into "_",
// also in the window's name-addition field. An addition that
// AdditionRefusal refuses (changed during a batch) throws
// std::runtime_error with its message before anything is asked. A batch
// settles the addition before each file starts (BatchJobs::SettleAddition),
// so a job of a batch finds it settled and asks nothing.
std::string SettleAddition(WorkingState& state, JobHost& host, const std::string& input, const Choices& choices);
