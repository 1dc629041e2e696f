// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// TJPEGImage over libjpeg(-turbo)'s jpeglib.h interface: the file's reading,
// the decode and the encode. The library's pieces stand apart, one job a
// file: its limits (JpegLimits), its error manager (JpegErrorManager), the
// memory source (JpegMemorySource) and the buffer destination
// (JpegBufferDestination), the calls under setjmp (JpegLibraryCalls), the
// decoded rows' conversion (JpegDecodedRows) and the contexts that own them
// all (JpegContext).
#include "image/JpegImage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <jpeglib.h>

#include "files/AtomicFile.h"
#include "files/FileErrors.h"
#include "image/Errors.h"
#include "image/JpegContext.h"
#include "image/JpegDecodedRows.h"
#include "image/JpegLibraryCalls.h"
#include "image/JpegStripeEncoder.h"
#include "image/ScanWork.h"
#include "image/WholeFile.h"
#include "messages/Messages.h"
#include "threads/Cores.h"
#include "trace/Trace.h"

namespace {

bool BeginsWith(jpeg_saved_marker_ptr marker, std::string_view signature) {
  return marker->data_length >= signature.size() && std::memcmp(marker->data, signature.data(), signature.size()) == 0;
}

// The colour profile and the segments of photo information that the header
// read kept in the decompressor's memory, copied out before it goes. Any
// number of other segments may stand before the ones kept.
void KeepPhotoSegments(j_decompress_ptr cinfo, TPhotoSegments& kept) {
  JOCTET* icc = nullptr;
  unsigned iccLength = 0;
  if (ReadIccProfile(cinfo, &icc, &iccLength) && icc != nullptr) {
    const std::unique_ptr<JOCTET, decltype(&std::free)> owned(icc, &std::free);
    const std::span<const std::uint8_t> profile(icc, iccLength);
    if (std::string fault = IccProfileFault(profile); fault.empty())
      kept.IccProfile.assign(profile.begin(), profile.end());
    else
      kept.IccProfileLeftOut = Message(MessageId::ColourProfileLeftOut, fault);
  }
  bool exifKept = false, xmpKept = false;
  std::size_t iptcKept = 0;
  for (jpeg_saved_marker_ptr marker = cinfo->marker_list; marker != nullptr; marker = marker->next) {
    bool keep = false;
    if (marker->marker == kApp1Marker) {
      if (!exifKept && BeginsWith(marker, kExifSignature)) keep = exifKept = true;
      else if (!xmpKept && BeginsWith(marker, kXmpSignature)) keep = xmpKept = true;
    } else if (marker->marker == kApp13Marker && iptcKept < TPhotoSegments::kMaxKeptSegments) {
      keep = true;
      ++iptcKept;
    }
    if (keep)
      kept.Segments.push_back({marker->marker, std::vector<std::uint8_t>(marker->data, marker->data + marker->data_length)});
  }
}

// Decodes rows first .. end - 1 of the picture in `data` (clamped to the
// picture) to `receiver`, which is started with the whole picture's size;
// the library's warnings go to `warnings`. See DecodeRows and DecodeStripe.
void DecodeRowRange(const std::uint8_t* data, std::size_t size, std::uint64_t maxPixels, bool quantizeGray,
                    const TInkConversion* inkConversion, TRowReceiver& receiver, int first, int end,
                    std::vector<std::string>& warnings) {
  Decompressor decompressor(data, size, maxPixels);
  jpeg_decompress_struct& cinfo = decompressor.cinfo;
  const auto check = [&](bool succeeded) {
    AddWarnings(decompressor.errors, warnings);
    if (!succeeded) decompressor.Fail();
  };
  bool multipleScans = false;
  check(ReadHeader(&cinfo, &decompressor.setup, &multipleScans));
  decompressor.CheckPixelLimit(maxPixels);
  DecodedKind kind = DecodedKind::Colour;
  check(StartDecoding(&cinfo, quantizeGray, &kind));

  // Grayscale: the grays of DecodeToBitmap's palette, the colour map's
  // (indices beyond the map read black, as they do from the palette) or
  // every level as it is.
  std::array<std::uint8_t, 256> grays{};
  if (kind == DecodedKind::Gray) grays = GrayPalette(&cinfo);
  JSAMPARRAY inks = nullptr;
  if (kind == DecodedKind::Cmyk) check(AllocateInkRows(&cinfo, &inks));
  // The quantizer that makes the grays dithers each row with the error left
  // over from the rows before it, so a quantized grayscale row depends on
  // every row above it; the library refuses to skip rows while it
  // quantizes. Rows above the stripe are then decoded and dropped.
  const bool maySkip = cinfo.quantize_colors == FALSE;

  const auto height = static_cast<int>(cinfo.output_height);
  int stripeEnd = std::min(end, height);
  receiver.Start(static_cast<int>(cinfo.output_width), height);
  std::vector<JSAMPROW> rows;
  const auto bandRows = [&](const TRowBand& band, int count) {
    rows.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) rows[static_cast<std::size_t>(i)] = band.Row(i);
    return rows.data();
  };
  const int blockRows = BlockRowHeight(&cinfo);
  for (;;) {
    const auto row = static_cast<int>(cinfo.output_scanline);
    // The receiver may end its stripe earlier, once it knows where.
    stripeEnd = std::min(stripeEnd, receiver.StripeEnd(row));
    if (row >= stripeEnd) break;
    int next = std::max(first, maySkip ? receiver.NextNeededRow(row) : row);
    // A stripe above the last ends where its receiver needs no more rows.
    if (next >= stripeEnd && stripeEnd < height) break;
    // The last row is always decoded, so that the library reads the file to
    // its end as it does otherwise, with the same warnings.
    next = std::min(next, height - 1);
    // Whole rows of blocks that no one needs are passed over by the entropy
    // decoding alone. Skips of parts of such a row this library gets wrong
    // in places (a half-read 2 × 2 group without context rows, two skips in
    // a row of a multi-scan file), so those rows are decoded and dropped.
    if (maySkip && row % blockRows == 0 && next - row >= blockRows) {
      check(SkipRows(&cinfo, static_cast<JDIMENSION>((next - row) / blockRows * blockRows)));
      continue;
    }
    const TRowBand band = receiver.Room();
    JDIMENSION read = 0;
    if (next > row) {
      const int count = std::min({band.Rows, next - row, blockRows - row % blockRows});
      check(ReadRows(&cinfo, bandRows(band, count), static_cast<JDIMENSION>(count), kind, inks, inkConversion, &read));
      continue;
    }
    int count = 1;
    while (count < band.Rows && row + count < stripeEnd &&
           (!maySkip || receiver.NextNeededRow(row + count) == row + count)) {
      ++count;
    }
    check(ReadRows(&cinfo, bandRows(band, count), static_cast<JDIMENSION>(count), kind, inks, inkConversion, &read));
    if (kind == DecodedKind::Gray) {
      for (JDIMENSION i = 0; i < read; ++i) WidenGrayRow(rows[i], cinfo.output_width, grays.data());
    }
    receiver.Filled(row, static_cast<int>(read));
  }
  // A stripe above the last leaves the rest of the file unread.
  if (stripeEnd == height) check(FinishDecoding(&cinfo));
  receiver.Finish();
}

}  // namespace

