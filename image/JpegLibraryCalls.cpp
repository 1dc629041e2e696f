// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/JpegLibraryCalls.h"

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstring>

#include <jerror.h>

#include "image/JpegDecodedRows.h"
#include "image/JpegErrorManager.h"

// libjpeg's entropy coder, which jpeglib.h leaves incomplete, as jpegint.h
// lays it out (unchanged since libjpeg 6b), and its table builder, which
// the library exports without a public header.
struct LibraryEntropyCoder {
  void (*startPass)(j_compress_ptr cinfo, boolean gatherStatistics);
  boolean (*encodeMcu)(j_compress_ptr cinfo, JBLOCKROW* mcuData);
  void (*finishPass)(j_compress_ptr cinfo);
};
extern "C" void jpeg_gen_optimal_table(  // NOLINT(readability-identifier-naming): the library's name
    j_compress_ptr cinfo, JHUFF_TBL* htbl, long freq[]);

namespace {

// Rows that CMYK pixels pass through on their way to blue, green, red.
JDIMENSION InkRowsFor(j_decompress_ptr cinfo) {
  return cinfo->rec_outbuf_height > 16 ? cinfo->rec_outbuf_height : 16;
}

}  // namespace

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

bool ReadIccProfile(j_decompress_ptr cinfo, JOCTET** data, unsigned* length) {
  ErrorManager* manager = reinterpret_cast<ErrorManager*>(cinfo->err);
  if (setjmp(manager->jump)) return false;
  manager->quiet = true;
  if (!jpeg_read_icc_profile(cinfo, data, length)) *data = nullptr;
  manager->quiet = false;
  return true;
}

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
    const JDIMENSION bandHeight = InkRowsFor(cinfo);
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

bool AllocateInkRows(j_decompress_ptr cinfo, JSAMPARRAY* inks) {
  if (setjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump)) return false;
  *inks = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE, cinfo->output_width * 4,
                                      InkRowsFor(cinfo));
  return true;
}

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

int BlockRowHeight(j_decompress_ptr cinfo) {
#if JPEG_LIB_VERSION >= 70
  return cinfo->max_v_samp_factor * cinfo->min_DCT_v_scaled_size;
#else
  return cinfo->max_v_samp_factor * cinfo->min_DCT_scaled_size;
#endif
}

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

namespace {

// The compressor's parameters for `settings`, on a created compressor.
void SetUpCompressor(j_compress_ptr cinfo, const EncodeSettings* settings) {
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
}

// The largest sizes of a DC difference and of an AC coefficient of 8-bit samples.
constexpr int kMaxDcBits = 11;
constexpr int kMaxAcBits = 10;

[[noreturn]] void FailWith(j_compress_ptr cinfo, int code) {
  cinfo->err->msg_code = code;
  (*cinfo->err->error_exit)(reinterpret_cast<j_common_ptr>(cinfo));
  __builtin_unreachable();
}

// The library's entropy coder in place of its own (jpegint.h's struct,
// unchanged since libjpeg 6b): the stripe's tokens instead of its bits.
struct TokenCoder {
  LibraryEntropyCoder pub;
  StripeTokens* out;
};

void StartTokens(j_compress_ptr, boolean) {}
void FinishTokens(j_compress_ptr) {}

boolean TakeMcu(j_compress_ptr cinfo, JBLOCKROW* blocks) {
  StripeTokens& out = *reinterpret_cast<TokenCoder*>(cinfo->entropy)->out;
  if (out.Count + static_cast<std::size_t>(65 * out.BlocksInMcu) > out.Capacity) FailWith(cinfo, JERR_BAD_DCT_COEF);
  std::uint16_t* token = out.Tokens + out.Count;
  for (int b = 0; b < out.BlocksInMcu; ++b) {
    const JCOEF* block = blocks[b][0];
    const int component = out.ComponentOfBlock[b];
    const int dc = block[0];
    if (out.Begun[component]) {
      const int diff = dc - out.LastDc[component];
      const int bits = BitsOf(diff < 0 ? -diff : diff);
      if (bits > kMaxDcBits) FailWith(cinfo, JERR_BAD_DCT_COEF);
      ++out.DcCounts[out.DcTableOfBlock[b]][bits];
    } else {
      out.Begun[component] = true;
      out.FirstDc[component] = dc;
    }
    out.LastDc[component] = dc;
    *token++ = static_cast<std::uint16_t>(dc);
    long* ac = out.AcCounts[out.AcTableOfBlock[b]];
    JCOEF zigzag[DCTSIZE2];
    ZigzagOrder(block, zigzag);
    // The AC coefficients that are not 0, one bit each in zigzag order:
    // the loop goes from one to the next.
    std::uint64_t nonzero = MagnitudeMasks(zigzag, 0).Nonzero & ~std::uint64_t{1};
    int last = 0;
    while (nonzero != 0) {
      const int k = __builtin_ctzll(nonzero);
      nonzero &= nonzero - 1;
      int run = k - last - 1;
      last = k;
      for (; run > 15; run -= 16) {
        *token++ = kZeroRun;
        ++ac[0xF0];
      }
      const int value = zigzag[k];
      const int bits = BitsOf(value < 0 ? -value : value);
      if (bits > kMaxAcBits) FailWith(cinfo, JERR_BAD_DCT_COEF);
      *token++ = AcToken(run, value);
      ++ac[run << 4 | bits];
    }
    if (last < DCTSIZE2 - 1) {
      *token++ = kEndOfBlock;
      ++ac[0];
    }
  }
  out.Count = static_cast<std::size_t>(token - out.Tokens);
  return TRUE;
}

}  // namespace

