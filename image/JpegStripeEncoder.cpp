// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/JpegStripeEncoder.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

#include "image/Errors.h"
#include "image/JpegContext.h"
#include "threads/ThreadGroup.h"

namespace {

// Below this many pixels one thread codes the picture: a stripe's own
// compressor and a thread cost more than they save.
constexpr long long kMinPixelsForStripes = 1LL << 20;
// The library's largest segment: its length field counts itself.
constexpr unsigned kMaxMarkerData = 65533;
// Tokens a block makes at most: its DC, 63 AC coefficients, or fewer and
// the end of block.
constexpr std::size_t kMaxTokensPerBlock = 65;


// One Huffman table as the library builds it, and its codes.
struct TTable {
  JHUFF_TBL spec{};
  std::array<std::uint32_t, 256> code{};
  std::array<std::uint8_t, 256> size{};

  // The codes of the spec's symbols, in the order of the JPEG standard.
  void MakeCodes() {
    std::uint32_t next = 0;
    int symbol = 0;
    for (int length = 1; length <= 16; ++length) {
      for (int i = 0; i < spec.bits[length]; ++i, ++symbol) {
        code[spec.huffval[symbol]] = next++;
        size[spec.huffval[symbol]] = static_cast<std::uint8_t>(length);
      }
      next <<= 1;
    }
  }
};

// Bits into bytes, each 0xFF followed by a 0x00. The first byte of a stripe
// that begins inside a byte holds the stripe above's last bits as zeros: it
// is kept as it is, to be put together where the stripes meet.
class TBitWriter {
 public:
  TBitWriter(std::vector<std::uint8_t>& out, int leadingBits)
      : out_(out), pending_(leadingBits), firstIsShared_(leadingBits > 0) {}

  void Put(std::uint32_t bits, int count) {
    buffer_ = buffer_ << count | bits;
    pending_ += count;
    while (pending_ >= 8) {
      pending_ -= 8;
      const auto byte = static_cast<std::uint8_t>(buffer_ >> pending_);
      out_.push_back(byte);
      if (byte == 0xFF && !firstIsShared_) out_.push_back(0);
      firstIsShared_ = false;
    }
    buffer_ &= (std::uint64_t{1} << pending_) - 1;
  }
  // The bits not yet in a byte, and how many.
  std::uint64_t Tail() const { return buffer_; }
  int TailBits() const { return pending_; }

