// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "CameraJpeg.h"
#include "ColourProfiles.h"
#include "Differences.h"
#include "JpegTestTools.h"
#include "OtherPhotos.h"
#include "files/FileErrors.h"
#include "formats/FormatErrors.h"
#include "formats/PhotoFile.h"
#include "formats/PhotoKind.h"
#include "image/Errors.h"
#include "image/TurnUpright.h"

#include <zlib.h>

namespace {

using jpegtest::TempDir;
using otherphotos::Carried;
using otherphotos::Flattened;
using otherphotos::PhotoSamples;
using otherphotos::Samples;
using testsupport::RawImage;
using testsupport::SamePixels;

class PhotoFileTest : public ::testing::Test {
 protected:
  // The bytes as a file of that name, read (not decoded).
  TPhotoFile& Read(const std::vector<std::uint8_t>& bytes, const std::string& name,
                   std::uint64_t maxPixels = kDefaultMaxPixels) {
    jpegtest::WriteBytes(dir.File(name), bytes);
    photo = TPhotoFile();
    photo.Read(dir.File(name), *PhotoTypeOfName(name), maxPixels);
    return photo;
  }
  TBitmap Decoded(const std::vector<std::uint8_t>& bytes, const std::string& name, TBackground background = {}) {
    Read(bytes, name);
    TBitmap bitmap;
    photo.Decode(bitmap, background);
    return bitmap;
  }
  // The error message reading and decoding the file gives; empty for none.
  std::string Failure(const std::vector<std::uint8_t>& bytes, const std::string& name) {
    try {
      Decoded(bytes, name);
    } catch (const std::exception& e) {
      return e.what();
    }
    return {};
  }

