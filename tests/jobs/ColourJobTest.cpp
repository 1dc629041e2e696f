// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The colours of the outputs on both pages. "Keep colour profile" off: an
// Adobe RGB photo becomes Little CMS's sRGB (on the Resample page after the
// resize, on the Fixed Ratio page on djpeg's picture); a photo without a
// profile or with an sRGB one gives the bytes it always gave. On: the
// pixels stay as they are and the profile goes along. A CMYK photo with a
// CMYK profile is decoded through it either way.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "ColourProfiles.h"
#include "CoreTestSupport.h"
#include "Differences.h"
#include "JpegTestTools.h"
#include "SampleJpegs.h"
#include "app/jobs/DefaultJobs.h"
#include "app/jobs/ResampleJob.h"
#include "app/jobs/ToolJob.h"
#include "colour/SrgbConversion.h"
#include "image/JpegImage.h"
#include "image/JpegSegment.h"
#include "image/Pnm.h"
#include "resample/FilteredStretch.h"
#include "resample/Kernels.h"

namespace {

using testsupport::RawImage;
using testsupport::SameBytes;
using Bytes = std::vector<std::uint8_t>;

Bytes WithProfile(const Bytes& jpeg, const Bytes& profile) {
  return profile.empty() ? jpeg : WithSegmentsAfterJfifHeader(jpeg, IccProfileSegments(profile));
}

// Colours across the whole gamut: hue along the rows, saturation down the
// columns, in a band of brightness; a photo's worth of strong colours.
const RawImage& ColourfulPicture() {
  static const RawImage picture = [] {
    constexpr int kWidth = 192, kHeight = 128;
    RawImage image{kWidth, kHeight, 3, std::vector<std::uint8_t>(kWidth * kHeight * 3), {}};
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const double hue = 6.0 * x / kWidth, saturation = 0.2 + 0.8 * y / kHeight, value = 0.55 + 0.4 * (x % 7) / 6;
        const double f = hue - std::floor(hue);
        const double p = value * (1 - saturation), q = value * (1 - saturation * f),
                     t = value * (1 - saturation * (1 - f));
        const double rgb[6][3] = {{value, t, p}, {q, value, p}, {p, value, t},
                                  {p, q, value}, {t, p, value}, {value, p, q}};
        for (int c = 0; c < 3; ++c)
          image.pixels[(y * kWidth + x) * 3 + c] =
              static_cast<std::uint8_t>(std::lround(255 * rgb[static_cast<int>(hue) % 6][c]));
      }
    }
    return image;
  }();
  return picture;
}

Bytes ColourfulJpeg() { return jpegtest::ReferenceEncode(ColourfulPicture(), 95, false); }

// The mean of HSV saturation, (max - min) / max, over every pixel.
double MeanSaturation(const RawImage& rgb) {
  double sum = 0;
  const std::size_t count = rgb.pixels.size() / 3;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* p = rgb.pixels.data() + 3 * i;
    const int most = std::max({p[0], p[1], p[2]}), least = std::min({p[0], p[1], p[2]});
    sum += most == 0 ? 0.0 : static_cast<double>(most - least) / most;
  }
  return sum / static_cast<double>(count);
}

RawImage Decoded(const Bytes& jpeg) { return jpegtest::ReferenceDecode(jpeg, JDCT_FLOAT, true, false); }

class ColourJobTest : public testing::Test {
 protected:
  void SetUp() override {
    choices.Size = 120;
    choices.Quality = 85;
    choices.Scale = ScaleRatio::Half;
    // The outputs made by hand below use the standard Huffman tables.
    choices.Optimize = false;
    state.DjpegPath = "/usr/bin/djpeg";
    state.CjpegPath = "/usr/bin/cjpeg";
  }

