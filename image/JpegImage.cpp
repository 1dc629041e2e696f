// TJPEGImage over libjpeg(-turbo)'s jpeglib.h interface.
//
// libjpeg reports fatal errors through error_exit, which must not return.
// Ours keeps the library's text and longjmps back to the one C-style function
// that called the library; each such function holds no C++ object with a
// destructor, returns false after the jump, and its C++ caller destroys the
// library context and throws. Warnings are kept in the library's own words
// in plain arrays of the error manager (a callback of the library must
// neither allocate nor throw) and handed to the object when the call
// returns; trace messages are dropped. A file cut short decodes as far as
// its data goes, with a warning.
#include "image/JpegImage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

#include "image/AtomicFile.h"
#include "image/Errors.h"
#include "image/ScanWork.h"
#include "messages/Messages.h"

static_assert(kMaxJpegSide == JPEG_MAX_DIMENSION);

std::uint64_t JpegMemoryCeiling(std::uint64_t maxPixels) {
  constexpr std::uint64_t kCoefficientBytesPerPixel = 8;
  constexpr std::uint64_t kEdgesAndRowBuffers = std::uint64_t{64} << 20;
  constexpr std::uint64_t kNoCeiling = std::numeric_limits<std::uint64_t>::max();
  if (maxPixels > (kNoCeiling - kEdgesAndRowBuffers) / kCoefficientBytesPerPixel) return kNoCeiling;
  return maxPixels * kCoefficientBytesPerPixel + kEdgesAndRowBuffers;
}

namespace {

// ---- Error manager ---------------------------------------------------------

constexpr int kKeptWarnings = static_cast<int>(TJPEGImage::kMaxWarnings);

struct ErrorManager {
  jpeg_error_mgr pub;  // first, so that cinfo->err converts back to this
  std::jmp_buf jump;
  char failure[JMSG_LENGTH_MAX];  // the fatal error's text
  bool tooManyScans;              // the scan counter ended the decoding
  // The distinct warning texts in the order they came; later ones are only
  // counted (pub.num_warnings).
  char warnings[kKeptWarnings][JMSG_LENGTH_MAX];
  int warningCount;
  bool quiet;  // warnings now are no damage to the picture: not kept
};

ErrorManager& ManagerOf(j_common_ptr cinfo) { return *reinterpret_cast<ErrorManager*>(cinfo->err); }

void ErrorExit(j_common_ptr cinfo) {
  ErrorManager& manager = ManagerOf(cinfo);
  (*cinfo->err->format_message)(cinfo, manager.failure);
  std::longjmp(manager.jump, 1);
}

// Level -1 is a warning: damaged data that the library works around. The
// other levels are traces, of no interest here.
void EmitMessage(j_common_ptr cinfo, int level) {
  ErrorManager& manager = ManagerOf(cinfo);
  if (level >= 0 || manager.quiet) return;
  ++manager.pub.num_warnings;
  char text[JMSG_LENGTH_MAX];
  (*cinfo->err->format_message)(cinfo, text);
  for (int i = 0; i < manager.warningCount; ++i) {
    if (std::strcmp(manager.warnings[i], text) == 0) return;
  }
  if (manager.warningCount < kKeptWarnings) std::memcpy(manager.warnings[manager.warningCount++], text, sizeof text);
}

void OutputMessage(j_common_ptr) {}

void InitErrorManager(ErrorManager& manager) {
  jpeg_std_error(&manager.pub);
  manager.pub.error_exit = ErrorExit;
  manager.pub.emit_message = EmitMessage;
  manager.pub.output_message = OutputMessage;
  manager.failure[0] = '\0';
  manager.tooManyScans = false;
  manager.warningCount = 0;
  manager.quiet = false;
}

// The manager's warnings not yet in `warnings`, up to TJPEGImage::kMaxWarnings.
void AddWarnings(const ErrorManager& manager, std::vector<std::string>& warnings) {
  for (int i = 0; i < manager.warningCount && warnings.size() < TJPEGImage::kMaxWarnings; ++i) {
    std::string text(manager.warnings[i]);
    if (std::find(warnings.begin(), warnings.end(), text) == warnings.end()) warnings.push_back(std::move(text));
  }
}

// ---- Scan counter ------------------------------------------------------------

// The library's progress monitor, called again and again while it takes in
// the scans of a multi-scan file: ends the decoding after kMaxScans scans.
void CountScans(j_common_ptr cinfo) {
  if (!cinfo->is_decompressor) return;
  if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans) {
    ErrorManager& manager = ManagerOf(cinfo);
    manager.tooManyScans = true;
    std::longjmp(manager.jump, 1);
  }
}

