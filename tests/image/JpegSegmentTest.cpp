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

// A profile of one chunk, one that fills a chunk to the byte, and two that
// need more than one.
const std::size_t kProfileSizes[] = {1, 3000, 65519, 65520, 200000};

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

// EXIF and XMP (APP1) and IPTC (APP13) are kept whole and in the file's
// order; other segments are not, nor more than a bounded number of them.
TEST(JpegSegments, ApplicationSegmentsAreKeptInTheFilesOrder) {
  TempDir dir;
  const Bytes exif = {'E', 'x', 'i', 'f', 0, 0, 1, 2, 3};
  const Bytes big(65533, 0x5A);
  const Bytes bytes = EncodeWriting([&](jpeg_compress_struct& cinfo) {
    jpeg_write_marker(&cinfo, JPEG_APP0 + 13, big.data(), static_cast<unsigned>(big.size()));
    jpeg_write_marker(&cinfo, JPEG_APP0 + 1, exif.data(), static_cast<unsigned>(exif.size()));
    jpeg_write_marker(&cinfo, JPEG_APP0 + 3, exif.data(), static_cast<unsigned>(exif.size()));
    jpeg_write_marker(&cinfo, JPEG_COM, exif.data(), static_cast<unsigned>(exif.size()));
    for (int i = 0; i < 40; ++i) jpeg_write_marker(&cinfo, JPEG_APP0 + 1, exif.data(), 6);
  });
  const TJPEGImage jpeg = ReadBytesAsFile(dir, bytes);
  const TPhotoSegments& kept = jpeg.PhotoSegments();
  ASSERT_EQ(kept.Segments.size(), TPhotoSegments::kMaxKeptSegments);
  EXPECT_EQ(kept.Segments[0], (TJpegSegment{kApp13Marker, big}));
  EXPECT_EQ(kept.Segments[1], (TJpegSegment{kApp1Marker, exif}));
  EXPECT_EQ(kept.Segments[2], (TJpegSegment{kApp1Marker, Bytes(exif.begin(), exif.begin() + 6)}));
  EXPECT_TRUE(kept.IccProfile.empty());

  // A file read after it keeps nothing of it.
  EXPECT_TRUE(ReadBytesAsFile(dir, EncodeWriting({})).PhotoSegments().Segments.empty());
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
