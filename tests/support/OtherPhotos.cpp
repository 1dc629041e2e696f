// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "OtherPhotos.h"

#include <libheif/heif.h>
#include <png.h>
#include <tiffio.h>
#include <unistd.h>
#include <webp/decode.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "CameraJpeg.h"

namespace otherphotos {

namespace {

// Throws, so it never returns. WithBrokenChecksum relies on that to end without a return value,
// and PngFail relies on it because libpng's error handler must not come back to its caller.
[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error("test photo: " + what);
}

// Copies what follows the first `header` bytes. The input must hold at least that many, as nothing
// here checks it.
std::vector<std::uint8_t> Strip(const std::vector<std::uint8_t>& bytes, std::size_t header) {
  return std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(header), bytes.end());
}

// A file that cannot be opened reads as an empty vector, not as an error, because the stream
// iterator is at its end from the start.
std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A scratch file name of its own.
std::string ScratchName(const char* suffix) {
  // The process id keeps test programs running side by side apart, and the counter keeps the calls
  // within one process apart, so EncodeAvif can hold two names at once.
  static int counter = 0;
  return (std::filesystem::temp_directory_path() /
          ("skalora-photo-" + std::to_string(getpid()) + "-" + std::to_string(++counter) + suffix))
      .string();
}

}  // namespace

// Takes an 8-bit RGB picture from PhotoLike and spreads it over the channels and bit depth asked
// for, in interleaved rows. One seed drives both the picture and the added low bits, so equal
// arguments give equal samples.
Samples PhotoSamples(int width, int height, int channels, int bits, std::uint32_t seed) {
  const testsupport::RawImage rgb = testsupport::PhotoLike(width, height, seed);
  Samples picture{width, height, channels, bits, {}};
  picture.Values.resize(static_cast<std::size_t>(width) * height * channels);
  // A small congruential generator for the low bits of 16-bit samples. Its unsigned arithmetic
  // wraps modulo 2^32, which is defined behaviour and gives the same sequence on each platform.
  std::uint32_t state = seed * 2654435761u + 1;
  const auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    // The lowest bits of such a generator repeat after short periods, so eight of them are dropped
    // before the remainder is taken.
    return state >> 8;
  };
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* pixel = rgb.Pixel(x, y);
      std::uint16_t* out = &picture.Values[(static_cast<std::size_t>(y) * width + x) * channels];
      const auto widen = [&](std::uint8_t level) -> std::uint16_t {
        if (bits == 8) return level;
        // Multiplying by 257 stretches 0..255 over 0..65535, and the random 0..256 fills the gap
        // up to the next level. Level 100 gives 25700 to 25956, and level 101 starts at 25957, so
        // dividing by 257 gives the 8-bit level back. Level 255 is already 65535, hence the cap.
        return static_cast<std::uint16_t>(std::min<std::uint32_t>(level * 257u + next() % 257u, 65535u));
      };
      const int colours = channels <= 2 ? 1 : 3;
      // A gray picture takes the middle sample, green, as its level instead of a weighted mix of
      // the three.
      for (int c = 0; c < colours; ++c) out[c] = widen(colours == 1 ? pixel[1] : pixel[c]);
      if (channels == 2 || channels == 4) {
        const std::uint32_t max = bits == 8 ? 255 : 65535;
        // Alpha is a ramp from clear at the left edge to opaque at the right: five columns of 8
        // bits get 0, 63, 127, 191, 255. A picture one column wide is opaque, which also avoids
        // dividing by zero. The product is 64 bits wide because 65535 * x no longer fits 32 bits
        // from x = 65538 on.
        out[channels - 1] = static_cast<std::uint16_t>(width > 1 ? std::uint64_t{max} * x / (width - 1) : max);
      }
    }
  }
  return picture;
}

// Builds the metadata with the helpers for camera JPEGs and cuts off what only a JPEG segment
// needs. Icc stays empty here; a caller that wants a profile sets it afterwards.
Carried CameraCarried(int orientation, int width, int height, bool exif, bool xmp) {
  testsupport::CameraFile file;
  file.Orientation = orientation;
  Carried carried;
  // In a JPEG segment a 6-byte identifier stands before the TIFF header. The other containers take
  // EXIF from the TIFF header on.
  if (exif) carried.Exif = Strip(testsupport::CameraExif(file, width, height), 6);
  if (xmp) {
    // The XMP segment of a JPEG likewise begins with an identifier, 29 bytes with its closing
    // zero, which must not end up in the packet.
    const std::vector<std::uint8_t> packet = Strip(testsupport::CameraXmp(file, width, height), 29);
    carried.Xmp.assign(packet.begin(), packet.end());
  }
  return carried;
}

