// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// Where the running program lies, and where its helper tools are found.
#pragma once

#include <string>

// Directory of the running executable with a trailing "/", from
// /proc/self/exe; empty when it cannot be read.
std::string ExecutableDirectory();

// Where the translations lie, beside the executable's directory as the
// build (build/bin/ and build/share/) and the package (/usr/bin/ and
// /usr/share/) both lay them out: the core's gettext catalogues
// (<dir>/../share/locale/<lang>/LC_MESSAGES/skalora-resize.mo) and the
// window's Qt translations (<dir>/../share/skalora-resize/translations/).
// Empty when the executable's directory is unknown.
std::string LocaleDirectory(const std::string& executableDir);
std::string WindowTranslationsDirectory(const std::string& executableDir);

struct ToolPaths {
  std::string DjpegPath;  // absolute, empty when not found
  std::string CjpegPath;
  bool BothFound() const { return !DjpegPath.empty() && !CjpegPath.empty(); }
};

// djpeg and cjpeg beside the executable when both are there (a pair that
// belongs together); otherwise each from the directories of `searchPath`
// (a PATH value). Only executable regular files count.
ToolPaths FindTools(const std::string& executableDir, const std::string& searchPath);