 private:
  std::vector<std::uint8_t>& out_;
  std::uint64_t buffer_ = 0;
  int pending_;
  bool firstIsShared_;
};

struct TStripe {
  int firstRow = 0;
  int rows = 0;
  std::unique_ptr<std::uint32_t[]> tokenMemory;
  std::unique_ptr<StripeTokens> tokens;
  FrameLayout layout{};
  // The coded bits: whole bytes (the first shared with the stripe above
  // when `leadingBits` is not 0), then the tail.
  int leadingBits = 0;
  std::vector<std::uint8_t> bytes;
  std::uint64_t tail = 0;
  int tailBits = 0;
};

// The blocks that a stripe of `rows` rows makes at most, for the capacity
// of its tokens: whole MCUs of the largest sampling.
std::size_t MaxBlocks(const EncodeSettings& settings, int rows) {
  const bool colour = !settings.gray;
  const int mcuWidth = colour && !settings.fullChroma ? 16 : 8;
  const int mcuHeight = mcuWidth;
  const std::size_t mcus = ((settings.width + mcuWidth - 1) / mcuWidth) * static_cast<std::size_t>((rows + mcuHeight - 1) / mcuHeight);
  const int blocksPerMcu = !colour ? 1 : settings.fullChroma ? 3 : 6;
  return mcus * blocksPerMcu;
}

void CollectStripe(TStripe& stripe, JSAMPROW* rows, EncodeSettings settings) {
  settings.height = static_cast<JDIMENSION>(stripe.rows);
  const std::size_t capacity = MaxBlocks(settings, stripe.rows) * kMaxTokensPerBlock;
  try {
    // Not touched until written: only the tokens made take memory.
    stripe.tokenMemory.reset(new std::uint32_t[capacity]);
    stripe.tokens = std::make_unique<StripeTokens>();
  } catch (const std::bad_alloc&) {
    throw ENotEnoughMemory(settings.width, settings.height);
  }
  std::memset(stripe.tokens.get(), 0, sizeof(StripeTokens));
  stripe.tokens->tokens = stripe.tokenMemory.get();
  stripe.tokens->capacity = capacity;
  DiscardingCompressor compressor;
  if (!CollectStripeTokens(&compressor.cinfo, &compressor.destination.pub, rows + stripe.firstRow, &settings,
                           stripe.tokens.get(), &stripe.layout))
    compressor.Fail();
}

// Runs work(s) for each stripe, stripe 0 on this thread, the others on
// threads of their own where the system gives them.
template <typename Work>
void ForEachStripe(std::vector<TStripe>& stripes, Work work) {
  TThreadGroup helpers;
  std::vector<std::size_t> left;
  for (std::size_t s = 1; s < stripes.size(); ++s) {
    if (!helpers.Start([&work, s] { work(s); })) left.push_back(s);
  }
  std::exception_ptr failure;
  try {
    work(0);
    for (const std::size_t s : left) work(s);
  } catch (...) {
    failure = std::current_exception();
  }
  helpers.Join();
  if (failure) std::rethrow_exception(failure);
}

// The bits of the stripe's tokens; `lastDc` holds each component's last DC
// value above the stripe.
void WriteStripeBits(TStripe& stripe, const TTable* dc, const TTable* ac, std::array<int, MAX_COMPS_IN_SCAN> lastDc) {
  const StripeTokens& tokens = *stripe.tokens;
  stripe.bytes.clear();
  stripe.bytes.reserve(tokens.count * 2 + 16);
  TBitWriter writer(stripe.bytes, stripe.leadingBits);
  const std::uint32_t* token = tokens.tokens;
  const std::uint32_t* const end = token + tokens.count;
  while (token < end) {
    for (int b = 0; b < tokens.blocksInMcu; ++b) {
      const int component = tokens.componentOfBlock[b];
      const int value = static_cast<std::int16_t>(*token++);
      const int diff = value - lastDc[static_cast<std::size_t>(component)];
      lastDc[static_cast<std::size_t>(component)] = value;
      const int bits = BitsOf(diff < 0 ? -diff : diff);
      const TTable& dcTable = dc[tokens.dcTableOfBlock[b]];
      writer.Put(dcTable.code[static_cast<std::size_t>(bits)], dcTable.size[static_cast<std::size_t>(bits)]);
      if (bits != 0) writer.Put(static_cast<std::uint32_t>(diff < 0 ? diff - 1 : diff) & ((1u << bits) - 1), bits);
      const TTable& acTable = ac[tokens.acTableOfBlock[b]];
      for (int k = 1; k < DCTSIZE2;) {
        const std::uint32_t t = *token++;
        const std::uint32_t symbol = t & 0xFF;
        writer.Put(acTable.code[symbol], acTable.size[symbol]);
        if (symbol == 0) break;  // end of block
        const int extraBits = static_cast<int>(symbol & 15);
        if (extraBits != 0) writer.Put(t >> 8, extraBits);
        k += static_cast<int>(symbol >> 4) + 1;
      }
    }
  }
  stripe.tail = writer.Tail();
  stripe.tailBits = writer.TailBits();
}

// Bytes in a row from `out` on, which has room for them.
class TByteWriter {
 public:
  explicit TByteWriter(std::uint8_t* out) : next_(out) {}
  void Byte(int value) { *next_++ = static_cast<std::uint8_t>(value); }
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
  void TwoBytes(int value) {
    Byte(value >> 8 & 0xFF);
    Byte(value & 0xFF);
  }
  void Marker(int code) {
    Byte(0xFF);
    Byte(code);
  }

  std::uint8_t* Next() const { return next_; }