// --- PNG ---------------------------------------------------------------------

namespace {

// The io pointer is the output vector that EncodePng hands to png_set_write_fn. libpng calls this
// many times for one file, so each call appends.
void PngWriteToVector(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
// Empty, but needed: given a null flush function, libpng would install its own, which treats the
// io pointer as a FILE.
void PngFlush(png_structp) {}
void PngFail(png_structp, png_const_charp message) {
  Fail(std::string("libpng: ") + message);
}

}  // namespace

// Writes the whole file into memory. The order of calls matters: the header, palette and metadata
// are set first, png_write_info writes them, then come the rows, and png_write_end writes what was
// set in between. Pictures of 8 and 16 bits are handled; a palette needs three channels of 8 bits.
std::vector<std::uint8_t> EncodePng(const Samples& picture, const Carried& carried, const PngOptions& options) {
  std::vector<std::uint8_t> out;
  // libpng's errors throw through it: a test fixture only, made from
  // pictures known to be good.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFail, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, PngWriteToVector, PngFlush);
  // The palette option wins over the channel count, since the samples are then written as indices
  // and not as colours.
  const int type = options.Palette         ? PNG_COLOR_TYPE_PALETTE
                   : picture.Channels == 1 ? PNG_COLOR_TYPE_GRAY
                   : picture.Channels == 2 ? PNG_COLOR_TYPE_GRAY_ALPHA
                   : picture.Channels == 3 ? PNG_COLOR_TYPE_RGB
                                           : PNG_COLOR_TYPE_RGBA;
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.Width), static_cast<png_uint_32>(picture.Height),
               picture.Bits, type, options.Interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  std::vector<std::uint8_t> indices;
  if (options.Palette) {
    // The picture's colours, each once, in the order they come.
    for (std::size_t i = 0; i < picture.Values.size(); i += 3) {
      // The bytes of this structure are compared as a whole below, which works because it is three
      // bytes without padding.
      const png_color colour{static_cast<png_byte>(picture.Values[i]), static_cast<png_byte>(picture.Values[i + 1]),
                             static_cast<png_byte>(picture.Values[i + 2])};
      // A linear search for the colour's first appearance. Pixels A, B, A, C give the palette A,
      // B, C and the indices 0, 1, 0, 2.
      std::size_t index = 0;
      while (index < palette.size() && std::memcmp(&palette[index], &colour, sizeof colour) != 0) ++index;
      if (index == palette.size()) palette.push_back(colour);
      // Checked before the index is narrowed: with at most 256 entries the highest index is 255,
      // which just fits a byte.
      if (palette.size() > 256) Fail("more than 256 colours for a palette");
      indices.push_back(static_cast<std::uint8_t>(index));
    }
    png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  }
  if (!carried.Icc.empty())
    png_set_iCCP(png, info, "profile", PNG_COMPRESSION_TYPE_BASE, carried.Icc.data(),
                 static_cast<png_uint_32>(carried.Icc.size()));
  // Zeroed so that the language fields, which are not set here, are null and count as empty.
  png_text xmp{};
  if (!carried.Xmp.empty()) {
    // This value also selects the chunk type: an uncompressed iTXt, the form in which XMP is kept
    // in a PNG. The text is passed as a C string, so it ends at its first zero byte.
    xmp.compression = PNG_ITXT_COMPRESSION_NONE;
    xmp.key = const_cast<char*>("XML:com.adobe.xmp");
    xmp.text = const_cast<char*>(carried.Xmp.c_str());
    xmp.itxt_length = carried.Xmp.size();
    png_set_text(png, info, &xmp, 1);
  }
  // A copy, because png_set_eXIf_1 wants a pointer to bytes that are not const.
  std::vector<std::uint8_t> exif = carried.Exif;
  if (!exif.empty() && !options.ExifAfterPixels)
    png_set_eXIf_1(png, info, static_cast<png_uint_32>(exif.size()), exif.data());
  png_write_info(png, info);
  // PNG stores 16-bit samples with the high byte first, while the values in memory have the low
  // byte first on a little-endian machine. The call must follow png_write_info: libpng ignores it
  // until the header has told it that the depth is 16.
  if (picture.Bits == 16) png_set_swap(png);
  const std::size_t rowValues = static_cast<std::size_t>(picture.Width) * picture.Channels;
  // Adam7 takes seven passes. The loop below offers the full rows in each of them, and libpng
  // picks the pixels that belong to the pass.
  const int passes = options.Interlaced ? png_set_interlace_handling(png) : 1;
  std::vector<std::uint8_t> row8(rowValues);
  for (int pass = 0; pass < passes; ++pass) {
    for (int y = 0; y < picture.Height; ++y) {
      if (options.Palette) {
        png_write_row(png, indices.data() + static_cast<std::size_t>(y) * picture.Width);
      } else if (picture.Bits == 16) {
        png_write_row(png,
                      reinterpret_cast<png_bytep>(const_cast<std::uint16_t*>(picture.Values.data() + y * rowValues)));
      } else {
        // Samples are held in 16 bits even for 8-bit pictures, so each row is narrowed into a
        // buffer that is reused for the next.
        for (std::size_t i = 0; i < rowValues; ++i)
          row8[i] = static_cast<std::uint8_t>(picture.Values[y * rowValues + i]);
        png_write_row(png, row8.data());
      }
    }
  }
  // Set after the rows, the chunk is written by png_write_end and so lands behind the pixel data,
  // where a reader that stops at the pixels would not see it.
  if (!exif.empty() && options.ExifAfterPixels)
    png_set_eXIf_1(png, info, static_cast<png_uint_32>(exif.size()), exif.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

// Walks the chunks and spoils the checksum of the first one of the given type, leaving lengths and
// data as they were. `chunkType` must have four characters, and the file must be well formed,
// since its lengths are used as they stand.
std::vector<std::uint8_t> WithBrokenChecksum(std::vector<std::uint8_t> png, const char* chunkType) {
  // After the signature: length, type, data, checksum.
  for (std::size_t at = 8; at + 12 <= png.size();) {
    // The length is stored high byte first and counts the data alone, without the 12 bytes of
    // length, type and checksum.
    const std::size_t length =
        (std::size_t{png[at]} << 24) | (std::size_t{png[at + 1]} << 16) | (std::size_t{png[at + 2]} << 8) | png[at + 3];
    if (std::memcmp(&png[at + 4], chunkType, 4) == 0) {
      // Flipping all bits of one checksum byte is sure to change it. For an IHDR at 8 with 13
      // bytes of data the checksum starts at 8 + 8 + 13 = 29, and the next chunk at 33.
      png[at + 8 + length] ^= 0xFF;
      return png;
    }
    at += 12 + length;
  }
  Fail(std::string("no ") + chunkType + " chunk");
}

// Decodes through libpng's simplified interface, independently of the program's own reader. The
// result has 8 bits per sample whatever the file holds, with one to four channels after the file's
// own colour and alpha.
Samples PngDecode(const std::vector<std::uint8_t>& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, file.data(), file.size()) == 0) Fail(image.message);
  const bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  const bool gray = (image.format & PNG_FORMAT_FLAG_COLOR) == 0;
  // Replacing the format asks libpng to convert: palettes become plain colours and 16-bit samples
  // become 8-bit ones, while gray and alpha are kept as found.
  image.format = gray ? (alpha ? PNG_FORMAT_GA : PNG_FORMAT_GRAY) : (alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB);
  Samples out{static_cast<int>(image.width),
              static_cast<int>(image.height),
              static_cast<int>(PNG_IMAGE_SAMPLE_CHANNELS(image.format)),
              8,
              {}};
  std::vector<std::uint8_t> bytes(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means rows without gaps, matching the buffer size. No background is needed,
  // as alpha is kept and not blended away.
  if (png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr) == 0) Fail(image.message);
  out.Values.assign(bytes.begin(), bytes.end());
  return out;
}

