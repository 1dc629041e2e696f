// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/JpegProgressiveScans.h"

#include <stdexcept>

#include "image/JpegHuffmanCoding.h"

namespace {

// The correction bits that an AC refinement keeps back at most (the
// library's MAX_CORR_BITS), and the longest run of empty blocks one symbol
// says.
constexpr int kMaxCorrectionBits = 1000;
constexpr int kMaxEmptyRun = 0x7FFF;
constexpr int kMaxAcBits = 10;
constexpr int kMaxDcBits = 11;

// The first pass over a scan: how often each symbol comes, by table.
struct TCounting {
  long counts[NUM_HUFF_TBLS][257] = {};
  void Symbol(int table, int symbol) { ++counts[table][symbol]; }
  void Bits(unsigned, int) {}
  void Corrections(const char*, int) {}
};

// The second: the bits.
struct TWriting {
  TBitWriter writer;
  const THuffmanTable* tables;  // by table number, DC or AC as the scan codes
  void Symbol(int table, int symbol) {
    writer.Put(tables[table].Code[static_cast<std::size_t>(symbol)], tables[table].Size[static_cast<std::size_t>(symbol)]);
  }
  void Bits(unsigned value, int count) { writer.Put(value, count); }
  void Corrections(const char* bits, int count) {
    for (int i = 0; i < count; ++i) writer.Put(static_cast<unsigned>(bits[i]), 1);
  }
};

[[noreturn]] void TooLarge() { throw std::logic_error("a coefficient too large for an 8-bit JPEG file"); }

class TScanWalk {
 public:
  TScanWalk(const FrameLayout& layout, const TBlockPlanes& planes, const jpeg_scan_info& scan)
      : layout_(layout), planes_(planes), scan_(scan) {}

  template <typename Out>
  void Walk(Out& out) {
    if (scan_.Ss == 0) {
      WalkDc(out);
      return;
    }
    eobRun_ = 0;
    corrections_ = 0;
    const int c = scan_.component_index[0];
    const int table = layout_.AcTable[c];
    for (int row = 0; row < layout_.HeightInBlocks[c]; ++row) {
      for (int column = 0; column < layout_.WidthInBlocks[c]; ++column) {
        if (scan_.Ah == 0)
          AcFirst(out, Block(c, row, column), table);
        else
          AcRefine(out, Block(c, row, column), table);
      }
    }
    EmitEmptyRun(out, table);
  }

 private:
  const JCOEF* Block(int c, int row, int column) const {
    return planes_.Plane[c] + (static_cast<std::size_t>(row) * static_cast<std::size_t>(planes_.PlaneWidth[c]) +
                               static_cast<std::size_t>(column)) * DCTSIZE2;
  }

  template <typename Out>
  void WalkDc(Out& out) {
    int last[MAX_COMPS_IN_SCAN] = {};
    const auto dc = [&](int inScan, const JCOEF* block) {
      const int c = scan_.component_index[inScan];
      if (scan_.Ah != 0) {
        // A refinement: the next bit of each DC value.
        out.Bits(static_cast<unsigned>(block[0] >> scan_.Al), 1);
        return;
      }
      const int value = block[0] >> scan_.Al;
      int diff = value - last[inScan];
      last[inScan] = value;
      const int bits = BitsOf(diff < 0 ? -diff : diff);
      if (bits > kMaxDcBits) TooLarge();
      out.Symbol(layout_.DcTable[c], bits);
      if (bits != 0) out.Bits(static_cast<unsigned>(diff < 0 ? diff - 1 : diff), bits);
    };
    if (scan_.comps_in_scan == 1) {
      const int c = scan_.component_index[0];
      for (int row = 0; row < layout_.HeightInBlocks[c]; ++row)
        for (int column = 0; column < layout_.WidthInBlocks[c]; ++column) dc(0, Block(c, row, column));
      return;
    }
    for (int mcuRow = 0; mcuRow < planes_.McuRows; ++mcuRow) {
      for (int mcu = 0; mcu < layout_.McusPerRow; ++mcu) {
        for (int i = 0; i < scan_.comps_in_scan; ++i) {
          const int c = scan_.component_index[i];
          for (int y = 0; y < layout_.VSampling[c]; ++y)
            for (int x = 0; x < layout_.HSampling[c]; ++x)
              dc(i, Block(c, mcuRow * layout_.VSampling[c] + y, mcu * layout_.HSampling[c] + x));
        }
      }
    }
  }

  // The pending run of empty blocks, then the correction bits kept back.
  template <typename Out>
  void EmitEmptyRun(Out& out, int table) {
    if (eobRun_ == 0) return;
    const int bits = BitsOf(eobRun_) - 1;
    out.Symbol(table, bits << 4);
    if (bits != 0) out.Bits(static_cast<unsigned>(eobRun_), bits);
    eobRun_ = 0;
    out.Corrections(correction_, corrections_);
    corrections_ = 0;
  }

  // The scan's band of the 64 coefficients, one bit each.
  std::uint64_t Band() const {
    const std::uint64_t upTo = scan_.Se == DCTSIZE2 - 1 ? ~std::uint64_t{0} : (std::uint64_t{1} << (scan_.Se + 1)) - 1;
    return upTo & ~((std::uint64_t{1} << scan_.Ss) - 1);
  }

  int Magnitude(const JCOEF* block, int k) const {
    const int value = block[k];
    return (value < 0 ? -value : value) >> scan_.Al;
  }

