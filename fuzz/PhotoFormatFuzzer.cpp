// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds the input, as a file, to the reader of one kind of photo
// (SKALORA_FUZZ_PHOTO_TYPE: Heif, Png, Tiff or Webp) as the resample job
// uses it: TPhotoFile's Read (the content sniffed against the kind, the
// header, the pixel limit, the profile, EXIF and XMP found), its Decode
// onto a background (16 bits to 8, alpha flattened, the first picture of
// many), the turn upright by its orientation, and what an output gets of
// its information with every choice on (Exiv2 on the container's EXIF and
// XMP; a TIFF's EXIF from its own structure; an HEIF's colour numbers as a
// profile).
// Pictures are limited to 2^22 pixels so that memory stays bounded; the
// errors the reader documents are expected, anything else (another
// exception, a sanitizer report) is a finding. So is a decoded picture of
// another size or format than the header gave, and a segment too long for
// a JPEG file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "FuzzInputFile.h"
#include "colour/CodedColours.h"
#include "formats/PhotoFile.h"
#include "image/TurnUpright.h"
#include "photo/OutputSegments.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TFuzzInputFile file;
  TPhotoFile photo;
  TBitmap bitmap;
  try {
    photo.Read(file.Hold(data, size), TPhotoType::SKALORA_FUZZ_PHOTO_TYPE, std::uint64_t{1} << 22);
    const TPhotoHeader header = photo.Header();
    if (header.Width <= 0 || header.Height <= 0 ||
        static_cast<std::uint64_t>(header.Width) * static_cast<std::uint64_t>(header.Height) > (std::uint64_t{1} << 22))
      std::abort();
    photo.Decode(bitmap, {30, 60, 90}, 1);
    if (bitmap.Width() != header.Width || bitmap.Height() != header.Height) std::abort();
    // Gray stays gray unless its alpha goes onto the (coloured) background.
    if ((bitmap.PixelFormat() == pf8bit) != (header.Components == 1 && !header.HasAlpha)) std::abort();
    TBitmap upright;
    const TOrientation orientation = header.Orientation.value_or(StoredOrientation(photo.PhotoSegments()));
    if (!header.TransformsApplied) TurnUpright(bitmap, upright, orientation);
    TPhotoSegments segments = photo.PhotoSegments();
    if (photo.Type() == TPhotoType::Tiff)
      if (auto exif = ExifOfTiffFile(photo.FileData())) segments.Segments.push_back(std::move(*exif));
    if (const auto& colours = photo.ColourDescription())
      segments.IccProfile = ProfileOfCodedColours(colours->Primaries, colours->Transfer);
    for (const TJpegSegment& segment :
         OutputSegments(segments, {.Profile = true, .Metadata = true}, {17, 9, orientation != TOrientation::TopLeft}))
      if (segment.Data.size() > kMaxSegmentData) std::abort();
  } catch (const std::runtime_error&) {
    // EPhotoFormat, EPictureTooLarge, ENotEnoughMemory, EFOpenError
  }
  if (photo.Warnings().size() > kMaxJpegWarnings) std::abort();
  return 0;
}
