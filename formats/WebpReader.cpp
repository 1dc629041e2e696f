// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// WebP through libwebp: a still picture through its decoder, the first
// frame of an animation through its animation decoder (the frame put on
// its canvas), 8 bits a sample. The profile (ICCP), EXIF and XMP chunks
// through its demuxer.
#include <webp/decode.h>
#include <webp/demux.h>

#include <memory>
#include <vector>

#include "formats/FormatErrors.h"
#include "formats/FormatReader.h"
#include "messages/Messages.h"

namespace {

// Opens a WebP held in memory, fills in the photo's header and metadata segments, and later hands
// its pixels to a sink row by row. Construction reads the features and builds a demuxer, which
// supplies the frame count, the animated canvas size and the metadata chunks; no pixels are
// decoded until Decode. Decode relies on the width, height and alpha choice that construction left
// in the header. Failures reported by libwebp become EPhotoFormat with a short text, except
// running out of memory, which leaves as std::bad_alloc while the text is being chosen.
std::string StatusText(VP8StatusCode status) {
  switch (status) {
    case VP8_STATUS_OUT_OF_MEMORY:
      throw std::bad_alloc();
    case VP8_STATUS_INVALID_PARAM:
      return "invalid parameter";
    case VP8_STATUS_BITSTREAM_ERROR:
      return "bitstream error";
    case VP8_STATUS_UNSUPPORTED_FEATURE:
      return "unsupported feature";
    case VP8_STATUS_SUSPENDED:
      return "suspended";
    case VP8_STATUS_USER_ABORT:
      return "user abort";
    case VP8_STATUS_NOT_ENOUGH_DATA:
      return "the file ends early";
    default:
      return "?";
  }
}

[[noreturn]] void Fail(const std::string& text) {
  throw EPhotoFormat(Message(MessageId::WebpLibrarySaid, text));
}

struct TDemuxDelete {
  void operator()(WebPDemuxer* demux) const { WebPDemuxDelete(demux); }
};
struct TAnimDelete {
  void operator()(WebPAnimDecoder* decoder) const { WebPAnimDecoderDelete(decoder); }
};

class TWebpReader final : public TFormatReader {
 public:
  // The demuxer keeps pointers into the caller's bytes rather than a copy, so those bytes must
  // stay in place as long as the reader is used.
  TWebpReader(std::span<const std::uint8_t> data, std::uint64_t maxPixels, TPhotoFound& found) : data_(data) {
    WebPBitstreamFeatures features;
    const VP8StatusCode status = WebPGetFeatures(data.data(), data.size(), &features);
    if (status != VP8_STATUS_OK) Fail(StatusText(status));
    const WebPData whole{data.data(), data.size()};
    demux_.reset(WebPDemux(&whole));
    if (!demux_) Fail(StatusText(VP8_STATUS_BITSTREAM_ERROR));
    animated_ = features.has_animation != 0;
    TPhotoHeader& header = found.Header;
    const std::uint32_t width =
        animated_ ? WebPDemuxGetI(demux_.get(), WEBP_FF_CANVAS_WIDTH) : static_cast<std::uint32_t>(features.width);
    const std::uint32_t height =
        animated_ ? WebPDemuxGetI(demux_.get(), WEBP_FF_CANVAS_HEIGHT) : static_cast<std::uint32_t>(features.height);
    CheckPictureSize(width, height, maxPixels);
    header.Width = static_cast<int>(width);
    header.Height = static_cast<int>(height);
    // Animated files count as having alpha whatever their features say, because the animation
    // decoder delivers four samples a pixel and Decode takes its channel count from this flag.
    header.HasAlpha = features.has_alpha != 0 || animated_;
    // A frame count of 0 is raised to 1.
    header.Pictures = std::max<int>(static_cast<int>(WebPDemuxGetI(demux_.get(), WEBP_FF_FRAME_COUNT)), 1);
    // The decoded picture; an animation's decoder keeps the canvas twice.
    header.DecodeBytes = std::uint64_t{width} * height * 4 * (animated_ ? 3 : 1);

    const std::uint32_t flags = WebPDemuxGetI(demux_.get(), WEBP_FF_FORMAT_FLAGS);
    // Gives the first chunk of a kind, or an empty span if the format flag is unset or the chunk
    // can't be found. The iterator is released only after a successful lookup.
    const auto chunk = [&](std::uint32_t flag, const char* fourcc) -> std::span<const std::uint8_t> {
      WebPChunkIterator iterator;
      if ((flags & flag) == 0 || WebPDemuxGetChunk(demux_.get(), fourcc, 1, &iterator) == 0) return {};
      const std::span<const std::uint8_t> bytes(iterator.chunk.bytes, iterator.chunk.size);
      WebPDemuxReleaseChunkIterator(&iterator);
      return bytes;  // the demuxer's view into `data`
    };
    AddProfile(found.Segments, chunk(ICCP_FLAG, "ICCP"));
    AddExif(found.Segments, chunk(EXIF_FLAG, "EXIF"));
    // Chunk names are four characters long, hence the space at the end.
    AddXmp(found.Segments, chunk(XMP_FLAG, "XMP "));
  }

