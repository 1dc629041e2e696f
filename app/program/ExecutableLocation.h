// Where the running program lies, and where its helper tools are found.
#pragma once

#include <string>

// Directory of the running executable with a trailing "/", from
// /proc/self/exe; empty when it cannot be read.
std::string ExecutableDirectory();

struct ToolPaths {
  std::string DjpegPath;  // absolute, empty when not found
  std::string CjpegPath;
  bool BothFound() const { return !DjpegPath.empty() && !CjpegPath.empty(); }
};

// djpeg and cjpeg beside the executable when both are there (a pair that
// belongs together); otherwise each from the directories of `searchPath`
// (a PATH value). Only executable regular files count.
ToolPaths FindTools(const std::string& executableDir, const std::string& searchPath);
