// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/batch/FileOrder.h"

TFileOrder FileOrderOf(const std::string& input, const Choices& choices, bool overwriteConfirmed) {
  return {input, choices, OutputPlace(input, TOutputRule::Of(choices)), overwriteConfirmed};
}