  // The blocks are in zigzag order: the loops go from one coefficient that
  // is not 0 to the next.
  template <typename Out>
  void AcFirst(Out& out, const JCOEF* block, int table) {
    std::uint64_t nonzero = MagnitudeMasks(block, scan_.Al).Nonzero & band_;
    int previous = scan_.Ss - 1;
    if (nonzero != 0) EmitEmptyRun(out, table);
    while (nonzero != 0) {
      const int k = __builtin_ctzll(nonzero);
      nonzero &= nonzero - 1;
      int run = k - previous - 1;
      previous = k;
      for (; run > 15; run -= 16) out.Symbol(table, 0xF0);
      const int magnitude = Magnitude(block, k);
      const int bits = BitsOf(magnitude);
      if (bits > kMaxAcBits) TooLarge();
      out.Symbol(table, run << 4 | bits);
      // A negative value as the ones' complement of its magnitude.
      out.Bits(static_cast<unsigned>(block[k] < 0 ? ~magnitude : magnitude), bits);
    }
    // Zeros up to the band's end: one more empty block in the run.
    if (previous < scan_.Se && ++eobRun_ == kMaxEmptyRun) EmitEmptyRun(out, table);
  }

  template <typename Out>
  void AcRefine(Out& out, const JCOEF* block, int table) {
    const CoefficientMasks masks = MagnitudeMasks(block, scan_.Al);
    std::uint64_t nonzero = masks.Nonzero & band_;
    const std::uint64_t ones = masks.Ones & band_;
    // The last coefficient that becomes 1 in this scan.
    const int lastNew = ones == 0 ? 0 : 63 - __builtin_clzll(ones);
    int run = 0;
    int previous = scan_.Ss - 1;
    // This block's correction bits, after those kept back.
    char* kept = correction_ + corrections_;
    int keptCount = 0;
    while (nonzero != 0) {
      const int k = __builtin_ctzll(nonzero);
      nonzero &= nonzero - 1;
      run += k - previous - 1;
      previous = k;
      // Runs of 16 zeros, unless the end of block takes them.
      while (run > 15 && k <= lastNew) {
        EmitEmptyRun(out, table);
        out.Symbol(table, 0xF0);
        run -= 16;
        out.Corrections(kept, keptCount);
        kept = correction_;
        keptCount = 0;
      }
      const int magnitude = Magnitude(block, k);
      if (magnitude > 1) {
        // Nonzero before: only its next bit.
        kept[keptCount++] = static_cast<char>(magnitude & 1);
        continue;
      }
      EmitEmptyRun(out, table);
      out.Symbol(table, run << 4 | 1);
      out.Bits(block[k] < 0 ? 0u : 1u, 1);
      out.Corrections(kept, keptCount);
      kept = correction_;
      keptCount = 0;
      run = 0;
    }
    run += scan_.Se - previous;
    if (run > 0 || keptCount > 0) {
      ++eobRun_;
      corrections_ += keptCount;
      // Out before the run's count or the kept bits could overflow.
      if (eobRun_ == kMaxEmptyRun || corrections_ > kMaxCorrectionBits - DCTSIZE2 + 1) EmitEmptyRun(out, table);
    }
  }

  const FrameLayout& layout_;
  const TBlockPlanes& planes_;
  const jpeg_scan_info& scan_;
  const std::uint64_t band_ = Band();
  int eobRun_ = 0;
  char correction_[kMaxCorrectionBits];
  int corrections_ = 0;
};

}  // namespace

std::uint64_t ScanWork(const FrameLayout& layout, int index) {
  const jpeg_scan_info& scan = layout.Script[index];
  std::uint64_t blocks = 0;
  for (int i = 0; i < scan.comps_in_scan; ++i) {
    const int c = scan.component_index[i];
    blocks += static_cast<std::uint64_t>(layout.WidthInBlocks[c]) * static_cast<std::uint64_t>(layout.HeightInBlocks[c]);
  }
  // A refinement walks its band twice, a DC scan one value a block.
  const int band = scan.Se - scan.Ss + 1;
  return blocks * static_cast<std::uint64_t>(scan.Ss == 0 ? 4 : (scan.Ah != 0 ? 2 : 1) * band);
}

void CodeProgressiveScan(std::vector<std::uint8_t>& out, const FrameLayout& layout, const TBlockPlanes& planes,
                         int index, j_compress_ptr cinfo) {
  const jpeg_scan_info& scan = layout.Script[index];
  const bool dc = scan.Ss == 0;
  TScanWalk walk(layout, planes, scan);
  TCounting counting;
  walk.Walk(counting);

  // The tables of the scan, each built once, in the order of its components
  // (a DC refinement has none).
  THuffmanTable tables[NUM_HUFF_TBLS];
  bool built[NUM_HUFF_TBLS] = {};
  std::uint8_t header[kMaxHeaderBytes];
  TByteWriter w(header);
  ScanHeader sos{scan.comps_in_scan, {}, {}, {}, scan.Ss, scan.Se, scan.Ah, scan.Al};
  for (int i = 0; i < scan.comps_in_scan; ++i) {
    const int c = scan.component_index[i];
    const int table = dc ? layout.DcTable[c] : layout.AcTable[c];
    sos.Component[i] = c;
    sos.DcTable[i] = dc && scan.Ah == 0 ? table : 0;
    sos.AcTable[i] = dc ? 0 : table;
    if ((dc && scan.Ah != 0) || built[table]) continue;
    tables[table].Build(counting.counts[table], cinfo);
    built[table] = true;
    WriteHuffmanTable(w, tables[table].Lengths, dc ? table : 0x10 + table);
  }
  WriteScanHeader(w, layout, sos);
  out.insert(out.end(), header, w.Next());

  TWriting writing{TBitWriter(out), tables};
  walk.Walk(writing);
  writing.writer.PadToByte();
}