  TempDir dir;
  TPhotoFile photo;
};

// The pixels of each kind and layout are the samples (lossless: PNG, TIFF,
// WebP lossless) or the library's own plain decode (lossy: WebP, HEIF,
// AVIF), 16 bits rounded to 8, alpha on white, gray as one byte a pixel.
TEST_F(PhotoFileTest, EachLayoutDecodesToItsSamplesOrItsLibrarysDecode) {
  struct Case {
    const char* name;
    std::function<std::vector<std::uint8_t>(const Samples&)> encode;
    Samples samples;
    std::function<RawImage(const std::vector<std::uint8_t>&, const Samples&)> expected;
  };
  const auto own = [](const std::vector<std::uint8_t>&, const Samples& samples) { return Flattened(samples); };
  const auto png = [](const Samples& s) { return otherphotos::EncodePng(s); };
  const auto tiff = [](const Samples& s) { return otherphotos::EncodeTiff({s}); };
  const auto webp = [](const Samples& s) { return otherphotos::EncodeWebp(s); };
  const Case cases[] = {
      {"rgb8.png", png, PhotoSamples(61, 37, 3, 8), own},
      {"rgb16.png", png, PhotoSamples(61, 37, 3, 16), own},
      {"gray8.png", png, PhotoSamples(61, 37, 1, 8), own},
      {"gray16.PNG", png, PhotoSamples(61, 37, 1, 16), own},
      {"rgba8.png", png, PhotoSamples(61, 37, 4, 8), own},
      {"rgba16.png", png, PhotoSamples(61, 37, 4, 16), own},
      {"graya8.png", png, PhotoSamples(61, 37, 2, 8), own},
      {"interlaced.png", [](const Samples& s) { return otherphotos::EncodePng(s, {}, {.Interlaced = true}); },
       PhotoSamples(61, 37, 3, 16), own},
      {"palette.png", [](const Samples& s) { return otherphotos::EncodePng(s, {}, {.Palette = true}); },
       PhotoSamples(12, 10, 3, 8, 3), own},
      {"rgb8.tif", tiff, PhotoSamples(61, 37, 3, 8), own},
      {"rgb16.tiff", tiff, PhotoSamples(61, 37, 3, 16), own},
      {"gray16.tif", tiff, PhotoSamples(61, 37, 1, 16), own},
      {"rgba16.tif", tiff, PhotoSamples(61, 37, 4, 16), own},
      {"graya8.tif", tiff, PhotoSamples(61, 37, 2, 8), own},
      {"associated.tif", [](const Samples& s) { return otherphotos::EncodeTiff({s}, {}, {.AssociatedAlpha = true}); },
       [] {  // premultiplied samples: colour at most alpha
         Samples s = PhotoSamples(61, 37, 4, 8);
         for (std::size_t i = 0; i < s.Values.size(); i += 4)
           for (int c = 0; c < 3; ++c)
             s.Values[i + c] = static_cast<std::uint16_t>(s.Values[i + c] * s.Values[i + 3] / 255);
         return s;
       }(),
       [](const std::vector<std::uint8_t>&, const Samples& s) { return Flattened(s, 255, 255, 255, true); }},
      // Tiles go through the library's RGBA reading, premultiplied as it gives them.
      {"tiled.tif", [](const Samples& s) { return otherphotos::EncodeTiff({s}, {}, {.Tiled = true}); },
       PhotoSamples(61, 37, 3, 8),
       [](const std::vector<std::uint8_t>& file, const Samples&) {
         return Flattened(otherphotos::TiffRgbaDecode(file), 255, 255, 255, true);
       }},
      {"lossless.webp", webp, PhotoSamples(61, 37, 3, 8), own},
      {"alpha.webp", webp, PhotoSamples(61, 37, 4, 8), own},
      {"lossy.WEBP", [](const Samples& s) { return otherphotos::EncodeWebp(s, {}, false); }, PhotoSamples(61, 37, 3, 8),
       [](const std::vector<std::uint8_t>& file, const Samples&) { return Flattened(otherphotos::WebpDecode(file)); }},
      {"photo.heic", [](const Samples& s) { return otherphotos::EncodeHeic(s); }, PhotoSamples(64, 48, 3, 8),
       [](const std::vector<std::uint8_t>& file, const Samples&) { return Flattened(otherphotos::HeifDecode(file)); }},
      {"alpha.heif", [](const Samples& s) { return otherphotos::EncodeHeic(s); }, PhotoSamples(64, 48, 4, 8),
       [](const std::vector<std::uint8_t>& file, const Samples&) { return Flattened(otherphotos::HeifDecode(file)); }},
      {"photo.avif", [](const Samples& s) { return otherphotos::EncodeAvif(s); }, PhotoSamples(64, 48, 3, 8),
       [](const std::vector<std::uint8_t>& file, const Samples&) { return Flattened(otherphotos::HeifDecode(file)); }},
      // 48 tiles of 64 × 64, put together by libheif.
      {"grid.avif", [](const Samples& s) { return otherphotos::EncodeAvif(s, "8x6"); }, PhotoSamples(512, 384, 3, 8),
       [](const std::vector<std::uint8_t>& file, const Samples&) { return Flattened(otherphotos::HeifDecode(file)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::uint8_t> file = c.encode(c.samples);
    ASSERT_FALSE(file.empty());
    const TBitmap bitmap = Decoded(file, c.name);
    const RawImage expected = c.expected(file, c.samples);
    EXPECT_EQ(photo.Header().Components, expected.components);
    EXPECT_EQ(bitmap.PixelFormat(), expected.components == 1 ? pf8bit : pf24bit);
    EXPECT_TRUE(SamePixels(expected, bitmap));
    EXPECT_TRUE(photo.Warnings().empty());
  }
}

// Alpha on another colour: gray with alpha becomes colour on a coloured
// background.
TEST_F(PhotoFileTest, AlphaIsLaidOnTheBackgroundGiven) {
  const Samples gray = PhotoSamples(40, 30, 2, 16);
  const TBitmap bitmap = Decoded(otherphotos::EncodePng(gray), "a.png", {200, 30, 90});
  EXPECT_EQ(bitmap.PixelFormat(), pf24bit);
  EXPECT_TRUE(SamePixels(Flattened(gray, 200, 30, 90), bitmap));
  const TBitmap onGray = Decoded(otherphotos::EncodePng(gray), "a.png", {90, 90, 90});
  EXPECT_TRUE(SamePixels(Flattened(gray, 90, 90, 90), onGray));
}

// Each HEIF transform (the EXIF orientations as irot and imir) is applied:
// the picture comes out as the stored one turned upright.
TEST_F(PhotoFileTest, HeifTransformsTurnThePictureUpright) {
  const Samples stored = PhotoSamples(64, 32, 3, 8);
  TBitmap upright0 = Decoded(otherphotos::EncodeHeic(stored), "0.heic");
  for (int orientation = 1; orientation <= 8; ++orientation) {
    SCOPED_TRACE(orientation);
    const TBitmap decoded = Decoded(otherphotos::EncodeHeic(stored, {}, {.Orientation = orientation}), "o.heic");
    EXPECT_TRUE(photo.Header().TransformsApplied);
    TBitmap expected;
    TurnUpright(upright0, expected, static_cast<TOrientation>(orientation));
    EXPECT_TRUE(SamePixels(expected, decoded));
    EXPECT_EQ(photo.Header().Width, expected.Width());
  }
}

// EXIF, XMP and the profile from each container, as the JPEG segments
// that carry them.
TEST_F(PhotoFileTest, EachContainerGivesItsExifXmpAndProfile) {
  const Samples picture = PhotoSamples(64, 48, 3, 8);
  Carried carried = otherphotos::CameraCarried(6, 64, 48);
  carried.Icc = testsupport::AdobeRgbProfile();
  struct Case {
    const char* name;
    std::vector<std::uint8_t> file;
    bool exif;
  };
  const Case cases[] = {
      {"a.png", otherphotos::EncodePng(picture, carried), true},
      {"after.png", otherphotos::EncodePng(picture, carried, {.ExifAfterPixels = true}), true},
      {"a.webp", otherphotos::EncodeWebp(picture, carried), true},
      {"a.heic", otherphotos::EncodeHeic(picture, carried), true},
      // TIFF's EXIF is its own structure, made into a segment by photo/.
      {"a.tif", otherphotos::EncodeTiff({picture}, carried), false},
  };
  const std::string exif = std::string("Exif\0\0", 6) + std::string(carried.Exif.begin(), carried.Exif.end());
  const std::string xmp = std::string("http://ns.adobe.com/xap/1.0/\0", 29) + carried.Xmp;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap bitmap;
    Read(c.file, c.name).Decode(bitmap, {});
    const TPhotoSegments& segments = photo.PhotoSegments();
    EXPECT_EQ(segments.IccProfile, carried.Icc);
    std::vector<std::string> found;
    for (const TJpegSegment& segment : segments.Segments) {
      EXPECT_EQ(segment.Marker, kApp1Marker);
      found.emplace_back(segment.Data.begin(), segment.Data.end());
    }
    std::vector<std::string> expected;
    if (c.exif) expected.push_back(exif);
    expected.push_back(xmp);
    std::sort(found.begin(), found.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
  }
}

TEST_F(PhotoFileTest, TiffOrientationTagAndPagesAreTold) {
  const Samples page = PhotoSamples(20, 10, 3, 8);
  Read(otherphotos::EncodeTiff({page, page, page}, {}, {.Orientation = 6}), "pages.tif");
  EXPECT_EQ(photo.Header().Orientation, TOrientation::RightTop);
  EXPECT_EQ(photo.Header().Pictures, 3);
  EXPECT_EQ(photo.Header().Width, 20);  // as stored
}

TEST_F(PhotoFileTest, AnimatedWebpGivesItsFirstFrameAndItsFrameCount) {
  std::vector<Samples> frames;
  for (std::uint32_t seed = 1; seed <= 4; ++seed) frames.push_back(PhotoSamples(30, 20, 4, 8, seed));
  for (Samples& frame : frames)
    for (std::size_t i = 3; i < frame.Values.size(); i += 4) frame.Values[i] = 255;  // opaque
  const TBitmap first = Decoded(otherphotos::EncodeAnimatedWebp(frames), "anim.webp");
  EXPECT_EQ(photo.Header().Pictures, 4);
  EXPECT_TRUE(SamePixels(Flattened(frames[0]), first));
}

// A content of another kind than the name says is named with it.
TEST_F(PhotoFileTest, ContentOfAnotherKindIsNamedBesideTheNamesKind) {
  const std::vector<std::uint8_t> png = otherphotos::EncodePng(PhotoSamples(8, 8, 3, 8));
  EXPECT_EQ(Failure(png, "a.webp"), "it holds a PNG picture, not the WebP picture its name says");
  EXPECT_EQ(Failure(otherphotos::EncodeWebp(PhotoSamples(8, 8, 3, 8)), "a.heic"),
            "it holds a WebP picture, not the HEIF picture its name says");
  EXPECT_EQ(Failure(testsupport::SampleJpeg(testsupport::SampleKind::Baseline), "a.tif"),
            "it holds a JPEG picture, not the TIFF picture its name says");
  EXPECT_EQ(Failure({'h', 'e', 'l', 'l', 'o'}, "a.png"),
            "it holds no picture of a kind this program reads, not the PNG picture its name says");
  EXPECT_EQ(Failure({}, "a.png"),
            "it holds no picture of a kind this program reads, not the PNG picture its name says");
}

// A header that claims a huge picture is refused before any pixel is
// decoded: a PNG of one flat colour claiming 60000 × 60000 (a few hundred
// bytes of file), as fast as its header is read.
TEST_F(PhotoFileTest, HugeClaimsAreRefusedFromTheHeader) {
  std::vector<std::uint8_t> png = otherphotos::EncodePng(PhotoSamples(1, 1, 3, 8));
  // IHDR's width and height (bytes 16 to 23), then its checksum anew.
  const auto setSize = [](std::vector<std::uint8_t>& bytes, std::uint32_t width, std::uint32_t height) {
    for (int i = 0; i < 4; ++i) {
      bytes[16 + i] = static_cast<std::uint8_t>(width >> (24 - 8 * i));
      bytes[20 + i] = static_cast<std::uint8_t>(height >> (24 - 8 * i));
    }
  };
  setSize(png, 60000, 60000);
  // IHDR's checksum over its type and data, so that the claim passes it.
  const std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, png.data() + 12, 17));
  for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
  EXPECT_THROW(Read(png, "bomb.png"), EPictureTooLarge);
  const Samples wide = PhotoSamples(100, 100, 3, 8);
  EXPECT_THROW(Read(otherphotos::EncodePng(wide), "a.png", 9999), EPictureTooLarge);
  EXPECT_THROW(Read(otherphotos::EncodeTiff({wide}), "a.tif", 9999), EPictureTooLarge);
  EXPECT_THROW(Read(otherphotos::EncodeWebp(wide), "a.webp", 9999), EPictureTooLarge);
  EXPECT_THROW(Read(otherphotos::EncodeHeic(PhotoSamples(128, 128, 3, 8)), "a.heic", 9999), EPictureTooLarge);
}

// A chunk beside the pixels that claims 2 GB is refused before libpng
// (which takes it as a warning) allocates and clears room for it; text
// chunks that no information is kept from are never unpacked.
TEST_F(PhotoFileTest, PngChunksClaimingGigabytesAreRefused) {
  std::vector<std::uint8_t> png = otherphotos::EncodePng(PhotoSamples(8, 8, 3, 8));
  // After IHDR (8 + 25 bytes): an iTXt chunk claiming 0x7FFFFFF0 bytes.
  const std::vector<std::uint8_t> claim = {0x7F, 0xFF, 0xFF, 0xF0, 'i', 'T', 'X', 't', 'X', 'M', 'L', 0};
  png.insert(png.begin() + 33, claim.begin(), claim.end());
  EXPECT_EQ(Failure(png, "claim.png"), "the PNG library cannot read it: chunk data is too large");
}

// Damage the library passes over (an ancillary chunk's checksum) leaves the
// picture whole and is told as a warning.
TEST_F(PhotoFileTest, DamageBesideThePixelsIsAWarning) {
  const Samples picture = PhotoSamples(16, 16, 3, 8);
  const std::vector<std::uint8_t> png = otherphotos::WithBrokenChecksum(
      otherphotos::EncodePng(picture, otherphotos::CameraCarried(1, 16, 16, false, true)), "iTXt");
  const TBitmap bitmap = Decoded(png, "damaged.png");
  EXPECT_TRUE(SamePixels(Flattened(picture), bitmap));
  ASSERT_EQ(photo.Warnings().size(), 1u);
  EXPECT_NE(photo.Warnings().front().find("CRC"), std::string::npos) << photo.Warnings().front();
  EXPECT_TRUE(photo.PhotoSegments().Segments.empty()) << "the damaged XMP is left out";
}

// Cut short: a failure naming the library and what it said, never a crash
// or a picture of garbage passed on silently.
TEST_F(PhotoFileTest, TruncatedFilesFailWithTheirLibrarysWords) {
  const Samples picture = PhotoSamples(64, 48, 3, 8);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> file;
    const char* library;
  };
  const Case cases[] = {
      {"a.png", otherphotos::EncodePng(picture), "the PNG library cannot read it"},
      {"a.webp", otherphotos::EncodeWebp(picture, {}, false), "the WebP library cannot read it"},
      {"a.heic", otherphotos::EncodeHeic(picture), "the HEIF library cannot read it"},
      {"a.tif", otherphotos::EncodeTiff({picture}), "the TIFF library cannot read it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::size_t keep : {c.file.size() / 2, std::size_t{40}, std::size_t{12}}) {
      SCOPED_TRACE(keep);
      const std::vector<std::uint8_t> cut(c.file.begin(), c.file.begin() + static_cast<std::ptrdiff_t>(keep));
      const std::string failure = Failure(cut, c.name);
      EXPECT_TRUE(failure.starts_with(c.library) || failure.starts_with("it holds no picture")) << failure;
    }
  }
}

}  // namespace
