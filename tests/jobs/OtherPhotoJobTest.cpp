// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The Resample page's job on photos of other kinds: each format's picture
// resized by the same passes as a JPEG's, byte for byte, turned upright as
// its format or its EXIF says (never twice), its information and profile
// carried by the JPEG's rules, alpha on the background, the pictures left
// out of a multi-page file told.
#include <gtest/gtest.h>

#include <filesystem>

#include <functional>
#include <string>
#include <vector>

#include <exiv2/exif.hpp>

#include "CameraJpeg.h"
#include "ColourProfiles.h"
#include "CoreTestSupport.h"
#include "Differences.h"
#include "JpegExif.h"
#include "JpegTestTools.h"
#include "OtherPhotos.h"
#include "app/jobs/ResampleJob.h"
#include "image/TurnUpright.h"
#include "resample/Kernels.h"
#include "resample/LinearLightStretch.h"

namespace {

using otherphotos::Flattened;
using otherphotos::PhotoSamples;
using otherphotos::Samples;
using testsupport::RawImage;
using testsupport::SameBytes;
using Bytes = std::vector<std::uint8_t>;

Exiv2::ExifData ExifOf(const Bytes& jpeg) {
  return testsupport::ExifOfJpeg(jpeg);
}
using testsupport::ExifText;

// A red-first picture turned as a camera stored in `orientation` turns it
// upright, through the program's own lossless turn.
RawImage Upright(const RawImage& stored, int orientation) {
  TBitmap bitmap = jpegtest::BitmapOf(stored), upright;
  TurnUpright(bitmap, upright, static_cast<TOrientation>(orientation));
  RawImage out = jpegtest::ToRgb(upright);
  if (stored.components == 1) {
    RawImage gray{out.width, out.height, 1, {}, {}};
    for (std::size_t i = 0; i < out.pixels.size(); i += 3) gray.pixels.push_back(out.pixels[i]);
    return gray;
  }
  return out;
}

class OtherPhotoJobTest : public testing::Test {
 protected:
  void SetUp() override {
    choices.Size = 40;
    choices.Quality = 80;
  }

  // Writes `bytes` as `name` and runs the resample job on it.
  TFileResult Job(const std::string& name, const Bytes& bytes) {
    jpegtest::WriteBytes(dir.Path(name), bytes);
    PrepareResampleBatch(state, choices.Filter);
    TFileWork work;
    const TFileOrder order = FileOrderOf(dir.Path(name), choices);
    // Each case's output is new: one that a case of another kind left
    // ("x.png" and "x.webp" both write "# x.jpg") is no output of this
    // photo, and would stay in its way.
    std::filesystem::remove(order.Output.Path());
    return ProcessResampleFile(state, order, work);
  }
  // The same, written: the output's bytes ("# " and the name with ".jpg"
  // for its extension); its warnings are kept.
  Bytes Run(const std::string& name, const Bytes& bytes) {
    const TFileResult result = Job(name, bytes);
    EXPECT_EQ(result.End, JobEnd::Written) << result.Failure;
    warnings.insert(warnings.end(), result.Warnings.begin(), result.Warnings.end());
    return jpegtest::ReadBytes(dir.Path("# " + name.substr(0, name.rfind('.')) + ".jpg"));
  }

  // What the program writes for these decoded pixels, by the reference
  // passes and the library's encode, at the output's size.
  static Bytes Expected(const RawImage& decoded, const Bytes& output, FilterKernel kernel = Lanczos3Kernel) {
    const jpegtest::JpegFacts facts = jpegtest::InspectJpeg(output);
    return jpegtest::ReferenceOutputOfPixels(decoded, {kernel, WeightNorm::DividedBySum, facts.width, facts.height},
                                             {.quality = 80, .optimize = true, .gray = decoded.components == 1});
  }

