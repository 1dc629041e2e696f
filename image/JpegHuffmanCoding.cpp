// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/JpegHuffmanCoding.h"

#include <algorithm>
#include <cstring>

#include "image/JpegContext.h"

// MakeOptimalTable fills Lengths, and the codes follow from those alone. cinfo->err must be the
// `pub` of an ErrorManager, since a failure is read back through that cast.
void THuffmanTable::Build(const long (&counts)[257], j_compress_ptr cinfo) {
  // The builder changes the counts it is given.
  long freq[257];
  std::memcpy(freq, counts, sizeof freq);
  freq[256] = 0;
  if (!MakeOptimalTable(cinfo, &Lengths, freq))
    ThrowLibraryError(*reinterpret_cast<const ErrorManager*>(cinfo->err), cinfo->image_width, cinfo->image_height);
  // The codes of the symbols, in the order of the JPEG standard.
  Code.fill(0);
  // A symbol that gets no code keeps size 0.
  Size.fill(0);
  std::uint32_t next = 0;
  int symbol = 0;
  // Codes of one length count up, and the step to the next length appends a 0 bit: two codes of
  // length 2 and one of length 3 come out as 00, 01 and 100.
  for (int length = 1; length <= 16; ++length) {
    for (int i = 0; i < Lengths.bits[length]; ++i, ++symbol) {
      Code[Lengths.huffval[symbol]] = next++;
      Size[Lengths.huffval[symbol]] = static_cast<std::uint8_t>(length);
    }
    next <<= 1;
  }
}

// The writer checks no bounds, so the caller must provide room for the headers and all segments.
void WriteFileStart(TByteWriter& w, const EncodeSettings& settings, const FrameLayout& layout, bool progressive) {
  w.Marker(0xD8);
  w.Marker(0xE0);
  w.TwoBytes(16);
  for (const char c : {'J', 'F', 'I', 'F', '\0'}) w.Byte(c);
  w.Byte(1);  // version 1.01
  w.Byte(1);
  w.Byte(0);  // no physical size: an aspect ratio of 1:1
  w.TwoBytes(1);
  w.TwoBytes(1);
  w.Byte(0);  // no thumbnail
  w.Byte(0);
  for (std::size_t i = 0; i < settings.markerCount; ++i) {
    const MarkerToWrite& marker = settings.markers[i];
    w.Marker(marker.marker);
    // The field counts its own two bytes, so data longer than kMaxMarkerData would not fit it.
    w.TwoBytes(static_cast<int>(marker.length + 2));
    w.Bytes(marker.data, marker.length);
  }
  bool sent[NUM_QUANT_TBLS] = {};
  // Settled only once the tables are written, and needed by the frame marker after them.
  bool wide = false;
  for (int c = 0; c < layout.Components; ++c) {
    const int table = layout.QuantTable[c];
    if (sent[table]) continue;
    sent[table] = true;
    const unsigned short* quant = layout.Quant[table];
    const bool precise = std::any_of(quant, quant + DCTSIZE2, [](unsigned short q) { return q > 255; });
    wide = wide || precise;
    w.Marker(0xDB);
    // The length's 2 bytes, the table byte and 64 values: 67, or 131 with 16-bit values.
    w.TwoBytes(precise ? DCTSIZE2 * 2 + 3 : DCTSIZE2 + 3);
    w.Byte(table + (precise ? 0x10 : 0));
    for (const int natural : kZigzagOrder) {
      if (precise) w.Byte(quant[natural] >> 8);
      w.Byte(quant[natural] & 0xFF);
    }
  }
  // Baseline unless a quantization table needs 16 bits.
  w.Marker(progressive ? 0xC2 : wide ? 0xC1 : 0xC0);
  w.TwoBytes(3 * layout.Components + 8);
  w.Byte(8);
  w.TwoBytes(static_cast<int>(settings.height));
  w.TwoBytes(static_cast<int>(settings.width));
  w.Byte(layout.Components);
  for (int c = 0; c < layout.Components; ++c) {
    w.Byte(layout.ComponentId[c]);
    w.Byte(layout.HSampling[c] << 4 | layout.VSampling[c]);
    w.Byte(layout.QuantTable[c]);
  }
}

// Counts the marker's two bytes as well, which the segment's length field leaves out: 12 symbols
// take 33 bytes, and WriteHuffmanTable writes 31 as the length.
std::size_t HuffmanTableBytes(const JHUFF_TBL& lengths) {
  std::size_t count = 0;
  for (int length = 1; length <= 16; ++length) count += lengths.bits[length];
  return count + 2 + 2 + 1 + 16;
}

void WriteHuffmanTable(TByteWriter& w, const JHUFF_TBL& lengths, int index) {
  int count = 0;
  for (int length = 1; length <= 16; ++length) count += lengths.bits[length];
  w.Marker(0xC4);
  w.TwoBytes(count + 2 + 1 + 16);
  w.Byte(index);
  for (int length = 1; length <= 16; ++length) w.Byte(lengths.bits[length]);
  for (int i = 0; i < count; ++i) w.Byte(lengths.huffval[i]);
}

void WriteScanHeader(TByteWriter& w, const FrameLayout& layout, const ScanHeader& scan) {
  w.Marker(0xDA);
  w.TwoBytes(2 * scan.Components + 6);
  w.Byte(scan.Components);
  for (int i = 0; i < scan.Components; ++i) {
    w.Byte(layout.ComponentId[scan.Component[i]]);
    // Two table numbers share a byte, DC in the high half: DC 1 with AC 0 gives 0x10.
    w.Byte(scan.DcTable[i] << 4 | scan.AcTable[i]);
  }
  w.Byte(scan.Ss);
  w.Byte(scan.Se);
  w.Byte(scan.Ah << 4 | scan.Al);
}