void TJPEGImage::ReadJpegFile(const std::string& fileName) { ReadJpegFile(fileName, nullptr); }

void TJPEGImage::ReadJpegFile(const std::string& fileName, int* descriptor, std::size_t named) {
  // Nothing of the previous file survives a failed read.
  if (descriptor != nullptr) *descriptor = -1;
  hasData_ = false;
  hasPicture_ = false;
  header_ = {};
  photoSegments_ = {};
  warnings_.clear();
  inputMode_ = -1;
  TFileDescriptor file = ReadWholeFile(fileName, named, data_, inputMode_, BeforeReading);
  // Handed over at the file's start, once the file passed every check.
  const auto handOver = [&] {
    if (descriptor == nullptr) return;
    if (lseek(file.Get(), 0, SEEK_SET) != 0) throw EFOpenError(fileName, std::strerror(errno));
    *descriptor = file.Release();
  };
  if (data_.Size() == 0) {
    hasData_ = true;  // held as it is; decoding reports it
    handOver();
    return;
  }

  Decompressor decompressor(data_.Data(), data_.Size(), MaxPixels);
  decompressor.setup.keepPhotoSegments = true;
  bool multipleScans = false;
  const bool parsed = ReadHeader(&decompressor.cinfo, &decompressor.setup, &multipleScans);
  AddWarnings(decompressor.errors, warnings_);
  if (!parsed) decompressor.Fail();
  decompressor.CheckPixelLimit(MaxPixels);
  // A file of one scan passes over its picture once.
  if (multipleScans && ScanWorkBeyondBudget({data_.Data(), data_.Size()})) throw ETooMuchScanWork(kMaxScanPasses);
  ProgressiveOutput = multipleScans;
  jpeg_decompress_struct& cinfo = decompressor.cinfo;
  std::uint64_t blocks = 0;
  for (int c = 0; c < cinfo.num_components; ++c)
    blocks += std::uint64_t{cinfo.comp_info[c].width_in_blocks} * cinfo.comp_info[c].height_in_blocks;
  header_ = {static_cast<int>(cinfo.image_width), static_cast<int>(cinfo.image_height), cinfo.num_components,
             multipleScans, blocks};
  try {
    KeepPhotoSegments(&cinfo, photoSegments_);
  } catch (const std::bad_alloc&) {
    throw ENotEnoughMemory(cinfo.image_width, cinfo.image_height);
  }
  handOver();
  hasData_ = true;
}

