// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/PhotoFile.h"

#include <algorithm>
#include <new>

#include "formats/FormatErrors.h"
#include "formats/FormatReader.h"
#include "formats/PhotoKind.h"
#include "image/Errors.h"
#include "image/WholeFile.h"
#include "messages/Messages.h"

namespace {

// The rows of a reader into a bitmap of the program's own formats.
class TBitmapSink final : public TSampleSink {
 public:
  // The bitmap and the header are held by reference and must outlive the sink; Decode makes one on
  // its stack for a single run.
  TBitmapSink(TBitmap& bitmap, const TPhotoHeader& header, const TBackground& background)
      : bitmap_(bitmap), header_(header), background_(background) {}

  void Start(const TSampleLayout& layout) override {
    layout_ = layout;
    // Settled once, before any row, so that the bitmap's format and each converted row agree. A
    // gray photo with alpha on a coloured background gives 3 components here, hence pf24bit.
    grayOut_ = DecodedComponents(header_, background_) == 1;
    const TPixelFormat format = grayOut_ ? pf8bit : pf24bit;
    try {
      if (bitmap_.PixelFormat() != format) {
        bitmap_.SetSize(0, 0);  // nothing to convert: every pixel is decoded anew
        bitmap_.SetPixelFormat(format);
      }
      bitmap_.SetSize(header_.Width, header_.Height);
      std::vector<TPaletteEntry> palette;
      if (grayOut_) {
        // Entry i is the gray of level i, so a sample written as a pixel index shows as its own
        // level: index 200 is (200, 200, 200). For a 24-bit picture the palette stays empty.
        palette.resize(256);
        for (std::size_t i = 0; i < palette.size(); ++i) {
          const auto level = static_cast<std::uint8_t>(i);
          palette[i] = TPaletteEntry{level, level, level};
        }
      }
      bitmap_.SetPalette(std::move(palette));
    } catch (const std::bad_alloc&) {
      throw ENotEnoughMemory(static_cast<std::uint64_t>(header_.Width), static_cast<std::uint64_t>(header_.Height));
    }
  }

  void Row(int row, const void* samples) override {
    SamplesToRow(samples, layout_, header_.Width, background_, grayOut_, bitmap_.ScanLine(row));
  }

 private:
  TBitmap& bitmap_;
  const TPhotoHeader& header_;
  TBackground background_;
  TSampleLayout layout_;
  bool grayOut_ = false;
};

// The rows of a reader as 16-bit samples.
class TDeepSink final : public TSampleSink {
 public:
  TDeepSink(TDeepPicture& picture, const TPhotoHeader& header, const TBackground& background)
      : picture_(picture), header_(header), background_(background) {}

  void Start(const TSampleLayout& layout) override {
    layout_ = layout;
    // A failed allocation is not caught here: it passes through the reader up to DecodeInto, which
    // turns it into ENotEnoughMemory.
    picture_.SetSize(header_.Width, header_.Height);
  }
  void Row(int row, const void* samples) override {
    SamplesToDeepRow(samples, layout_, header_.Width, background_, picture_.Row(row));
  }

 private:
  TDeepPicture& picture_;
  const TPhotoHeader& header_;
  TBackground background_;
  TSampleLayout layout_;
};

}  // namespace

// These four are defined here because the header only declares TFormatReader, and the unique_ptr
// that owns a reader needs the complete type to delete it.
TPhotoFile::TPhotoFile() = default;
TPhotoFile::~TPhotoFile() = default;
TPhotoFile::TPhotoFile(TPhotoFile&&) noexcept = default;
TPhotoFile& TPhotoFile::operator=(TPhotoFile&&) noexcept = default;

void TPhotoFile::Read(const std::string& fileName, TPhotoType named, std::uint64_t maxPixels, std::size_t namedPart) {
  // Nothing of the previous file survives a failed read.
  reader_.reset();
  header_ = {};
  segments_ = {};
  colour_.reset();
  warnings_.clear();
  inputMode_ = -1;
  ReadWholeFile(fileName, namedPart, data_, inputMode_, BeforeReading);
  // A view into data_, not a copy: the reader made from it goes on looking there, so data_ must
  // stay unchanged for as long as reader_ lives.
  const std::span<const std::uint8_t> data(data_.Data(), data_.Size());
  const std::optional<TPhotoType> content = PhotoTypeOfContent(data);
  if (!content) throw EPhotoFormat(Message(MessageId::ContentIsNoPhoto, PhotoTypeName(named)));
  if (*content != named)
    throw EPhotoFormat(Message(MessageId::ContentIsOtherKind, PhotoTypeName(*content), PhotoTypeName(named)));
  type_ = *content;
  // Filled apart from the members, which take it over only after the reader was made: when opening
  // throws, they stay cleared and reader_ stays empty.
  TPhotoFound found;
  switch (type_) {
    case TPhotoType::Heif:
      reader_ = OpenHeif(data, maxPixels, found);
      break;
    case TPhotoType::Png:
      reader_ = OpenPng(data, maxPixels, found);
      break;
    case TPhotoType::Tiff:
      reader_ = OpenTiff(data, maxPixels, found);
      break;
    case TPhotoType::Webp:
      reader_ = OpenWebp(data, maxPixels, found);
      break;
    case TPhotoType::Jpeg:
      // Reached only when the caller named the file a JPEG too, since a mismatch was refused
      // above. That is a mistake of the caller, not of the file, so it is no EPhotoFormat.
      throw std::logic_error("a JPEG file is read by the JPEG object");
  }
  header_ = found.Header;
  segments_ = std::move(found.Segments);
  colour_ = found.Colour;
  warnings_ = std::move(found.Warnings);
}

