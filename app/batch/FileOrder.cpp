// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/batch/FileOrder.h"

#include <utility>

// The place is worked out before choices is moved into the order, while its contents are still
// there.
TFileOrder FileOrderOf(const std::string& input, Choices choices, bool overwriteConfirmed) {
  TOutputPlace place = OutputPlace(input, TOutputRule::Of(choices));
  return {input, std::move(choices), std::move(place), overwriteConfirmed};
}
