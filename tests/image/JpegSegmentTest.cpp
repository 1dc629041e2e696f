// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The segments a photo carries beside its picture: what the JPEG object
// keeps of an input's header, and how segments go into an output, checked
// byte for byte against what libjpeg itself writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CameraJpeg.h"
#include "Differences.h"
#include "JpegTestTools.h"
#include "image/JpegImage.h"
#include "image/JpegSegment.h"

namespace {

using namespace jpegtest;
using testsupport::CameraFile;
using testsupport::CameraJpeg;
using testsupport::SameBytes;
using testsupport::TestIccProfile;
using Bytes = std::vector<std::uint8_t>;

const testsupport::RawImage& Picture() {
  static const testsupport::RawImage picture = testsupport::PhotoLike(48, 32);
  return picture;
}

// The picture encoded by libjpeg with `write` called right after
// jpeg_start_compress.
Bytes EncodeWriting(const std::function<void(jpeg_compress_struct&)>& write) {
  return testsupport::EncodeJpeg(Picture(), JCS_RGB, [](jpeg_compress_struct&) {}, write);
}

TJPEGImage ReadBytesAsFile(const TempDir& dir, const Bytes& bytes) {
  WriteBytes(dir.File("in.jpg"), bytes);
  TJPEGImage jpeg;
  jpeg.ReadJpegFile(dir.File("in.jpg"));
  return jpeg;
}

// The smallest profile, one of one chunk, one that fills a chunk to the
// byte, and two that need more than one.
const std::size_t kProfileSizes[] = {128, 3000, 65519, 65520, 200000};

TEST(JpegSegments, ProfileChunksAreWhatTheLibraryWrites) {
  for (const std::size_t size : kProfileSizes) {
    SCOPED_TRACE(size);
    const Bytes profile = TestIccProfile(size);
    const Bytes byLibrary = EncodeWriting([&](jpeg_compress_struct& cinfo) {
      jpeg_write_icc_profile(&cinfo, profile.data(), static_cast<unsigned>(profile.size()));
    });
    const Bytes bySegments = EncodeWriting([&](jpeg_compress_struct& cinfo) {
      for (const TJpegSegment& segment : IccProfileSegments(profile))
        jpeg_write_marker(&cinfo, segment.Marker, segment.Data.data(), static_cast<unsigned>(segment.Data.size()));
    });
    EXPECT_TRUE(SameBytes(byLibrary, bySegments));
  }
  EXPECT_TRUE(IccProfileSegments({}).empty());
}

// The object keeps the profile whole, however many chunks carry it, and no
// profile at all from chunks that do not make one (a chunk missing, two of
// one number): the picture is read without a warning all the same.
TEST(JpegSegments, TheProfileComesBackWholeOrNotAtAll) {
  TempDir dir;
  for (const std::size_t size : kProfileSizes) {
    const Bytes profile = TestIccProfile(size);
    const TJPEGImage jpeg = ReadBytesAsFile(dir, CameraJpeg(Picture(), {.Exif = false, .IccProfile = profile}));
    EXPECT_TRUE(SameBytes(profile, jpeg.PhotoSegments().IccProfile)) << size;
  }

  const std::vector<TJpegSegment> chunks = IccProfileSegments(TestIccProfile(200000));
  ASSERT_EQ(chunks.size(), 4u);
  const auto writeChunks = [](std::vector<TJpegSegment> written) {
    return EncodeWriting([written](jpeg_compress_struct& cinfo) {
      for (const TJpegSegment& segment : written)
        jpeg_write_marker(&cinfo, segment.Marker, segment.Data.data(), static_cast<unsigned>(segment.Data.size()));
    });
  };
  std::vector<TJpegSegment> missing = chunks;
  missing.erase(missing.begin() + 2);
  std::vector<TJpegSegment> twice = chunks;
  twice[3].Data[12] = 3;  // the last chunk says it is the third
  std::vector<TJpegSegment> zero = chunks;
  zero[0].Data[12] = 0;  // chunks are numbered from 1
  for (const auto& broken : {missing, twice, zero}) {
    const TJPEGImage jpeg = ReadBytesAsFile(dir, writeChunks(broken));
    EXPECT_TRUE(jpeg.PhotoSegments().IccProfile.empty());
    EXPECT_TRUE(jpeg.Warnings().empty()) << jpeg.Warnings().front();
    TBitmap bitmap;
    TJPEGImage decoder = jpeg;
    decoder.DecodeToBitmap(bitmap);
    EXPECT_EQ(bitmap.Width(), 48);
  }
}

// The first EXIF and the first XMP (APP1) and the IPTC (APP13) are kept
// whole and in the file's order, wherever they stand (once, 32 other APP1
// segments hid an EXIF behind them); other segments are not, nor more than
// a bounded number of APP13 segments.
TEST(JpegSegments, PhotoSegmentsAreKeptInTheFilesOrderWhereverTheyStand) {
  TempDir dir;
  const Bytes exif = {'E', 'x', 'i', 'f', 0, 0, 1, 2, 3};
  const Bytes secondExif = {'E', 'x', 'i', 'f', 0, 0, 9};
  Bytes xmp(kXmpSignature.begin(), kXmpSignature.end());
  xmp.push_back('<');
  const Bytes other = {'O', 't', 'h', 'e', 'r', 0};
  const Bytes big(65533, 0x5A), small = {'8', 'B', 'I', 'M'};
  const auto write = [](jpeg_compress_struct& cinfo, int marker, const Bytes& data) {
    jpeg_write_marker(&cinfo, marker, data.data(), static_cast<unsigned>(data.size()));
  };
  const Bytes bytes = EncodeWriting([&](jpeg_compress_struct& cinfo) {
    write(cinfo, JPEG_APP0 + 13, big);
    for (int i = 0; i < 40; ++i) write(cinfo, JPEG_APP0 + 1, other);
    write(cinfo, JPEG_APP0 + 1, exif);
    write(cinfo, JPEG_APP0 + 3, exif);
    write(cinfo, JPEG_COM, exif);
    write(cinfo, JPEG_APP0 + 1, secondExif);
    write(cinfo, JPEG_APP0 + 1, xmp);
    for (int i = 0; i < 40; ++i) write(cinfo, JPEG_APP0 + 13, small);
  });
  const TJPEGImage jpeg = ReadBytesAsFile(dir, bytes);
  const TPhotoSegments& kept = jpeg.PhotoSegments();
  std::vector<TJpegSegment> expected = {{kApp13Marker, big}, {kApp1Marker, exif}, {kApp1Marker, xmp}};
  expected.resize(2 + TPhotoSegments::kMaxKeptSegments, TJpegSegment{kApp13Marker, small});
  EXPECT_EQ(kept.Segments, expected);
  EXPECT_TRUE(kept.IccProfile.empty());

  // A file read after it keeps nothing of it.
  EXPECT_TRUE(ReadBytesAsFile(dir, EncodeWriting({})).PhotoSegments().Segments.empty());
}

// A profile is carried only when its header's size is its length, and it is
// neither shorter than its header nor larger than any picture needs.
TEST(JpegSegments, AProfileIsRefusedWhenItsHeaderOrItsSizeIsWrong) {
  Bytes lying = TestIccProfile(3000);
  lying[3] ^= 1;
  const struct {
    Bytes profile;
    std::string fault;
  } cases[] = {
      {TestIccProfile(128), ""},
      {TestIccProfile(kMaxIccProfileBytes), ""},
      {lying, "its header gives 3001 bytes, its chunks hold 3000"},
      {TestIccProfile(127), "its 127 bytes are too few for a colour profile"},
      {TestIccProfile(kMaxIccProfileBytes + 1), "its 4194305 bytes are more than the 4194304 carried"},
  };
  for (const auto& c : cases) EXPECT_EQ(IccProfileFault(c.profile), c.fault) << c.profile.size();

  // Read from a file: left out, and why.
  TempDir dir;
  const TJPEGImage jpeg = ReadBytesAsFile(dir, CameraJpeg(Picture(), {.Exif = false, .IccProfile = lying}));
  EXPECT_TRUE(jpeg.PhotoSegments().IccProfile.empty());
  EXPECT_EQ(jpeg.PhotoSegments().IccProfileLeftOut,
            "its colour profile was left out: its header gives 3001 bytes, its chunks hold 3000");
  EXPECT_TRUE(jpeg.Warnings().empty());
}

// Segments put into an encoded file after its JFIF header give the bytes
// that the encoder gives when it writes them itself, sequential and
// progressive alike: so both pages can write the same outputs.
TEST(JpegSegments, SegmentsPutInAfterTheHeaderAreWhatTheEncoderWrites) {
  TempDir dir;
  TBitmap bitmap;
  {
    TJPEGImage reader = ReadBytesAsFile(dir, EncodeWriting({}));
    reader.DecodeToBitmap(bitmap);
  }
  std::vector<TJpegSegment> segments = IccProfileSegments(TestIccProfile(70000));
  segments.insert(segments.begin(), TJpegSegment{kApp1Marker, {'E', 'x', 'i', 'f', 0, 0, 7}});
  segments.push_back({kApp13Marker, Bytes(kMaxSegmentData, 1)});
  for (const bool progressive : {false, true}) {
    SCOPED_TRACE(progressive);
    TJPEGImage jpeg;
    jpeg.ProgressiveOutput = progressive;
    jpeg.TakeBitmap(bitmap);
    jpeg.WriteJpegFile(dir.File("plain.jpg"));
    jpeg.TakeBitmap(bitmap);
    jpeg.WriteJpegFile(dir.File("with.jpg"), segments);
    const Bytes plain = ReadBytes(dir.File("plain.jpg"));
    const Bytes with = ReadBytes(dir.File("with.jpg"));
    EXPECT_TRUE(SameBytes(with, WithSegmentsAfterJfifHeader(plain, segments)));
    const JpegFacts facts = InspectJpeg(with);
    EXPECT_EQ(facts.savedMarkers, (std::vector<int>{0xE1, 0xE2, 0xE2, 0xED}));
    EXPECT_TRUE(facts.jfif);
    EXPECT_EQ(JpegFrameSize(with).Width, 48);
    EXPECT_EQ(JpegFrameSize(with).Height, 32);
  }
  // No JFIF header: right after the start marker.
  const Bytes bare = {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x02};
  EXPECT_EQ(WithSegmentsAfterJfifHeader(bare, {{TJpegSegment{kApp1Marker, {9}}}}),
            (Bytes{0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x03, 9, 0xFF, 0xDB, 0x00, 0x02}));
  EXPECT_THROW(WithSegmentsAfterJfifHeader(Bytes{'P', '6'}, segments), std::runtime_error);
  EXPECT_EQ(JpegFrameSize(bare).Width, 0);
}

}  // namespace