bool Compress(j_compress_ptr cinfo, BufferDestination* destination, JSAMPROW* rows,
              const EncodeSettings* settings) {
  if (setjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump)) return false;
  jpeg_create_compress(cinfo);
  cinfo->dest = &destination->pub;
  SetUpCompressor(cinfo, settings);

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

namespace {

// Starts a sequential compressor of the stripe's rows for `settings` whose
// output `discard` drops, and notes the frame's layout (and, for a
// progressive file, the library's script) in `layout`. Within a library
// call under setjmp.
void StartStripe(j_compress_ptr cinfo, jpeg_destination_mgr* discard, const EncodeSettings* settings,
                 FrameLayout* layout) {
  jpeg_create_compress(cinfo);
  cinfo->dest = discard;
  SetUpCompressor(cinfo, settings);
  layout->Scans = 0;
  if (settings->progressive) {
    layout->Scans = std::min(cinfo->num_scans, kMaxScriptScans);
    for (int i = 0; i < layout->Scans; ++i) layout->Script[i] = cinfo->scan_info[i];
    cinfo->scan_info = nullptr;
    cinfo->num_scans = 0;
  }
  cinfo->optimize_coding = FALSE;
  jpeg_start_compress(cinfo, TRUE);

  layout->Components = cinfo->comps_in_scan;
  layout->McusPerRow = static_cast<int>(cinfo->MCUs_per_row);
  for (int c = 0; c < cinfo->comps_in_scan; ++c) {
    const jpeg_component_info* component = cinfo->cur_comp_info[c];
    layout->ComponentId[c] = component->component_id;
    layout->HSampling[c] = component->h_samp_factor;
    layout->VSampling[c] = component->v_samp_factor;
    layout->QuantTable[c] = component->quant_tbl_no;
    layout->DcTable[c] = component->dc_tbl_no;
    layout->AcTable[c] = component->ac_tbl_no;
    layout->WidthInBlocks[c] = static_cast<int>(component->width_in_blocks);
    layout->HeightInBlocks[c] = static_cast<int>(component->height_in_blocks);
    const JQUANT_TBL* quant = cinfo->quant_tbl_ptrs[component->quant_tbl_no];
    for (int i = 0; i < DCTSIZE2; ++i) layout->Quant[component->quant_tbl_no][i] = quant->quantval[i];
  }
}

// Codes every row of the started compressor, then ends it.
void CodeRows(j_compress_ptr cinfo, JSAMPROW* rows) {
  while (cinfo->next_scanline < cinfo->image_height) {
    jpeg_write_scanlines(cinfo, rows + cinfo->next_scanline, cinfo->image_height - cinfo->next_scanline);
  }
  jpeg_finish_compress(cinfo);
}

// The entropy coder that keeps the blocks (see CollectStripeBlocks).
struct BlockKeeper {
  LibraryEntropyCoder pub;
  StripeBlocks* out;
};

boolean KeepMcu(j_compress_ptr cinfo, JBLOCKROW* blocks) {
  StripeBlocks& out = *reinterpret_cast<BlockKeeper*>(cinfo->entropy)->out;
  const int mcuRow = out.Mcus / out.McusPerRow;
  const int mcuColumn = out.Mcus % out.McusPerRow;
  for (int b = 0; b < out.BlocksInMcu; ++b) {
    const int c = out.ComponentOfBlock[b];
    const std::size_t row =
        static_cast<std::size_t>((out.FirstMcuRow + mcuRow) * out.VSampling[c] + out.RowOfBlock[b]);
    const std::size_t column = static_cast<std::size_t>(mcuColumn * out.HSampling[c] + out.ColumnOfBlock[b]);
    JCOEF* kept = out.Planes[c] + (row * static_cast<std::size_t>(out.PlaneWidth[c]) + column) * DCTSIZE2;
    ZigzagOrder(blocks[b][0], kept);
  }
  ++out.Mcus;
  return TRUE;
}

}  // namespace