  Bytes Run(const Bytes& bytes, Page page) {
    jpegtest::WriteBytes(dir.Path("in.jpg"), bytes);
    choices.ActivePage = page;
    if (page == Page::Resample) PrepareResampleBatch(state, choices.Filter);
    TFileWork work;
    const TFileResult result = RunJobOfPage(state, FileOrderOf(dir.Path("in.jpg"), choices), work);
    EXPECT_EQ(result.End, JobEnd::Written) << result.Failure;
    warnings.insert(warnings.end(), result.Warnings.begin(), result.Warnings.end());
    return jpegtest::ReadBytes(dir.Path(choices.Addition + "in.jpg"));
  }

  // The Resample page's output made by hand: the library's decode (through
  // `inks` for a CMYK file), the reference resize to the output's size,
  // `convert` on the resized pixels, the encoder.
  Bytes ResampledByHand(const Bytes& input, const jpegtest::JpegFacts& output,
                        std::shared_ptr<const TInkConversion> inks, const Bytes& convertFrom) {
    jpegtest::WriteBytes(dir.Path("hand.jpg"), input);
    TJPEGImage image;
    image.ReadJpegFile(dir.Path("hand.jpg"));
    image.InkConversion = std::move(inks);
    TBitmap source, target;
    image.DecodeToBitmap(source);
    target.SetSize(output.width, output.height);
    FilteredStretch(source, target, Lanczos3Kernel, 3.0f, {StretchPath::Reference, 1});
    if (!convertFrom.empty()) {
      const RawImage converted = testsupport::RgbToSrgb(jpegtest::ToRgb(target), convertFrom);
      for (int y = 0; y < target.Height(); ++y)
        for (int x = 0; x < target.Width(); ++x)
          for (int c = 0; c < 3; ++c) target.ScanLine(y)[3 * x + c] = converted.Pixel(x, y)[2 - c];
    }
    TJPEGImage encoder;
    encoder.JpegQuality = choices.Quality;
    encoder.TakeBitmap(target);
    encoder.WriteJpegFile(dir.Path("hand-out.jpg"));
    return jpegtest::ReadBytes(dir.Path("hand-out.jpg"));
  }

  // The Fixed Ratio page's output made by hand: djpeg at 1/2, Little CMS's
  // conversion of its picture, cjpeg.
  Bytes ToolsByHand(const Bytes& input, const Bytes& convertFrom) {
    jpegtest::WriteBytes(dir.Path("hand.jpg"), input);
    const std::string ppm = dir.Path("hand.ppm");
    EXPECT_EQ(std::system(("/usr/bin/djpeg -scale 1/2 -outfile '" + ppm + "' '" + dir.Path("hand.jpg") + "'").c_str()), 0);
    Bytes pnm = jpegtest::ReadBytes(ppm);
    const TPnmLayout layout = ReadPnmLayout(pnm);
    RawImage picture{layout.Width, layout.Height, 3,
                     Bytes(pnm.begin() + static_cast<std::ptrdiff_t>(layout.PixelsStart), pnm.end()), {}};
    const RawImage converted = testsupport::RgbToSrgb(picture, convertFrom);
    std::copy(converted.pixels.begin(), converted.pixels.end(), pnm.begin() + static_cast<std::ptrdiff_t>(layout.PixelsStart));
    jpegtest::WriteBytes(ppm, pnm);
    const std::string out = dir.Path("hand-out.jpg");
    EXPECT_EQ(std::system(("/usr/bin/cjpeg -dct fast -quality " + std::to_string(choices.Quality) +
                           " -outfile '" + out + "' '" + ppm + "'").c_str()),
              0);
    return jpegtest::ReadBytes(out);
  }

  TempDir dir;
  WorkingState state;
  Choices choices;
  // The warnings of every file written, in order.
  std::vector<std::string> warnings;
};

// No profile or an sRGB one, box off: the bytes of today, on both pages;
// box on: the same pixels with the profile.
TEST_F(ColourJobTest, SrgbAndNoProfileKeepTheirBytes) {
  for (const Page page : {Page::Resample, Page::FixedRatio}) {
    choices.KeepProfile = false;
    const Bytes today = Run(ColourfulJpeg(), page);
    for (const Bytes& profile : {testsupport::SrgbProfile(), testsupport::TabulatedSrgbProfile()}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(page)) + ", " + std::to_string(profile.size()) + " bytes");
      choices.KeepProfile = false;
      EXPECT_TRUE(SameBytes(today, Run(WithProfile(ColourfulJpeg(), profile), page)));
      choices.KeepProfile = true;
      EXPECT_TRUE(SameBytes(WithProfile(today, profile), Run(WithProfile(ColourfulJpeg(), profile), page)));
    }
  }
  EXPECT_EQ(warnings, std::vector<std::string>{});
}

