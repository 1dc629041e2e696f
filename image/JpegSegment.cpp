// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/JpegSegment.h"

#include <algorithm>
#include <stdexcept>

#include "messages/Messages.h"

namespace {

// Cuts a colour profile into APP2 segments, checks a profile's size, splices segments into an
// encoded JPEG and reads the picture's size from its frame header. The splicing and the size
// reading both check the start marker and then step through segments with ReadSegmentAt, whose
// marker 0 means that no whole segment stands there. Nothing is kept between calls.
// IccProfileSegments does not check its input, so IccProfileFault has to accept a profile first.
constexpr std::uint8_t kIccSignature[] = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0};
// Each chunk's data after the signature and the two numbers.
constexpr std::size_t kIccChunkData = kMaxSegmentData - sizeof kIccSignature - 2;

constexpr std::uint8_t kMarkerStart = 0xFF;
constexpr std::uint8_t kStartOfImage = 0xD8;
constexpr std::uint8_t kStartOfScan = 0xDA;

// A frame header: SOF0 to SOF15 but DHT (C4), JPG (C8) and DAC (CC).
bool IsFrameHeader(std::uint8_t marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// The segment that starts at `at` (its marker's 0xFF): its marker and where
// the next one starts; 0 as the marker when the bytes end first.
struct SegmentAt {
  std::uint8_t marker = 0;
  std::size_t next = 0;
};
SegmentAt ReadSegmentAt(std::span<const std::uint8_t> jpeg, std::size_t at) {
  // Four bytes are the least a segment takes: two of marker and two of length.
  if (at + 4 > jpeg.size() || jpeg[at] != kMarkerStart) return {};
  const std::size_t length = static_cast<std::size_t>(jpeg[at + 2]) << 8 | jpeg[at + 3];
  // The length counts its own two bytes, so less than 2 is malformed. Refusing it also means that
  // `next` lies at least 4 bytes past `at`, which keeps the loop in JpegFrameSize moving forward.
  if (length < 2 || at + 2 + length > jpeg.size()) return {};
  return {jpeg[at + 1], at + 2 + length};
}

}  // namespace

std::vector<TJpegSegment> IccProfileSegments(std::span<const std::uint8_t> profile) {
  std::vector<TJpegSegment> segments;
  // Rounded up: 65519 bytes make one chunk, 65520 make two, the second of a single byte.
  const std::size_t count = (profile.size() + kIccChunkData - 1) / kIccChunkData;
  for (std::size_t chunk = 0; chunk < count; ++chunk) {
    const std::span<const std::uint8_t> part =
        profile.subspan(chunk * kIccChunkData, std::min(kIccChunkData, profile.size() - chunk * kIccChunkData));
    TJpegSegment segment{kApp2Marker, {}};
    segment.Data.reserve(sizeof kIccSignature + 2 + part.size());
    segment.Data.assign(std::begin(kIccSignature), std::end(kIccSignature));
    segment.Data.push_back(static_cast<std::uint8_t>(chunk + 1));
    // Number and count have one byte each, so at most 255 chunks can be told apart; a profile of
    // kMaxIccProfileBytes needs 65.
    segment.Data.push_back(static_cast<std::uint8_t>(count));
    segment.Data.insert(segment.Data.end(), part.begin(), part.end());
    segments.push_back(std::move(segment));
  }
  return segments;
}

std::string IccProfileFault(std::span<const std::uint8_t> profile) {
  constexpr std::size_t kHeaderBytes = 128;
  const std::size_t size = profile.size();
  if (size < kHeaderBytes) return Message(MessageId::ProfileTooFewBytes, size);
  if (size > kMaxIccProfileBytes) return Message(MessageId::ProfileTooManyBytes, size, kMaxIccProfileBytes);
  // Big-endian: 00 00 0C 48 gives 3144.
  const std::uint32_t claimed = std::uint32_t{profile[0]} << 24 | std::uint32_t{profile[1]} << 16 |
                                std::uint32_t{profile[2]} << 8 | profile[3];
  if (claimed != size) return Message(MessageId::ProfileSizeDiffers, claimed, size);
  return {};
}

std::vector<std::uint8_t> WithSegmentsAfterJfifHeader(std::span<const std::uint8_t> jpeg,
                                                     std::span<const TJpegSegment> segments) {
  if (jpeg.size() < 2 || jpeg[0] != kMarkerStart || jpeg[1] != kStartOfImage)
    throw std::runtime_error(Message(MessageId::EncodedNotJpeg));
  std::size_t insertAt = 2;
  // Without a whole APP0 segment right after the start marker, `insertAt` stays 2.
  if (const SegmentAt first = ReadSegmentAt(jpeg, 2); first.marker == kApp0Marker) insertAt = first.next;

  std::size_t added = 0;
  for (const TJpegSegment& segment : segments) added += 4 + segment.Data.size();
  std::vector<std::uint8_t> out;
  out.reserve(jpeg.size() + added);
  out.insert(out.end(), jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(insertAt));
  for (const TJpegSegment& segment : segments) {
    // The two bytes added are the length field itself; the sum fits it only while Data holds at
    // most kMaxSegmentData bytes.
    const std::size_t length = segment.Data.size() + 2;
    out.insert(out.end(), {kMarkerStart, static_cast<std::uint8_t>(segment.Marker),
                           static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length & 0xFF)});
    out.insert(out.end(), segment.Data.begin(), segment.Data.end());
  }
  out.insert(out.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(insertAt), jpeg.end());
  return out;
}

TFrameSize JpegFrameSize(std::span<const std::uint8_t> jpeg) {
  if (jpeg.size() < 2 || jpeg[0] != kMarkerStart || jpeg[1] != kStartOfImage) return {};
  for (std::size_t at = 2;;) {
    const SegmentAt segment = ReadSegmentAt(jpeg, at);
    if (segment.marker == 0 || segment.marker == kStartOfScan) return {};
    // Ten bytes reach through the component count: marker, length, precision (one byte), height,
    // width, count. A shorter frame header is passed over.
    if (IsFrameHeader(segment.marker) && segment.next - at >= 10) {
      // The file gives height before width, hence the swapped offsets.
      return {jpeg[at + 7] << 8 | jpeg[at + 8], jpeg[at + 5] << 8 | jpeg[at + 6], jpeg[at + 9]};
    }
    at = segment.next;
  }
}
