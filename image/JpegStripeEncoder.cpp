// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/JpegStripeEncoder.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

#include "image/Errors.h"
#include "image/JpegContext.h"
#include "image/JpegHuffmanCoding.h"
#include "image/JpegProgressiveScans.h"
#include "threads/ThreadGroup.h"

namespace {

// Below this many pixels one thread codes the picture: a second stripe's
// compressor and thread cost about what they save.
constexpr long long kMinPixelsForStripes = 1LL << 19;
// Tokens a block makes at most: its DC, 63 AC coefficients, or fewer and
// the end of block.
constexpr std::size_t kMaxTokensPerBlock = 65;

struct TStripe {
  int firstRow = 0;
  int rows = 0;
  std::unique_ptr<std::uint16_t[]> tokenMemory;
  std::unique_ptr<StripeTokens> collected;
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
    stripe.tokenMemory.reset(new std::uint16_t[capacity]);
    stripe.collected = std::make_unique<StripeTokens>();
  } catch (const std::bad_alloc&) {
    throw ENotEnoughMemory(settings.width, settings.height);
  }
  std::memset(stripe.collected.get(), 0, sizeof(StripeTokens));
  stripe.collected->Tokens = stripe.tokenMemory.get();
  stripe.collected->Capacity = capacity;
  DiscardingCompressor compressor;
  if (!CollectStripeTokens(&compressor.cinfo, &compressor.destination.pub, rows + stripe.firstRow, &settings,
                           stripe.collected.get(), &stripe.layout))
    compressor.Fail();
}

// Runs work(i) for i in [0, count), 0 on this thread, the others on threads
// of their own where the system gives them (else here, after 0).
template <typename Work>
void RunOnThreads(std::size_t count, Work work) {
  TThreadGroup helpers;
  std::vector<std::size_t> left;
  for (std::size_t i = 1; i < count; ++i) {
    if (!helpers.Start([&work, i] { work(i); })) left.push_back(i);
  }
  std::exception_ptr failure;
  try {
    work(0);
    for (const std::size_t i : left) work(i);
  } catch (...) {
    failure = std::current_exception();
  }
  helpers.Join();
  if (failure) std::rethrow_exception(failure);
}

// Where the stripes of a picture of `height` rows begin and end: whole MCU
// rows of `mcuRows`, as many in each as may be.
void PlaceStripes(std::vector<TStripe>& stripes, int height, int mcuRows, int count) {
  const int mcuRowCount = (height + mcuRows - 1) / mcuRows;
  count = std::clamp(count, 1, mcuRowCount);
  stripes.resize(static_cast<std::size_t>(count));
  for (int s = 0; s < count; ++s) {
    TStripe& stripe = stripes[static_cast<std::size_t>(s)];
    stripe.firstRow = mcuRowCount * s / count * mcuRows;
    stripe.rows = std::min(height, mcuRowCount * (s + 1) / count * mcuRows) - stripe.firstRow;
  }
}

// The height of an MCU row for `settings`: 16 rows for 4:2:0 colour.
int McuRows(const EncodeSettings& settings) { return !settings.gray && !settings.fullChroma ? 16 : 8; }

