// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "HostileJpeg.h"

#include <stdexcept>

#include "SampleJpegs.h"

namespace hostile {

namespace {

// Encodes a small generated picture as a JPEG file and then edits the finished bytes. The edits
// that need the file's structure first split it into segments, given as offsets, and use these to
// find the frame header, the scans or the entropy-coded data. The others go by the file's size,
// its last two bytes or its first segment. Each edit returns the whole file, so edits can be
// chained, but one that needs segments throws when it meets something other than a marker where a
// segment should begin.
struct Segment {
  std::size_t start;  // the 0xFF of its marker
  std::size_t end;    // one past its last byte, entropy-coded data included
  std::uint8_t marker;
};

// Restart markers stand inside entropy-coded data and have no length field, so they must not end a
// scan.
bool IsRestart(std::uint8_t marker) { return marker >= 0xD0 && marker <= 0xD7; }

// The file's marker segments from the start-of-frame on; each scan's segment
// runs to the end of its entropy-coded data.
std::vector<Segment> Segments(const Bytes& jpeg) {
  std::vector<Segment> segments;
  std::size_t at = 2;  // past SOI
  while (at + 1 < jpeg.size()) {
    if (jpeg[at] != 0xFF) throw std::runtime_error("no marker where one belongs");
    const std::uint8_t marker = jpeg[at + 1];
    if (marker == 0xD9) {
      // The end marker has no length field either, so it is two bytes long. The walk stops here,
      // and bytes behind it belong to no segment.
      segments.push_back({at, at + 2, marker});
      break;
    }
    // The length field counts its own two bytes but not the marker: a segment at offset 2 with
    // length 16 ends at 2 + 2 + 16 = 20.
    std::size_t end = at + 2 + (static_cast<std::size_t>(jpeg[at + 2]) << 8 | jpeg[at + 3]);
    if (marker == 0xDA) {
      // Entropy-coded data: up to the next marker that is neither a stuffed
      // zero nor a restart marker.
      while (end + 1 < jpeg.size() && !(jpeg[end] == 0xFF && jpeg[end + 1] != 0 && !IsRestart(jpeg[end + 1]))) {
        ++end;
      }
    }
    segments.push_back({at, end, marker});
    at = end;
  }
  return segments;
}

std::uint8_t Sample(int x, int y, int channel, unsigned& noise) {
  // The caller keeps the generator's state, so each sample moves it on and the order of the calls
  // decides the picture. The unsigned product wraps by definition.
  noise = noise * 1103515245u + 12345u;
  const int gradient = (x * 255 / 64 + y * 255 / 96 + channel * 70) % 256;
  const int edge = ((x / 16 + y / 16) % 2) * 60;
  // The top four bits add 0 to 15. For x 32, y 48, channel 1 the gradient is (127 + 127 + 70) %
  // 256 = 68 and the edge 60, so the sample lies between 128 and 143.
  return static_cast<std::uint8_t>((gradient + edge + static_cast<int>(noise >> 28)) % 256);
}

}  // namespace

Bytes PhotoLike(const Photo& photo) {
  testsupport::RawImage picture;
  picture.width = photo.width;
  picture.height = photo.height;
  picture.components = photo.components;
  // The fixed start makes equal settings give equal samples.
  unsigned noise = 12345;
  for (int y = 0; y < photo.height; ++y)
    for (int x = 0; x < photo.width; ++x)
      for (int c = 0; c < photo.components; ++c) picture.pixels.push_back(Sample(x, y, c, noise));
  const J_COLOR_SPACE space = photo.components == 1 ? JCS_GRAYSCALE : photo.components == 3 ? JCS_RGB : JCS_CMYK;
  return testsupport::EncodeJpeg(picture, space, [&photo](jpeg_compress_struct& cinfo) {
    jpeg_set_quality(&cinfo, 75, TRUE);
    if (photo.fullResolution) {
      for (int c = 0; c < cinfo.num_components; ++c) {
        cinfo.comp_info[c].h_samp_factor = 1;
        cinfo.comp_info[c].v_samp_factor = 1;
      }
    }
    if (photo.progressive) jpeg_simple_progression(&cinfo);
  });
}

// Each size is stored in two bytes, so 0 to 65535 come through whole: 40000 is written as 0x9C
// 0x40. The segments are offsets, which stay valid while the bytes are overwritten.
Bytes WithClaimedSize(Bytes jpeg, int width, int height) {
  for (const Segment& segment : Segments(jpeg)) {
    if (segment.marker >= 0xC0 && segment.marker <= 0xC2) {
      // Length (2), precision (1), then height and width, big-endian.
      jpeg[segment.start + 5] = static_cast<std::uint8_t>(height >> 8);
      jpeg[segment.start + 6] = static_cast<std::uint8_t>(height);
      jpeg[segment.start + 7] = static_cast<std::uint8_t>(width >> 8);
      jpeg[segment.start + 8] = static_cast<std::uint8_t>(width);
      return jpeg;
    }
  }
  throw std::runtime_error("no frame header");
}

int ScanCount(const Bytes& jpeg) {
  int scans = 0;
  // Counting segments instead of searching for 0xFF 0xDA leaves out such a pair inside a table or
  // an application segment.
  for (const Segment& segment : Segments(jpeg)) scans += segment.marker == 0xDA ? 1 : 0;
  return scans;
}

Bytes WithLastScanRepeated(const Bytes& jpeg, int times) {
  // The vector needs a name because the pointer to the last scan refers into it until the function
  // ends.
  const std::vector<Segment> segments = Segments(jpeg);
  const Segment* last = nullptr;
  for (const Segment& segment : segments) {
    if (segment.marker == 0xDA) last = &segment;
  }
  if (last == nullptr) throw std::runtime_error("no scan");
  Bytes out(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(last->end));
  // The original scan is already in the output, so times 3 makes four copies of it and times 0
  // returns the file unchanged.
  for (int i = 0; i < times; ++i) {
    out.insert(out.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(last->start),
               jpeg.begin() + static_cast<std::ptrdiff_t>(last->end));
  }
  out.insert(out.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(last->end), jpeg.end());
  return out;
}

Bytes CutShort(Bytes jpeg) {
  // Goes by size alone and rounds down: 1000 bytes become 666.
  jpeg.resize(jpeg.size() * 2 / 3);
  return jpeg;
}

Bytes WithBrokenSegmentBehindTheData(Bytes jpeg) {
  jpeg.resize(jpeg.size() - 2);  // the end marker
  // The length of 1 is less than the two bytes of the length field itself. The end marker removed
  // above is put back last, so the input must end with one.
  jpeg.insert(jpeg.end(), {0xFF, 0xDB, 0x00, 0x01, 0xFF, 0xD9});
  return jpeg;
}

Bytes WithOrientations(const Bytes& jpeg, const std::vector<int>& orientations) {
  // Little-endian TIFF: the header, then the first directory: its entries
  // (tag 0x0112, type SHORT, count 1, the value) and no next directory.
  Bytes exif = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0, static_cast<std::uint8_t>(orientations.size()), 0};
  // An entry takes 12 bytes. The value fills the first two of its last four bytes, low byte first,
  // and only 0 to 255 fit as it is written here.
  for (const int orientation : orientations)
    exif.insert(exif.end(), {0x12, 0x01, 3, 0, 1, 0, 0, 0, static_cast<std::uint8_t>(orientation), 0, 0, 0});
  exif.insert(exif.end(), {0, 0, 0, 0});
  // After the JFIF header, which the library writes first.
  const std::size_t at = 4 + (static_cast<std::size_t>(jpeg[4]) << 8 | jpeg[5]);
  // The length field counts itself: one orientation makes 32 bytes of data and a length of 34.
  const std::size_t length = exif.size() + 2;
  Bytes out(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(at));
  out.insert(out.end(), {0xFF, 0xE1, static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)});
  out.insert(out.end(), exif.begin(), exif.end());
  out.insert(out.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(at), jpeg.end());
  return out;
}