  TempDir dir;
  WorkingState state;
  Choices choices;
  // The warnings of every file written, in order.
  std::vector<std::string> warnings;
};

// Each format's decoded picture, resized by the passes a JPEG's pixels go
// through: the same bytes as the reference passes give for the library's
// own decode (or, lossless, the samples), for each filter (none: the
// nearest-pixel stretcher).
TEST_F(OtherPhotoJobTest, EachFormatGivesTheBytesOfItsDecodedPixelsResized) {
  struct Case {
    const char* name;
    Bytes file;
    RawImage decoded;
  };
  const Samples rgb8 = PhotoSamples(97, 61, 3, 8), rgb16 = PhotoSamples(97, 61, 3, 16);
  const Samples gray16 = PhotoSamples(97, 61, 1, 16), rgba = PhotoSamples(97, 61, 4, 8);
  const Bytes heic = otherphotos::EncodeHeic(PhotoSamples(96, 64, 3, 8));
  const Bytes avif = otherphotos::EncodeAvif(PhotoSamples(96, 64, 3, 8));
  const Bytes lossy = otherphotos::EncodeWebp(rgb8, {}, false);
  const Case cases[] = {
      {"rgb8.png", otherphotos::EncodePng(rgb8), Flattened(rgb8)},
      {"rgb16.PNG", otherphotos::EncodePng(rgb16), Flattened(rgb16)},
      {"gray16.png", otherphotos::EncodePng(gray16), Flattened(gray16)},
      {"rgba.png", otherphotos::EncodePng(rgba), Flattened(rgba)},
      {"rgb16.tif", otherphotos::EncodeTiff({rgb16}), Flattened(rgb16)},
      {"lossless.webp", otherphotos::EncodeWebp(rgb8), Flattened(rgb8)},
      {"lossy.webp", lossy, Flattened(otherphotos::WebpDecode(lossy))},
      {"IMG_0001.HEIC", heic, Flattened(otherphotos::HeifDecode(heic))},
      {"photo.avif", avif, Flattened(otherphotos::HeifDecode(avif))},
  };
  const std::pair<ResizeFilter, FilterKernel> filters[] = {{ResizeFilter::Sharp, Lanczos3Kernel},
                                                           {ResizeFilter::Normal, MitchellKernel},
                                                           {ResizeFilter::VerySharp, nullptr}};
  for (const auto& [filter, kernel] : filters) {
    choices.Filter = filter;
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << ", filter " << static_cast<int>(filter));
      const Bytes output = Run(c.name, c.file);
      EXPECT_EQ(jpegtest::InspectJpeg(output).width, 40);
      EXPECT_EQ(jpegtest::InspectJpeg(output).components, c.decoded.components);
      EXPECT_TRUE(SameBytes(Expected(c.decoded, output, kernel), output));
    }
  }
  EXPECT_TRUE(warnings.empty());
}

// PNG, TIFF and WebP turn upright as their EXIF says (TIFF: its own
// Orientation tag), and the output's EXIF then says upright; HEIF turns by
// its own transforms, and its EXIF orientation is not applied again.
TEST_F(OtherPhotoJobTest, PicturesAreTurnedUprightOnceAndTheirExifSaysSo) {
  const Samples stored = PhotoSamples(64, 48, 3, 8);
  choices.KeepMetadata = true;
  const otherphotos::Carried camera = otherphotos::CameraCarried(6, 64, 48, true, false);
  struct Case {
    const char* name;
    Bytes file;
    RawImage upright;
  };
  const Bytes heic = otherphotos::EncodeHeic(stored, camera, {.Orientation = 6});
  const Case cases[] = {
      {"a.png", otherphotos::EncodePng(stored, camera), Upright(Flattened(stored), 6)},
      {"a.webp", otherphotos::EncodeWebp(stored, camera), Upright(Flattened(stored), 6)},
      {"a.tif", otherphotos::EncodeTiff({stored}, camera, {.Orientation = 6}), Upright(Flattened(stored), 6)},
      // libheif's decode is upright already.
      {"a.heic", heic, Flattened(otherphotos::HeifDecode(heic))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes output = Run(c.name, c.file);
    const jpegtest::JpegFacts facts = jpegtest::InspectJpeg(output);
    EXPECT_EQ(facts.height, 40) << "upright: portrait";
    EXPECT_EQ(facts.width, 30);
    const Exiv2::ExifData exif = ExifOf(output);
    EXPECT_EQ(ExifText(exif, "Exif.Image.Orientation"), "1");
    EXPECT_EQ(ExifText(exif, "Exif.Image.Make"), testsupport::kCameraMake);
    EXPECT_EQ(Exiv2::ExifThumbC(exif).copy().size_, 0);
    // The information changes no pixel: the same bytes as the reference with it.
    const Bytes bare = jpegtest::ReferenceOutputOfPixels(c.upright, {Lanczos3Kernel, WeightNorm::DividedBySum, 30, 40},
                                                         {.quality = 80, .optimize = true});
    EXPECT_EQ(jpegtest::ReferenceDecode(output, JDCT_FLOAT, false, false).pixels,
              jpegtest::ReferenceDecode(bare, JDCT_FLOAT, false, false).pixels);
  }
  // Without "Keep photo information" nothing of it goes.
  choices.KeepMetadata = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(jpegtest::InspectJpeg(Run(c.name, c.file)).savedMarkers.empty());
  }
}

