// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// TIFF through libtiff: the first page. Strips of 8- or 16-bit gray or RGB
// samples, with or without alpha, are read row by row at their own depth;
// every other layout (tiles, palettes, YCbCr, CMYK, inverted gray, other
// depths, separate planes) through the library's RGBA reading, 8 bits a
// sample, kept in its stored orientation as the strips are. The profile
// (ICCProfile tag) and XMP (XMLPacket tag) are kept; the file's EXIF is its
// own TIFF structure (photo/'s ExifOfTiffFile).
#include <tiffio.h>

#include <algorithm>
#include <bit>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "formats/FormatErrors.h"
#include "formats/FormatReader.h"
#include "messages/Messages.h"

namespace {

// The file in memory, as libtiff's client procedures read it.
struct TMemoryFile {
  std::span<const std::uint8_t> Data;
  toff_t At = 0;
  std::string Error;
  std::vector<std::string> Warnings;
};

tsize_t ReadProc(thandle_t handle, tdata_t out, tsize_t size) {
  auto* file = static_cast<TMemoryFile*>(handle);
  if (size < 0 || file->At >= file->Data.size()) return 0;
  const auto count = std::min<toff_t>(static_cast<toff_t>(size), file->Data.size() - file->At);
  std::memcpy(out, file->Data.data() + file->At, count);
  file->At += count;
  return static_cast<tsize_t>(count);
}
tsize_t WriteProc(thandle_t, tdata_t, tsize_t) {
  return -1;
}
toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
  auto* file = static_cast<TMemoryFile*>(handle);
  toff_t base = 0;
  if (whence == SEEK_CUR)
    base = file->At;
  else if (whence == SEEK_END)
    base = file->Data.size();
  // Offsets are unsigned: a "negative" one wraps, and lands far beyond the end.
  file->At = base + offset;
  return file->At;
}
int CloseProc(thandle_t) {
  return 0;
}
toff_t SizeProc(thandle_t handle) {
  return static_cast<TMemoryFile*>(handle)->Data.size();
}
int MapProc(thandle_t handle, tdata_t* base, toff_t* size) {
  auto* file = static_cast<TMemoryFile*>(handle);
  *base = const_cast<std::uint8_t*>(file->Data.data());
  *size = file->Data.size();
  return 1;
}
void UnmapProc(thandle_t, tdata_t, toff_t) {}

std::string Formatted(const char* module, const char* format, va_list arguments) {
  char text[512];
  std::vsnprintf(text, sizeof text, format, arguments);
  return module != nullptr && *module != '\0' ? std::string(module) + ": " + text : std::string(text);
}

int ErrorHandler(TIFF*, void* user, const char* module, const char* format, va_list arguments) {
  auto* file = static_cast<TMemoryFile*>(user);
  try {
    if (file->Error.empty()) file->Error = Formatted(module, format, arguments);
  } catch (...) {
  }
  return 1;
}

int WarningHandler(TIFF*, void* user, const char* module, const char* format, va_list arguments) {
  auto* file = static_cast<TMemoryFile*>(user);
  try {
    // Tags the library does not know are no damage to the picture.
    const std::string text = Formatted(module, format, arguments);
    if (text.find("nknown field") == std::string::npos && text.find("ASCII value") == std::string::npos)
      AddWarning(file->Warnings, Message(MessageId::TiffLibrarySaid, text));
  } catch (...) {
  }
  return 1;
}

