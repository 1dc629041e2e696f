// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/PngLibraryCalls.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace {

// How many text chunks libpng keeps (each of at most kMaxPngChunkBytes
// unpacked): with the profile, well under 100 MB for any file.
constexpr png_uint_32 kMaxChunks = 16;

// Text that no photo information is kept from: passed over unread, and so
// never unpacked.
constexpr png_byte kIgnoredChunks[] = {'t', 'E', 'X', 't', 0, 'z', 'T', 'X', 't', 0};

void ErrorFunction(png_structp png, png_const_charp message) {
  auto* reading = static_cast<TPngReading*>(png_get_error_ptr(png));
  std::snprintf(reading->Error, sizeof reading->Error, "%s", message != nullptr ? message : "?");
  png_longjmp(png, 1);
}

void WarningFunction(png_structp png, png_const_charp message) {
  auto* reading = static_cast<TPngReading*>(png_get_error_ptr(png));
  try {
    const std::string text = message != nullptr ? message : "?";
    if (reading->Warnings.size() < 5 &&
        std::find(reading->Warnings.begin(), reading->Warnings.end(), text) == reading->Warnings.end())
      reading->Warnings.push_back(text);
  } catch (...) {
    // A warning that finds no memory is lost; the picture is not.
  }
}

void ReadFunction(png_structp png, png_bytep out, png_size_t length) {
  auto* reading = static_cast<TPngReading*>(png_get_io_ptr(png));
  if (length > reading->Size - reading->At) png_error(png, "the file ends early");
  std::memcpy(out, reading->Data + reading->At, length);
  reading->At += length;
}

}  // namespace

bool PngCreate(TPngReading* reading) {
  reading->Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, reading, ErrorFunction, WarningFunction);
  if (reading->Png == nullptr) return false;
  reading->Info = png_create_info_struct(reading->Png);
  if (reading->Info == nullptr) return false;
  png_set_read_fn(reading->Png, reading, ReadFunction);
  png_set_chunk_malloc_max(reading->Png, kMaxPngChunkBytes);
  png_set_chunk_cache_max(reading->Png, kMaxChunks);
  png_set_keep_unknown_chunks(reading->Png, PNG_HANDLE_CHUNK_NEVER, kIgnoredChunks, 2);
  // Damage the library can pass over (an ancillary chunk's checksum) is a
  // warning; damage to the picture stays an error.
  png_set_benign_errors(reading->Png, 1);
  return true;
}

void PngDestroy(TPngReading* reading) {
  if (reading->Png != nullptr)
    png_destroy_read_struct(&reading->Png, reading->Info != nullptr ? &reading->Info : nullptr, nullptr);
  reading->Png = nullptr;
  reading->Info = nullptr;
}

std::size_t LongChunkAt(const std::uint8_t* data, std::size_t size) {
  // After the 8 bytes of the signature: length, type, data, checksum.
  for (std::size_t at = 8; at + 8 <= size;) {
    const std::uint64_t length = (std::uint64_t{data[at]} << 24) | (std::uint64_t{data[at + 1]} << 16) |
                                 (std::uint64_t{data[at + 2]} << 8) | std::uint64_t{data[at + 3]};
    const bool pixels = std::memcmp(data + at + 4, "IDAT", 4) == 0;
    if (!pixels && length > kMaxPngChunkBytes) return at;
    at += 12 + length;
  }
  return 0;
}

bool PngReadInfo(TPngReading* reading) {
  if (setjmp(png_jmpbuf(reading->Png))) return false;
  png_read_info(reading->Png, reading->Info);
  return true;
}

bool PngUpdateInfo(TPngReading* reading) {
  if (setjmp(png_jmpbuf(reading->Png))) return false;
  png_read_update_info(reading->Png, reading->Info);
  return true;
}

bool PngReadRow(TPngReading* reading, png_bytep row) {
  if (setjmp(png_jmpbuf(reading->Png))) return false;
  png_read_row(reading->Png, row, nullptr);
  return true;
}

bool PngReadImage(TPngReading* reading, png_bytepp rows) {
  if (setjmp(png_jmpbuf(reading->Png))) return false;
  png_read_image(reading->Png, rows);
  return true;
}

bool PngReadEnd(TPngReading* reading) {
  if (setjmp(png_jmpbuf(reading->Png))) return false;
  png_read_end(reading->Png, reading->Info);
  return true;
}