  void Decode(TSampleSink& sink, TPhotoFound& found, int threads) override {
    const TPhotoHeader& header = found.Header;
    const auto width = static_cast<std::size_t>(header.Width), height = static_cast<std::size_t>(header.Height);
    TSampleLayout layout;
    layout.Channels = header.HasAlpha ? 4 : 3;
    if (animated_) {
      WebPAnimDecoderOptions options;
      if (WebPAnimDecoderOptionsInit(&options) == 0) Fail(StatusText(VP8_STATUS_INVALID_PARAM));
      options.color_mode = MODE_RGBA;
      // One thread turns libwebp's threading off; any other number turns it on.
      options.use_threads = threads != 1;
      const WebPData whole{data_.data(), data_.size()};
      const std::unique_ptr<WebPAnimDecoder, TAnimDelete> decoder(WebPAnimDecoderNew(&whole, &options));
      if (!decoder) Fail(StatusText(VP8_STATUS_BITSTREAM_ERROR));
      // The canvas belongs to the decoder, so the rows must reach the sink before the decoder is
      // destroyed.
      std::uint8_t* frame = nullptr;
      int timestamp = 0;
      if (WebPAnimDecoderGetNext(decoder.get(), &frame, &timestamp) == 0 || frame == nullptr)
        Fail(StatusText(VP8_STATUS_BITSTREAM_ERROR));
      // The sink is started only once decoding has succeeded, so a failed picture never reaches
      // it; the still path keeps the same order.
      sink.Start(layout);
      for (std::size_t row = 0; row < height; ++row) sink.Row(static_cast<int>(row), frame + row * width * 4);
      return;
    }
    WebPDecoderConfig config;
    if (WebPInitDecoderConfig(&config) == 0) Fail(StatusText(VP8_STATUS_INVALID_PARAM));
    // Rows are packed without padding: an opaque picture 5 wide and 4 high has a stride of 15 and
    // takes 60 bytes.
    const std::size_t stride = width * static_cast<std::size_t>(layout.Channels);
    std::vector<std::uint8_t> picture(stride * height);
    config.options.use_threads = threads != 1;
    config.output.colorspace = header.HasAlpha ? MODE_RGBA : MODE_RGB;
    // Makes libwebp write into the vector, which keeps ownership; freeing the output buffer below
    // leaves these pixels alone.
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = picture.data();
    config.output.u.RGBA.stride = static_cast<int>(stride);
    config.output.u.RGBA.size = picture.size();
    const VP8StatusCode status = WebPDecode(data_.data(), data_.size(), &config);
    // Comes before the status test so that a failed decode is cleaned up too.
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK) Fail(StatusText(status));
    sink.Start(layout);
    for (std::size_t row = 0; row < height; ++row) sink.Row(static_cast<int>(row), picture.data() + row * stride);
  }

 private:
  std::span<const std::uint8_t> data_;
  std::unique_ptr<WebPDemuxer, TDemuxDelete> demux_;
  bool animated_ = false;
};

}  // namespace

std::unique_ptr<TFormatReader> OpenWebp(std::span<const std::uint8_t> data, std::uint64_t maxPixels,
                                        TPhotoFound& found) {
  return std::make_unique<TWebpReader>(data, maxPixels, found);
}
