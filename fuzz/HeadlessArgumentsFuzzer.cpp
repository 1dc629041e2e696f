// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds the input to ParseHeadlessArguments as the arguments after
// "--no-window", split at NUL bytes (as the kernel hands them over). A usage
// error is expected; any other exception or sanitizer report is a finding.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/cli/HeadlessOptions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> arguments(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      arguments.emplace_back();
    } else {
      arguments.back() += static_cast<char>(data[i]);
    }
  }
  try {
    ParseHeadlessArguments(arguments, Choices{});
  } catch (const EHeadlessUsage&) {
  }
  return 0;
}
