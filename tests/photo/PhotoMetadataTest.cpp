// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// A photo's information on its way to an output: the orientation that turns
// it, the segments each choice carries and their order, what changes in
// EXIF, XMP and IPTC, and information that cannot be read.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <exiv2/exif.hpp>
#include <exiv2/iptc.hpp>
#include <exiv2/xmp_exiv2.hpp>

#include "CameraJpeg.h"
#include "Differences.h"
#include "JpegTestTools.h"
#include "image/JpegImage.h"
#include "photo/OutputSegments.h"

namespace {

using testsupport::CameraFile;
using testsupport::CameraJpeg;
using Bytes = std::vector<std::uint8_t>;

const testsupport::RawImage& Picture() {
  static const testsupport::RawImage picture = testsupport::PhotoLike(40, 24);
  return picture;
}

// What the JPEG object keeps of the file's header.
TPhotoSegments SegmentsOf(const Bytes& jpeg) {
  jpegtest::TempDir dir;
  jpegtest::WriteBytes(dir.File("in.jpg"), jpeg);
  TJPEGImage reader;
  reader.ReadJpegFile(dir.File("in.jpg"));
  return reader.PhotoSegments();
}

std::vector<int> Markers(const std::vector<TJpegSegment>& segments) {
  std::vector<int> markers;
  for (const TJpegSegment& segment : segments) markers.push_back(segment.Marker);
  return markers;
}

bool Contains(const Bytes& bytes, const std::string& text) {
  const Bytes wanted(text.begin(), text.end());
  return std::search(bytes.begin(), bytes.end(), wanted.begin(), wanted.end()) != bytes.end();
}

Exiv2::ExifData ExifOf(const TJpegSegment& segment) {
  Exiv2::ExifData exif;
  Exiv2::ExifParser::decode(exif, segment.Data.data() + 6, static_cast<std::uint32_t>(segment.Data.size() - 6));
  return exif;
}

std::string ExifText(const Exiv2::ExifData& exif, const char* key) {
  const auto datum = exif.findKey(Exiv2::ExifKey(key));
  return datum == exif.end() ? "(none)" : datum->toString();
}

TEST(PhotoMetadata, OrientationComesFromTheExifTagOnly) {
  const std::pair<CameraFile, TOrientation> cases[] = {
      {{.Orientation = 1}, TOrientation::TopLeft},     {{.Orientation = 2}, TOrientation::TopRight},
      {{.Orientation = 3}, TOrientation::BottomRight}, {{.Orientation = 4}, TOrientation::BottomLeft},
      {{.Orientation = 5}, TOrientation::LeftTop},     {{.Orientation = 6}, TOrientation::RightTop},
      {{.Orientation = 7}, TOrientation::RightBottom}, {{.Orientation = 8}, TOrientation::LeftBottom},
      // No tag, values out of range, no EXIF at all: upright.
      {{.Orientation = 0}, TOrientation::TopLeft},     {{.Orientation = 9}, TOrientation::TopLeft},
      {{.Orientation = 65535}, TOrientation::TopLeft}, {{.Exif = false}, TOrientation::TopLeft},
      // XMP alone does not turn a picture.
      {{.Orientation = 6, .Exif = false, .Xmp = true}, TOrientation::TopLeft},
  };
  for (const auto& [file, expected] : cases) {
    EXPECT_EQ(StoredOrientation(SegmentsOf(CameraJpeg(Picture(), file))), expected)
        << file.Orientation << (file.Exif ? " with EXIF" : " without EXIF");
  }
}

TEST(PhotoMetadata, EachChoiceCarriesItsOwnSegmentsInOneOrder) {
  const Bytes profile = testsupport::TestIccProfile(70000);
  const TPhotoSegments photo = SegmentsOf(
      CameraJpeg(Picture(), {.Orientation = 6, .Xmp = true, .Iptc = true, .IccProfile = profile}));
  const TOutputPicture picture{20, 30, true};
  EXPECT_TRUE(OutputSegments(photo, {}, picture).empty());
  EXPECT_FALSE(CarriesAnything(photo, {}));

  const std::vector<TJpegSegment> profileOnly = OutputSegments(photo, {.Profile = true}, picture);
  EXPECT_EQ(profileOnly, IccProfileSegments(profile));
  EXPECT_TRUE(CarriesAnything(photo, {.Profile = true}));

  const std::vector<TJpegSegment> all = OutputSegments(photo, {.Profile = true, .Metadata = true}, picture);
  EXPECT_EQ(Markers(all), (std::vector<int>{kApp1Marker, kApp1Marker, kApp2Marker, kApp2Marker, kApp13Marker}));
  EXPECT_TRUE(Contains(all[0].Data, "Exif"));
  EXPECT_TRUE(Contains(all[1].Data, "http://ns.adobe.com/xap/1.0/"));
  EXPECT_EQ(Markers(OutputSegments(photo, {.Metadata = true}, picture)),
            (std::vector<int>{kApp1Marker, kApp1Marker, kApp13Marker}));

  // A photo without any: nothing to carry, and Exiv2 is not asked.
  const TPhotoSegments plain = SegmentsOf(CameraJpeg(Picture(), {.Exif = false}));
  EXPECT_FALSE(CarriesAnything(plain, {.Profile = true, .Metadata = true}));
  EXPECT_TRUE(OutputSegments(plain, {.Profile = true, .Metadata = true}, picture).empty());
}

// Kept information describes the output: the camera, the date and the
// position stay; the orientation is upright once the picture was turned
// (and stays as it was when it was not); the pixel dimensions are the
// output's; the thumbnail of the old picture is gone.
TEST(PhotoMetadata, KeptInformationDescribesTheOutput) {
  const TPhotoSegments photo = SegmentsOf(CameraJpeg(Picture(), {.Orientation = 6, .Xmp = true, .Iptc = true}));
  ASSERT_EQ(photo.Segments.size(), 3u);
  EXPECT_GT(Exiv2::ExifThumbC(ExifOf(photo.Segments[0])).copy().size_, 1000) << "the input has a thumbnail";

  for (const bool turned : {true, false}) {
    SCOPED_TRACE(turned ? "turned" : "not turned");
    const std::vector<TJpegSegment> segments = OutputSegments(photo, {.Metadata = true}, {20, 30, turned});
    ASSERT_EQ(segments.size(), 3u);

    const Exiv2::ExifData exif = ExifOf(segments[0]);
    EXPECT_EQ(ExifText(exif, "Exif.Image.Make"), testsupport::kCameraMake);
    EXPECT_EQ(ExifText(exif, "Exif.Photo.DateTimeOriginal"), testsupport::kCameraDate);
    EXPECT_EQ(ExifText(exif, "Exif.GPSInfo.GPSLatitude"), testsupport::kCameraLatitude);
    EXPECT_EQ(ExifText(exif, "Exif.GPSInfo.GPSLatitudeRef"), "N");
    EXPECT_EQ(ExifText(exif, "Exif.Image.Orientation"), turned ? "1" : "6");
    EXPECT_EQ(ExifText(exif, "Exif.Photo.PixelXDimension"), "20");
    EXPECT_EQ(ExifText(exif, "Exif.Photo.PixelYDimension"), "30");
    for (const Exiv2::Exifdatum& datum : exif) EXPECT_NE(datum.groupName(), "Thumbnail") << datum.key();
    EXPECT_EQ(Exiv2::ExifThumbC(exif).copy().size_, 0);

    Exiv2::XmpData xmp;
    ASSERT_EQ(Exiv2::XmpParser::decode(xmp, std::string(segments[1].Data.begin() + 29, segments[1].Data.end())), 0);
    EXPECT_EQ(xmp["Xmp.tiff.Orientation"].toString(), turned ? "1" : "6");
    EXPECT_EQ(xmp["Xmp.exif.PixelXDimension"].toString(), "20");
    EXPECT_EQ(xmp["Xmp.dc.title"].toString(), "lang=\"x-default\" Harbour");

    // The IPTC records alone, without the Photoshop resource beside them.
    EXPECT_TRUE(Contains(segments[2].Data, testsupport::kCameraCaption));
    EXPECT_TRUE(Contains(segments[2].Data, std::string("8BIM\x04\x04", 6)));
    EXPECT_FALSE(Contains(segments[2].Data, std::string("8BIM\x03\xED", 6)));
    EXPECT_TRUE(Contains(photo.Segments[2].Data, std::string("8BIM\x03\xED", 6)));
  }
}

// Information that Exiv2 cannot read is no information: the segments that
// can be read still go, the others are left out, and nothing throws.
TEST(PhotoMetadata, UnreadableInformationIsLeftOut) {
  const Bytes good = CameraJpeg(Picture(), {.Orientation = 8});
  const TPhotoSegments readable = SegmentsOf(good);
  const Bytes& exif = readable.Segments.at(0).Data;
  const auto withHeader = [](std::string header, std::string body) {
    header += body;
    return Bytes(header.begin(), header.end());
  };
  const std::pair<Bytes, TOrientation> brokenExif[] = {
      // Cut short: what Exiv2 could read of it may stay.
      {Bytes(exif.begin(), exif.begin() + static_cast<std::ptrdiff_t>(exif.size() / 3)), TOrientation::LeftBottom},
      // A first directory of 65535 entries in ten bytes.
      {withHeader(std::string("Exif\0\0", 6), std::string("II*\0\x08\0\0\0\xff\xff", 10)), TOrientation::TopLeft},
      // No TIFF header.
      {withHeader(std::string("Exif\0\0", 6), std::string(100, '\xff')), TOrientation::TopLeft},
  };
  for (const auto& [broken, orientation] : brokenExif) {
    TPhotoSegments photo;
    photo.Segments = {{kApp1Marker, broken},
                      {kApp1Marker, withHeader(std::string("http://ns.adobe.com/xap/1.0/\0", 29), "<x:xmpmeta")},
                      {kApp13Marker, withHeader(std::string("Photoshop 3.0\0", 14), "8BIM\x04\x04\0\0\xff\xff\xff\xff")}};
    photo.IccProfile = testsupport::TestIccProfile(300);
    EXPECT_EQ(StoredOrientation(photo), orientation);
    std::vector<TJpegSegment> segments;
    EXPECT_NO_THROW(segments = OutputSegments(photo, {.Profile = true, .Metadata = true}, {10, 10, false}));
    // The XMP as it was (the picture is not turned), no IPTC; of the EXIF
    // at most what Exiv2 could read.
    EXPECT_LE(segments.size(), 3u);
    for (const TJpegSegment& segment : segments) EXPECT_NE(segment.Marker, kApp13Marker);
    EXPECT_EQ(segments.at(segments.size() - 2), photo.Segments[1]);
    EXPECT_EQ(segments.back(), IccProfileSegments(photo.IccProfile).front());
  }
}

// XMP that Exiv2 refuses, as photo managers write it with a property twice:
// carried byte for byte while it still describes the picture; left out,
// with a line naming it, when the picture was turned.
TEST(PhotoMetadata, RefusedXmpGoesAsItIsUnlessThePictureWasTurned) {
  const Bytes camera = CameraJpeg(
      Picture(), {.Orientation = 6, .Xmp = true, .XmpPacket = testsupport::XmpWithDuplicateProperties(6)});
  const TPhotoSegments photo = SegmentsOf(camera);
  const TJpegSegment& xmp = photo.Segments.at(1);
  ASSERT_TRUE(Contains(xmp.Data, "<xmp:Rating>4</xmp:Rating>"));
  for (const bool turned : {false, true}) {
    SCOPED_TRACE(turned ? "turned" : "as stored");
    std::vector<std::string> lost;
    const std::vector<TJpegSegment> segments =
        OutputSegments(photo, {.Metadata = true}, {24, 40, turned}, &lost);
    ASSERT_EQ(Markers(segments), (turned ? std::vector<int>{kApp1Marker} : std::vector<int>{kApp1Marker, kApp1Marker}));
    EXPECT_EQ(ExifText(ExifOf(segments[0]), "Exif.Image.Orientation"), turned ? "1" : "6");
    if (turned) {
      ASSERT_EQ(lost.size(), 1u);
      EXPECT_EQ(lost[0].rfind("XMP not carried: ", 0), 0u) << lost[0];
    } else {
      EXPECT_EQ(segments[1], xmp);
      EXPECT_EQ(lost, std::vector<std::string>{});
    }
  }
}

// A profile goes only with pixels of its colour model: the outputs are
// colour, or gray on the Fixed Ratio page for a gray photo.
TEST(PhotoMetadata, AProfileGoesOnlyWithPixelsOfItsColourModel) {
  const struct {
    const char* colourSpace;
    std::size_t size;
    int components;
    bool carried;
  } cases[] = {
      {"RGB ", 600, 3, true},  {"GRAY", 600, 1, true},  {"GRAY", 600, 3, false}, {"RGB ", 600, 1, false},
      {"CMYK", 600, 3, false}, {"Lab ", 600, 3, true},  {"XYZ ", 600, 3, true},  {"Lab ", 600, 1, false}, {"RGB ", 19, 3, false},  {"RGB ", 20, 3, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.colourSpace) + ", " + std::to_string(c.size) + " bytes, " +
                 std::to_string(c.components) + " components");
    TPhotoSegments photo;
    photo.IccProfile = testsupport::TestIccProfile(c.size, c.colourSpace);
    const TOutputPicture picture{10, 10, false, c.components};
    EXPECT_EQ(OutputSegments(photo, {.Profile = true}, picture),
              c.carried ? IccProfileSegments(photo.IccProfile) : std::vector<TJpegSegment>{});
  }
}

}  // namespace