// The bits of the stripe's tokens; `lastDc` holds each component's last DC
// value above the stripe.
void WriteStripeBits(TStripe& stripe, const THuffmanTable* dc, const THuffmanTable* ac, std::array<int, MAX_COMPS_IN_SCAN> lastDc) {
  const StripeTokens& tokens = *stripe.collected;
  stripe.bytes.clear();
  stripe.bytes.reserve(tokens.Count + 16);
  TBitWriter writer(stripe.bytes, stripe.leadingBits);
  const std::uint16_t* token = tokens.Tokens;
  const std::uint16_t* const end = token + tokens.Count;
  while (token < end) {
    for (int b = 0; b < tokens.BlocksInMcu; ++b) {
      const int component = tokens.ComponentOfBlock[b];
      const int value = static_cast<std::int16_t>(*token++);
      const int diff = value - lastDc[static_cast<std::size_t>(component)];
      lastDc[static_cast<std::size_t>(component)] = value;
      const int bits = BitsOf(diff < 0 ? -diff : diff);
      const THuffmanTable& dcTable = dc[tokens.DcTableOfBlock[b]];
      // The size's code and then the difference (negative: less one), in bits bits.
      const std::uint32_t extra = static_cast<std::uint32_t>(diff < 0 ? diff - 1 : diff) & ((1u << bits) - 1);
      writer.Put(dcTable.Code[static_cast<std::size_t>(bits)] << bits | extra,
                 dcTable.Size[static_cast<std::size_t>(bits)] + bits);
      const THuffmanTable& acTable = ac[tokens.AcTableOfBlock[b]];
      for (int k = 1; k < DCTSIZE2;) {
        const std::uint16_t t = *token++;
        const int zeros = ZerosOf(t);
        const int ac = ValueOf(t);
        if (ac == 0) {
          // The end of block, or 16 zeros.
          const std::size_t symbol = zeros == 0 ? 0x00 : 0xF0;
          writer.Put(acTable.Code[symbol], acTable.Size[symbol]);
          if (zeros == 0) break;
          k += 16;
          continue;
        }
        const int bits = BitsOf(ac < 0 ? -ac : ac);
        const auto symbol = static_cast<std::size_t>(zeros << 4 | bits);
        // A negative value is sent as its ones' complement in `bits` bits.
        const std::uint32_t extra = static_cast<std::uint32_t>(ac < 0 ? ac - 1 : ac) & ((1u << bits) - 1);
        writer.Put(acTable.Code[symbol] << bits | extra, acTable.Size[symbol] + bits);
        k += zeros + 1;
      }
    }
  }
  writer.FlushWhole();
  stripe.tail = writer.Tail();
  stripe.tailBits = writer.TailBits();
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
  // A progressive file has tables made for it whatever `optimize` says.
  if (!settings.optimize && !settings.progressive) return false;
  for (std::size_t i = 0; i < settings.markerCount; ++i)
    if (settings.markers[i].length > kMaxMarkerData) return false;
  return true;
}

