// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The calls into libpng that can fail, each under its own setjmp: libpng
// reports a failure by jumping back, so each is a small function with
// nothing that needs a destructor, which returns false when the library
// failed (its words in TPngReading::Error). Only PngReader.cpp calls them.
#pragma once

#include <png.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One file's reading: libpng's structures, the bytes it reads from memory,
// its last error and its warnings.
struct TPngReading {
  png_structp Png = nullptr;
  png_infop Info = nullptr;
  const std::uint8_t* Data = nullptr;
  std::size_t Size = 0;
  std::size_t At = 0;
  char Error[256] = {};
  std::vector<std::string> Warnings;
};

// The most one chunk beside the pixels may hold, packed or unpacked: a
// colour profile of the most carried (kMaxIccProfileBytes) and then some.
// libpng takes a longer one as no more than a warning, after it allocated
// and cleared room for it; the reader refuses it first (LongChunkAt).
inline constexpr std::size_t kMaxPngChunkBytes = (std::size_t{4} << 20) + (std::size_t{64} << 10);

// Where the first chunk other than pixels (IDAT) that is longer than
// kMaxPngChunkBytes starts in the file; 0 for none.
std::size_t LongChunkAt(const std::uint8_t* data, std::size_t size);

// Makes the structures and hands the library the reading, its error and
// warning functions and its limits; false when memory runs out.
bool PngCreate(TPngReading* reading);
void PngDestroy(TPngReading* reading);

bool PngReadInfo(TPngReading* reading);
bool PngUpdateInfo(TPngReading* reading);
bool PngReadRow(TPngReading* reading, png_bytep row);
bool PngReadImage(TPngReading* reading, png_bytepp rows);
bool PngReadEnd(TPngReading* reading);