// Only the reader and the bytes go; the header, segments, colour description and warnings stay
// readable.
void TPhotoFile::ReleaseHeldData() {
  // The reader looks into the file's bytes: it goes first.
  reader_.reset();
  data_ = PixelBuffer();
}

void TPhotoFile::Decode(TBitmap& bitmap, const TBackground& background, int threads) {
  TBitmapSink sink(bitmap, header_, background);
  DecodeInto(sink, threads);
}

void TPhotoFile::Decode(TDeepPicture& picture, const TBackground& background, int threads) {
  TDeepSink sink(picture, header_, background);
  DecodeInto(sink, threads);
}

// Both Decode overloads end here and differ only in their sink. The reader works on a TPhotoFound
// made from the members, and whatever it adds to the segments and warnings comes back to them on
// success and on failure alike.
void TPhotoFile::DecodeInto(TSampleSink& sink, int threads) {
  if (!reader_) throw std::logic_error("TPhotoFile::Decode before a successful Read");
  // Segments and warnings are moved out, so the members are without them while the reader runs.
  // The header is copied, because the sink holds a reference to header_ and reads it during
  // decoding.
  TPhotoFound found{header_, std::move(segments_), colour_, std::move(warnings_)};
  try {
    reader_->Decode(sink, found, threads);
  } catch (const std::bad_alloc&) {
    // Without the moves back, a failed decode would cost the photo the segments and warnings that
    // Read had found.
    segments_ = std::move(found.Segments);
    warnings_ = std::move(found.Warnings);
    throw ENotEnoughMemory(static_cast<std::uint64_t>(header_.Width), static_cast<std::uint64_t>(header_.Height));
  } catch (...) {
    segments_ = std::move(found.Segments);
    warnings_ = std::move(found.Warnings);
    throw;
  }
  segments_ = std::move(found.Segments);
  warnings_ = std::move(found.Warnings);
}

// Brings both accepted forms to one by taking a leading signature off and putting it on again
// below: 100 bytes of TIFF, or the same with the 6-byte signature in front, both give 106 bytes of
// segment data.
void AddExif(TPhotoSegments& segments, std::span<const std::uint8_t> tiff) {
  if (tiff.size() >= kExifSignature.size() && std::equal(kExifSignature.begin(), kExifSignature.end(), tiff.begin()))
    tiff = tiff.subspan(kExifSignature.size());
  // Tested after the signature is off, so data that is nothing but the signature adds no segment.
  if (tiff.empty()) return;
  for (const TJpegSegment& segment : segments.Segments) {
    // The marker alone does not tell EXIF from XMP, as both travel in APP1; the signature decides.
    if (segment.Marker == kApp1Marker && segment.Data.size() >= kExifSignature.size() &&
        std::equal(kExifSignature.begin(), kExifSignature.end(), segment.Data.begin()))
      return;  // the first is kept
  }
  TJpegSegment segment{kApp1Marker, std::vector<std::uint8_t>(kExifSignature.begin(), kExifSignature.end())};
  segment.Data.insert(segment.Data.end(), tiff.begin(), tiff.end());
  segments.Segments.push_back(std::move(segment));
}

// The first packet is kept and later ones are passed over. An EXIF segment already there does not
// stand in the way, because its signature differs. Unlike in AddExif, the packet must come without
// its signature, which is put in front unconditionally.
void AddXmp(TPhotoSegments& segments, std::span<const std::uint8_t> packet) {
  if (packet.empty()) return;
  for (const TJpegSegment& segment : segments.Segments) {
    if (segment.Marker == kApp1Marker && segment.Data.size() >= kXmpSignature.size() &&
        std::equal(kXmpSignature.begin(), kXmpSignature.end(), segment.Data.begin()))
      return;
  }
  TJpegSegment segment{kApp1Marker, std::vector<std::uint8_t>(kXmpSignature.begin(), kXmpSignature.end())};
  segment.Data.insert(segment.Data.end(), packet.begin(), packet.end());
  segments.Segments.push_back(std::move(segment));
}

// The first accepted profile wins. A refused one leaves IccProfile empty, so a later call may
// still supply one.
void AddProfile(TPhotoSegments& segments, std::span<const std::uint8_t> profile) {
  if (profile.empty() || !segments.IccProfile.empty()) return;
  // An empty fault means that the profile is accepted; otherwise its text becomes part of the
  // message.
  if (std::string fault = IccProfileFault(profile); fault.empty())
    segments.IccProfile.assign(profile.begin(), profile.end());
  else
    segments.IccProfileLeftOut = Message(MessageId::ColourProfileLeftOut, fault);
}

// Once the list is full, further warnings are dropped silently. The cap also keeps the linear
// search for a duplicate short.
void AddWarning(std::vector<std::string>& warnings, const std::string& warning) {
  if (warnings.size() < kMaxJpegWarnings && std::find(warnings.begin(), warnings.end(), warning) == warnings.end())
    warnings.push_back(warning);
}

// A picture of exactly maxPixels passes: with a limit of 100, 10 by 10 is accepted and 10 by 11
// refused. Sizes are unsigned here, so a caller with signed ones has to bring negatives to 0
// first, as the HEIF reader does, and they are then refused as having no size.
void CheckPictureSize(std::uint64_t width, std::uint64_t height, std::uint64_t maxPixels) {
  if (width == 0 || height == 0) throw EPhotoFormat(Message(MessageId::PictureHasNoSize));
  // Each side is below 2^32: the product cannot overflow.
  if (width * height > maxPixels) throw EPictureTooLarge(width, height, maxPixels);
}