// ---- Source manager: the held data, then end-of-image markers -----------

struct MemorySource {
  jpeg_source_mgr pub;
  const JOCTET* data;
  std::size_t size;
  bool deliveredAny;  // the library has been handed the held bytes
};

const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

void InitSource(j_decompress_ptr) {}

boolean FillInputBuffer(j_decompress_ptr cinfo) {
  auto* source = reinterpret_cast<MemorySource*>(cinfo->src);
  if (!source->deliveredAny) {
    if (source->size == 0) ERREXIT(cinfo, JERR_INPUT_EMPTY);
    source->deliveredAny = true;
    source->pub.next_input_byte = source->data;
    source->pub.bytes_in_buffer = source->size;
    return TRUE;
  }
  // The data ran out early: pretend the file ends here, so that the library
  // finishes the picture with what it has.
  WARNMS(cinfo, JWRN_JPEG_EOF);
  source->pub.next_input_byte = kEndOfImage;
  source->pub.bytes_in_buffer = sizeof kEndOfImage;
  return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long numBytes) {
  jpeg_source_mgr* source = cinfo->src;
  if (numBytes <= 0) return;
  while (numBytes > static_cast<long>(source->bytes_in_buffer)) {
    numBytes -= static_cast<long>(source->bytes_in_buffer);
    FillInputBuffer(cinfo);
  }
  source->next_input_byte += numBytes;
  source->bytes_in_buffer -= static_cast<std::size_t>(numBytes);
}

void TermSource(j_decompress_ptr) {}

void InitMemorySource(MemorySource& source, const JOCTET* data, std::size_t size) {
  source.pub.init_source = InitSource;
  source.pub.fill_input_buffer = FillInputBuffer;
  source.pub.skip_input_data = SkipInputData;
  source.pub.resync_to_restart = jpeg_resync_to_restart;
  source.pub.term_source = TermSource;
  source.pub.next_input_byte = nullptr;
  source.pub.bytes_in_buffer = 0;
  source.data = data;
  source.size = data != nullptr ? size : 0;
  source.deliveredAny = false;
}

// ---- Destination manager: a growing buffer ---------------------------------

struct BufferDestination {
  jpeg_destination_mgr pub;
  PixelBuffer* out;
  std::size_t initialSize;
};

// Makes the buffer larger (doubling) and points the library past the `used`
// bytes already written. False when memory runs out.
bool GrowDestination(BufferDestination& destination, std::size_t used) noexcept {
  PixelBuffer& out = *destination.out;
  try {
    out.Resize(used == 0 ? destination.initialSize : out.Size() * 2, used != 0);
  } catch (...) {
    return false;
  }
  destination.pub.next_output_byte = out.Data() + used;
  destination.pub.free_in_buffer = out.Size() - used;
  return true;
}

void InitDestination(j_compress_ptr cinfo) {
  auto* destination = reinterpret_cast<BufferDestination*>(cinfo->dest);
  // All the room the buffer has from earlier files, at least the first guess.
  destination->initialSize = std::max(destination->initialSize, destination->out->Capacity());
  if (!GrowDestination(*destination, 0)) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
}

// Called when the whole buffer is full.
boolean EmptyOutputBuffer(j_compress_ptr cinfo) {
  auto* destination = reinterpret_cast<BufferDestination*>(cinfo->dest);
  if (!GrowDestination(*destination, destination->out->Size())) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
  return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
  auto* destination = reinterpret_cast<BufferDestination*>(cinfo->dest);
  destination->out->Resize(destination->out->Size() - destination->pub.free_in_buffer);
}

void InitBufferDestination(BufferDestination& destination, PixelBuffer* out, std::size_t initialSize) {
  destination.pub.init_destination = InitDestination;
  destination.pub.empty_output_buffer = EmptyOutputBuffer;
  destination.pub.term_destination = TermDestination;
  destination.out = out;
  destination.initialSize = initialSize;
}

