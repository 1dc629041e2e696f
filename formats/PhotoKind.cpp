// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/PhotoKind.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace {

// The size is tested first, so memcmp never reads past the data: input too short for the
// signature, or empty, is simply no match.
bool StartsWith(std::span<const std::uint8_t> data, std::string_view signature, std::size_t at = 0) {
  return data.size() >= at + signature.size() && std::memcmp(data.data() + at, signature.data(), signature.size()) == 0;
}

// The brands of an ISO media file ("ftyp" box: major brand, minor version,
// compatible brands) that libheif reads: HEIF's images and sequences, HEVC's,
// AVIF's.
bool IsHeifBrand(std::string_view brand) {
  static constexpr std::array<std::string_view, 11> kBrands{"mif1", "msf1", "miaf", "heic", "heix", "heim",
                                                            "heis", "hevc", "hevx", "avif", "avis"};
  return std::find(kBrands.begin(), kBrands.end(), brand) != kBrands.end();
}

bool IsHeif(std::span<const std::uint8_t> data) {
  if (!StartsWith(data, "ftyp", 4)) return false;
  // The box's length is big-endian. The test for "ftyp" at 4 has already shown that eight bytes
  // are there, so these four can be read.
  const std::size_t boxSize =
      (std::size_t{data[0]} << 24) | (std::size_t{data[1]} << 16) | (std::size_t{data[2]} << 8) | std::size_t{data[3]};
  // Brands count only inside the box and inside the bytes at hand; PhotoTypeOfFile passes at most
  // 64.
  const std::size_t end = std::min(boxSize, data.size());
  const auto brandAt = [&](std::size_t at) {
    return std::string_view(reinterpret_cast<const char*>(data.data()) + at, 4);
  };
  // The major brand stands at 8. The compatible ones start at 16, past the minor version at 12,
  // which is no brand: a box of 24 bytes has them at 16 and 20.
  if (end >= 12 && IsHeifBrand(brandAt(8))) return true;
  for (std::size_t at = 16; at + 4 <= end; at += 4) {
    if (IsHeifBrand(brandAt(at))) return true;
  }
  return false;
}

}  // namespace

std::optional<TPhotoType> PhotoTypeOfContent(std::span<const std::uint8_t> data) {
  if (StartsWith(data, "\xFF\xD8\xFF")) return TPhotoType::Jpeg;
  if (StartsWith(data, "\x89PNG\r\n\x1A\n")) return TPhotoType::Png;
  // The length is given because these signatures hold a zero byte, at which a plain literal would
  // end: "MM\0*" would shrink to "MM".
  if (StartsWith(data, std::string_view("II*\0", 4)) || StartsWith(data, std::string_view("MM\0*", 4)) ||
      StartsWith(data, std::string_view("II+\0", 4)) || StartsWith(data, std::string_view("MM\0+", 4)))
    return TPhotoType::Tiff;
  // Bytes 4 to 7 hold the RIFF size, which differs from file to file, so they are left out of the
  // comparison.
  if (StartsWith(data, "RIFF") && StartsWith(data, "WEBP", 8)) return TPhotoType::Webp;
  if (IsHeif(data)) return TPhotoType::Heif;
  return std::nullopt;
}

std::optional<TPhotoType> PhotoTypeOfFile(const std::string& fileName, std::size_t named) {
  const TFileDescriptor folder = OpenWalkedFolder(DirectoryPart(fileName), named);
  if (!folder.IsOpen()) return std::nullopt;
  // Without waiting (a named pipe) and without reading anything but a file.
  const TFileDescriptor file(
      openat(folder.Get(), FileNamePart(fileName).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!file.IsOpen()) return std::nullopt;
  std::array<std::uint8_t, 64> head{};
  struct stat status {};
  ssize_t got = -1;
  // The type is asked of the open descriptor, so the file checked is the one read. For anything
  // but a regular file `got` stays -1.
  if (fstat(file.Get(), &status) == 0 && S_ISREG(status.st_mode)) got = read(file.Get(), head.data(), head.size());
  if (got <= 0) return std::nullopt;
  // Only the bytes read are passed on, so the zeros that fill the rest of `head` are never taken
  // for content.
  return PhotoTypeOfContent(std::span<const std::uint8_t>(head.data(), static_cast<std::size_t>(got)));
}

std::string PhotoTypeName(TPhotoType type) {
  switch (type) {
    case TPhotoType::Jpeg:
      return "JPEG";
    case TPhotoType::Heif:
      return "HEIF";
    case TPhotoType::Png:
      return "PNG";
    case TPhotoType::Tiff:
      return "TIFF";
    case TPhotoType::Webp:
      return "WebP";
  }
  return "?";
}