// --- TIFF --------------------------------------------------------------------

std::vector<std::uint8_t> EncodeTiff(const std::vector<Samples>& pages, const Carried& carried,
                                     const TiffOptions& options) {
  // The file goes through the disk because TIFFOpen works on a path; it is read back and removed
  // at the end.
  const std::string path = ScratchName(".tif");
  TIFF* tiff = TIFFOpen(path.c_str(), "w");
  if (tiff == nullptr) Fail("cannot write " + path);
  // Each picture becomes a directory of its own. Tags do not carry over from one directory to the
  // next, so the full set is written again for each page.
  for (std::size_t page = 0; page < pages.size(); ++page) {
    const Samples& picture = pages[page];
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(picture.Width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(picture.Height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, static_cast<std::uint16_t>(picture.Bits));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, static_cast<std::uint16_t>(picture.Channels));
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, picture.Channels <= 2 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, options.Deflate ? COMPRESSION_ADOBE_DEFLATE : COMPRESSION_NONE);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, static_cast<std::uint16_t>(options.Orientation));
    if (picture.Channels == 2 || picture.Channels == 4) {
      // A fourth or second sample is only an unnamed extra to TIFF. This tag says that it is
      // alpha, and whether the colours are already multiplied by it.
      const std::uint16_t extra = options.AssociatedAlpha ? EXTRASAMPLE_ASSOCALPHA : EXTRASAMPLE_UNASSALPHA;
      TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    // Metadata goes to the first page alone, so a reader that looks at a later page finds none.
    if (page == 0) {
      if (!carried.Icc.empty())
        TIFFSetField(tiff, TIFFTAG_ICCPROFILE, static_cast<std::uint32_t>(carried.Icc.size()), carried.Icc.data());
      if (!carried.Xmp.empty())
        TIFFSetField(tiff, TIFFTAG_XMLPACKET, static_cast<std::uint32_t>(carried.Xmp.size()), carried.Xmp.data());
      // The EXIF bytes themselves are not written. Their presence only switches on two ordinary
      // TIFF tags with the camera's make and date.
      if (!carried.Exif.empty()) {
        TIFFSetField(tiff, TIFFTAG_MAKE, testsupport::kCameraMake);
        TIFFSetField(tiff, TIFFTAG_DATETIME, testsupport::kCameraDate);
      }
    }
    if (pages.size() > 1) {
      TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
      // Page numbers count from 0, and the second number is the total.
      TIFFSetField(tiff, TIFFTAG_PAGENUMBER, static_cast<std::uint16_t>(page),
                   static_cast<std::uint16_t>(pages.size()));
    }
    const std::size_t rowValues = static_cast<std::size_t>(picture.Width) * picture.Channels;
    // 1 or 2 bytes. The 16-bit samples are copied in the machine's byte order, which is also what
    // libtiff expects from its callers.
    const std::size_t sampleBytes = picture.Bits / 8;
    std::vector<std::uint8_t> bytes(rowValues * picture.Height * sampleBytes);
    for (std::size_t i = 0; i < rowValues * picture.Height; ++i) {
      if (sampleBytes == 1)
        bytes[i] = static_cast<std::uint8_t>(picture.Values[i]);
      else
        std::memcpy(&bytes[i * 2], &picture.Values[i], 2);
    }
    if (options.Tiled) {
      // TIFF requires tile sides that are multiples of 16, so this is the smallest tile, and small
      // test pictures still get several.
      TIFFSetField(tiff, TIFFTAG_TILEWIDTH, 16u);
      TIFFSetField(tiff, TIFFTAG_TILELENGTH, 16u);
      const std::size_t tileBytes = static_cast<std::size_t>(TIFFTileSize(tiff));
      std::vector<std::uint8_t> tile(tileBytes);
      const std::size_t pixelBytes = picture.Channels * sampleBytes;
      for (int ty = 0; ty < picture.Height; ty += 16) {
        for (int tx = 0; tx < picture.Width; tx += 16) {
          // Tiles are stored whole even where they reach past the picture. In a picture 20 wide,
          // the tile at 16 has 4 columns of pixels and 12 of padding. Clearing it keeps pixels of
          // the tile before out of that padding.
          std::fill(tile.begin(), tile.end(), 0);
          for (int y = 0; y < 16 && ty + y < picture.Height; ++y)
            for (int x = 0; x < 16 && tx + x < picture.Width; ++x)
              std::memcpy(&tile[(static_cast<std::size_t>(y) * 16 + x) * pixelBytes],
                          &bytes[((static_cast<std::size_t>(ty + y)) * picture.Width + tx + x) * pixelBytes],
                          pixelBytes);
          TIFFWriteTile(tiff, tile.data(), static_cast<std::uint32_t>(tx), static_cast<std::uint32_t>(ty), 0, 0);
        }
      }
    } else {
      // Eight rows to a strip, so a picture 20 rows high is stored in strips of 8, 8 and 4.
      TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 8u);
      for (int y = 0; y < picture.Height; ++y)
        TIFFWriteScanline(tiff, &bytes[static_cast<std::size_t>(y) * rowValues * sampleBytes],
                          static_cast<std::uint32_t>(y), 0);
    }
    // Finishes this page and starts an empty directory for the next one.
    TIFFWriteDirectory(tiff);
  }
  // Closing flushes libtiff's output, so it has to come before the file is read back.
  TIFFClose(tiff);
  std::vector<std::uint8_t> file = ReadFile(path);
  std::filesystem::remove(path);
  return file;
}