// ---- Library calls under setjmp -------------------------------------------
// Each returns false after a fatal library error (its code and text are then
// in the error manager) or after the scan counter ended the decoding. No C++
// object with a destructor may live here.

// The context's limits and source, set before anything is read: the memory
// ceiling, the scan counter and the held data.
struct DecodeSetup {
  MemorySource* source;
  jpeg_progress_mgr* scanCounter;
  long memoryCeiling;
  // The header's photo segments are kept in the decompressor's memory:
  // EXIF and XMP (APP1), the colour profile (APP2), IPTC (APP13).
  bool keepPhotoSegments;
};

// Creates the decompressor and reads the header, up to the first scan.
bool ReadHeader(j_decompress_ptr cinfo, const DecodeSetup* setup, bool* multipleScans) {
  if (setjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump)) return false;
  jpeg_create_decompress(cinfo);  // clears every field but err
  cinfo->mem->max_memory_to_use = setup->memoryCeiling;
  cinfo->progress = setup->scanCounter;
  cinfo->src = &setup->source->pub;
  if (setup->keepPhotoSegments) {
    for (const int marker : {JPEG_APP0 + 1, JPEG_APP0 + 2, JPEG_APP0 + 13}) jpeg_save_markers(cinfo, marker, 0xFFFF);
  }
  jpeg_read_header(cinfo, TRUE);
  *multipleScans = jpeg_has_multiple_scans(cinfo) != FALSE;
  return true;
}

// The colour profile from the kept APP2 segments, in memory of malloc() that
// the caller frees; *data stays null when there is none or its chunks do not
// make one whole profile. The library's warning about broken chunks is not
// kept: the picture itself is whole.
bool ReadIccProfile(j_decompress_ptr cinfo, JOCTET** data, unsigned* length) {
  ErrorManager* manager = reinterpret_cast<ErrorManager*>(cinfo->err);
  if (setjmp(manager->jump)) return false;
  manager->quiet = true;
  if (!jpeg_read_icc_profile(cinfo, data, length)) *data = nullptr;
  manager->quiet = false;
  return true;
}

enum class DecodedKind { Gray, Colour, Cmyk };

// Sets the decoding parameters and starts decompression: the library
// allocates its buffers here, and takes in every scan of a multi-scan file.
bool StartDecoding(j_decompress_ptr cinfo, bool quantizeGray, DecodedKind* kind) {
  if (setjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump)) return false;
  cinfo->scale_num = 1;
  cinfo->scale_denom = 1;
  cinfo->do_block_smoothing = TRUE;
  cinfo->dct_method = JDCT_FLOAT;
  switch (cinfo->out_color_space) {
    case JCS_GRAYSCALE:
      // One component: its levels as they are, or (as earlier versions did)
      // the one-pass quantizer's palette of 236 grays, dithered.
      if (quantizeGray) {
        cinfo->quantize_colors = TRUE;
        cinfo->desired_number_of_colors = 236;
      }
      *kind = DecodedKind::Gray;
      break;
    case JCS_RGB:
      // YCbCr or RGB files alike: the library writes blue, green, red, the
      // bitmap's own order, straight into its rows.
      cinfo->out_color_space = JCS_EXT_BGR;
      *kind = DecodedKind::Colour;
      break;
    case JCS_CMYK:
      // CMYK, or YCCK that the library converts to CMYK; turned into blue,
      // green, red row by row.
      *kind = DecodedKind::Cmyk;
      break;
    default:
      // Two components, five or more: no colour meaning to convert from.
      ERREXIT(cinfo, JERR_CONVERSION_NOTIMPL);
  }
  jpeg_start_decompress(cinfo);
  return true;
}

// Ink values to one colour channel: (1 - c) (1 - k) in 0..255, rounded;
// or, when given, through `conversion` (which may write over `cmyk`).
// Adobe's files store the inks inverted (255 means no ink).
void CmykRowToBgr(JSAMPLE* cmyk, std::uint8_t* bgr, JDIMENSION width, bool inverted,
                  const TInkConversion* conversion) {
  if (conversion != nullptr) {
    if (inverted) {
      for (JDIMENSION i = 0; i < 4 * width; ++i) cmyk[i] = static_cast<JSAMPLE>(255 - cmyk[i]);
    }
    conversion->ToBgr(cmyk, bgr, static_cast<int>(width));
    return;
  }
  for (JDIMENSION x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
    unsigned c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
    if (!inverted) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    // (a * b + 127) / 255 rounds a * b / 255 to nearest (255 is odd: no ties).
    bgr[0] = static_cast<std::uint8_t>((y * k + 127) / 255);
    bgr[1] = static_cast<std::uint8_t>((m * k + 127) / 255);
    bgr[2] = static_cast<std::uint8_t>((c * k + 127) / 255);
  }
}