 private:
  std::uint8_t* next_;
};

// What the library writes before the entropy-coded data of a baseline
// file: SOI, the JFIF header, the segments, the quantization tables, the
// frame, the Huffman tables, the scan.
void WriteHeaders(TByteWriter& w, const EncodeSettings& settings, const FrameLayout& layout, const TTable* dc,
                  const TTable* ac) {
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
    w.TwoBytes(static_cast<int>(marker.length + 2));
    w.Bytes(marker.data, marker.length);
  }
  bool sent[NUM_QUANT_TBLS] = {};
  bool wide = false;
  for (int c = 0; c < layout.components; ++c) {
    const int table = layout.quantTable[c];
    if (sent[table]) continue;
    sent[table] = true;
    const unsigned short* quant = layout.quant[table];
    const bool precise = std::any_of(quant, quant + DCTSIZE2, [](unsigned short q) { return q > 255; });
    wide = wide || precise;
    w.Marker(0xDB);
    w.TwoBytes(precise ? DCTSIZE2 * 2 + 3 : DCTSIZE2 + 3);
    w.Byte(table + (precise ? 0x10 : 0));
    for (const int natural : kZigzagOrder) {
      if (precise) w.Byte(quant[natural] >> 8);
      w.Byte(quant[natural] & 0xFF);
    }
  }
  // Baseline unless a quantization table needs 16 bits.
  w.Marker(wide ? 0xC1 : 0xC0);
  w.TwoBytes(3 * layout.components + 8);
  w.Byte(8);
  w.TwoBytes(static_cast<int>(settings.height));
  w.TwoBytes(static_cast<int>(settings.width));
  w.Byte(layout.components);
  for (int c = 0; c < layout.components; ++c) {
    w.Byte(layout.componentId[c]);
    w.Byte(layout.hSampling[c] << 4 | layout.vSampling[c]);
    w.Byte(layout.quantTable[c]);
  }
  bool dcSent[NUM_HUFF_TBLS] = {}, acSent[NUM_HUFF_TBLS] = {};
  const auto table = [&](const JHUFF_TBL& spec, int index) {
    int count = 0;
    for (int length = 1; length <= 16; ++length) count += spec.bits[length];
    w.Marker(0xC4);
    w.TwoBytes(count + 2 + 1 + 16);
    w.Byte(index);
    for (int length = 1; length <= 16; ++length) w.Byte(spec.bits[length]);
    for (int i = 0; i < count; ++i) w.Byte(spec.huffval[i]);
  };
  for (int c = 0; c < layout.components; ++c) {
    if (!dcSent[layout.dcTable[c]]) table(dc[layout.dcTable[c]].spec, layout.dcTable[c]);
    dcSent[layout.dcTable[c]] = true;
    if (!acSent[layout.acTable[c]]) table(ac[layout.acTable[c]].spec, 0x10 + layout.acTable[c]);
    acSent[layout.acTable[c]] = true;
  }
  w.Marker(0xDA);
  w.TwoBytes(2 * layout.components + 6);
  w.Byte(layout.components);
  for (int c = 0; c < layout.components; ++c) {
    w.Byte(layout.componentId[c]);
    w.Byte(layout.dcTable[c] << 4 | layout.acTable[c]);
  }
  w.Byte(0);   // spectral selection: every coefficient
  w.Byte(63);
  w.Byte(0);   // no successive approximation
}

// The stripes' bytes in a row, each shared byte put together, and the last
// bits padded with ones as the library pads them.
void JoinStripes(TByteWriter& w, const std::vector<TStripe>& stripes) {
  std::uint64_t carry = 0;
  int carryBits = 0;
  for (const TStripe& stripe : stripes) {
    if (stripe.leadingBits != carryBits) throw std::logic_error("the stripes' bits do not meet");
    if (carryBits == 0) {
      w.Bytes(stripe.bytes.data(), stripe.bytes.size());
      carry = stripe.tail;
      carryBits = stripe.tailBits;
    } else if (!stripe.bytes.empty()) {
      w.Stuffed(static_cast<int>((carry << (8 - carryBits) | stripe.bytes.front()) & 0xFF));
      w.Bytes(stripe.bytes.data() + 1, stripe.bytes.size() - 1);
      carry = stripe.tail;
      carryBits = stripe.tailBits;
    } else {
      carry = carry << (stripe.tailBits - carryBits) | stripe.tail;
      carryBits = stripe.tailBits;
    }
  }
  if (carryBits > 0) w.Stuffed(static_cast<int>((carry << (8 - carryBits) | ((1u << (8 - carryBits)) - 1)) & 0xFF));
  w.Byte(0xFF);
  w.Byte(0xD9);
}

}  // namespace

int EncodeStripesFor(int width, int height, int threads) {
  if (threads < 2 || static_cast<long long>(width) * height < kMinPixelsForStripes || height < 32) return 1;
  return 2;
}

bool StripesCanEncode(const EncodeSettings& settings) {
  if (!settings.optimize || settings.progressive) return false;
  for (std::size_t i = 0; i < settings.markerCount; ++i)
    if (settings.markers[i].length > kMaxMarkerData) return false;
  return true;
}