namespace {

void EncodeSequential(PixelBuffer& out, JSAMPROW* rows, const EncodeSettings& settings, int stripeCount) {
  std::vector<TStripe> stripes;
  PlaceStripes(stripes, static_cast<int>(settings.height), McuRows(settings), stripeCount);

  // 1. Every stripe's coefficients as tokens, and their counts.
  RunOnThreads(stripes.size(), [&](std::size_t s) { CollectStripe(stripes[s], rows, settings); });

  // 2. The first DC value of each component in a stripe, against the last
  // one above it (0 above the first), then the tables of all the counts.
  const FrameLayout& layout = stripes.front().layout;
  std::array<int, MAX_COMPS_IN_SCAN> last{};
  std::vector<std::array<int, MAX_COMPS_IN_SCAN>> lastAbove;
  for (TStripe& stripe : stripes) {
    lastAbove.push_back(last);
    StripeTokens& tokens = *stripe.collected;
    for (int c = 0; c < layout.Components; ++c) {
      const int diff = tokens.FirstDc[c] - last[static_cast<std::size_t>(c)];
      ++tokens.DcCounts[layout.DcTable[c]][BitsOf(diff < 0 ? -diff : diff)];
      last[static_cast<std::size_t>(c)] = tokens.LastDc[c];
    }
  }
  THuffmanTable dc[NUM_HUFF_TBLS], ac[NUM_HUFF_TBLS];
  DiscardingCompressor builder;
  const auto build = [&](THuffmanTable& table, int index, long (StripeTokens::*counts)[NUM_HUFF_TBLS][257]) {
    long sum[257] = {};
    for (const TStripe& stripe : stripes)
      for (int symbol = 0; symbol < 256; ++symbol) sum[symbol] += ((*stripe.collected).*counts)[index][symbol];
    table.Build(sum, &builder.cinfo);
  };
  bool dcBuilt[NUM_HUFF_TBLS] = {}, acBuilt[NUM_HUFF_TBLS] = {};
  for (int c = 0; c < layout.Components; ++c) {
    if (!dcBuilt[layout.DcTable[c]]) build(dc[layout.DcTable[c]], layout.DcTable[c], &StripeTokens::DcCounts);
    dcBuilt[layout.DcTable[c]] = true;
    if (!acBuilt[layout.AcTable[c]]) build(ac[layout.AcTable[c]], layout.AcTable[c], &StripeTokens::AcCounts);
    acBuilt[layout.AcTable[c]] = true;
  }

  // 3. Where in a byte each stripe begins: the bits of the stripes above.
  std::uint64_t bitsAbove = 0;
  for (TStripe& stripe : stripes) {
    stripe.leadingBits = static_cast<int>(bitsAbove % 8);
    const StripeTokens& tokens = *stripe.collected;
    for (int t = 0; t < NUM_HUFF_TBLS; ++t) {
      for (int symbol = 0; symbol < 256; ++symbol) {
        if (dcBuilt[t] && symbol <= 16)
          bitsAbove += static_cast<std::uint64_t>(tokens.DcCounts[t][symbol]) *
                       (dc[t].Size[static_cast<std::size_t>(symbol)] + static_cast<unsigned>(symbol));
        if (acBuilt[t])
          bitsAbove += static_cast<std::uint64_t>(tokens.AcCounts[t][symbol]) *
                       (ac[t].Size[static_cast<std::size_t>(symbol)] + static_cast<unsigned>(symbol & 15));
      }
    }
  }

  // 4. Every stripe's bits, then the file: the headers, each table once in
  // the order of the components, the scan and the stripes' bytes joined.
  RunOnThreads(stripes.size(), [&](std::size_t s) { WriteStripeBits(stripes[s], dc, ac, lastAbove[s]); });
  std::size_t size = kMaxHeaderBytes;
  for (std::size_t i = 0; i < settings.markerCount; ++i) size += settings.markers[i].length + 4;
  for (const TStripe& stripe : stripes) size += stripe.bytes.size() + 2;
  out.Resize(size);
  TByteWriter w(out.Data());
  WriteFileStart(w, settings, layout, false);
  ScanHeader sos{layout.Components, {}, {}, {}, 0, DCTSIZE2 - 1, 0, 0};
  bool dcSent[NUM_HUFF_TBLS] = {}, acSent[NUM_HUFF_TBLS] = {};
  for (int c = 0; c < layout.Components; ++c) {
    sos.Component[c] = c;
    sos.DcTable[c] = layout.DcTable[c];
    sos.AcTable[c] = layout.AcTable[c];
    if (!dcSent[layout.DcTable[c]]) WriteHuffmanTable(w, dc[layout.DcTable[c]].Lengths, layout.DcTable[c]);
    dcSent[layout.DcTable[c]] = true;
    if (!acSent[layout.AcTable[c]]) WriteHuffmanTable(w, ac[layout.AcTable[c]].Lengths, 0x10 + layout.AcTable[c]);
    acSent[layout.AcTable[c]] = true;
  }
  WriteScanHeader(w, layout, sos);
  JoinStripes(w, stripes);
  out.Resize(static_cast<std::size_t>(w.Next() - out.Data()));
}

// The sampling of each component that `settings` give (the library's
// defaults): 2 x 2 for the luma of 4:2:0 colour, 1 x 1 for the rest.
int Sampling(const EncodeSettings& settings, int component) {
  return component == 0 && !settings.gray && !settings.fullChroma ? 2 : 1;
}

void EncodeProgressive(PixelBuffer& out, JSAMPROW* rows, const EncodeSettings& settings, int stripeCount) {
  std::vector<TStripe> stripes;
  const int mcuRows = McuRows(settings);
  PlaceStripes(stripes, static_cast<int>(settings.height), mcuRows, stripeCount);

  // 1. Every block of the picture, each stripe's on a thread.
  const int components = settings.gray ? 1 : 3;
  const int mcusPerRow = static_cast<int>((settings.width + mcuRows - 1) / static_cast<JDIMENSION>(mcuRows));
  const int mcuRowCount = (static_cast<int>(settings.height) + mcuRows - 1) / mcuRows;
  std::vector<std::unique_ptr<JCOEF[]>> memory(static_cast<std::size_t>(components));
  TBlockPlanes planes{};
  planes.McuRows = mcuRowCount;
  for (int c = 0; c < components; ++c) {
    const int sampling = Sampling(settings, c);
    planes.PlaneWidth[c] = mcusPerRow * sampling;
    const std::size_t blocks = static_cast<std::size_t>(planes.PlaneWidth[c]) * static_cast<std::size_t>(mcuRowCount * sampling);
    // Not touched until written.
    memory[static_cast<std::size_t>(c)].reset(new JCOEF[blocks * DCTSIZE2]);
    planes.Plane[c] = memory[static_cast<std::size_t>(c)].get();
  }
  RunOnThreads(stripes.size(), [&](std::size_t s) {
    TStripe& stripe = stripes[s];
    StripeBlocks blocks{};
    for (int c = 0; c < components; ++c) {
      blocks.Planes[c] = memory[static_cast<std::size_t>(c)].get();
      blocks.PlaneWidth[c] = planes.PlaneWidth[c];
    }
    blocks.FirstMcuRow = stripe.firstRow / mcuRows;
    EncodeSettings part = settings;
    part.height = static_cast<JDIMENSION>(stripe.rows);
    DiscardingCompressor compressor;
    if (!CollectStripeBlocks(&compressor.cinfo, &compressor.destination.pub, rows + stripe.firstRow, &part, &blocks,
                             &stripe.layout))
      compressor.Fail();
  });
  FrameLayout layout = stripes.front().layout;
  // The whole picture's blocks, not the first stripe's.
  for (int c = 0; c < layout.Components; ++c) {
    layout.HeightInBlocks[c] = 0;
    for (const TStripe& stripe : stripes) layout.HeightInBlocks[c] += stripe.layout.HeightInBlocks[c];
  }

  // 2. The scans, the largest first, each on the next thread free.
  std::vector<int> order(static_cast<std::size_t>(layout.Scans));
  for (int i = 0; i < layout.Scans; ++i) order[static_cast<std::size_t>(i)] = i;
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return ScanWork(layout, a) > ScanWork(layout, b); });
  std::vector<std::vector<std::uint8_t>> scans(static_cast<std::size_t>(layout.Scans));
  std::atomic<std::size_t> next{0};
  RunOnThreads(stripes.size(), [&](std::size_t) {
    DiscardingCompressor builder;
    for (std::size_t i = next++; i < order.size(); i = next++) {
      const int scan = order[i];
      CodeProgressiveScan(scans[static_cast<std::size_t>(scan)], layout, planes, scan, &builder.cinfo);
    }
  });

  // 3. The file.
  std::size_t size = kMaxHeaderBytes + 2;
  for (std::size_t i = 0; i < settings.markerCount; ++i) size += settings.markers[i].length + 4;
  for (const auto& scan : scans) size += scan.size();
  out.Resize(size);
  TByteWriter w(out.Data());
  WriteFileStart(w, settings, layout, true);
  for (const auto& scan : scans) w.Bytes(scan.data(), scan.size());
  w.Marker(0xD9);
  out.Resize(static_cast<std::size_t>(w.Next() - out.Data()));
}

}  // namespace

void EncodeInStripes(PixelBuffer& out, JSAMPROW* rows, const EncodeSettings& settings, int stripeCount) {
  try {
    if (settings.progressive)
      EncodeProgressive(out, rows, settings, stripeCount);
    else
      EncodeSequential(out, rows, settings, stripeCount);
  } catch (const std::bad_alloc&) {
    throw ENotEnoughMemory(settings.width, settings.height);
  }
}
