// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/batch/OverwriteQuestion.h"

#include <stdexcept>

namespace {

// The addition that a No to the overwrite question puts in.
const std::string kKeepOriginalsAddition = "_";

}  // namespace

std::string SettleAddition(JobHost& host, const TOutputPlace& place, const std::string& addition,
                           bool& overwriteConfirmed) {
  if (const std::string refusal = AdditionRefusal(addition); !refusal.empty()) throw std::runtime_error(refusal);
  if (overwriteConfirmed || !place.ReplacesInput) return addition;
  if (host.AskOverwrite()) {
    overwriteConfirmed = true;
    return addition;
  }
  host.SetAddition(kKeepOriginalsAddition);
  return kKeepOriginalsAddition;
}