// Decodes every row into rows[0 .. output_height - 1] and finishes.
bool ReadAllRows(j_decompress_ptr cinfo, JSAMPROW* rows, DecodedKind kind, const TInkConversion* conversion) {
  if (setjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump)) return false;
  if (kind != DecodedKind::Cmyk) {
    // The library writes as many rows per call as it has ready.
    while (cinfo->output_scanline < cinfo->output_height) {
      jpeg_read_scanlines(cinfo, rows + cinfo->output_scanline,
                          cinfo->output_height - cinfo->output_scanline);
    }
  } else {
    const bool inverted = cinfo->saw_Adobe_marker != FALSE;
    const JDIMENSION bandHeight = cinfo->rec_outbuf_height > 16 ? cinfo->rec_outbuf_height : 16;
    JSAMPARRAY band = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                                  cinfo->output_width * 4, bandHeight);
    while (cinfo->output_scanline < cinfo->output_height) {
      const JDIMENSION first = cinfo->output_scanline;
      const JDIMENSION count = jpeg_read_scanlines(cinfo, band, bandHeight);
      for (JDIMENSION i = 0; i < count; ++i) {
        CmykRowToBgr(band[i], rows[first + i], cinfo->output_width, inverted, conversion);
      }
    }
  }
  jpeg_finish_decompress(cinfo);
  return true;
}

// Rows that CMYK pixels pass through on their way to blue, green, red.
JDIMENSION InkRowsFor(j_decompress_ptr cinfo) {
  return cinfo->rec_outbuf_height > 16 ? cinfo->rec_outbuf_height : 16;
}

// The rows for CMYK pixels, in the decompressor's own memory.
bool AllocateInkRows(j_decompress_ptr cinfo, JSAMPARRAY* inks) {
  if (setjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump)) return false;
  *inks = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE, cinfo->output_width * 4,
                                      InkRowsFor(cinfo));
  return true;
}

// Decodes the next rows, at most `count` of them, into rows[0 ..]; CMYK
// rows pass through `inks`. *read: how many came.
bool ReadRows(j_decompress_ptr cinfo, JSAMPROW* rows, JDIMENSION count, DecodedKind kind, JSAMPARRAY inks,
              const TInkConversion* conversion, JDIMENSION* read) {
  if (setjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump)) return false;
  const JDIMENSION first = cinfo->output_scanline;
  const JDIMENSION end = std::min(cinfo->output_height, first + count);
  while (cinfo->output_scanline < end) {
    const JDIMENSION done = cinfo->output_scanline - first;
    if (kind != DecodedKind::Cmyk) {
      jpeg_read_scanlines(cinfo, rows + done, end - first - done);
    } else {
      const JDIMENSION got = jpeg_read_scanlines(cinfo, inks, std::min(end - first - done, InkRowsFor(cinfo)));
      for (JDIMENSION i = 0; i < got; ++i) {
        CmykRowToBgr(inks[i], rows[done + i], cinfo->output_width, cinfo->saw_Adobe_marker != FALSE, conversion);
      }
    }
  }
  *read = cinfo->output_scanline - first;
  return true;
}

// Output rows in one row of blocks (an iMCU row): the unit that the library
// can pass over by its entropy decoding alone.
int BlockRowHeight(j_decompress_ptr cinfo) {
#if JPEG_LIB_VERSION >= 70
  return cinfo->max_v_samp_factor * cinfo->min_DCT_v_scaled_size;
#else
  return cinfo->max_v_samp_factor * cinfo->min_DCT_scaled_size;
#endif
}

// Passes over the next `count` rows without delivering them.
bool SkipRows(j_decompress_ptr cinfo, JDIMENSION count) {
  if (setjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump)) return false;
  jpeg_skip_scanlines(cinfo, count);
  return true;
}

bool FinishDecoding(j_decompress_ptr cinfo) {
  if (setjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump)) return false;
  jpeg_finish_decompress(cinfo);
  return true;
}

