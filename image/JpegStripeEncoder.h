// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// EncodeInStripes: libjpeg's encoding with Huffman tables made for the
// picture (optimize_coding, and every progressive file), byte for byte, with
// the picture cut into stripes of whole MCU rows that threads code at once.
// In one stripe too it takes less time than the library's own passes over
// its stored coefficients (a quarter to a third less), and less memory.
//
// The library makes the coefficients: a compressor of its own for each
// stripe, whose blocks are those of the whole picture's compressor (every
// step before the entropy coding works within an MCU row; the last stripe
// ends the picture as the whole picture does). Its entropy coder is replaced
// by one that keeps the blocks (CollectStripeTokens, CollectStripeBlocks).
// A baseline file: each stripe keeps its blocks as the tokens of the Huffman
// coding with their counts; the counts of all stripes make the tables (by
// the library's own builder), then each stripe's bits are written from its
// tokens at once, each stripe knowing from its counts at which bit of a byte
// it begins, and where two stripes meet the byte they share is put together.
// A progressive file: the blocks themselves, then the scans of the library's
// script, each counted and coded on its own (JpegProgressiveScans), several
// at once. The headers are those the library writes (JpegHuffmanCoding).
#pragma once

#include "image/JpegLibraryCalls.h"
#include "image/PixelBuffer.h"

// How many stripes the encoding of a picture of width × height pixels takes
// on at most `threads` threads: 1 where more do not pay (small pictures).
int EncodeStripesFor(int width, int height, int threads);

// Whether EncodeInStripes can write what `settings` ask for: optimized
// tables or a progressive file, every segment within a marker's length.
bool StripesCanEncode(const EncodeSettings& settings);

// Encodes `rows` (settings.height of them, 24-bit, blue first) into `out`
// as Compress with `settings` does, in `stripes` stripes on as many threads
// (where the system gives them; else one after the other), a progressive
// file's scans on as many. EJPEG, ENotEnoughMemory.
void EncodeInStripes(PixelBuffer& out, JSAMPROW* rows, const EncodeSettings& settings, int stripes);
