// The bounds that the JPEG object keeps every file within: the pixel limit,
// the largest side, the scans, the file's size, the library's memory and the
// warnings kept. Apart from the object so that the pieces below it (the error
// manager's scan counter and warnings, the decompressor's memory ceiling)
// take them without it.
#pragma once

#include <cstddef>
#include <cstdint>

// The largest picture the JPEG object decodes unless told otherwise: 2^28
// pixels (a 20000 × 13000 picture), well above any camera's photos.
inline constexpr std::uint64_t kDefaultMaxPixels = std::uint64_t{1} << 28;

// The most pixels a side of a JPEG picture can have, in this library as in
// the format (JPEG_MAX_DIMENSION).
inline constexpr int kMaxJpegSide = 65500;

// Multi-scan files with more scans than this are refused (ETooManyScans).
// A progressive photo has about ten; each further scan passes over the whole
// picture again, so thousands of them keep a decoder busy for minutes.
inline constexpr int kMaxScans = 500;

// Input files larger than this are refused before they are read: no JPEG
// photo comes near it, and the read can never exhaust memory.
inline constexpr std::uint64_t kMaxJpegFileBytes = std::uint64_t{1} << 30;

// The most memory libjpeg may take while decoding a picture of up to
// `maxPixels` pixels (its max_memory_to_use). It bounds the one allocation
// that grows with the picture inside the library, the coefficients that a
// progressive or multi-scan file keeps for the whole picture: 64 two-byte
// coefficients per 8 × 8 block, at most four full-resolution components
// (CMYK at 1 × 1 sampling), so 8 bytes a pixel. On top come the edge blocks
// that sampling factors add (at most 256 × (width + height) bytes, under
// 34 MB at 65500 × 65500) and the library's row buffers (about 2 MB at the
// largest width): 64 MiB covers both. So every picture within the pixel
// limit decodes, and nothing beyond this is ever asked for.
std::uint64_t JpegMemoryCeiling(std::uint64_t maxPixels);

// The most warnings of the library kept about one file: each text once, and
// no more than this many however damaged the file is.
inline constexpr std::size_t kMaxJpegWarnings = 5;
