// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "messages/Placeholders.h"

#include <algorithm>

namespace {

// The value's index of a "%N" at `at`, or -1 for no placeholder.
int PlaceholderAt(std::string_view pattern, std::size_t at) {
  // The length is checked before the next character is read, so a "%" that ends the pattern is
  // plain text.
  if (pattern[at] != '%' || at + 1 >= pattern.size()) return -1;
  const char digit = pattern[at + 1];
  return digit >= '1' && digit <= '9' ? digit - '1' : -1;
}

}  // namespace

std::string FillPlaceholders(std::string_view pattern, std::span<const std::string> values) {
  std::string text;
  text.reserve(pattern.size());
  // Only the pattern is scanned, not the values put in: a value that itself holds "%2" stays as it
  // is.
  for (std::size_t at = 0; at < pattern.size(); ++at) {
    const int index = PlaceholderAt(pattern, at);
    if (index >= 0 && static_cast<std::size_t>(index) < values.size()) {
      text += values[static_cast<std::size_t>(index)];
      ++at;
    } else {
      text += pattern[at];
    }
  }
  return text;
}

std::string PlaceholdersOf(std::string_view pattern) {
  std::string digits;
  for (std::size_t at = 0; at < pattern.size(); ++at) {
    // Steps onto the digit, and the loop then steps past it: "%2 of %1, %2" gathers "212", which
    // the sort makes "122".
    if (PlaceholderAt(pattern, at) >= 0) digits += pattern[++at];
  }
  std::sort(digits.begin(), digits.end());
  return digits;
}