// Decodes the first page with libtiff's own RGBA conversion, always to four channels of 8 bits.
// For RGB with unassociated alpha libtiff multiplies the colours by alpha on the way, so such
// samples are to be compared as premultiplied ones.
Samples TiffRgbaDecode(const std::vector<std::uint8_t>& file) {
  const std::string path = ScratchName(".tif");
  // The stream is a temporary, destroyed at the end of this statement, so the file is complete and
  // closed before TIFFOpen reads it.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  TIFF* tiff = TIFFOpen(path.c_str(), "r");
  if (tiff == nullptr) Fail("cannot read " + path);
  std::uint32_t width = 0, height = 0;
  TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
  std::vector<std::uint32_t> raster(std::size_t{width} * height);
  // The plain TIFFReadRGBAImage would deliver the bottom row first; this variant is asked for the
  // top row first, as Samples has it.
  if (TIFFReadRGBAImageOriented(tiff, width, height, raster.data(), ORIENTATION_TOPLEFT, 0) == 0)
    Fail("TIFFReadRGBAImage");
  TIFFClose(tiff);
  std::filesystem::remove(path);
  Samples out{static_cast<int>(width), static_cast<int>(height), 4, 8, {}};
  // Each raster value packs four samples into 32 bits, and libtiff's macros take them apart
  // independently of the byte order.
  for (const std::uint32_t pixel : raster) {
    out.Values.push_back(static_cast<std::uint16_t>(TIFFGetR(pixel)));
    out.Values.push_back(static_cast<std::uint16_t>(TIFFGetG(pixel)));
    out.Values.push_back(static_cast<std::uint16_t>(TIFFGetB(pixel)));
    out.Values.push_back(static_cast<std::uint16_t>(TIFFGetA(pixel)));
  }
  return out;
}