struct TTiffClose {
  void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
struct TOptionsFree {
  void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

class TTiffReader final : public TFormatReader {
 public:
  TTiffReader(std::span<const std::uint8_t> data, std::uint64_t maxPixels, TPhotoFound& found) {
    file_ = std::make_unique<TMemoryFile>();
    file_->Data = data;
    const std::unique_ptr<TIFFOpenOptions, TOptionsFree> options(TIFFOpenOptionsAlloc());
    if (!options) throw std::bad_alloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), ErrorHandler, file_.get());
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), WarningHandler, file_.get());
    // No single allocation beyond what a picture within the limit needs
    // (8 bytes a pixel) and the library's tables: a header that claims
    // more is refused, not believed.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), static_cast<tmsize_t>(std::min<std::uint64_t>(
                                                           maxPixels * 8 + (64u << 20), std::uint64_t{1} << 40)));
    tiff_.reset(TIFFClientOpenExt("photo", "rm", file_.get(), ReadProc, WriteProc, SeekProc, CloseProc, SizeProc,
                                  MapProc, UnmapProc, options.get()));
    if (!tiff_) Fail();
    TIFF* tiff = tiff_.get();

    std::uint32_t width = 0, height = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    CheckPictureSize(width, height, maxPixels);
    std::uint16_t bits = 1, samples = 1, photometric = PHOTOMETRIC_MINISBLACK, planar = PLANARCONFIG_CONTIG,
                  format = SAMPLEFORMAT_UINT, orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &format);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &orientation);
    if (TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric) == 0)
      photometric = samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
    std::uint16_t extraCount = 0;
    std::uint16_t* extra = nullptr;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extra);

    const bool gray = photometric == PHOTOMETRIC_MINISBLACK;
    const int colourSamples = gray ? 1 : 3;
    const bool alpha = extraCount == 1 && extra != nullptr &&
                       (extra[0] == EXTRASAMPLE_ASSOCALPHA || extra[0] == EXTRASAMPLE_UNASSALPHA);
    const bool layoutFits = samples == colourSamples + (extraCount == 1 ? 1 : 0) && (extraCount == 0 || alpha);
    strips_ = !TIFFIsTiled(tiff) && planar == PLANARCONFIG_CONTIG && format == SAMPLEFORMAT_UINT &&
              (bits == 8 || bits == 16) && (gray || photometric == PHOTOMETRIC_RGB) && layoutFits;
    if (strips_) {
      layout_.Channels = colourSamples + (alpha ? 1 : 0);
      layout_.MaxValue = bits == 16 ? 65535 : 255;
      layout_.Premultiplied = alpha && extra[0] == EXTRASAMPLE_ASSOCALPHA;
    } else {
      char refusal[1024] = {};
      if (TIFFRGBAImageOK(tiff, refusal) == 0)
        throw EPhotoFormat(Message(MessageId::TiffLibrarySaid, refusal[0] != '\0' ? refusal : "?"));
      layout_.Channels = 4;
      layout_.MaxValue = 255;
      layout_.Premultiplied = true;  // the library's RGBA rows are
    }

    TPhotoHeader& header = found.Header;
    header.Width = static_cast<int>(width);
    header.Height = static_cast<int>(height);
    header.Components = strips_ && gray ? 1 : 3;
    header.BitsPerSample = bits;
    header.HasAlpha = strips_ ? alpha : extraCount > 0;
    header.Orientation = OrientationFromTag(orientation);
    header.Pictures = std::max<int>(TIFFNumberOfDirectories(tiff), 1);
    const std::uint64_t pixels = std::uint64_t{width} * height;
    header.DecodeBytes = strips_ ? std::uint64_t{width} * 8 * 2 + static_cast<std::uint64_t>(TIFFStripSize64(tiff))
                                 : pixels * 4 + (std::uint64_t{width} * 8 << 8);

    std::uint32_t count = 0;
    void* bytes = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_ICCPROFILE, &count, &bytes) != 0 && bytes != nullptr)
      AddProfile(found.Segments, std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(bytes), count));
    if (TIFFGetField(tiff, TIFFTAG_XMLPACKET, &count, &bytes) != 0 && bytes != nullptr)
      AddXmp(found.Segments, std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(bytes), count));
    for (const std::string& warning : file_->Warnings) AddWarning(found.Warnings, warning);
    file_->Warnings.clear();
  }

  void Decode(TSampleSink& sink, TPhotoFound& found, int /*threads*/) override {
    TIFF* tiff = tiff_.get();
    const int width = found.Header.Width, height = found.Header.Height;
    sink.Start(layout_);
    if (strips_) {
      const tmsize_t size = TIFFScanlineSize(tiff);
      if (size <= 0) Fail();
      std::vector<std::uint16_t> row((static_cast<std::size_t>(size) + 1) / 2);
      for (int y = 0; y < height; ++y) {
        if (TIFFReadScanline(tiff, row.data(), static_cast<std::uint32_t>(y), 0) < 0) Fail();
        sink.Row(y, row.data());
      }
    } else {
      char refusal[1024] = {};
      TIFFRGBAImage image{};
      if (TIFFRGBAImageBegin(&image, tiff, 0, refusal) == 0)
        throw EPhotoFormat(Message(MessageId::TiffLibrarySaid, refusal[0] != '\0' ? refusal : "?"));
      // Rows as stored: the job turns the picture as its Orientation says.
      image.req_orientation = image.orientation;
      std::vector<std::uint32_t> raster(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
      const int read = TIFFRGBAImageGet(&image, raster.data(), static_cast<std::uint32_t>(width),
                                        static_cast<std::uint32_t>(height));
      TIFFRGBAImageEnd(&image);
      if (read == 0) Fail();
      // What it could not read it passes over and says so: damage.
      if (!file_->Error.empty()) AddWarning(found.Warnings, Message(MessageId::TiffLibrarySaid, file_->Error));
      // Each pixel as red, green, blue, alpha in the bytes of its word, the
      // lowest first (TIFFGetR..TIFFGetA) on this little-endian machine.
      static_assert(std::endian::native == std::endian::little);
      for (int y = 0; y < height; ++y)
        sink.Row(y, raster.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width));
    }
    for (const std::string& warning : file_->Warnings) AddWarning(found.Warnings, warning);
  }

 private:
  [[noreturn]] void Fail() {
    throw EPhotoFormat(Message(MessageId::TiffLibrarySaid, file_->Error.empty() ? std::string("?") : file_->Error));
  }

  std::unique_ptr<TMemoryFile> file_;
  std::unique_ptr<TIFF, TTiffClose> tiff_;
  TSampleLayout layout_;
  bool strips_ = false;
};

}  // namespace

std::unique_ptr<TFormatReader> OpenTiff(std::span<const std::uint8_t> data, std::uint64_t maxPixels,
                                        TPhotoFound& found) {
  return std::make_unique<TTiffReader>(data, maxPixels, found);
}
