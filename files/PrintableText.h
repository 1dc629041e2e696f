// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// Text as a message may show it: a file name can hold any byte but "/" and
// NUL, and a line break or an escape sequence in one would break the
// one-line-per-file promise of stderr or reach the terminal as a command.
#pragma once

#include <string>
#include <string_view>

// `text` with each control character written out: "\n", "\r", "\t", and
// "\xHH" for the others (ESC as "\x1b", DEL as "\x7f"), and the C1 controls
// of UTF-8 (U+0080 to U+009F, which some terminals obey) as their two bytes
// "\xc2\x9b". Every other byte, backslashes and UTF-8 letters among them,
// stays as it is.
std::string PrintableText(std::string_view text);

// Whether `text` holds a byte that PrintableText would write out.
bool HoldsControlCharacter(std::string_view text);
