// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The pieces of a JPEG file that the encoders in stripes (JpegStripeEncoder)
// write themselves, as libjpeg writes them: Huffman tables made from counts
// by the library's own builder and their codes, entropy-coded bits, and the
// markers before and between the scans.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "image/JpegLibraryCalls.h"

// One Huffman table as the library builds it, and its codes.
struct THuffmanTable {
  JHUFF_TBL Lengths{};  // how many codes of each length, and the symbols in their order
  std::array<std::uint32_t, 256> Code{};
  std::array<std::uint8_t, 256> Size{};

  // The library's optimal table for the symbols' counts (counts[256]
  // reserved), built in the context of `cinfo`, and its codes.
  void Build(const long (&counts)[257], j_compress_ptr cinfo);
};

// Bits into bytes, each 0xFF followed by a 0x00, 64 bits at a time. A
// stripe that begins inside a byte starts with `leadingBits` zeros, which
// belong to the stripe above: its first byte is then below 0x80, so never
// stuffed, and is put together where the stripes meet.
class TBitWriter {
 public:
  explicit TBitWriter(std::vector<std::uint8_t>& out, int leadingBits = 0) : out_(out), free_(64 - leadingBits) {}

  // The low `count` bits of `bits`, count at most 32.
  void Put(std::uint32_t bits, int count) {
    const std::uint64_t code = bits & ((std::uint64_t{1} << count) - 1);
    if (count <= free_) {
      buffer_ = buffer_ << count | code;
      free_ -= count;
      return;
    }
    const int rest = count - free_;
    buffer_ = buffer_ << free_ | code >> rest;
    Flush(8);
    buffer_ = code & ((std::uint64_t{1} << rest) - 1);
    free_ = 64 - rest;
  }
  // The end of a scan: the last bits padded with ones to a whole byte.
  void PadToByte() {
    const int partial = (64 - free_) % 8;
    if (partial != 0) Put(0x7F, 8 - partial);
    FlushWhole();
  }
  // Writes the whole bytes held, keeping the rest: the tail.
  void FlushWhole() {
    const int bytes = (64 - free_) / 8;
    const int rest = (64 - free_) % 8;
    const std::uint64_t tail = buffer_ & ((std::uint64_t{1} << rest) - 1);
    buffer_ = bytes == 0 ? 0 : buffer_ >> rest << (64 - 8 * bytes);
    Flush(bytes);
    buffer_ = tail;
    free_ = 64 - rest;
  }
  // After FlushWhole: the bits not yet in a byte, and how many.
  std::uint64_t Tail() const { return buffer_; }
  int TailBits() const { return 64 - free_; }

 private:
  // The top `bytes` bytes of the buffer.
  void Flush(int bytes) {
    // No byte 0xFF among eight: all at once.
    const std::uint64_t inverse = ~buffer_;
    if (bytes == 8 && ((inverse - 0x0101010101010101) & ~inverse & 0x8080808080808080) == 0) {
      const std::size_t at = out_.size();
      out_.resize(at + 8);
      const std::uint64_t bigEndian = __builtin_bswap64(buffer_);
      std::memcpy(out_.data() + at, &bigEndian, 8);
      return;
    }
    for (int i = 0; i < bytes; ++i) {
      const auto byte = static_cast<std::uint8_t>(buffer_ >> (56 - 8 * i));
      out_.push_back(byte);
      if (byte == 0xFF) out_.push_back(0);
    }
  }

  std::vector<std::uint8_t>& out_;
  std::uint64_t buffer_ = 0;
  int free_;
};

// Bytes in a row from `out` on, which has room for them.
class TByteWriter {
 public:
  explicit TByteWriter(std::uint8_t* out) : next_(out) {}
  void Byte(int value) { *next_++ = static_cast<std::uint8_t>(value); }
  void TwoBytes(int value) {
    Byte(value >> 8 & 0xFF);
    Byte(value & 0xFF);
  }
  void Marker(int code) {
    Byte(0xFF);
    Byte(code);
  }
  void Bytes(const std::uint8_t* data, std::size_t count) {
    if (count == 0) return;
    std::memcpy(next_, data, count);
    next_ += count;
  }
  // Each 0xFF followed by a 0x00, as in entropy-coded data.
  void Stuffed(int value) {
    Byte(value);
    if (value == 0xFF) Byte(0);
  }
  std::uint8_t* Next() const { return next_; }

 private:
  std::uint8_t* next_;
};

// The bytes that the headers of a file take at most beside its segments.
inline constexpr std::size_t kMaxHeaderBytes = 2048;
// The largest segment the library writes: its length field counts itself.
inline constexpr unsigned kMaxMarkerData = 65533;

// What the library writes before the first scan: SOI, the JFIF header, the
// segments, the quantization tables and the frame (SOF0, SOF1 where a table
// needs 16 bits, SOF2 for a progressive file).
void WriteFileStart(TByteWriter& w, const EncodeSettings& settings, const FrameLayout& layout, bool progressive);

// A DHT segment for the table at `index` (DC 0 to 3, AC 0x10 to 0x13).
void WriteHuffmanTable(TByteWriter& w, const JHUFF_TBL& lengths, int index);
// The bytes a DHT segment of this table takes.
std::size_t HuffmanTableBytes(const JHUFF_TBL& lengths);

// An SOS segment: the scan's components (indexes into the layout's), the
// DC and AC table each gives, the spectral selection and approximation.
struct ScanHeader {
  int Components;
  int Component[MAX_COMPS_IN_SCAN];
  int DcTable[MAX_COMPS_IN_SCAN];
  int AcTable[MAX_COMPS_IN_SCAN];
  int Ss, Se, Ah, Al;
};
void WriteScanHeader(TByteWriter& w, const FrameLayout& layout, const ScanHeader& scan);
