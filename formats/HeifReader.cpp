// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// HEIF and AVIF through libheif (HEVC through libde265, AV1 through dav1d or
// libaom): the primary image, with its rotation, mirror and crop applied by
// the library, decoded to interleaved RGB(A) of its own depth.
#include <libheif/heif.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

#include "formats/FormatErrors.h"
#include "formats/FormatReader.h"
#include "messages/Messages.h"

namespace {

// libheif's plugins (the decoders) are registered once for the process and
// stay: heif_init counts its callers, and this one never leaves.
void InitialiseLibheif() {
  static const bool initialised = [] {
    heif_init(nullptr);
    return true;
  }();
  (void)initialised;
}

// Every error is the file's, the library's "memory allocation error"
// included: it says so of boxes that claim more than its limits allow.
void Check(const heif_error& error) {
  if (error.code == heif_error_Ok) return;
  throw EPhotoFormat(Message(MessageId::HeifLibrarySaid, error.message != nullptr ? error.message : "?"));
}

struct TContextFree {
  void operator()(heif_context* context) const { heif_context_free(context); }
};
struct THandleFree {
  void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct TImageFree {
  void operator()(heif_image* image) const { heif_image_release(image); }
};
struct TOptionsFree {
  void operator()(heif_decoding_options* options) const { heif_decoding_options_free(options); }
};
struct TNclxFree {
  void operator()(heif_color_profile_nclx* nclx) const { heif_nclx_color_profile_free(nclx); }
};

// The metadata blocks of one type ("Exif", or "mime" of one content type).
std::vector<std::vector<std::uint8_t>> MetadataBlocks(const heif_image_handle* handle, const char* type,
                                                      const char* contentType = nullptr) {
  std::vector<std::vector<std::uint8_t>> blocks;
  const int count = heif_image_handle_get_number_of_metadata_blocks(handle, type);
  if (count <= 0) return blocks;
  std::vector<heif_item_id> ids(static_cast<std::size_t>(count));
  const int listed = heif_image_handle_get_list_of_metadata_block_IDs(handle, type, ids.data(), count);
  for (int i = 0; i < listed; ++i) {
    if (contentType != nullptr) {
      const char* content = heif_image_handle_get_metadata_content_type(handle, ids[i]);
      if (content == nullptr || std::strcmp(content, contentType) != 0) continue;
    }
    const std::size_t size = heif_image_handle_get_metadata_size(handle, ids[i]);
    // Photo information of more than a segment cannot be carried anyway.
    if (size == 0 || size > kMaxSegmentData * 16) continue;
    std::vector<std::uint8_t> block(size);
    if (heif_image_handle_get_metadata(handle, ids[i], block.data()).code == heif_error_Ok)
      blocks.push_back(std::move(block));
  }
  return blocks;
}

// HEIF's EXIF block: four bytes giving where the TIFF header starts after
// them, then the EXIF.
std::span<const std::uint8_t> ExifOfBlock(const std::vector<std::uint8_t>& block) {
  if (block.size() < 4) return {};
  const std::size_t offset = (std::size_t{block[0]} << 24) | (std::size_t{block[1]} << 16) |
                             (std::size_t{block[2]} << 8) | std::size_t{block[3]};
  if (offset > block.size() - 4) return {};
  return std::span<const std::uint8_t>(block).subspan(4 + offset);
}

class THeifReader final : public TFormatReader {
 public:
  THeifReader(std::span<const std::uint8_t> data, std::uint64_t maxPixels, TPhotoFound& found) {
    InitialiseLibheif();
    context_.reset(heif_context_alloc());
    if (!context_) throw std::bad_alloc();
    Check(heif_context_read_from_memory_without_copy(context_.get(), data.data(), data.size(), nullptr));
    heif_image_handle* handle = nullptr;
    Check(heif_context_get_primary_image_handle(context_.get(), &handle));
    handle_.reset(handle);

    TPhotoHeader& header = found.Header;
    // The coded size and the size after the transforms: both within the limit.
    CheckPictureSize(static_cast<std::uint64_t>(std::max(heif_image_handle_get_ispe_width(handle), 0)),
                     static_cast<std::uint64_t>(std::max(heif_image_handle_get_ispe_height(handle), 0)), maxPixels);
    header.Width = heif_image_handle_get_width(handle);
    header.Height = heif_image_handle_get_height(handle);
    CheckPictureSize(static_cast<std::uint64_t>(std::max(header.Width, 0)),
                     static_cast<std::uint64_t>(std::max(header.Height, 0)), maxPixels);
    header.HasAlpha = heif_image_handle_has_alpha_channel(handle) != 0;
    header.BitsPerSample = std::max(heif_image_handle_get_luma_bits_per_pixel(handle), 8);
    header.Pictures = std::max(heif_context_get_number_of_top_level_images(context_.get()), 1);
    header.TransformsApplied = true;
    // Decoded as RGB: a monochrome picture comes in three equal channels.
    header.Components = 3;
    const std::uint64_t pixels = static_cast<std::uint64_t>(header.Width) * static_cast<std::uint64_t>(header.Height);
    const std::uint64_t bytesPerSample = header.BitsPerSample > 8 ? 2 : 1;
    // The decoded planes (up to 4:4:4 and alpha), the interleaved picture,
    // and for a picture turned by its transforms one more copy of it.
    header.DecodeBytes = pixels * bytesPerSample * (4 + 4 + 4);

    for (const auto& block : MetadataBlocks(handle, "Exif")) {
      AddExif(found.Segments, ExifOfBlock(block));
      break;
    }
    for (const auto& block : MetadataBlocks(handle, "mime", "application/rdf+xml")) {
      AddXmp(found.Segments, block);
      break;
    }
    const heif_color_profile_type profileType = heif_image_handle_get_color_profile_type(handle);
    if (profileType == heif_color_profile_type_prof || profileType == heif_color_profile_type_rICC) {
      const std::size_t size = heif_image_handle_get_raw_color_profile_size(handle);
      if (size > 0 && size <= kMaxIccProfileBytes) {
        std::vector<std::uint8_t> profile(size);
        if (heif_image_handle_get_raw_color_profile(handle, profile.data()).code == heif_error_Ok)
          AddProfile(found.Segments, profile);
      } else if (size > 0) {
        found.Segments.IccProfileLeftOut = Message(MessageId::ColourProfileLeftOut,
                                                   Message(MessageId::ProfileTooManyBytes, size, kMaxIccProfileBytes));
      }
    }
    heif_color_profile_nclx* nclx = nullptr;
    const bool described = found.Segments.IccProfile.empty() &&
                           heif_image_handle_get_nclx_color_profile(handle, &nclx).code == heif_error_Ok;
    // The library may hand out a description also with its error: freed either way.
    const std::unique_ptr<heif_color_profile_nclx, TNclxFree> owned(nclx);
    if (described && nclx != nullptr) {
      found.Colour = TColourDescription{
          static_cast<std::uint16_t>(nclx->color_primaries), static_cast<std::uint16_t>(nclx->transfer_characteristics),
          static_cast<std::uint16_t>(nclx->matrix_coefficients), nclx->full_range_flag != 0};
    }
  }

