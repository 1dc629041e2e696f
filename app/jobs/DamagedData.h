// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// A file whose data is damaged but still decodes (cut short, flipped bits):
// both jobs write it and report the decoder's words as a warning, or, when
// damaged files are not to be written (Choices::Strict), fail it in these
// words.
#pragma once

#include <string>

#include "messages/Messages.h"

inline std::string DamagedDataFailure(const std::string& words) {
  return Message(MessageId::DamagedNotWritten, words);
}