// A row of palette indices, in the first `width` bytes of a row with room
// for 24-bit pixels, widened in place to the grays of `grays`. The row is
// widened from its end, so no index is overwritten before it is read.
void WidenGrayRow(std::uint8_t* row, JDIMENSION width, const std::uint8_t* grays) {
  for (JDIMENSION x = width; x-- > 0;) {
    const std::uint8_t gray = grays[row[x]];
    row[3 * x] = gray;
    row[3 * x + 1] = gray;
    row[3 * x + 2] = gray;
  }
}

// The grays that a grayscale picture's bytes stand for: the quantizer's
// colour map, or every level as it is when there is none.
std::array<std::uint8_t, 256> GrayPalette(j_decompress_ptr cinfo) {
  std::array<std::uint8_t, 256> grays{};
  if (cinfo->colormap == nullptr) {
    for (std::size_t i = 0; i < grays.size(); ++i) grays[i] = static_cast<std::uint8_t>(i);
  } else {
    for (int i = 0; i < cinfo->actual_number_of_colors && i < 256; ++i)
      grays[static_cast<std::size_t>(i)] = cinfo->colormap[0][i];
  }
  return grays;
}

// A segment to write after the JFIF header.
struct MarkerToWrite {
  int marker;
  const JOCTET* data;
  unsigned length;
};

struct EncodeSettings {
  JDIMENSION width;
  JDIMENSION height;
  int quality;  // 1..100
  bool progressive;
  bool gray;  // one component from the rows' three alike
  bool optimize;     // Huffman tables made for the picture
  bool fullChroma;   // 4:4:4: colour at every pixel, not every 2 x 2
  const MarkerToWrite* markers;
  std::size_t markerCount;
};

bool Compress(j_compress_ptr cinfo, BufferDestination* destination, JSAMPROW* rows,
              const EncodeSettings* settings) {
  if (setjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump)) return false;
  jpeg_create_compress(cinfo);
  cinfo->dest = &destination->pub;
  cinfo->image_width = settings->width;
  cinfo->image_height = settings->height;
  cinfo->input_components = 3;
  // The bitmap's rows as they are: byte 0 blue, byte 2 red.
  cinfo->in_color_space = JCS_EXT_BGR;
  jpeg_set_defaults(cinfo);
  // The library's gray is 0.299 R + 0.587 G + 0.114 B in 16-bit fixed
  // point whose three factors add up to exactly 1: three equal bytes give
  // that byte.
  if (settings->gray) jpeg_set_colorspace(cinfo, JCS_GRAYSCALE);
  cinfo->dct_method = JDCT_FLOAT;
  jpeg_set_quality(cinfo, settings->quality, TRUE);
  if (settings->fullChroma) {
    for (int c = 0; c < cinfo->num_components; ++c) {
      cinfo->comp_info[c].h_samp_factor = 1;
      cinfo->comp_info[c].v_samp_factor = 1;
    }
  }
  // Lossless: the same coefficients, coded with tables made for them.
  // (A progressive file gets such tables from the library anyway.)
  if (settings->optimize) cinfo->optimize_coding = TRUE;
  if (settings->progressive) jpeg_simple_progression(cinfo);
  // A plain JFIF 1.01 header without a physical size, whatever the library's
  // defaults; no Adobe segment.
  cinfo->write_JFIF_header = TRUE;
  cinfo->JFIF_major_version = 1;
  cinfo->JFIF_minor_version = 1;
  cinfo->density_unit = 0;
  cinfo->X_density = 1;
  cinfo->Y_density = 1;
  cinfo->write_Adobe_marker = FALSE;

  jpeg_start_compress(cinfo, TRUE);
  // Right after the JFIF header, which jpeg_start_compress has written.
  for (std::size_t i = 0; i < settings->markerCount; ++i) {
    jpeg_write_marker(cinfo, settings->markers[i].marker, settings->markers[i].data, settings->markers[i].length);
  }
  while (cinfo->next_scanline < cinfo->image_height) {
    jpeg_write_scanlines(cinfo, rows + cinfo->next_scanline, cinfo->image_height - cinfo->next_scanline);
  }
  jpeg_finish_compress(cinfo);
  return true;
}

// ---- C++ side ---------------------------------------------------------------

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