// --- WebP --------------------------------------------------------------------

namespace {

// Narrows samples for encoders that take bytes. Meant for 8-bit pictures: of a 16-bit sample only
// the low byte would remain.
std::vector<std::uint8_t> Bytes8(const Samples& picture) {
  std::vector<std::uint8_t> bytes(picture.Values.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(picture.Values[i]);
  return bytes;
}

}  // namespace

// Takes three or four channels of 8 bits. A picture without metadata is returned just as the
// encoder made it; otherwise the encoded picture is wrapped again with the metadata chunks by the
// mux library. The simple lossless calls may still change the colour of pixels whose alpha is 0.
std::vector<std::uint8_t> EncodeWebp(const Samples& picture, const Carried& carried, bool lossless) {
  const std::vector<std::uint8_t> bytes = Bytes8(picture);
  std::uint8_t* encoded = nullptr;
  const int stride = picture.Width * picture.Channels;
  std::size_t size = 0;
  if (picture.Channels == 4)
    size = lossless ? WebPEncodeLosslessRGBA(bytes.data(), picture.Width, picture.Height, stride, &encoded)
                    : WebPEncodeRGBA(bytes.data(), picture.Width, picture.Height, stride, 80, &encoded);
  else
    size = lossless ? WebPEncodeLosslessRGB(bytes.data(), picture.Width, picture.Height, stride, &encoded)
                    : WebPEncodeRGB(bytes.data(), picture.Width, picture.Height, stride, 80, &encoded);
  if (size == 0) Fail("WebPEncode");
  // Copied so that the library's buffer can be given back at once with WebPFree.
  std::vector<std::uint8_t> plain(encoded, encoded + size);
  WebPFree(encoded);
  if (carried.Exif.empty() && carried.Xmp.empty() && carried.Icc.empty()) return plain;
  const WebPData image{plain.data(), plain.size()};
  WebPMux* mux = WebPMuxCreate(&image, 1);
  const auto chunk = [&](const char* fourcc, const std::uint8_t* data, std::size_t length) {
    // Absent metadata must leave no chunk behind, not an empty one.
    if (length == 0) return;
    const WebPData bytes{data, length};
    if (WebPMuxSetChunk(mux, fourcc, &bytes, 1) != WEBP_MUX_OK) Fail("WebPMuxSetChunk");
  };
  chunk("ICCP", carried.Icc.data(), carried.Icc.size());
  chunk("EXIF", carried.Exif.data(), carried.Exif.size());
  // Chunk names have exactly four characters, so the space at the end is part of this one.
  chunk("XMP ", reinterpret_cast<const std::uint8_t*>(carried.Xmp.data()), carried.Xmp.size());
  WebPData assembled;
  WebPDataInit(&assembled);
  if (WebPMuxAssemble(mux, &assembled) != WEBP_MUX_OK) Fail("WebPMuxAssemble");
  // The assembled bytes belong to the library and are gone after WebPDataClear, so the copy comes
  // first.
  std::vector<std::uint8_t> out(assembled.bytes, assembled.bytes + assembled.size);
  WebPDataClear(&assembled);
  WebPMuxDelete(mux);
  return out;
}

// Needs at least one frame, since the first sets the canvas size. The frames must have four
// channels, because their bytes are imported as RGBA, and should share the first one's size.
std::vector<std::uint8_t> EncodeAnimatedWebp(const std::vector<Samples>& frames) {
  WebPAnimEncoderOptions options;
  WebPAnimEncoderOptionsInit(&options);
  WebPAnimEncoder* encoder = WebPAnimEncoderNew(frames.front().Width, frames.front().Height, &options);
  int timestamp = 0;
  for (const Samples& frame : frames) {
    WebPConfig config;
    WebPConfigInit(&config);
    config.lossless = 1;
    WebPPicture picture;
    WebPPictureInit(&picture);
    // Lossless coding works on ARGB pixels, so the picture must not be imported into YUV planes.
    picture.use_argb = 1;
    picture.width = frame.Width;
    picture.height = frame.Height;
    const std::vector<std::uint8_t> bytes = Bytes8(frame);
    WebPPictureImportRGBA(&picture, bytes.data(), frame.Width * 4);
    if (WebPAnimEncoderAdd(encoder, &picture, timestamp, &config) == 0) Fail("WebPAnimEncoderAdd");
    WebPPictureFree(&picture);
    // Timestamps are in milliseconds and mark where a frame begins. Two frames start at 0 and 100,
    // and the end is then set at 200.
    timestamp += 100;
  }
  // A null frame ends the sequence. Its timestamp gives the last frame its duration, here 100 ms
  // like the others.
  WebPAnimEncoderAdd(encoder, nullptr, timestamp, nullptr);
  WebPData assembled;
  WebPDataInit(&assembled);
  if (WebPAnimEncoderAssemble(encoder, &assembled) == 0) Fail("WebPAnimEncoderAssemble");
  std::vector<std::uint8_t> out(assembled.bytes, assembled.bytes + assembled.size);
  WebPDataClear(&assembled);
  WebPAnimEncoderDelete(encoder);
  return out;
}

// Decodes with the simple interface to RGBA or RGB, whichever the file's own alpha flag calls for,
// so an opaque file gives three channels.
Samples WebpDecode(const std::vector<std::uint8_t>& file) {
  WebPBitstreamFeatures features;
  if (WebPGetFeatures(file.data(), file.size(), &features) != VP8_STATUS_OK) Fail("WebPGetFeatures");
  int width = 0, height = 0;
  std::uint8_t* decoded = features.has_alpha ? WebPDecodeRGBA(file.data(), file.size(), &width, &height)
                                             : WebPDecodeRGB(file.data(), file.size(), &width, &height);
  if (decoded == nullptr) Fail("WebPDecode");
  Samples out{width, height, features.has_alpha ? 4 : 3, 8, {}};
  out.Values.assign(decoded, decoded + static_cast<std::size_t>(width) * height * out.Channels);
  WebPFree(decoded);
  return out;
}

// --- HEIF, AVIF ----------------------------------------------------------------

namespace {

// Turns libheif's returned error into an exception, so the calls below can be written in a row
// without a test after each.
void HeifCheck(const heif_error& error) {
  if (error.code != heif_error_Ok) Fail(std::string("libheif: ") + error.message);
}

// `user` is the vector that EncodeHeic passes to heif_context_write. The bytes are appended, so it
// does not matter in how many pieces they come.
heif_error HeifWriteToVector(heif_context*, const void* data, size_t size, void* user) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(user);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
  return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

}  // namespace

// Encodes 8-bit pictures of one to four channels as HEVC. The steps depend on each other: pixels
// and colour description go into the image before encoding, while EXIF and XMP are attached to the
// handle that encoding returns, and the file is written last.
std::vector<std::uint8_t> EncodeHeic(const Samples& picture, const Carried& carried, const HeifOptions& options) {
  // A static local runs its initializer once per process, at the first call, even if several
  // threads arrive together.
  static const bool initialised = [] {
    heif_init(nullptr);
    return true;
  }();
  (void)initialised;
  heif_context* context = heif_context_alloc();
  heif_encoder* encoder = nullptr;
  // Fails with an exception where the installed libheif has no HEVC encoder.
  HeifCheck(heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder));
  HeifCheck(heif_encoder_set_lossy_quality(encoder, options.Quality));
  heif_image* image = nullptr;
  if (picture.Channels <= 2) {
    // Gray as a monochrome picture: its Y plane, and its alpha in a plane of its own.
    HeifCheck(
        heif_image_create(picture.Width, picture.Height, heif_colorspace_monochrome, heif_chroma_monochrome, &image));
    const heif_channel channels[] = {heif_channel_Y, heif_channel_Alpha};
    for (int channel = 0; channel < picture.Channels; ++channel) {
      HeifCheck(heif_image_add_plane(image, channels[channel], picture.Width, picture.Height, 8));
      // libheif may pad its rows, so positions in the plane are reckoned with its stride and not
      // with the width.
      int stride = 0;
      std::uint8_t* plane = heif_image_get_plane(image, channels[channel], &stride);
      for (int y = 0; y < picture.Height; ++y)
        for (int x = 0; x < picture.Width; ++x)
          plane[static_cast<std::ptrdiff_t>(y) * stride + x] = static_cast<std::uint8_t>(picture.At(x, y, channel));
    }
  } else {
    const bool alpha = picture.Channels == 4;
    HeifCheck(heif_image_create(picture.Width, picture.Height, heif_colorspace_RGB,
                                alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, &image));
    HeifCheck(heif_image_add_plane(image, heif_channel_interleaved, picture.Width, picture.Height, 8));
    int stride = 0;
    std::uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    for (int y = 0; y < picture.Height; ++y)
      for (int x = 0; x < picture.Width * picture.Channels; ++x)
        plane[static_cast<std::ptrdiff_t>(y) * stride + x] = static_cast<std::uint8_t>(
            picture.Values[static_cast<std::size_t>(y) * picture.Width * picture.Channels + x]);
  }
  if (!carried.Icc.empty()) {
    HeifCheck(heif_image_set_raw_color_profile(image, "prof", carried.Icc.data(), carried.Icc.size()));
  }
  heif_color_profile_nclx* nclx = nullptr;
  heif_encoding_options* encoding = heif_encoding_options_alloc();
  // An ICC profile takes precedence: the numeric colour description is written only when no
  // profile is carried and primaries were asked for.
  if (options.Primaries != 0 && carried.Icc.empty()) {
    nclx = heif_nclx_color_profile_alloc();
    heif_nclx_color_profile_set_color_primaries(nclx, static_cast<std::uint16_t>(options.Primaries));
    heif_nclx_color_profile_set_transfer_characteristics(nclx, static_cast<std::uint16_t>(options.Transfer));
    heif_nclx_color_profile_set_matrix_coefficients(nclx, 6);
    nclx->full_range_flag = 1;
    // The options hold just the pointer, so the profile has to live until the encoding is done; it
    // is freed near the end.
    encoding->output_nclx_profile = nclx;
    // libheif leaves the nclx box out by default, for macOS.
    encoding->macOS_compatibility_workaround_no_nclx_profile = 0;
    HeifCheck(heif_image_set_nclx_color_profile(image, nclx));
  }
  // The values of heif_orientation are those of EXIF, so the number passes straight through.
  // libheif records the turn as a property of the picture and leaves the coded pixels unturned.
  encoding->image_orientation = static_cast<heif_orientation>(options.Orientation);
  heif_image_handle* handle = nullptr;
  HeifCheck(heif_context_encode_image(context, image, encoder, encoding, &handle));
  if (!carried.Exif.empty()) {
    // libheif puts the four bytes of the TIFF header's offset in front itself.
    HeifCheck(
        heif_context_add_exif_metadata(context, handle, carried.Exif.data(), static_cast<int>(carried.Exif.size())));
  }
  if (!carried.Xmp.empty())
    HeifCheck(heif_context_add_XMP_metadata(context, handle, carried.Xmp.data(), static_cast<int>(carried.Xmp.size())));
  std::vector<std::uint8_t> out;
  heif_writer writer{1, HeifWriteToVector};
  HeifCheck(heif_context_write(context, &writer, &out));
  heif_image_handle_release(handle);
  heif_encoding_options_free(encoding);
  if (nclx != nullptr) heif_nclx_color_profile_free(nclx);
  heif_image_release(image);
  heif_encoder_release(encoder);
  heif_context_free(context);
  return out;
}

