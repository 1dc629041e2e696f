// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/FileNames.h"

#include <algorithm>
#include <array>

// Splits names at their last "/" and tells photos by their extension through one table. Directory
// and name parts add up to the whole: "a/b.jpg" gives "a/" and "b.jpg". The extension is cut from
// the name part, lowered and looked up.
std::string DirectoryPart(const std::string& fileName) {
  const std::size_t slash = fileName.rfind('/');
  return slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
}

std::string FileNamePart(const std::string& fileName) { return fileName.substr(DirectoryPart(fileName).size()); }

std::string WithTrailingSlash(std::string directory) {
  if (!directory.empty() && directory.back() != '/') directory += '/';
  return directory;
}

namespace {

struct TPhotoExtension {
  const char* Extension;
  TPhotoType Type;
};

// Extensions stand in lower case with their dot, because the lookup compares them with a lowered
// one. An array size above the row count would leave null extensions to compare.
constexpr std::array<TPhotoExtension, 10> kPhotoExtensions{{
    {".jpg", TPhotoType::Jpeg},
    {".jpeg", TPhotoType::Jpeg},
    {".heic", TPhotoType::Heif},
    {".heif", TPhotoType::Heif},
    {".hif", TPhotoType::Heif},
    {".avif", TPhotoType::Heif},
    {".png", TPhotoType::Png},
    {".tif", TPhotoType::Tiff},
    {".tiff", TPhotoType::Tiff},
    {".webp", TPhotoType::Webp},
}};

// The extension of the name's last component as it stands, from its last
// dot; empty when it has none.
std::string ExtensionAsItStands(const std::string& fileName) {
  // The folders go first: in "my.photos/cat" the dot belongs to the folder, so the name has no
  // extension.
  const std::string name = FileNamePart(fileName);
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

// ASCII only: the system's locale does not decide which files are photos.
std::string LowerAscii(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return text;
}

}  // namespace

std::string JpegExtension(const std::string& fileName) {
  const std::string extension = ExtensionAsItStands(fileName);
  // The type is looked up in lower case, but the extension returned as written: "A.JPG" gives
  // ".JPG", "a.png" nothing.
  return PhotoTypeOfName(fileName) == TPhotoType::Jpeg ? extension : std::string();
}

std::optional<TPhotoType> PhotoTypeOfName(const std::string& fileName) {
  const std::string lower = LowerAscii(ExtensionAsItStands(fileName));
  for (const TPhotoExtension& row : kPhotoExtensions) {
    if (lower == row.Extension) return row.Type;
  }
  return std::nullopt;
}

const std::vector<std::string>& PhotoExtensions() {
  // Built once, on the first call, so the reference handed out stays valid afterwards.
  static const std::vector<std::string> extensions = [] {
    std::vector<std::string> list;
    for (const TPhotoExtension& row : kPhotoExtensions) list.emplace_back(row.Extension);
    return list;
  }();
  return extensions;
}