void TJPEGImage::DecodeToBitmap(TBitmap& bitmap) {
  Decompressor decompressor(hasData_ ? data_.Data() : nullptr, hasData_ ? data_.Size() : 0, MaxPixels);
  const jpeg_decompress_struct& cinfo = decompressor.cinfo;
  // After each library call: its warnings to the object, its failure thrown.
  const auto check = [&](bool succeeded) {
    AddWarnings(decompressor.errors, warnings_);
    if (!succeeded) decompressor.Fail();
  };
  bool multipleScans = false;
  check(ReadHeader(&decompressor.cinfo, &decompressor.setup, &multipleScans));
  decompressor.CheckPixelLimit(MaxPixels);
  DecodedKind kind = DecodedKind::Colour;
  check(StartDecoding(&decompressor.cinfo, QuantizeGray, &kind));

  std::vector<JSAMPROW> rows;
  try {
    const TPixelFormat format = kind == DecodedKind::Gray ? pf8bit : pf24bit;
    if (bitmap.PixelFormat() != format) {
      bitmap.SetSize(0, 0);  // nothing to convert: every pixel is decoded anew
      bitmap.SetPixelFormat(format);
    }
    bitmap.SetSize(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height));
    std::vector<TPaletteEntry> palette;
    if (kind == DecodedKind::Gray) {
      const std::array<std::uint8_t, 256> grays = GrayPalette(&decompressor.cinfo);
      palette.resize(cinfo.colormap != nullptr ? static_cast<std::size_t>(cinfo.actual_number_of_colors) : 256);
      for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = TPaletteEntry{grays[i], grays[i], grays[i]};
    }
    bitmap.SetPalette(std::move(palette));
    rows.resize(cinfo.output_height);
  } catch (const std::bad_alloc&) {
    throw ENotEnoughMemory(cinfo.output_width, cinfo.output_height);
  }
  for (JDIMENSION row = 0; row < cinfo.output_height; ++row) {
    rows[row] = bitmap.ScanLine(static_cast<int>(row));
  }
  check(ReadAllRows(&decompressor.cinfo, rows.data(), kind, InkConversion.get()));
}

void TJPEGImage::DecodeRows(TRowReceiver& receiver) {
  DecodeRowRange(hasData_ ? data_.Data() : nullptr, hasData_ ? data_.Size() : 0, MaxPixels, QuantizeGray,
                 InkConversion.get(), receiver, 0, std::numeric_limits<int>::max(), warnings_);
}

void TJPEGImage::DecodeStripe(TRowReceiver& receiver, int first, int end, std::vector<std::string>& warnings) const {
  DecodeRowRange(hasData_ ? data_.Data() : nullptr, hasData_ ? data_.Size() : 0, MaxPixels, QuantizeGray,
                 InkConversion.get(), receiver, first, end, warnings);
}

void TJPEGImage::AddStripeWarnings(const std::vector<std::string>& warnings) {
  for (const std::string& warning : warnings) {
    if (warnings_.size() < kMaxWarnings && std::find(warnings_.begin(), warnings_.end(), warning) == warnings_.end())
      warnings_.push_back(warning);
  }
}

void TJPEGImage::NoteOtherPhoto(int width, int height, int components, TPhotoSegments segments, int inputMode) {
  hasData_ = false;
  hasPicture_ = false;
  warnings_.clear();
  header_ = {width, height, components, false, 0};
  photoSegments_ = std::move(segments);
  inputMode_ = inputMode;
}

