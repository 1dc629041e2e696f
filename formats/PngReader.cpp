// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// PNG through libpng: palettes and gray of fewer bits widened to 8, a
// transparent colour to alpha, 16-bit samples kept for the one rounding to 8
// bits; an interlaced picture is put together whole, any other comes row
// by row. The profile (iCCP), EXIF (eXIf) and XMP (iTXt
// "XML:com.adobe.xmp") are kept, before the pixels and after them.
#include <cstring>
#include <memory>
#include <vector>

#include "formats/FormatErrors.h"
#include "formats/FormatReader.h"
#include "formats/PngLibraryCalls.h"
#include "messages/Messages.h"

namespace {

constexpr const char* kXmpKeyword = "XML:com.adobe.xmp";

// libpng's structures, destroyed with their owner also when the reader's
// construction fails.
struct TOwnedReading : TPngReading {
  TOwnedReading() = default;
  TOwnedReading(const TOwnedReading&) = delete;
  TOwnedReading& operator=(const TOwnedReading&) = delete;
  ~TOwnedReading() { PngDestroy(this); }
};

class TPngReader final : public TFormatReader {
 public:
  TPngReader(std::span<const std::uint8_t> data, std::uint64_t maxPixels, TPhotoFound& found) {
    reading_.Data = data.data();
    reading_.Size = data.size();
    if (LongChunkAt(data.data(), data.size()) != 0)
      throw EPhotoFormat(Message(MessageId::PngLibrarySaid, "chunk data is too large"));
    if (!PngCreate(&reading_)) throw std::bad_alloc();
    Check(PngReadInfo(&reading_));
    png_structp png = reading_.Png;
    png_infop info = reading_.Info;
    png_uint_32 width = 0, height = 0;
    int depth = 0, colourType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colourType, &interlace, nullptr, nullptr);
    CheckPictureSize(width, height, maxPixels);

    TPhotoHeader& header = found.Header;
    header.Width = static_cast<int>(width);
    header.Height = static_cast<int>(height);
    header.BitsPerSample = depth;
    header.HasAlpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    header.Components = (colourType & PNG_COLOR_MASK_COLOR) != 0 ? 3 : 1;
    interlaced_ = interlace != PNG_INTERLACE_NONE;
    const std::uint64_t pixels = std::uint64_t{width} * height;
    const std::uint64_t rowBytes = std::uint64_t{width} * 8;
    header.DecodeBytes = interlaced_ ? pixels * 8 : 2 * rowBytes;
    Keep(found);
    found.Warnings = reading_.Warnings;
  }

  void Decode(TSampleSink& sink, TPhotoFound& found, int /*threads*/) override {
    png_structp png = reading_.Png;
    png_infop info = reading_.Info;
    const int colourType = png_get_color_type(png, info);
    const int depth = png_get_bit_depth(png, info);
    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if ((colourType & PNG_COLOR_MASK_COLOR) == 0 && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS) != 0) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_swap(png);  // the machine's order (little-endian)
    if (interlaced_) png_set_interlace_handling(png);
    Check(PngUpdateInfo(&reading_));

    TSampleLayout layout;
    layout.Channels = png_get_channels(png, info);
    layout.MaxValue = png_get_bit_depth(png, info) == 16 ? 65535 : 255;
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    const int height = found.Header.Height;
    sink.Start(layout);
    if (interlaced_) {
      std::vector<std::uint8_t> picture(rowBytes * static_cast<std::size_t>(height));
      std::vector<png_bytep> rows(static_cast<std::size_t>(height));
      for (int row = 0; row < height; ++row)
        rows[static_cast<std::size_t>(row)] = picture.data() + rowBytes * static_cast<std::size_t>(row);
      Check(PngReadImage(&reading_, rows.data()));
      for (int row = 0; row < height; ++row) sink.Row(row, rows[static_cast<std::size_t>(row)]);
    } else {
      // Two bytes a sample as aligned as the sink reads them.
      std::vector<std::uint16_t> buffer((rowBytes + 1) / 2);
      for (int row = 0; row < height; ++row) {
        Check(PngReadRow(&reading_, reinterpret_cast<png_bytep>(buffer.data())));
        sink.Row(row, buffer.data());
      }
    }
    // What follows the pixels: EXIF and XMP may stand there too. Damage
    // after the last row spoils nothing of the picture: a warning.
    if (PngReadEnd(&reading_))
      Keep(found);
    else
      AddWarning(reading_.Warnings, Message(MessageId::PngLibrarySaid, reading_.Error));
    for (const std::string& warning : reading_.Warnings) AddWarning(found.Warnings, warning);
  }

 private:
  void Check(bool succeeded) {
    if (!succeeded) throw EPhotoFormat(Message(MessageId::PngLibrarySaid, reading_.Error));
  }

  // The profile, EXIF and XMP that the chunks read so far hold, each the first.
  void Keep(TPhotoFound& found) {
    png_structp png = reading_.Png;
    png_infop info = reading_.Info;
    png_charp name = nullptr;
    int compression = 0;
    png_bytep profile = nullptr;
    png_uint_32 profileLength = 0;
    if (png_get_iCCP(png, info, &name, &compression, &profile, &profileLength) != 0 && profile != nullptr)
      AddProfile(found.Segments, std::span<const std::uint8_t>(profile, profileLength));
    png_bytep exif = nullptr;
    png_uint_32 exifLength = 0;
    if (png_get_eXIf_1(png, info, &exifLength, &exif) != 0 && exif != nullptr)
      AddExif(found.Segments, std::span<const std::uint8_t>(exif, exifLength));
    png_textp texts = nullptr;
    int count = 0;
    png_get_text(png, info, &texts, &count);
    for (int i = 0; i < count; ++i) {
      if (texts[i].key == nullptr || std::strcmp(texts[i].key, kXmpKeyword) != 0 || texts[i].text == nullptr) continue;
      const std::size_t length =
          texts[i].compression >= PNG_ITXT_COMPRESSION_NONE ? texts[i].itxt_length : texts[i].text_length;
      AddXmp(found.Segments,
             std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(texts[i].text), length));
      break;
    }
  }

  TOwnedReading reading_;
  bool interlaced_ = false;
};

}  // namespace

std::unique_ptr<TFormatReader> OpenPng(std::span<const std::uint8_t> data, std::uint64_t maxPixels,
                                       TPhotoFound& found) {
  return std::make_unique<TPngReader>(data, maxPixels, found);
}