// "All but the location" holds for the other photos' EXIF as for a JPEG's.
TEST_F(OtherPhotoJobTest, TheLocationStaysBehindWhenAskedFromEachContainer) {
  const Samples picture = PhotoSamples(64, 48, 3, 8);
  const otherphotos::Carried camera = otherphotos::CameraCarried(1, 64, 48, true, false);
  choices.KeepMetadata = true;
  for (const auto& [name, file] :
       std::vector<std::pair<std::string, Bytes>>{{"l.png", otherphotos::EncodePng(picture, camera)},
                                                  {"l.webp", otherphotos::EncodeWebp(picture, camera)},
                                                  {"l.heic", otherphotos::EncodeHeic(picture, camera)}}) {
    SCOPED_TRACE(name);
    choices.StripLocation = false;
    EXPECT_EQ(ExifText(ExifOf(Run(name, file)), "Exif.GPSInfo.GPSLatitude"), testsupport::kCameraLatitude);
    choices.StripLocation = true;
    const Exiv2::ExifData stripped = ExifOf(Run(name, file));
    EXPECT_EQ(ExifText(stripped, "Exif.GPSInfo.GPSLatitude"), "(none)");
    EXPECT_EQ(ExifText(stripped, "Exif.Image.Make"), testsupport::kCameraMake);
  }
}

// XMP from each container under "Keep photo information", as it came.
TEST_F(OtherPhotoJobTest, XmpIsCarriedFromEachContainer) {
  const Samples picture = PhotoSamples(64, 48, 3, 8);
  const otherphotos::Carried xmp = otherphotos::CameraCarried(1, 64, 48, false, true);
  choices.KeepMetadata = true;
  for (const auto& [name, file] :
       std::vector<std::pair<std::string, Bytes>>{{"x.png", otherphotos::EncodePng(picture, xmp)},
                                                  {"x.webp", otherphotos::EncodeWebp(picture, xmp)},
                                                  {"x.tif", otherphotos::EncodeTiff({picture}, xmp)},
                                                  {"x.heic", otherphotos::EncodeHeic(picture, xmp)}}) {
    SCOPED_TRACE(name);
    const Bytes output = Run(name, file);
    const std::string text(output.begin(), output.end());
    EXPECT_NE(text.find("http://ns.adobe.com/xap/1.0/"), std::string::npos);
    EXPECT_NE(text.find("Harbour"), std::string::npos);
  }
}