void EncodeInStripes(PixelBuffer& out, JSAMPROW* rows, const EncodeSettings& settings, int stripeCount) {
  const int height = static_cast<int>(settings.height);
  const int mcuRows = !settings.gray && !settings.fullChroma ? 16 : 8;
  const int mcuRowCount = (height + mcuRows - 1) / mcuRows;
  stripeCount = std::clamp(stripeCount, 1, mcuRowCount);
  std::vector<TStripe> stripes(static_cast<std::size_t>(stripeCount));
  for (int s = 0; s < stripeCount; ++s) {
    TStripe& stripe = stripes[static_cast<std::size_t>(s)];
    stripe.firstRow = mcuRowCount * s / stripeCount * mcuRows;
    stripe.rows = std::min(height, mcuRowCount * (s + 1) / stripeCount * mcuRows) - stripe.firstRow;
  }

  // 1. Every stripe's coefficients as tokens, and their counts.
  ForEachStripe(stripes, [&](std::size_t s) { CollectStripe(stripes[s], rows, settings); });

  // 2. The first DC value of each component in a stripe, against the last
  // one above it (0 above the first), then the tables of all the counts.
  const FrameLayout& layout = stripes.front().layout;
  std::array<int, MAX_COMPS_IN_SCAN> last{};
  std::vector<std::array<int, MAX_COMPS_IN_SCAN>> lastAbove;
  for (TStripe& stripe : stripes) {
    lastAbove.push_back(last);
    StripeTokens& tokens = *stripe.tokens;
    for (int c = 0; c < layout.components; ++c) {
      const int diff = tokens.firstDc[c] - last[static_cast<std::size_t>(c)];
      ++tokens.dcCounts[layout.dcTable[c]][BitsOf(diff < 0 ? -diff : diff)];
      last[static_cast<std::size_t>(c)] = tokens.lastDc[c];
    }
  }
  TTable dc[NUM_HUFF_TBLS], ac[NUM_HUFF_TBLS];
  DiscardingCompressor builder;
  const auto build = [&](TTable& table, int index, long (StripeTokens::*counts)[NUM_HUFF_TBLS][257]) {
    long freq[257] = {};
    for (const TStripe& stripe : stripes)
      for (int symbol = 0; symbol < 256; ++symbol) freq[symbol] += ((*stripe.tokens).*counts)[index][symbol];
    if (!MakeOptimalTable(&builder.cinfo, &table.spec, freq)) builder.Fail();
    table.MakeCodes();
  };
  bool dcBuilt[NUM_HUFF_TBLS] = {}, acBuilt[NUM_HUFF_TBLS] = {};
  for (int c = 0; c < layout.components; ++c) {
    if (!dcBuilt[layout.dcTable[c]]) build(dc[layout.dcTable[c]], layout.dcTable[c], &StripeTokens::dcCounts);
    dcBuilt[layout.dcTable[c]] = true;
    if (!acBuilt[layout.acTable[c]]) build(ac[layout.acTable[c]], layout.acTable[c], &StripeTokens::acCounts);
    acBuilt[layout.acTable[c]] = true;
  }

  // 3. Where in a byte each stripe begins: the bits of the stripes above.
  std::uint64_t bitsAbove = 0;
  for (TStripe& stripe : stripes) {
    stripe.leadingBits = static_cast<int>(bitsAbove % 8);
    const StripeTokens& tokens = *stripe.tokens;
    for (int t = 0; t < NUM_HUFF_TBLS; ++t) {
      for (int symbol = 0; symbol < 256; ++symbol) {
        if (dcBuilt[t] && symbol <= 16)
          bitsAbove += static_cast<std::uint64_t>(tokens.dcCounts[t][symbol]) * (dc[t].size[static_cast<std::size_t>(symbol)] + symbol);
        if (acBuilt[t])
          bitsAbove += static_cast<std::uint64_t>(tokens.acCounts[t][symbol]) * (ac[t].size[static_cast<std::size_t>(symbol)] + (symbol & 15));
      }
    }
  }

  // 4. Every stripe's bits, then the file.
  try {
    ForEachStripe(stripes, [&](std::size_t s) { WriteStripeBits(stripes[s], dc, ac, lastAbove[s]); });
    // The headers take less than 1 KiB beside the segments; each stripe may
    // add a shared byte and its stuffing, the end two bytes of padding and EOI.
    std::size_t size = 2048;
    for (std::size_t i = 0; i < settings.markerCount; ++i) size += settings.markers[i].length + 4;
    for (const TStripe& stripe : stripes) size += stripe.bytes.size() + 2;
    out.Resize(size);
    TByteWriter w(out.Data());
    WriteHeaders(w, settings, layout, dc, ac);
    JoinStripes(w, stripes);
    out.Resize(static_cast<std::size_t>(w.Next() - out.Data()));
  } catch (const std::bad_alloc&) {
    throw ENotEnoughMemory(settings.width, settings.height);
  }
}
