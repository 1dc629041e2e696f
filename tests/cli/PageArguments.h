// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The start of a headless command line for one page: --method with the
// options of that page only, as a run refuses the other page's options.
#pragma once

#include <string>
#include <vector>

inline std::vector<std::string> PageArguments(const std::string& page, const std::vector<std::string>& resample,
                                              const std::vector<std::string>& fixed = {}) {
  std::vector<std::string> arguments = {"--method", page};
  const std::vector<std::string>& own = page == "fixed" ? fixed : resample;
  arguments.insert(arguments.end(), own.begin(), own.end());
  return arguments;
}
