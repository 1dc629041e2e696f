// Feeds the input, as a --files-from list, to AppendNameList: its first byte
// chooses line-ended (even) or NUL-ended (odd) names, the rest is the list.
// A list the reader refuses throws EHeadlessUsage; anything else thrown, a
// sanitizer report, or a name that breaks the reader's promises (empty, as
// long as PATH_MAX, holding its separator, a line's name ending in CR, more
// bytes than the list held) is a finding.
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
  std::size_t total = 0;
  for (const std::string& name : names) {
    const bool broken = name.empty() || name.size() >= PATH_MAX + (nullSeparated ? 0 : 1) ||
                        name.find(nullSeparated ? '\0' : '\n') != std::string::npos ||
                        (!nullSeparated && name.back() == '\r');
    if (broken) std::abort();
    total += name.size() + 1;
  }
  if (total > size) std::abort();
  return 0;
}
