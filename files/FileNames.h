// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The parts of a file name, worked out in one place. "/" is the only
// separator: a backslash or a colon is an ordinary character of a file name
// here.
#pragma once

#include <optional>
#include <string>
#include <vector>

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

// The kinds of photo the program reads, each through the library made for it.
enum class TPhotoType { Jpeg, Heif, Png, Tiff, Webp };

// The kind of photo a name says by its extension, in any ASCII letter case:
// .jpg .jpeg, .heic .heif .hif .avif, .png, .tif .tiff, .webp; none for any
// other name. The one list of the names that are photos.
std::optional<TPhotoType> PhotoTypeOfName(const std::string& fileName);
inline bool IsPhotoName(const std::string& fileName) {
  return PhotoTypeOfName(fileName).has_value();
}

// The extensions of PhotoTypeOfName, lower case with their dot, in the
// list's order: for a file dialog's filter.
const std::vector<std::string>& PhotoExtensions();
