// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/ScanWork.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace {

constexpr std::uint8_t kMarkerStart = 0xFF;
constexpr std::uint8_t kStartOfScan = 0xDA;
constexpr std::uint8_t kEndOfImage = 0xD9;

bool IsFrameHeader(std::uint8_t marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}
// Markers without a length: the start of the file, restarts, TEM.
bool StandsAlone(std::uint8_t marker) { return marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01; }

std::uint64_t CeilDiv(std::uint64_t a, std::uint64_t b) { return (a + b - 1) / b; }

struct Component {
  int id = -1;
  int h = 1, v = 1;
};

struct Frame {
  std::uint64_t width = 0, height = 0;
  int maxH = 1, maxV = 1;
  std::array<Component, 4> components{};
  int count = 0;

  const Component* Find(int id) const {
    for (int i = 0; i < count; ++i)
      if (components[static_cast<std::size_t>(i)].id == id) return &components[static_cast<std::size_t>(i)];
    return nullptr;
  }
  // The component's own blocks, as a scan of it alone covers them.
  std::uint64_t Blocks(const Component& c) const {
    return CeilDiv(CeilDiv(width * static_cast<std::uint64_t>(c.h), static_cast<std::uint64_t>(maxH)), 8) *
           CeilDiv(CeilDiv(height * static_cast<std::uint64_t>(c.v), static_cast<std::uint64_t>(maxV)), 8);
  }
  // The blocks of a scan of several components: whole MCUs of each.
  std::uint64_t InterleavedBlocks(int perMcu) const {
    return CeilDiv(width, 8 * static_cast<std::uint64_t>(maxH)) * CeilDiv(height, 8 * static_cast<std::uint64_t>(maxV)) *
           static_cast<std::uint64_t>(perMcu);
  }
};

// The frame from a frame header's bytes (after marker and length); false
// when they do not hold one.
bool ReadFrame(std::span<const std::uint8_t> data, Frame& frame) {
  if (data.size() < 6) return false;
  frame.height = std::uint64_t{data[1]} << 8 | data[2];
  frame.width = std::uint64_t{data[3]} << 8 | data[4];
  const int count = data[5];
  if (count < 1 || count > 4 || data.size() < 6 + 3 * static_cast<std::size_t>(count)) return false;
  frame.count = count;
  for (int i = 0; i < count; ++i) {
    const std::size_t at = 6 + 3 * static_cast<std::size_t>(i);
    Component& c = frame.components[static_cast<std::size_t>(i)];
    c.id = data[at];
    c.h = std::clamp(data[at + 1] >> 4, 1, 4);
    c.v = std::clamp(data[at + 1] & 0x0F, 1, 4);
    frame.maxH = std::max(frame.maxH, c.h);
    frame.maxV = std::max(frame.maxV, c.v);
  }
  return true;
}

// The blocks a scan header's bytes (after marker and length) pass over.
std::uint64_t ScanBlocks(std::span<const std::uint8_t> data, const Frame& frame) {
  if (data.empty()) return 0;
  const int count = data[0];
  if (count < 1 || data.size() < 1 + 2 * static_cast<std::size_t>(count)) return 0;
  if (count == 1) {
    const Component* c = frame.Find(data[1]);
    return c != nullptr ? frame.Blocks(*c) : 0;
  }
  int perMcu = 0;
  for (int i = 0; i < count; ++i) {
    if (const Component* c = frame.Find(data[1 + 2 * static_cast<std::size_t>(i)])) perMcu += c->h * c->v;
  }
  return frame.InterleavedBlocks(perMcu);
}

// Where the entropy-coded data from `at` ends: at the next marker that is
// neither a stuffed zero, a fill byte nor a restart.
std::size_t EndOfEntropyData(std::span<const std::uint8_t> jpeg, std::size_t at) {
  while (at + 1 < jpeg.size()) {
    const void* found = std::memchr(jpeg.data() + at, kMarkerStart, jpeg.size() - 1 - at);
    if (found == nullptr) break;
    at = static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - jpeg.data());
    const std::uint8_t next = jpeg[at + 1];
    if (next != 0 && next != kMarkerStart && !(next >= 0xD0 && next <= 0xD7)) return at;
    ++at;
  }
  return jpeg.size();
}

}  // namespace

TScanWork JpegScanWork(std::span<const std::uint8_t> jpeg, std::uint64_t budget) {
  TScanWork work;
  Frame frame;
  bool haveFrame = false;
  std::size_t at = 2;  // past the start of the file
  while (at + 1 < jpeg.size() && work.ScanBlocks <= budget) {
    if (jpeg[at] != kMarkerStart) {
      // Stray bytes between segments: a decoder looks for the next marker.
      at = EndOfEntropyData(jpeg, at);
      continue;
    }
    const std::uint8_t marker = jpeg[at + 1];
    if (marker == kMarkerStart) {  // a fill byte
      ++at;
      continue;
    }
    if (marker == kEndOfImage) break;
    if (StandsAlone(marker) || marker == 0) {
      at += 2;
      continue;
    }
    if (at + 4 > jpeg.size()) break;
    const std::size_t length = std::size_t{jpeg[at + 2]} << 8 | jpeg[at + 3];
    if (length < 2 || at + 2 + length > jpeg.size()) break;
    const std::span<const std::uint8_t> data = jpeg.subspan(at + 4, length - 2);
    if (IsFrameHeader(marker) && !haveFrame) {
      if (!ReadFrame(data, frame)) break;
      haveFrame = true;
      for (int i = 0; i < frame.count; ++i) work.PictureBlocks += frame.Blocks(frame.components[static_cast<std::size_t>(i)]);
    }
    at += 2 + length;
    if (marker == kStartOfScan) {
      if (!haveFrame) return {};
      work.ScanBlocks += ScanBlocks(data, frame);
      at = EndOfEntropyData(jpeg, at);
    }
  }
  if (!haveFrame) return {};
  return work;
}

bool ScanWorkBeyondBudget(std::span<const std::uint8_t> jpeg) {
  // The picture's blocks are known only from the frame header; a first walk
  // with no budget to speak of stops at the first scan's end.
  const std::uint64_t pictureBlocks = JpegScanWork(jpeg, 0).PictureBlocks;
  const std::uint64_t budget =
      std::max(kMinScanWorkBudget, pictureBlocks > std::numeric_limits<std::uint64_t>::max() / kMaxScanPasses
                                       ? std::numeric_limits<std::uint64_t>::max()
                                       : pictureBlocks * kMaxScanPasses);
  return JpegScanWork(jpeg, budget).ScanBlocks > budget;
}
