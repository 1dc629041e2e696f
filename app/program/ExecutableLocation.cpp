// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/program/ExecutableLocation.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "files/FileNames.h"

namespace {

// Follows symbolic links, so a link to a tool counts. The regular-file test is needed because
// directories usually carry the execute permission too.
bool IsExecutableFile(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Tries the entries in order, and the first hit wins; empty when no entry has the file.
std::string FindOnPath(const std::string& name, const std::string& searchPath) {
  std::size_t start = 0;
  // The "<=" admits an empty last entry: "/usr/bin:" has size 9, and start is 9 after the first
  // pass, so the current directory is tried as well. An empty searchPath gives that one entry too.
  while (start <= searchPath.size()) {
    std::size_t end = searchPath.find(':', start);
    if (end == std::string::npos) end = searchPath.size();
    const std::string dir = searchPath.substr(start, end - start);
    // An empty entry means the current directory; a relative one is made
    // absolute so that the path stays valid whatever the child's directory.
    std::error_code ec;
    const std::string absoluteDir =
        std::filesystem::absolute(dir.empty() ? std::string(".") : dir, ec).lexically_normal().string();
    const std::string candidate = WithTrailingSlash(absoluteDir) + name;
    // A directory that could not be made absolute is skipped, and the search goes on.
    if (!ec && IsExecutableFile(candidate)) return candidate;
    start = end + 1;
  }
  return {};
}

}  // namespace

std::string ExecutableDirectory() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return DirectoryPart(exe.string());
}

std::string LocaleDirectory(const std::string& executableDir) {
  // The ".." stays in the result: "/usr/bin/" gives "/usr/bin/../share/locale".
  return executableDir.empty() ? std::string() : WithTrailingSlash(executableDir) + "../share/locale";
}

std::string WindowTranslationsDirectory(const std::string& executableDir) {
  return executableDir.empty() ? std::string()
                               : WithTrailingSlash(executableDir) + "../share/skalora-resize/translations";
}

ToolPaths FindTools(const std::string& executableDir, const std::string& searchPath) {
  if (!executableDir.empty()) {
    const std::string dir = WithTrailingSlash(executableDir);
    ToolPaths beside{dir + "djpeg", dir + "cjpeg"};
    // One tool alone here is ignored, and both are then searched for.
    if (IsExecutableFile(beside.DjpegPath) && IsExecutableFile(beside.CjpegPath)) return beside;
  }
  // Either path can be empty independently of the other.
  return {FindOnPath("djpeg", searchPath), FindOnPath("cjpeg", searchPath)};
}