bool CollectStripeTokens(j_compress_ptr cinfo, jpeg_destination_mgr* discard, JSAMPROW* rows,
                         const EncodeSettings* settings, StripeTokens* tokens, FrameLayout* layout) {
  if (setjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump)) return false;
  StartStripe(cinfo, discard, settings, layout);
  tokens->BlocksInMcu = cinfo->blocks_in_MCU;
  for (int b = 0; b < cinfo->blocks_in_MCU; ++b) {
    const int inScan = cinfo->MCU_membership[b];
    const jpeg_component_info* component = cinfo->cur_comp_info[inScan];
    tokens->ComponentOfBlock[b] = inScan;
    tokens->DcTableOfBlock[b] = component->dc_tbl_no;
    tokens->AcTableOfBlock[b] = component->ac_tbl_no;
  }
  TokenCoder coder{{StartTokens, TakeMcu, FinishTokens}, tokens};
  cinfo->entropy = reinterpret_cast<jpeg_entropy_encoder*>(&coder);
  CodeRows(cinfo, rows);
  return true;
}

bool CollectStripeBlocks(j_compress_ptr cinfo, jpeg_destination_mgr* discard, JSAMPROW* rows,
                         const EncodeSettings* settings, StripeBlocks* blocks, FrameLayout* layout) {
  if (setjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump)) return false;
  StartStripe(cinfo, discard, settings, layout);
  blocks->Mcus = 0;
  blocks->McusPerRow = static_cast<int>(cinfo->MCUs_per_row);
  blocks->BlocksInMcu = cinfo->blocks_in_MCU;
  for (int c = 0; c < cinfo->comps_in_scan; ++c) {
    // A scan of one component has MCUs of one block.
    blocks->HSampling[c] = cinfo->comps_in_scan == 1 ? 1 : cinfo->cur_comp_info[c]->h_samp_factor;
    blocks->VSampling[c] = cinfo->comps_in_scan == 1 ? 1 : cinfo->cur_comp_info[c]->v_samp_factor;
    // The planes are made for MCU rows of this width.
    if (blocks->PlaneWidth[c] != blocks->McusPerRow * blocks->HSampling[c]) FailWith(cinfo, JERR_BAD_MCU_SIZE);
  }
  for (int b = 0, first = 0; b < cinfo->blocks_in_MCU; ++b) {
    const int c = cinfo->MCU_membership[b];
    if (b > 0 && c != cinfo->MCU_membership[b - 1]) first = b;
    blocks->ComponentOfBlock[b] = c;
    blocks->ColumnOfBlock[b] = (b - first) % blocks->HSampling[c];
    blocks->RowOfBlock[b] = (b - first) / blocks->HSampling[c];
  }
  BlockKeeper keeper{{StartTokens, KeepMcu, FinishTokens}, blocks};
  cinfo->entropy = reinterpret_cast<jpeg_entropy_encoder*>(&keeper);
  CodeRows(cinfo, rows);
  return true;
}

bool MakeOptimalTable(j_compress_ptr cinfo, JHUFF_TBL* table, long freq[257]) {
  if (setjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump)) return false;
  jpeg_gen_optimal_table(cinfo, table, freq);
  return true;
}