// Runs the avifenc program on a scratch PNG. Unlike the other encoders here it does not throw when
// the encoding fails but returns an empty vector, so callers have to test for that.
std::vector<std::uint8_t> EncodeAvif(const Samples& picture, const std::string& grid) {
  const std::string png = ScratchName(".png"), avif = ScratchName(".avif");
  const std::vector<std::uint8_t> pngBytes = EncodePng(picture);
  std::ofstream(png, std::ios::binary)
      .write(reinterpret_cast<const char*>(pngBytes.data()), static_cast<std::streamsize>(pngBytes.size()));
  std::string command = "avifenc --jobs 1 -s 10 ";
  if (picture.Channels <= 2) command += "--yuv 400 ";  // monochrome
  if (!grid.empty()) command += "--grid " + grid + " ";
  command += "'" + png + "' '" + avif + "' >/dev/null 2>&1";
  // Not zero both when avifenc reports an error and when the shell cannot find it; its messages
  // are discarded.
  const int status = std::system(command.c_str());
  std::vector<std::uint8_t> out = status == 0 ? ReadFile(avif) : std::vector<std::uint8_t>();
  std::filesystem::remove(png);
  // Removing a file that was never made is no error, so this also works after a failed run.
  std::filesystem::remove(avif);
  return out;
}

