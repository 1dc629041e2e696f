// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/program/Version.h"

// Hands out the build's SKALORA_VERSION, which must convert to std::string, bare or after the
// program name.
std::string ProgramVersion() { return SKALORA_VERSION; }

std::string VersionLine() { return "skalora-resize " + ProgramVersion(); }