Bytes WithFlippedBits(Bytes jpeg, int count, unsigned seed) {
  std::vector<std::size_t> data;  // offsets of entropy-coded bytes that may change
  for (const Segment& segment : Segments(jpeg)) {
    if (segment.marker != 0xDA) continue;
    // Skips the scan's own header, so only entropy-coded bytes become candidates.
    const std::size_t header = 2 + (static_cast<std::size_t>(jpeg[segment.start + 2]) << 8 | jpeg[segment.start + 3]);
    for (std::size_t at = segment.start + header; at < segment.end; ++at) {
      // Leaves out each 0xFF and the byte behind it, which is a stuffed zero or the number of a
      // restart marker; changing either could add or remove a marker.
      if (jpeg[at] != 0xFF && (at == 0 || jpeg[at - 1] != 0xFF)) data.push_back(at);
    }
  }
  if (data.empty()) throw std::runtime_error("no entropy-coded data");
  for (int flipped = 0; flipped < count;) {
    seed = seed * 1103515245u + 12345u;
    const std::size_t at = data[(seed >> 8) % data.size()];
    const std::uint8_t changed = static_cast<std::uint8_t>(jpeg[at] ^ (1u << ((seed >> 4) % 8)));
    // A flip that would make 0xFF, such as bit 0 of 0xFE, is dropped and not counted; the next
    // seed picks another place. A place can come up twice, so count is the number of flips, not of
    // bits that differ in the end.
    if (changed == 0xFF) continue;
    jpeg[at] = changed;
    ++flipped;
  }
  return jpeg;
}

}  // namespace hostile