// Decodes the primary picture to 8-bit RGB or RGBA. Gray files come back with three colour
// channels as well.
Samples HeifDecode(const std::vector<std::uint8_t>& file) {
  heif_context* context = heif_context_alloc();
  // The context keeps pointing into `file`, which therefore must stay unchanged until
  // heif_context_free below.
  HeifCheck(heif_context_read_from_memory_without_copy(context, file.data(), file.size(), nullptr));
  heif_image_handle* handle = nullptr;
  HeifCheck(heif_context_get_primary_image_handle(context, &handle));
  const bool alpha = heif_image_handle_has_alpha_channel(handle) != 0;
  heif_image* image = nullptr;
  HeifCheck(heif_decode_image(handle, &image, heif_colorspace_RGB,
                              alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, nullptr));
  int stride = 0;
  const std::uint8_t* plane = heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
  // The size is taken from the decoded image and not from the handle's coded picture: decoding
  // applies the file's rotation, which can swap width and height.
  Samples out{heif_image_get_width(image, heif_channel_interleaved),
              heif_image_get_height(image, heif_channel_interleaved),
              alpha ? 4 : 3,
              8,
              {}};
  for (int y = 0; y < out.Height; ++y)
    for (int x = 0; x < out.Width * out.Channels; ++x)
      out.Values.push_back(plane[static_cast<std::ptrdiff_t>(y) * stride + x]);
  heif_image_release(image);
  heif_image_handle_release(handle);
  heif_context_free(context);
  return out;
}

