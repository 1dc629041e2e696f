#include "app/batch/BatchOutputs.h"

#include <limits.h>
#include <stdlib.h>

#include <filesystem>

#include "image/FileNames.h"

std::string NormalizedFileName(const std::string& name) {
  std::error_code ec;
  const std::string absolute = std::filesystem::absolute(name, ec).string();
  if (ec) return name;
  const std::string directory = DirectoryPart(absolute);
  char resolved[PATH_MAX];
  if (realpath(directory.c_str(), resolved) == nullptr)
    return std::filesystem::path(absolute).lexically_normal().string();
  return WithTrailingSlash(resolved) + FileNamePart(absolute);
}

TBatchOutputs::TBatchOutputs(const std::vector<std::string>& inputs) {
  for (const std::string& input : inputs) inputs_.emplace(NormalizedFileName(input), input);
}

void TBatchOutputs::Claim(const std::string& input, const std::string& output) {
  const std::string ownInput = NormalizedFileName(input);
  const std::string normalized = NormalizedFileName(output);
  std::lock_guard lock(mutex_);
  if (const auto written = outputs_.find(normalized); written != outputs_.end())
    throw EOutputConflict("its output " + output + " is already the output of " + written->second +
                          " in this batch; nothing was written");
  if (const auto other = inputs_.find(normalized); other != inputs_.end() && normalized != ownInput)
    throw EOutputConflict("its output would replace " + other->second +
                          ", another file of this batch; nothing was written");
  outputs_.emplace(normalized, input);
}
