// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own placeholders: "%1" to "%9" in a message stand for its
// values, in any order a translation puts them. A message is never a printf
// format, so a translated text can neither read a missing value nor write
// through one.
#pragma once

#include <span>
#include <string>
#include <string_view>

// `pattern` with each "%N" (N from 1 to 9) replaced by values[N - 1]. A "%"
// before anything else, and a "%N" without its value, stand as they are:
// "%1, %2%" with {"12 of 40", "30"} is "12 of 40, 30%".
std::string FillPlaceholders(std::string_view pattern, std::span<const std::string> values);

// The placeholders that `pattern` uses, as a sorted string of their digits
// ("%2 of %1, %2" gives "122"): a translation must use the same ones.
std::string PlaceholdersOf(std::string_view pattern);
