// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's version, as the project's build sets it (one definition:
// the version in the top-level CMakeLists.txt).
#pragma once

#include <string>

// "1.3.0"
std::string ProgramVersion();

// The line that --version prints: "skalora-resize 1.3.0".
std::string VersionLine();