// A profile is carried as it came, or the pixels converted to sRGB without
// it, as for JPEG; an HEIF's nclx of Display P3 counts as a profile of its
// own; PQ is written as coded, with a warning.
TEST_F(OtherPhotoJobTest, ProfilesAndColourNumbersFollowTheJpegRule) {
  const Samples picture = PhotoSamples(64, 48, 3, 8);
  otherphotos::Carried adobe;
  adobe.Icc = testsupport::AdobeRgbProfile();
  const Bytes png = otherphotos::EncodePng(picture, adobe);
  choices.KeepProfile = true;
  EXPECT_EQ(jpegtest::InspectJpeg(Run("p.png", png)).iccProfile, adobe.Icc);
  choices.KeepProfile = false;
  const Bytes converted = Run("p.png", png);
  EXPECT_TRUE(jpegtest::InspectJpeg(converted).iccProfile.empty());
  EXPECT_FALSE(SameBytes(Expected(Flattened(picture), converted), converted));

  const Bytes p3 = otherphotos::EncodeHeic(picture, {}, {.Primaries = 12, .Transfer = 13});
  const Bytes srgb = otherphotos::EncodeHeic(picture, {}, {.Primaries = 1, .Transfer = 13});
  choices.KeepProfile = true;
  EXPECT_FALSE(jpegtest::InspectJpeg(Run("p3.heic", p3)).iccProfile.empty());
  EXPECT_TRUE(jpegtest::InspectJpeg(Run("srgb.heic", srgb)).iccProfile.empty());
  choices.KeepProfile = false;
  const Bytes p3Converted = Run("p3.heic", p3);
  EXPECT_TRUE(jpegtest::InspectJpeg(p3Converted).iccProfile.empty());
  EXPECT_FALSE(SameBytes(Expected(Flattened(otherphotos::HeifDecode(p3)), p3Converted), p3Converted));
  const Bytes srgbOut = Run("srgb.heic", srgb);
  EXPECT_TRUE(SameBytes(Expected(Flattened(otherphotos::HeifDecode(srgb)), srgbOut), srgbOut));
  EXPECT_TRUE(warnings.empty());

  Run("pq.heic", otherphotos::EncodeHeic(picture, {}, {.Primaries = 9, .Transfer = 16}));
  EXPECT_EQ(warnings,
            std::vector<std::string>{"its HDR colours (PQ or HLG) were written as coded, without tone mapping"});
}

// A monochrome HEIF or AVIF, which the library decodes to three equal
// channels, is written as one gray component: the bytes of its gray
// resized and encoded gray, with alpha on a gray background too; with
// colour numbers of other primaries converted to sRGB it stays gray.
TEST_F(OtherPhotoJobTest, AMonochromeHeifOrAvifIsWrittenGray) {
  // The library's decode as gray samples: its red, and its alpha.
  const auto grayOf = [](const Samples& rgb) {
    Samples gray{rgb.Width, rgb.Height, rgb.Channels == 4 ? 2 : 1, 8, {}};
    for (int y = 0; y < rgb.Height; ++y)
      for (int x = 0; x < rgb.Width; ++x) {
        EXPECT_TRUE(rgb.At(x, y, 0) == rgb.At(x, y, 1) && rgb.At(x, y, 1) == rgb.At(x, y, 2));
        gray.Values.push_back(rgb.At(x, y, 0));
        if (gray.Channels == 2) gray.Values.push_back(rgb.At(x, y, 3));
      }
    return gray;
  };
  const Samples gray = PhotoSamples(96, 64, 1, 8);
  const Bytes avif = otherphotos::EncodeAvif(gray);
  ASSERT_FALSE(avif.empty()) << "avifenc";
  const std::pair<const char*, Bytes> cases[] = {
      {"gray.heic", otherphotos::EncodeHeic(gray)},
      {"gray-alpha.heic", otherphotos::EncodeHeic(PhotoSamples(96, 64, 2, 8))},
      {"gray.avif", avif},
  };
  for (const auto& [name, file] : cases) {
    SCOPED_TRACE(name);
    const Bytes output = Run(name, file);
    EXPECT_EQ(jpegtest::InspectJpeg(output).components, 1);
    EXPECT_TRUE(SameBytes(Expected(Flattened(grayOf(otherphotos::HeifDecode(file))), output), output));
  }
  choices.KeepProfile = false;
  const Bytes p3 = Run("p3.heic", otherphotos::EncodeHeic(gray, {}, {.Primaries = 12, .Transfer = 13}));
  EXPECT_EQ(jpegtest::InspectJpeg(p3).components, 1);
  EXPECT_TRUE(warnings.empty());
}

