// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/JpegLibraryCalls.h"

#include <algorithm>
#include <csetjmp>

#include <jerror.h>

#include "image/JpegDecodedRows.h"
#include "image/JpegErrorManager.h"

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
