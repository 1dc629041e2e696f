// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds the input, as a --files-from list, to AppendNameList: its first byte
// chooses line-ended (even) or NUL-ended (odd) names, the rest is the list.
// A list the reader refuses throws EHeadlessUsage; anything else thrown, a
// sanitizer report, a name as long as PATH_MAX, or names other than those of
// a plain split of the whole list (one CR before each line end dropped,
// empty names left out) is a finding.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzInputFile.h"
#include "app/cli/NameList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static TFuzzInputFile file;
  const bool nullSeparated = (data[0] & 1) != 0;
  std::vector<std::string> names;
  try {
    AppendNameList(file.Hold(data + 1, size - 1), nullSeparated, -1, names);
  } catch (const EHeadlessUsage&) {
    return 0;
  }
  std::vector<std::string> expected;
  const std::string list(reinterpret_cast<const char*>(data) + 1, size - 1);
  for (std::size_t start = 0; start <= list.size();) {
    std::size_t end = list.find(nullSeparated ? '\0' : '\n', start);
    if (end == std::string::npos) end = list.size();
    std::string name = list.substr(start, end - start);
    if (!nullSeparated && !name.empty() && name.back() == '\r') name.pop_back();
    if (!name.empty()) expected.push_back(name);
    start = end + 1;
  }
  for (const std::string& name : names)
    if (name.size() >= PATH_MAX + (nullSeparated ? 0 : 1)) std::abort();
  if (names != expected) std::abort();
  return 0;
}