// What the program writes for these 16-bit samples (without alpha) resized
// in linear light: each sample's own light, by the plain passes.
Bytes ExpectedInLinearLight(const Samples& picture, const Bytes& output, FilterKernel kernel) {
  std::vector<std::uint16_t> deep;
  for (int y = 0; y < picture.Height; ++y)
    for (int x = 0; x < picture.Width; ++x)
      for (const int channel : {2, 1, 0}) deep.push_back(picture.At(x, y, picture.Channels == 1 ? 0 : channel));
  const jpegtest::JpegFacts facts = jpegtest::InspectJpeg(output);
  TBitmap target;
  target.SetSize(facts.width, facts.height);
  StretchMemory memory;
  LinearLightStretch(DeepInputPlane{deep.data(), 3 * picture.Width, picture.Width, picture.Height}, target, kernel,
                     3.0f, memory, StretchPath::Reference, 1);
  return jpegtest::ReferenceEncode(jpegtest::ToRgb(target),
                                   {.quality = 80, .optimize = true, .gray = picture.Channels == 1});
}

// The samples as 16 bits: each 8-bit value v as v × 257.
Samples As16Bits(Samples picture) {
  for (std::uint16_t& value : picture.Values) value = static_cast<std::uint16_t>(value * 257);
  picture.Bits = 16;
  return picture;
}

// In linear light 16-bit samples keep their precision: a 16-bit PNG's and
// TIFF's output is the plain passes' resize of each sample's own light (not
// that of its nearest byte), gray too; and an 8-bit picture stored as 16
// bits gives the bytes of its 8-bit file, turned upright, cut by "Fill
// box", with either filter.
TEST_F(OtherPhotoJobTest, SixteenBitSamplesKeepTheirPrecisionInLinearLight) {
  choices.LinearLight = true;
  const Samples rgb16 = PhotoSamples(97, 61, 3, 16), gray16 = PhotoSamples(97, 61, 1, 16);
  const std::pair<ResizeFilter, FilterKernel> filters[] = {{ResizeFilter::Sharp, Lanczos3Kernel},
                                                           {ResizeFilter::Normal, MitchellKernel}};
  for (const auto& [filter, kernel] : filters) {
    choices.Filter = filter;
    SCOPED_TRACE(static_cast<int>(filter));
    const Bytes png = Run("rgb16.png", otherphotos::EncodePng(rgb16));
    EXPECT_TRUE(SameBytes(ExpectedInLinearLight(rgb16, png, kernel), png));
    const Bytes tiff = Run("rgb16.tif", otherphotos::EncodeTiff({rgb16}));
    EXPECT_TRUE(SameBytes(png, tiff));
    const Bytes gray = Run("gray16.png", otherphotos::EncodePng(gray16));
    EXPECT_EQ(jpegtest::InspectJpeg(gray).components, 1);
    EXPECT_TRUE(SameBytes(ExpectedInLinearLight(gray16, gray, kernel), gray));
  }
  // The nearest bytes' light gives other bytes.
  Samples rounded = rgb16;
  for (std::uint16_t& value : rounded.Values) value = static_cast<std::uint16_t>((2 * value + 257) / 514);
  rounded.Bits = 8;
  EXPECT_FALSE(
      SameBytes(Run("rgb16.png", otherphotos::EncodePng(rgb16)), Run("rounded.png", otherphotos::EncodePng(rounded))));

  const Samples rgb8 = PhotoSamples(97, 61, 3, 8), gray8 = PhotoSamples(97, 61, 1, 8);
  for (const ResizeSide side : {ResizeSide::LongestSide, ResizeSide::Fill}) {
    choices.ResizeTo = side;
    choices.BoxWidth = 30;
    choices.BoxHeight = 40;
    SCOPED_TRACE(static_cast<int>(side));
    EXPECT_TRUE(SameBytes(Run("rgb8.png", otherphotos::EncodePng(rgb8)),
                          Run("rgb16.png", otherphotos::EncodePng(As16Bits(rgb8)))));
    EXPECT_TRUE(SameBytes(Run("gray8.png", otherphotos::EncodePng(gray8)),
                          Run("gray16.png", otherphotos::EncodePng(As16Bits(gray8)))));
    EXPECT_TRUE(SameBytes(Run("turned8.tif", otherphotos::EncodeTiff({rgb8}, {}, {.Orientation = 6})),
                          Run("turned16.tif", otherphotos::EncodeTiff({As16Bits(rgb8)}, {}, {.Orientation = 6}))));
  }
  EXPECT_TRUE(warnings.empty());
}