  void Decode(TSampleSink& sink, TPhotoFound& found, int threads) override {
    const TPhotoHeader& header = found.Header;
    if (threads == 1) heif_context_set_max_decoding_threads(context_.get(), 0);
    const bool deep = header.BitsPerSample > 8;
    const heif_chroma chroma =
        deep ? (header.HasAlpha ? heif_chroma_interleaved_RRGGBBAA_LE : heif_chroma_interleaved_RRGGBB_LE)
             : (header.HasAlpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB);
    const std::unique_ptr<heif_decoding_options, TOptionsFree> options(heif_decoding_options_alloc());
    heif_image* decoded = nullptr;
    Check(heif_decode_image(handle_.get(), &decoded, heif_colorspace_RGB, chroma, options.get()));
    const std::unique_ptr<heif_image, TImageFree> image(decoded);

    // One at a time, each text copied at once: the library keeps the text
    // of every warning it hands out in one place, which the next overwrites.
    for (int i = 0; i < static_cast<int>(kMaxJpegWarnings); ++i) {
      heif_error warning{};
      if (heif_image_get_decoding_warnings(image.get(), i, &warning, 1) != 1) break;
      AddWarning(found.Warnings,
                 Message(MessageId::HeifLibrarySaid, std::string(warning.message != nullptr ? warning.message : "?")));
    }

    int stride = 0;
    const std::uint8_t* plane = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
    if (plane == nullptr || width != header.Width || height != header.Height)
      throw EPhotoFormat(
          Message(MessageId::HeifLibrarySaid, "the decoded picture is not of the size its header gives"));
    TSampleLayout layout;
    layout.Channels = header.HasAlpha ? 4 : 3;
    const int bits = heif_image_get_bits_per_pixel_range(image.get(), heif_channel_interleaved);
    layout.MaxValue = deep ? (std::uint32_t{1} << std::clamp(bits, 9, 16)) - 1 : 255;
    sink.Start(layout);
    // Two bytes a deep sample, little-endian as asked: in the machine's
    // order on the little-endian machines this program is built for.
    static_assert(std::endian::native == std::endian::little);
    for (int row = 0; row < height; ++row) sink.Row(row, plane + static_cast<std::ptrdiff_t>(row) * stride);
  }

 private:
  std::unique_ptr<heif_context, TContextFree> context_;
  std::unique_ptr<heif_image_handle, THandleFree> handle_;
};

}  // namespace

std::unique_ptr<TFormatReader> OpenHeif(std::span<const std::uint8_t> data, std::uint64_t maxPixels,
                                        TPhotoFound& found) {
  return std::make_unique<THeifReader>(data, maxPixels, found);
}
