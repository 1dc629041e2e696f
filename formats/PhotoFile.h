// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// TPhotoFile: a photo of another kind than JPEG (HEIF and AVIF, PNG, TIFF,
// WebP), read into the program's picture through the library made for its
// kind: a 24-bit bitmap (blue first) or, for a gray photo, an 8-bit one with
// all 256 grays, as the JPEG object decodes, and what the photo carries (its
// colour profile, EXIF and XMP as the JPEG segments that carry them).
//
// The file is read whole and its header parsed first: its size is known and
// checked against the pixel limit before any pixel is decoded. Its content
// decides how it is read, and a content of another kind than its name says
// is refused, naming both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "files/FileNames.h"
#include "formats/ColourDescription.h"
#include "formats/Samples.h"
#include "image/Bitmap.h"
#include "image/DeepPicture.h"
#include "image/JpegLimits.h"
#include "image/JpegSegment.h"
#include "image/Orientation.h"
#include "image/PixelBuffer.h"
#include "image/WholeFile.h"

class TFormatReader;
class TSampleSink;

// What a photo's header says, before any pixel is decoded.
struct TPhotoHeader {
  // The picture as it is decoded: for HEIF after its rotation, mirror and
  // crop (TransformsApplied).
  int Width = 0;
  int Height = 0;
  int Components = 3;  // of the decoded picture: 1 gray, 3 colour
  int BitsPerSample = 8;
  bool HasAlpha = false;
  // The pictures (frames, pages, top-level images) the file holds; only
  // the first is decoded.
  int Pictures = 1;
  // How the picture is stored, where the format itself says (TIFF's
  // Orientation tag); none: the EXIF says, if anything.
  std::optional<TOrientation> Orientation;
  // The format's own rotation and mirror are applied while decoding (HEIF):
  // the decoded picture is upright, whatever its EXIF says.
  bool TransformsApplied = false;
  // The memory the library takes to decode the picture, beyond the bitmap:
  // its own decoded planes and rows, generously.
  std::uint64_t DecodeBytes = 0;
};

// The components of the decoded picture on that background: a gray photo
// stays gray, unless its alpha goes onto a coloured background.
inline int DecodedComponents(const TPhotoHeader& header, const TBackground& background) {
  return header.Components == 1 && (!header.HasAlpha || background.IsGray()) ? 1 : 3;
}

class TPhotoFile {
 public:
  TPhotoFile();
  ~TPhotoFile();
  TPhotoFile(TPhotoFile&&) noexcept;
  TPhotoFile& operator=(TPhotoFile&&) noexcept;

  // Reads the file whole (ReadWholeFile, as the JPEG object reads: a
  // regular file of at most kMaxJpegFileBytes, the folders after its first
  // `namedPart` bytes entered without following a link), finds the kind of
  // its content and parses its header, which must give a size within
  // `maxPixels`. EFOpenError, EPhotoFormat (a content of another kind than
  // `named`, or one its library cannot read), EPictureTooLarge.
  void Read(const std::string& fileName, TPhotoType named, std::uint64_t maxPixels = kDefaultMaxPixels,
            std::size_t namedPart = kWholeNameGiven);
  // Hears the size of each file that Read opens, before any of it is read
  // (and may throw to refuse it): the memory budget counts the reading.
  TBeforeReading BeforeReading;
  // Gives the file's bytes and what its library made of them back: nothing
  // is held until the next Read, and Decode needs one.
  void ReleaseHeldData();

  const TPhotoHeader& Header() const { return header_; }
  // The kind of the content read.
  TPhotoType Type() const { return type_; }
  // The colour profile, EXIF and XMP, as TJPEGImage keeps them; a PNG's
  // EXIF that follows its pixels is there once Decode has run.
  const TPhotoSegments& PhotoSegments() const { return segments_; }
  // The colours that an HEIF's "nclx" describes; none where the format has
  // no such description or the photo has a profile.
  const std::optional<TColourDescription>& ColourDescription() const { return colour_; }
  // The permission bits of the file read; -1 before one was read.
  int InputMode() const { return inputMode_; }
  std::uint64_t FileBytes() const { return data_.Size(); }
  // The file's bytes as read.
  std::span<const std::uint8_t> FileData() const { return {data_.Data(), data_.Size()}; }

  // Decodes the first picture into `bitmap` (sized and formatted anew):
  // 16-bit and other deeper samples brought to 8 bits, each rounded to the
  // nearest; an alpha channel flattened onto `background`, which keeps a
  // gray picture gray when it is gray itself. EPhotoFormat where the
  // library fails, ENotEnoughMemory. A threads count of 1 keeps the
  // library's decoding on the calling thread.
  void Decode(TBitmap& bitmap, const TBackground& background, int threads = 0);
  // The same into 16-bit samples (blue, green, red; gray in all three),
  // each round(v × 65535 / max), for the resize in linear light of a photo
  // of more than 8 bits, which then keeps their precision.
  void Decode(TDeepPicture& picture, const TBackground& background, int threads = 0);

  // What the library said of damaged data it decoded all the same, each
  // text once, at most kMaxJpegWarnings.
  const std::vector<std::string>& Warnings() const { return warnings_; }

 private:
  PixelBuffer data_;
  TPhotoType type_ = TPhotoType::Jpeg;
  TPhotoHeader header_;
  TPhotoSegments segments_;
  std::optional<TColourDescription> colour_;
  std::vector<std::string> warnings_;
  int inputMode_ = -1;
  std::unique_ptr<TFormatReader> reader_;

  void DecodeInto(TSampleSink& sink, int threads);
};
