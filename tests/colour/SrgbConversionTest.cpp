// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// Colours to sRGB: which profiles ask for a conversion, and that the
// conversions give Little CMS's own numbers in a bitmap (blue first), in a
// PNM picture (red first) and on the way out of the CMYK decode, whether
// the file stores its inks inverted or not.
#include <gtest/gtest.h>

#include <jpeglib.h>
#include <lcms2.h>

#include <cstdio>
#include <string>
#include <vector>

#include "CameraJpeg.h"
#include "ColourProfiles.h"
#include "CoreTestSupport.h"
#include "Differences.h"
#include "JpegTestTools.h"
#include "SampleJpegs.h"
#include "colour/ConvertPixels.h"
#include "colour/SrgbConversion.h"
#include "image/JpegImage.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using testsupport::RawImage;

Bytes LabProfile() {
  cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
  cmsUInt32Number size = 0;
  cmsSaveProfileToMem(lab, nullptr, &size);
  Bytes bytes(size);
  cmsSaveProfileToMem(lab, bytes.data(), &size);
  cmsCloseProfile(lab);
  return bytes;
}

TBitmap BitmapOf(const RawImage& rgb) {
  TBitmap bitmap;
  bitmap.SetSize(rgb.width, rgb.height);
  for (int y = 0; y < rgb.height; ++y)
    for (int x = 0; x < rgb.width; ++x)
      for (int c = 0; c < 3; ++c) bitmap.ScanLine(y)[3 * x + c] = rgb.Pixel(x, y)[2 - c];
  return bitmap;
}

// The file's inks as libjpeg decodes them, turned to 0 = no ink.
RawImage DecodedInks(const Bytes& jpeg) {
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr error;
  cinfo.err = jpeg_std_error(&error);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
  jpeg_read_header(&cinfo, TRUE);
  cinfo.out_color_space = JCS_CMYK;
  cinfo.dct_method = JDCT_FLOAT;
  jpeg_start_decompress(&cinfo);
  RawImage inks{static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height), 4, {}, {}};
  inks.pixels.resize(static_cast<std::size_t>(inks.width) * inks.height * 4);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = inks.pixels.data() + static_cast<std::size_t>(cinfo.output_scanline) * inks.width * 4;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  const bool inverted = cinfo.saw_Adobe_marker;
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  if (inverted)
    for (std::uint8_t& ink : inks.pixels) ink = static_cast<std::uint8_t>(255 - ink);
  return inks;
}

// sRGB profiles of any maker leave the pixels as they are; profiles of
// other RGB spaces convert; what is no RGB profile does not.
TEST(SrgbConversion, OnlyRgbProfilesOtherThanSrgbConvert) {
  const struct {
    const char* name;
    Bytes profile;
    bool srgb;
    bool converts;
    bool unusable;  // a profile there that leaves the colours unconverted
  } cases[] = {
      {"Little CMS's sRGB", testsupport::SrgbProfile(), true, false, false},
      {"sRGB with a tabulated curve", testsupport::TabulatedSrgbProfile(), true, false, false},
      {"Adobe RGB", testsupport::AdobeRgbProfile(), false, true, false},
      {"Lab", LabProfile(), false, false, true},
      {"CMYK", testsupport::CmykProfile(), false, false, true},
      {"unreadable", testsupport::TestIccProfile(600), false, false, true},
      {"none", {}, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DescribesSrgb(c.profile), c.srgb);
    bool unusable = !c.unusable;
    EXPECT_EQ(RgbToSrgb(c.profile, TRgbOrder::Bgr, &unusable).has_value(), c.converts);
    EXPECT_EQ(unusable, c.unusable);
    EXPECT_EQ(RgbToSrgb(c.profile, TRgbOrder::Rgb).has_value(), c.converts);
  }
  EXPECT_NE(InksThroughProfile(testsupport::CmykProfile()), nullptr);
  EXPECT_EQ(InksThroughProfile(testsupport::AdobeRgbProfile()), nullptr);
  EXPECT_EQ(InksThroughProfile(testsupport::TestIccProfile(600, "CMYK")), nullptr);
}

// An Adobe RGB picture: Little CMS's own sRGB pixels, in the bitmap's
// order and in the PNM picture's.
TEST(SrgbConversion, AdobeRgbGivesLittleCmsOwnPixelsInEitherOrder) {
  const Bytes adobe = testsupport::AdobeRgbProfile();
  const RawImage picture = testsupport::PhotoLike(97, 61);
  const RawImage expected = testsupport::RgbToSrgb(picture, adobe);

  TBitmap bitmap = BitmapOf(picture);
  ConvertBitmap(bitmap, *RgbToSrgb(adobe, TRgbOrder::Bgr));
  EXPECT_TRUE(testsupport::SamePixels(expected, bitmap));

  const std::string head = "P6\n97 61\n255\n";
  Bytes pnm(head.begin(), head.end());
  pnm.insert(pnm.end(), picture.pixels.begin(), picture.pixels.end());
  ConvertPnm(pnm, *RgbToSrgb(adobe, TRgbOrder::Rgb));
  EXPECT_EQ(Bytes(pnm.begin() + static_cast<std::ptrdiff_t>(head.size()), pnm.end()), expected.pixels);
}

// CMYK files through their profile: Little CMS's conversion of the inks as
// libjpeg decodes them, for inks stored as they are and inverted (Adobe),
// in CMYK and YCCK; every decode of the object alike.
TEST(SrgbConversion, CmykDecodesThroughItsProfileAsLittleCmsConvertsTheInks) {
  const Bytes profile = testsupport::CmykProfile();
  RawImage inks{40, 24, 4, {}, {}};
  const RawImage picture = testsupport::PhotoLike(40, 24);
  for (std::size_t i = 0; i < picture.pixels.size(); i += 3)
    inks.pixels.insert(inks.pixels.end(), {static_cast<std::uint8_t>(255 - picture.pixels[i]),
                                           static_cast<std::uint8_t>(255 - picture.pixels[i + 1]),
                                           static_cast<std::uint8_t>(picture.pixels[i + 2] / 2),
                                           static_cast<std::uint8_t>(i % 251)});
  const struct {
    const char* name;
    J_COLOR_SPACE space;
    bool adobe;
  } cases[] = {{"CMYK", JCS_CMYK, false}, {"Adobe CMYK", JCS_CMYK, true}, {"Adobe YCCK", JCS_YCCK, true}};
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes jpeg = jpegtest::EncodeRaw(inks, JCS_CMYK, c.space, c.adobe);
    const RawImage expected = testsupport::InksToSrgb(DecodedInks(jpeg), profile);
    jpegtest::WriteBytes(dir.Path("inks.jpg"), jpeg);
    TJPEGImage image;
    image.ReadJpegFile(dir.Path("inks.jpg"));
    image.InkConversion = InksThroughProfile(profile);
    TBitmap whole;
    image.DecodeToBitmap(whole);
    EXPECT_TRUE(testsupport::SamePixels(expected, whole));
    // Without the conversion: the plain formula, other pixels.
    image.InkConversion = nullptr;
    TBitmap plain;
    image.DecodeToBitmap(plain);
    EXPECT_FALSE(testsupport::SamePixels(expected, plain));
  }
}

}  // namespace