// An Adobe RGB photo, box off: Little CMS's own sRGB pixels, on the
// Resample page after the resize, on the Fixed Ratio page on djpeg's
// picture; no profile in the output. Box on: as a photo without a profile,
// with the profile.
TEST_F(ColourJobTest, AdobeRgbBecomesLittleCmsSrgbWithTheBoxOff) {
  const Bytes adobe = testsupport::AdobeRgbProfile();
  const Bytes input = WithProfile(ColourfulJpeg(), adobe);
  for (const Page page : {Page::Resample, Page::FixedRatio}) {
    SCOPED_TRACE(static_cast<int>(page));
    choices.KeepProfile = false;
    const Bytes today = Run(ColourfulJpeg(), page);
    const Bytes converted = Run(input, page);
    const jpegtest::JpegFacts facts = jpegtest::InspectJpeg(converted);
    EXPECT_TRUE(facts.iccProfile.empty());
    const Bytes expected =
        page == Page::Resample ? ResampledByHand(ColourfulJpeg(), facts, nullptr, adobe) : ToolsByHand(ColourfulJpeg(), adobe);
    EXPECT_TRUE(SameBytes(expected, converted));
    EXPECT_FALSE(SameBytes(today, converted));

    choices.KeepProfile = true;
    EXPECT_TRUE(SameBytes(WithProfile(today, adobe), Run(input, page)));
  }
}

// What a viewer without colour management shows of the converted output
// is what a managed viewer shows of the photo: the mean saturation of the
// output lies within 0.01 of the photo's converted by Little CMS. The
// pixels written as they are (the profile only dropped) look duller.
TEST_F(ColourJobTest, AnAdobeRgbPhotoKeepsItsSaturationWithoutItsProfile) {
  const Bytes adobe = testsupport::AdobeRgbProfile();
  const double managed = MeanSaturation(testsupport::RgbToSrgb(Decoded(ColourfulJpeg()), adobe));
  choices.KeepProfile = false;
  const double converted = MeanSaturation(Decoded(Run(WithProfile(ColourfulJpeg(), adobe), Page::Resample)));
  const double dropped = MeanSaturation(Decoded(Run(ColourfulJpeg(), Page::Resample)));
  std::printf("mean saturation: managed photo %.4f, converted output %.4f, pixels as they are %.4f\n", managed,
              converted, dropped);
  EXPECT_NEAR(converted, managed, 0.01);
  EXPECT_GT(std::fabs(dropped - managed), 0.03);
}

// A CMYK photo with a CMYK profile is decoded through it, box on or off;
// without one, through the plain formula as ever.
TEST_F(ColourJobTest, CmykWithAProfileIsDecodedThroughIt) {
  const Bytes cmyk = testsupport::CmykProfile();
  const Bytes plain = testsupport::SampleJpeg(testsupport::SampleKind::Ycck);
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "box on" : "box off");
    choices.KeepProfile = keep;
    const Bytes output = Run(WithProfile(plain, cmyk), Page::Resample);
    const jpegtest::JpegFacts facts = jpegtest::InspectJpeg(output);
    EXPECT_TRUE(facts.iccProfile.empty());
    EXPECT_TRUE(SameBytes(ResampledByHand(plain, facts, InksThroughProfile(cmyk), {}), output));
    const Bytes withoutProfile = Run(plain, Page::Resample);
    EXPECT_TRUE(SameBytes(ResampledByHand(plain, facts, nullptr, {}), withoutProfile));
    EXPECT_FALSE(SameBytes(withoutProfile, output));
  }
}

}  // namespace