TEST_F(OtherPhotoJobTest, AlphaGoesOntoTheChosenBackground) {
  const Samples rgba = PhotoSamples(64, 48, 4, 8);
  choices.Background = "#102030";
  const Bytes output = Run("a.png", otherphotos::EncodePng(rgba));
  EXPECT_TRUE(SameBytes(Expected(Flattened(rgba, 0x10, 0x20, 0x30), output), output));
  // Gray with alpha on a colour is colour; on a gray it stays gray.
  const Samples grayAlpha = PhotoSamples(64, 48, 2, 16);
  const Bytes coloured = Run("g.png", otherphotos::EncodePng(grayAlpha));
  EXPECT_EQ(jpegtest::InspectJpeg(coloured).components, 3);
  EXPECT_TRUE(SameBytes(Expected(Flattened(grayAlpha, 0x10, 0x20, 0x30), coloured), coloured));
  choices.Background = "#808080";
  const Bytes gray = Run("g.png", otherphotos::EncodePng(grayAlpha));
  EXPECT_EQ(jpegtest::InspectJpeg(gray).components, 1);
  EXPECT_TRUE(SameBytes(Expected(Flattened(grayAlpha, 0x80, 0x80, 0x80), gray), gray));
  choices.Background = "dark";
  const TFileResult refused = Job("b.png", otherphotos::EncodePng(rgba));
  EXPECT_EQ(refused.End, JobEnd::Failed);
  EXPECT_EQ(refused.Failure, "The background \"dark\" is no colour: give it as #RRGGBB (for example #FFFFFF).");
  // An opaque photo needs no background.
  Run("c.png", otherphotos::EncodePng(PhotoSamples(64, 48, 3, 8)));
}

TEST_F(OtherPhotoJobTest, TheFirstPictureIsWrittenAndTheRestAreCounted) {
  const Samples first = PhotoSamples(64, 48, 3, 8, 1), second = PhotoSamples(64, 48, 3, 8, 2);
  const Bytes output = Run("pages.tif", otherphotos::EncodeTiff({first, second, second}));
  EXPECT_TRUE(SameBytes(Expected(Flattened(first), output), output));
  EXPECT_EQ(warnings, std::vector<std::string>{"only its first picture was written; 2 more were left out"});
}

// Damage the library passes over: written with its words as a warning, or
// not written with --strict.
TEST_F(OtherPhotoJobTest, DamagedButReadableIsWrittenWithAWarningOrRefused) {
  const Bytes damaged = otherphotos::WithBrokenChecksum(
      otherphotos::EncodePng(PhotoSamples(64, 48, 3, 8), otherphotos::CameraCarried(1, 64, 48, false, true)), "iTXt");
  Run("d.png", damaged);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings.front().find("CRC"), std::string::npos) << warnings.front();
  choices.Strict = true;
  const TFileResult strict = Job("e.png", damaged);
  EXPECT_EQ(strict.End, JobEnd::Failed);
  EXPECT_EQ(strict.Failure, "damaged data, not written: " + warnings.front());
}

// A ".jpg" that holds another kind says so, naming both.
TEST_F(OtherPhotoJobTest, AJpegNameHoldingAnotherKindSaysWhichItHolds) {
  const TFileResult result = Job("x.jpg", otherphotos::EncodePng(PhotoSamples(8, 8, 3, 8)));
  EXPECT_EQ(result.End, JobEnd::Failed);
  EXPECT_EQ(result.Failure, "it holds a PNG picture, not the JPEG picture its name says");
}

}  // namespace