// The plain reference for laying a picture on a solid background, computed in long double so that
// rounding happens once, at the end. `premultiplied` tells whether the colours already contain
// their alpha.
testsupport::RawImage Flattened(const Samples& picture, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                                bool premultiplied) {
  // The result stays at one component only if the background is gray too; gray on a coloured
  // background needs three.
  const bool gray = picture.Channels <= 2 && red == green && green == blue;
  const bool alpha = picture.Channels == 2 || picture.Channels == 4;
  const long double max = picture.Bits == 8 ? 255.0L : 65535.0L;
  testsupport::RawImage out;
  out.width = picture.Width;
  out.height = picture.Height;
  out.components = gray ? 1 : 3;
  const std::uint8_t background[3] = {red, green, blue};
  for (int y = 0; y < picture.Height; ++y) {
    for (int x = 0; x < picture.Width; ++x) {
      const long double a = alpha ? picture.At(x, y, picture.Channels - 1) / max : 1.0L;
      for (int c = 0; c < out.components; ++c) {
        // A gray picture has just one colour sample, which then serves red, green and blue alike.
        const long double colour = picture.At(x, y, picture.Channels <= 2 ? 0 : c) / max;
        // Colour 200 with alpha 51 of 255 on white: 200 * 0.2 + 255 * 0.8 = 244. Stored
        // premultiplied, the colour is already 40, and 40 + 204 gives the same 244.
        const long double value =
            premultiplied ? colour + background[c] / 255.0L * (1 - a) : colour * a + background[c] / 255.0L * (1 - a);
        // Rounds to the nearest level. Premultiplied colours must not exceed their alpha, or the
        // sum could pass 255 and wrap in the cast.
        out.pixels.push_back(static_cast<std::uint8_t>(std::lround(value * 255.0L)));
      }
    }
  }
  return out;
}

}  // namespace otherphotos
