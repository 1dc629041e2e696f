// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/FileNames.h"

#include <algorithm>

std::string DirectoryPart(const std::string& fileName) {
  const std::size_t slash = fileName.rfind('/');
  return slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
}

std::string FileNamePart(const std::string& fileName) { return fileName.substr(DirectoryPart(fileName).size()); }

std::string WithTrailingSlash(std::string directory) {
  if (!directory.empty() && directory.back() != '/') directory += '/';
  return directory;
}

std::string JpegExtension(const std::string& fileName) {
  const std::string name = FileNamePart(fileName);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return {};
  std::string extension = name.substr(dot);
  std::string lower = extension;
  // ASCII only: the system's locale does not decide which files are photos.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return lower == ".jpg" || lower == ".jpeg" ? extension : std::string();
}