// The library's fatal error as the program's own: memory that ran out (or the
// ceiling that the library would have needed a temporary file beyond) for a
// picture of known size, else EJPEG with the library's code and words.
[[noreturn]] void ThrowLibraryError(const ErrorManager& errors, JDIMENSION width, JDIMENSION height) {
  const int code = errors.pub.msg_code;
  if ((code == JERR_OUT_OF_MEMORY || code == JERR_NO_BACKING_STORE) && width != 0 && height != 0) {
    throw ENotEnoughMemory(width, height);
  }
  throw EJPEG(code, errors.failure);
}

// A decompressor over held data with an error manager, scan counter and
// memory ceiling of its own, destroyed on every way out of the C++ scope
// that owns it.
struct Decompressor {
  ErrorManager errors;
  MemorySource source;
  jpeg_progress_mgr scanCounter{};
  DecodeSetup setup;
  jpeg_decompress_struct cinfo{};

  Decompressor(const std::uint8_t* data, std::size_t size, std::uint64_t maxPixels) {
    InitErrorManager(errors);
    cinfo.err = &errors.pub;
    InitMemorySource(source, data, size);
    scanCounter.progress_monitor = CountScans;
    const std::uint64_t ceiling = JpegMemoryCeiling(maxPixels);
    setup = DecodeSetup{&source, &scanCounter,
                        static_cast<long>(std::min<std::uint64_t>(ceiling, std::numeric_limits<long>::max())), false};
  }
  ~Decompressor() { jpeg_destroy_decompress(&cinfo); }
  Decompressor(const Decompressor&) = delete;
  Decompressor& operator=(const Decompressor&) = delete;

  // Refuses a picture of more than `maxPixels` pixels once the header is read.
  void CheckPixelLimit(std::uint64_t maxPixels) const {
    if (std::uint64_t{cinfo.image_width} * cinfo.image_height > maxPixels) {
      throw EPictureTooLarge(cinfo.image_width, cinfo.image_height, maxPixels);
    }
  }

  [[noreturn]] void Fail() const {
    if (errors.tooManyScans) throw ETooManyScans(kMaxScans);
    ThrowLibraryError(errors, cinfo.image_width, cinfo.image_height);
  }
};

// A compressor writing into `out`; see Decompressor.
struct Compressor {
  ErrorManager errors;
  BufferDestination destination;
  jpeg_compress_struct cinfo{};

  Compressor(PixelBuffer* out, std::size_t initialSize) {
    InitErrorManager(errors);
    cinfo.err = &errors.pub;
    InitBufferDestination(destination, out, initialSize);
  }
  ~Compressor() { jpeg_destroy_compress(&cinfo); }
  Compressor(const Compressor&) = delete;
  Compressor& operator=(const Compressor&) = delete;

  [[noreturn]] void Fail() const { ThrowLibraryError(errors, cinfo.image_width, cinfo.image_height); }
};