void TJPEGImage::TakeBitmap(const TBitmap& bitmap) {
  hasData_ = false;
  hasPicture_ = false;
  try {
    // Assignment copies into the memory the held picture already has.
    picture_ = bitmap;
  } catch (const std::bad_alloc&) {
    throw ENotEnoughMemory(static_cast<std::uint64_t>(bitmap.Width()), static_cast<std::uint64_t>(bitmap.Height()));
  }
  hasPicture_ = true;
}

void TJPEGImage::TakeBitmapByExchange(TBitmap& bitmap) noexcept {
  hasData_ = false;
  std::swap(picture_, bitmap);
  hasPicture_ = true;
}

void TJPEGImage::EncodeHeldPicture(std::span<const TJpegSegment> segments) {
  if (JpegQuality < kMinQuality || JpegQuality > kMaxQuality)
    throw std::out_of_range(Message(MessageId::JpegQualityOutside, JpegQuality, kMinQuality, kMaxQuality));
  if (!hasPicture_ || picture_.Width() == 0 || picture_.Height() == 0) {
    data_.Resize(0);
    return;
  }

  // The library takes 24-bit rows only; a palette picture is converted.
  std::optional<TBitmap> converted;
  const TBitmap* picture = &picture_;
  std::vector<JSAMPROW> rows;
  std::vector<MarkerToWrite> markers;
  try {
    for (const TJpegSegment& segment : segments) {
      markers.push_back({segment.Marker, segment.Data.data(), static_cast<unsigned>(segment.Data.size())});
    }
    if (picture->PixelFormat() != pf24bit) {
      converted = *picture;
      converted->SetPixelFormat(pf24bit);
      picture = &*converted;
    }
    rows.resize(static_cast<std::size_t>(picture->Height()));
  } catch (const std::bad_alloc&) {
    throw ENotEnoughMemory(static_cast<std::uint64_t>(picture_.Width()), static_cast<std::uint64_t>(picture_.Height()));
  }
  for (int row = 0; row < picture->Height(); ++row) {
    // The library only reads the rows it is given.
    rows[static_cast<std::size_t>(row)] = const_cast<JSAMPROW>(picture->ScanLine(row));
  }

  const EncodeSettings settings{
      static_cast<JDIMENSION>(picture->Width()), static_cast<JDIMENSION>(picture->Height()), JpegQuality,
      ProgressiveOutput, GrayOutput, OptimizeCoding, FullChroma, markers.data(), markers.size()};
  const int threads = EncodeThreads > 0 ? EncodeThreads : std::min(2, UsableCores());
  const bool ownCoding = StripesCanEncode(settings);
  const int stripes = ownCoding ? EncodeStripesFor(picture->Width(), picture->Height(), threads) : 1;
  const char* tables = OptimizeCoding ? ", optimized tables" : ", standard tables";
  const char* kind = ProgressiveOutput ? ", progressive" : ", baseline";
  const char* colour = GrayOutput ? ", gray" : FullChroma ? ", colour 4:4:4" : ", colour 4:2:0";
  if (ownCoding)
    Trace("encoder", "quality ", JpegQuality, tables, kind, colour, ", coded in ", stripes,
          stripes > 1 ? " stripes at once" : " stripe");
  else
    Trace("encoder", "quality ", JpegQuality, tables, kind, colour, ", coded by the library");
  // The program's own entropy coding, also in one stripe: faster than the
  // library's passes over its stored coefficients, the same bytes.
  if (ownCoding) {
    EncodeInStripes(data_, rows.data(), settings, stripes);
    return;
  }
  // A first guess of the output size; the buffer doubles when it fills up.
  const std::size_t pixels = static_cast<std::size_t>(picture->Width()) * picture->Height();
  Compressor compressor(&data_, pixels / 4 + 65536);
  if (!Compress(&compressor.cinfo, &compressor.destination, rows.data(), &settings)) compressor.Fail();
}

void TJPEGImage::EncodeKeepingPicture(std::span<const TJpegSegment> segments) {
  hasData_ = false;
  EncodeHeldPicture(segments);
  hasData_ = true;
}

void TJPEGImage::WriteJpegFile(const std::string& fileName, std::span<const TJpegSegment> segments,
                               TInheritedAttributes attributes) {
  if (!hasData_) {
    EncodeHeldPicture(segments);
    hasData_ = true;
  }
  attributes.NewFileMode = inputMode_;
  WriteFileAtomically(fileName, data_.Data(), data_.Size(), attributes);
}
