// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The parts of a file name, worked out in one place. "/" is the only
// separator: a backslash or a colon is an ordinary character of a file name
// here.
#pragma once

#include <string>

// Everything up to and including the last "/"; empty when there is none.
std::string DirectoryPart(const std::string& fileName);

// What follows the directory part.
std::string FileNamePart(const std::string& fileName);

// The directory with a "/" at its end, so that a file name can follow it;
// an empty directory stays empty.
std::string WithTrailingSlash(std::string directory);

// The extension of a photo's name as it stands, the dot included: ".jpg" or
// ".jpeg" in any ASCII letter case; empty for any other name.
std::string JpegExtension(const std::string& fileName);