// An open file, closed with its owner unless released.
struct FileDescriptor {
  int fd;
  explicit FileDescriptor(int descriptor) : fd(descriptor) {}
  FileDescriptor(FileDescriptor&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
  FileDescriptor& operator=(FileDescriptor&&) = delete;
  ~FileDescriptor() {
    if (fd >= 0) close(fd);
  }
  int Release() { return std::exchange(fd, -1); }
};

// Why a file of this type is not read as a photo; empty for a regular file.
std::string NotARegularFile(mode_t mode) {
  if (S_ISREG(mode)) return {};
  if (S_ISDIR(mode)) return Message(MessageId::ItIsAFolder);
  if (S_ISFIFO(mode)) return Message(MessageId::ItIsANamedPipe);
  if (S_ISCHR(mode) || S_ISBLK(mode)) return Message(MessageId::ItIsADevice);
  if (S_ISSOCK(mode)) return Message(MessageId::ItIsASocket);
  return Message(MessageId::ItIsNoRegularFile);
}

std::string TooLarge() { return Message(MessageId::ItIsLargerThanGiB, kMaxJpegFileBytes >> 30); }

// The file's whole content into `data`, whose memory is used again. Only a
// regular file is read (links followed), and at most kMaxJpegFileBytes of
// it, so that a link to an endless device or a file that keeps growing can
// never exhaust memory. Returns the file, open; `mode` gets its permission
// bits.
FileDescriptor ReadWholeFile(const std::string& fileName, PixelBuffer& data, int& mode) {
  // Looked at before it is opened: opening a device can have effects of its own.
  struct stat status;
  if (stat(fileName.c_str(), &status) != 0) throw EFOpenError(fileName, std::strerror(errno));
  if (!S_ISREG(status.st_mode)) throw EFOpenError(fileName, NotARegularFile(status.st_mode));
  // Without blocking: should the name have become a named pipe meanwhile,
  // opening it would wait for a writer.
  FileDescriptor file(open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (file.fd < 0) throw EFOpenError(fileName, std::strerror(errno));
  if (fstat(file.fd, &status) != 0) throw EFOpenError(fileName, std::strerror(errno));
  if (!S_ISREG(status.st_mode)) throw EFOpenError(fileName, NotARegularFile(status.st_mode));
  if (static_cast<std::uint64_t>(status.st_size) > kMaxJpegFileBytes) throw EFOpenError(fileName, TooLarge());
  mode = static_cast<int>(status.st_mode & 0777);

  try {
    // Room for the whole file and one byte more, so that it comes in with
    // one read and the next read confirms its end.
    data.Resize(static_cast<std::size_t>(status.st_size) + 1);
    std::size_t used = 0;
    for (;;) {
      if (used == data.Size()) {
        // The file grew since fstat.
        if (used > kMaxJpegFileBytes) throw EFOpenError(fileName, TooLarge());
        data.Resize(std::min<std::size_t>(used * 2, kMaxJpegFileBytes + 1), true);
      }
      const ssize_t got = read(file.fd, data.Data() + used, data.Size() - used);
      if (got < 0) {
        if (errno == EINTR) continue;
        throw EFOpenError(fileName, std::strerror(errno));
      }
      if (got == 0) break;
      used += static_cast<std::size_t>(got);
    }
    data.Resize(used);
  } catch (const std::bad_alloc&) {
    throw EFOpenError(fileName, Message(MessageId::NoMemoryToReadIt));
  }
  return file;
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
  const int stripeEnd = std::min(end, height);
  receiver.Start(static_cast<int>(cinfo.output_width), height);
  std::vector<JSAMPROW> rows;
  const auto bandRows = [&](const TRowBand& band, int count) {
    rows.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) rows[static_cast<std::size_t>(i)] = band.Row(i);
    return rows.data();
  };
  const int blockRows = BlockRowHeight(&cinfo);
  while (static_cast<int>(cinfo.output_scanline) < stripeEnd) {
    const auto row = static_cast<int>(cinfo.output_scanline);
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

void TJPEGImage::ReadJpegFile(const std::string& fileName, int* descriptor) {
  // Nothing of the previous file survives a failed read.
  if (descriptor != nullptr) *descriptor = -1;
  hasData_ = false;
  hasPicture_ = false;
  header_ = {};
  photoSegments_ = {};
  warnings_.clear();
  inputMode_ = -1;
  FileDescriptor file = ReadWholeFile(fileName, data_, inputMode_);
  // Handed over at the file's start, once the file passed every check.
  const auto handOver = [&] {
    if (descriptor == nullptr) return;
    if (lseek(file.fd, 0, SEEK_SET) != 0) throw EFOpenError(fileName, std::strerror(errno));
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
      static_cast<JDIMENSION>(picture->Width()), static_cast<JDIMENSION>(picture->Height()),
      JpegQuality < 1 ? 1 : (JpegQuality > 100 ? 100 : JpegQuality), ProgressiveOutput, GrayOutput, OptimizeCoding,
      FullChroma, markers.data(), markers.size()};
  // A first guess of the output size; the buffer doubles when it fills up.
  const std::size_t pixels = static_cast<std::size_t>(picture->Width()) * picture->Height();
  Compressor compressor(&data_, pixels / 4 + 65536);
  if (!Compress(&compressor.cinfo, &compressor.destination, rows.data(), &settings)) compressor.Fail();
}

void TJPEGImage::WriteJpegFile(const std::string& fileName, std::span<const TJpegSegment> segments,
                               const std::optional<TFileTimes>& times) {
  if (!hasData_) {
    EncodeHeldPicture(segments);
    hasData_ = true;
  }
  WriteFileAtomically(fileName, data_.Data(), data_.Size(), {times, inputMode_});
}
