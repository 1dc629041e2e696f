// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The photo choices in both jobs, on camera-like files the tests make:
// pictures turned upright (byte for byte the outputs of pictures built
// upright), the colour profile and the photo information carried or left
// out, "Never enlarge", ".jpeg" names.
//
// The pictures are made of flat 8 × 8 blocks and encoded without colour
// subsampling: each block then decodes to the same colour wherever it
// lies, so that a stored picture decodes to exactly the turned pixels of
// its upright twin, with any decoder at any scale.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <exiv2/exif.hpp>

#include "CameraJpeg.h"
#include "ColourProfiles.h"
#include "CoreTestSupport.h"
#include "Differences.h"
#include "HostileJpeg.h"
#include "JpegExif.h"
#include "JpegTestTools.h"
#include "SampleJpegs.h"
#include "app/jobs/DefaultJobs.h"
#include "app/jobs/ResampleJob.h"
#include "app/jobs/ToolJob.h"
#include "image/JpegSegment.h"

namespace {

using testsupport::CameraFile;
using testsupport::CameraJpeg;
using testsupport::RawImage;
using testsupport::SameBytes;
using Bytes = std::vector<std::uint8_t>;

// 64 × 48: landscape when upright.
constexpr int kWidth = 64;
constexpr int kHeight = 48;

// The photo-like scene at an eighth of the size, each pixel an 8 × 8 block.
const RawImage& UprightPicture() {
  static const RawImage picture = [] {
    const RawImage small = testsupport::PhotoLike(kWidth / 8, kHeight / 8);
    RawImage big{kWidth, kHeight, 3, std::vector<std::uint8_t>(kWidth * kHeight * 3), {}};
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        for (int c = 0; c < 3; ++c) big.pixels[(y * kWidth + x) * 3 + c] = small.Pixel(x / 8, y / 8)[c];
    return big;
  }();
  return picture;
}

// The upright picture as a camera in `orientation` stores it: the pixel
// that lands at upright (X, Y) read from where the orientation's name puts
// the stored first row and first column.
RawImage StoredPicture(int orientation) {
  const RawImage& upright = UprightPicture();
  const bool sideways = orientation >= 5;
  const int width = sideways ? kHeight : kWidth, height = sideways ? kWidth : kHeight;
  RawImage stored{width, height, 3, std::vector<std::uint8_t>(upright.pixels.size()), {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      int ux = x, uy = y;  // where stored (x, y) lands upright
      switch (orientation) {
        case 2: ux = width - 1 - x; break;
        case 3: ux = width - 1 - x, uy = height - 1 - y; break;
        case 4: uy = height - 1 - y; break;
        case 5: ux = y, uy = x; break;
        case 6: ux = height - 1 - y, uy = x; break;
        case 7: ux = height - 1 - y, uy = width - 1 - x; break;
        case 8: ux = y, uy = width - 1 - x; break;
      }
      for (int c = 0; c < 3; ++c) stored.pixels[(y * width + x) * 3 + c] = upright.Pixel(ux, uy)[c];
    }
  }
  return stored;
}

Bytes StoredFile(int orientation, CameraFile file = {}) {
  file.Orientation = orientation;
  file.FullResolutionColour = true;
  return CameraJpeg(StoredPicture(orientation), file);
}

// The upright picture without any information: what the program has always
// been given.
Bytes UprightFile() { return CameraJpeg(UprightPicture(), {.Exif = false, .FullResolutionColour = true}); }

Exiv2::ExifData ExifOf(const Bytes& jpeg) {
  return testsupport::ExifOfJpeg(jpeg);
}
using testsupport::ExifText;

class PhotoJobTest : public testing::Test {
 protected:
  void SetUp() override {
    choices.Size = 40;
    choices.Quality = 80;
    state.DjpegPath = "/usr/bin/djpeg";
    state.CjpegPath = "/usr/bin/cjpeg";
  }

  // Writes `bytes` as `name`, runs the page's job on it with the fixture's
  // choices, and returns the output's bytes.
  Bytes Run(const std::string& name, const Bytes& bytes, Page page = Page::Resample) {
    jpegtest::WriteBytes(dir.Path(name), bytes);
    choices.ActivePage = page;
    if (page == Page::Resample) PrepareResampleBatch(state, choices.Filter);
    TFileWork work;
    const TFileResult result = RunJobOfPage(state, FileOrderOf(dir.Path(name), choices), work);
    EXPECT_EQ(result.End, JobEnd::Written) << result.Failure;
    warnings.insert(warnings.end(), result.Warnings.begin(), result.Warnings.end());
    return jpegtest::ReadBytes(dir.Path(choices.Addition + name));
  }

  TempDir dir;
  WorkingState state;
  Choices choices;
  // The warnings of every file written, in order.
  std::vector<std::string> warnings;
};

// Every orientation with every filter, in sRGB values and in linear light,
// and on the Fixed Ratio page at every scale: byte for byte the output of
// the picture built upright. The turned file goes the whole-picture way,
// the upright one the streaming way.
TEST_F(PhotoJobTest, EveryOrientationGivesTheBytesOfThePictureBuiltUpright) {
  for (const bool linear : {false, true}) {
    choices.LinearLight = linear;
    for (const ResizeFilter filter : {ResizeFilter::Sharp, ResizeFilter::Normal, ResizeFilter::VerySharp}) {
      choices.Filter = filter;
      const Bytes expected = Run("upright.jpg", UprightFile());
      for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE("filter " + std::to_string(static_cast<int>(filter)) + ", orientation " +
                     std::to_string(orientation) + (linear ? ", linear light" : ""));
        EXPECT_TRUE(SameBytes(expected, Run("stored.jpg", StoredFile(orientation))));
      }
    }
  }
  choices.LinearLight = false;
  for (const ScaleRatio scale : {ScaleRatio::Half, ScaleRatio::Quarter, ScaleRatio::Eighth}) {
    choices.Scale = scale;
    const Bytes expected = Run("upright.jpg", UprightFile(), Page::FixedRatio);
    for (int orientation = 1; orientation <= 8; ++orientation) {
      SCOPED_TRACE("Fixed Ratio, scale " + std::to_string(static_cast<int>(scale)) + ", orientation " +
                   std::to_string(orientation));
      EXPECT_TRUE(SameBytes(expected, Run("stored.jpg", StoredFile(orientation), Page::FixedRatio)));
    }
  }
  EXPECT_EQ(warnings, std::vector<std::string>{});
}

// Without "Turn upright" the stored pixels are resized as they lie: the
// output of the same picture without any information, as ever.
// "Fill box" of a turned photo (the whole-picture way, the window cut out
// of the upright picture) gives the bytes of its upright twin (the
// streaming way, the resize reading only the window), at every anchor and
// with every filter; and the output is the box exactly.
TEST_F(PhotoJobTest, FillBoxOfATurnedPhotoGivesTheBytesOfThePictureBuiltUpright) {
  choices.ResizeTo = ResizeSide::Fill;
  for (const auto& [boxWidth, boxHeight] : {std::pair{31, 31}, std::pair{17, 40}, std::pair{50, 9}}) {
    choices.BoxWidth = boxWidth;
    choices.BoxHeight = boxHeight;
    for (const FillAnchor anchor :
         {FillAnchor::Centre, FillAnchor::Top, FillAnchor::Bottom, FillAnchor::Left, FillAnchor::Right}) {
      choices.Anchor = anchor;
      for (const ResizeFilter filter : {ResizeFilter::Sharp, ResizeFilter::Normal, ResizeFilter::VerySharp}) {
        choices.Filter = filter;
        SCOPED_TRACE(testing::Message() << boxWidth << " x " << boxHeight << ", anchor " << static_cast<int>(anchor)
                                        << ", filter " << static_cast<int>(filter));
        const Bytes expected = Run("upright.jpg", UprightFile());
        const jpegtest::JpegFacts facts = jpegtest::InspectJpeg(expected);
        EXPECT_EQ(facts.width, boxWidth);
        EXPECT_EQ(facts.height, boxHeight);
        EXPECT_TRUE(SameBytes(expected, Run("stored.jpg", StoredFile(6))));
      }
    }
  }
}

TEST_F(PhotoJobTest, WithoutTurningTheStoredPictureIsResizedAsItLies) {
  choices.AutoOrient = false;
  for (const Page page : {Page::Resample, Page::FixedRatio}) {
    SCOPED_TRACE(static_cast<int>(page));
    const Bytes plain = Run("plain.jpg", CameraJpeg(StoredPicture(6), {.Exif = false, .FullResolutionColour = true}), page);
    EXPECT_TRUE(SameBytes(plain, Run("stored.jpg", StoredFile(6), page)));
  }
}

// "Resize to" applies to the upright picture: a file stored 48 × 64 that
// is 64 × 48 upright gets its 24 pixels on the upright height.
TEST_F(PhotoJobTest, ResizeToHeightMeansTheUprightHeight) {
  choices.ResizeTo = ResizeSide::Height;
  choices.Size = 24;
  const jpegtest::JpegFacts turned = jpegtest::InspectJpeg(Run("stored.jpg", StoredFile(6)));
  EXPECT_EQ(turned.width, 32);
  EXPECT_EQ(turned.height, 24);
  choices.AutoOrient = false;
  const jpegtest::JpegFacts asStored = jpegtest::InspectJpeg(Run("stored.jpg", StoredFile(6)));
  EXPECT_EQ(asStored.width, 18);
  EXPECT_EQ(asStored.height, 24);
}

// The warning of an output whose colours were to be converted to sRGB
// through a profile that cannot be used.
const std::string kNotConverted =
    "colours not converted to sRGB: Little CMS cannot use the photo's colour profile; they are written as they are, "
    "without a profile";

// The colour profile goes into the output as it came, whatever number of
// chunks carries it, on both pages; left out, or broken in the input, the
// output has none, and the file is resized without a word (kept: a broken
// profile is no profile to keep).
TEST_F(PhotoJobTest, TheColourProfileIsCarriedByteForByte) {
  for (const Page page : {Page::Resample, Page::FixedRatio}) {
    for (const std::size_t size : {std::size_t{560}, std::size_t{150000}}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(page)) + ": " + std::to_string(size) + " bytes");
      const Bytes profile = testsupport::TestIccProfile(size);
      const Bytes input = StoredFile(1, {.Exif = false, .IccProfile = profile});
      choices.KeepProfile = true;
      const Bytes output = Run("p.jpg", input, page);
      EXPECT_TRUE(SameBytes(profile, jpegtest::InspectJpeg(output).iccProfile));
      // Nothing else differs from an output without the profile.
      choices.KeepProfile = false;
      const Bytes without = Run("p.jpg", input, page);
      EXPECT_TRUE(jpegtest::InspectJpeg(without).savedMarkers.empty());
      EXPECT_TRUE(SameBytes(WithSegmentsAfterJfifHeader(without, IccProfileSegments(profile)), output));
    }
    // The second of three chunks missing.
    std::vector<TJpegSegment> chunks = IccProfileSegments(testsupport::TestIccProfile(150000));
    chunks.erase(chunks.begin() + 1);
    choices.KeepProfile = true;
    const Bytes broken = WithSegmentsAfterJfifHeader(UprightFile(), chunks);
    const Bytes output = Run("broken.jpg", broken, page);
    EXPECT_TRUE(jpegtest::InspectJpeg(output).savedMarkers.empty());
    EXPECT_TRUE(SameBytes(Run("upright.jpg", UprightFile(), page), output));
  }
  // The test's profiles hold no colour space that Little CMS can use: the
  // outputs that were to be converted say so, each once.
  EXPECT_EQ(warnings, std::vector<std::string>(4, kNotConverted));
}

// A profile of other pixels than the output's stays behind: a CMYK photo's
// output is RGB on either page; a gray photo's is gray on both pages, where
// its gray profile goes along (with --legacy-weights the Resample page
// writes it in colour, as earlier versions did, and an RGB profile fits).
TEST_F(PhotoJobTest, AProfileGoesOnlyWhereItDescribesTheOutputsPixels) {
  choices.KeepProfile = true;
  const struct {
    testsupport::SampleKind kind;
    const char* colourSpace;
    Page page;
    bool legacy;
    bool carried;
  } cases[] = {
      {testsupport::SampleKind::Ycck, "CMYK", Page::Resample, false, false},
      {testsupport::SampleKind::Grayscale, "GRAY", Page::Resample, false, true},
      {testsupport::SampleKind::Grayscale, "GRAY", Page::FixedRatio, false, true},
      {testsupport::SampleKind::Grayscale, "RGB ", Page::Resample, false, false},
      {testsupport::SampleKind::Grayscale, "GRAY", Page::Resample, true, false},
      {testsupport::SampleKind::Grayscale, "RGB ", Page::Resample, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testsupport::SampleFileName(c.kind) + ", " + c.colourSpace + ", page " +
                 std::to_string(static_cast<int>(c.page)) + (c.legacy ? ", legacy" : ""));
    choices.LegacyWeights = c.legacy;
    const Bytes profile = testsupport::TestIccProfile(3000, c.colourSpace);
    const Bytes plain = testsupport::SampleJpeg(c.kind);
    const Bytes output = Run("p.jpg", WithSegmentsAfterJfifHeader(plain, IccProfileSegments(profile)), c.page);
    const Bytes without = Run("plain.jpg", plain, c.page);
    EXPECT_TRUE(SameBytes(c.carried ? WithSegmentsAfterJfifHeader(without, IccProfileSegments(profile)) : without,
                          output));
  }
  EXPECT_EQ(warnings, std::vector<std::string>{});
}

// A colour photo whose pixels are all neutral is written as one gray
// component on the Resample page: the same levels as its colour output (a
// neutral pixel's chroma is exactly the centre, so its colour file decodes
// to its luma), in a smaller file. Not with earlier versions' pixels, not
// when an RGB profile goes along, not for a colour picture, not on the
// Fixed Ratio page.
TEST_F(PhotoJobTest, ANeutralColourPhotoIsWrittenGray) {
  RawImage neutral = UprightPicture();
  for (std::size_t at = 0; at < neutral.pixels.size(); at += 3)
    neutral.pixels[at + 1] = neutral.pixels[at + 2] = neutral.pixels[at];
  const Bytes plain = CameraJpeg(neutral, {.Exif = false, .FullResolutionColour = true});
  const Bytes withProfile = CameraJpeg(neutral, {.Exif = false, .IccProfile = testsupport::SrgbProfile()});
  const Bytes colour = UprightFile();
  const struct {
    const char* name;
    const Bytes& input;
    Page page;
    bool legacy;
    int components;
  } cases[] = {
      {"neutral", plain, Page::Resample, false, 1},
      {"neutral, legacy weights", plain, Page::Resample, true, 3},
      {"neutral with its profile", withProfile, Page::Resample, false, 3},
      {"colour", colour, Page::Resample, false, 3},
      {"neutral, Fixed Ratio", plain, Page::FixedRatio, false, 3},
  };
  choices.KeepProfile = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    choices.LegacyWeights = c.legacy;
    EXPECT_EQ(jpegtest::InspectJpeg(Run("p.jpg", c.input, c.page)).components, c.components);
  }
  // The profile left out (sRGB needs no conversion): the same pixels, gray.
  choices.LegacyWeights = false;
  const Bytes inColour = Run("p.jpg", withProfile);
  choices.KeepProfile = false;
  const Bytes gray = Run("p.jpg", withProfile);
  ASSERT_EQ(jpegtest::InspectJpeg(gray).components, 1);
  EXPECT_LT(gray.size() + testsupport::SrgbProfile().size(), inColour.size());
  const RawImage levels = jpegtest::ReferenceDecode(gray, JDCT_ISLOW, false, false);
  const RawImage rgb = jpegtest::ReferenceDecode(inColour, JDCT_ISLOW, false, false);
  ASSERT_EQ(levels.pixels.size() * 3, rgb.pixels.size());
  for (std::size_t i = 0; i < levels.pixels.size(); ++i) {
    ASSERT_EQ(levels.pixels[i], rgb.pixels[3 * i]) << i;
    ASSERT_EQ(rgb.pixels[3 * i], rgb.pixels[3 * i + 1]) << i;
  }
}

// Kept information: the camera, the date and the position stay, the
// orientation is upright, the pixel dimensions are the output's, the
// thumbnail is gone; on both pages. Not kept (the default): no APP1 or
// APP13 segment at all, and the bytes of a file that never had any.
TEST_F(PhotoJobTest, PhotoInformationIsKeptDescribingTheOutputOrLeftOutEntirely) {
  const Bytes camera = StoredFile(6, {.Xmp = true, .Iptc = true});
  for (const Page page : {Page::Resample, Page::FixedRatio}) {
    SCOPED_TRACE(static_cast<int>(page));
    choices.KeepMetadata = true;
    const Bytes kept = Run("camera.jpg", camera, page);
    const jpegtest::JpegFacts facts = jpegtest::InspectJpeg(kept);
    EXPECT_EQ(facts.savedMarkers, (std::vector<int>{0xE1, 0xE1, 0xED}));
    const Exiv2::ExifData exif = ExifOf(kept);
    EXPECT_EQ(ExifText(exif, "Exif.Image.Make"), testsupport::kCameraMake);
    EXPECT_EQ(ExifText(exif, "Exif.Photo.DateTimeOriginal"), testsupport::kCameraDate);
    EXPECT_EQ(ExifText(exif, "Exif.GPSInfo.GPSLatitude"), testsupport::kCameraLatitude);
    EXPECT_EQ(ExifText(exif, "Exif.Image.Orientation"), "1");
    EXPECT_EQ(ExifText(exif, "Exif.Photo.PixelXDimension"), std::to_string(facts.width));
    EXPECT_EQ(ExifText(exif, "Exif.Photo.PixelYDimension"), std::to_string(facts.height));
    EXPECT_GT(facts.width, facts.height) << "turned upright";
    EXPECT_EQ(Exiv2::ExifThumbC(exif).copy().size_, 0);

    choices.KeepMetadata = false;
    const Bytes left = Run("camera.jpg", camera, page);
    EXPECT_TRUE(jpegtest::InspectJpeg(left).savedMarkers.empty());
    EXPECT_TRUE(SameBytes(Run("upright.jpg", UprightFile(), page), left));
  }
}

// What the exiv2 command-line tool reads in a file: each key it prints
// (EXIF, IPTC and XMP, structures' fields and array items each on a line of
// their own), with the first value it gives for it.
std::map<std::string, std::string> KeysReadByTheExiv2Tool(const std::string& path) {
  std::map<std::string, std::string> keys;
  FILE* tool = popen(("/usr/bin/exiv2 -q -PEIXkv '" + path + "' 2>/dev/null").c_str(), "r");
  if (tool == nullptr) return keys;
  char line[4096];
  while (std::fgets(line, sizeof line, tool) != nullptr) {
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    const std::size_t space = text.find(' ');
    const std::size_t value = text.find_first_not_of(' ', space);
    keys.emplace(text.substr(0, space), value == std::string::npos ? "" : text.substr(value));
  }
  pclose(tool);
  return keys;
}

// "All but the location", on both pages, read back by an independent
// reader: every field that says where the photo was taken is gone (the GPS
// IFD and its pointer, XMP's GPS and place names, IPTC's place names); the
// camera, the dates, the copyright, the caption and the keywords stay.
TEST_F(PhotoJobTest, AllButTheLocationLeavesOutEveryPlaceAndKeepsTheRest) {
  ASSERT_EQ(access("/usr/bin/exiv2", X_OK), 0) << "scripts/setup.sh installs the exiv2 tool";
  const char* const place[] = {
      "Exif.Image.GPSTag",        "Exif.GPSInfo.GPSLatitude",     "Exif.GPSInfo.GPSLongitude",
      "Exif.GPSInfo.GPSVersionID", "Xmp.exif.GPSLatitude",        "Xmp.exif.GPSLongitude",
      "Xmp.photoshop.City",       "Xmp.photoshop.State",          "Xmp.photoshop.Country",
      "Xmp.iptc.Location",        "Xmp.iptc.CountryCode",         "Xmp.iptcExt.LocationShown",
      "Iptc.Application2.City",   "Iptc.Application2.SubLocation", "Iptc.Application2.ProvinceState",
      "Iptc.Application2.CountryCode", "Iptc.Application2.CountryName"};
  const std::pair<const char*, const char*> rest[] = {
      {"Exif.Image.Make", testsupport::kCameraMake},
      {"Exif.Image.Model", "Model 12"},
      {"Exif.Photo.DateTimeOriginal", testsupport::kCameraDate},
      {"Xmp.dc.title", "lang=\"x-default\" Harbour"},
      {"Xmp.dc.rights", "lang=\"x-default\" (c) Skalora Test"},
      {"Xmp.dc.subject", "harbour"},
      {"Xmp.photoshop.DateCreated", "2024-05-17"},
      {"Iptc.Application2.Caption", testsupport::kCameraCaption},
      {"Iptc.Application2.Keywords", "harbour"},
      {"Iptc.Application2.Copyright", "(c) Skalora Test"}};
  const Bytes camera = StoredFile(1, {.Xmp = true, .Iptc = true, .Location = true});
  jpegtest::WriteBytes(dir.Path("input.jpg"), camera);
  const std::map<std::string, std::string> input = KeysReadByTheExiv2Tool(dir.Path("input.jpg"));
  for (const char* key : place) EXPECT_TRUE(input.contains(key)) << "the input has " << key;

  choices.KeepMetadata = true;
  for (const Page page : {Page::Resample, Page::FixedRatio}) {
    for (const bool stripLocation : {true, false}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(page)) + (stripLocation ? ", all but the location" : ", all"));
      choices.StripLocation = stripLocation;
      Run("camera.jpg", camera, page);
      const std::map<std::string, std::string> output = KeysReadByTheExiv2Tool(dir.Path("# camera.jpg"));
      for (const char* key : place) EXPECT_EQ(output.contains(key), !stripLocation) << key;
      for (const auto& [key, value] : rest) {
        const auto found = output.find(key);
        ASSERT_NE(found, output.end()) << key;
        EXPECT_EQ(found->second, value) << key;
      }
    }
  }
  EXPECT_EQ(warnings, std::vector<std::string>{});
}

// A profile whose header gave its size as 0xFFFFFFF0 was carried as it
// came, and one of 16.7 MB (255 chunks) made a small output of 16.7 MB. A
// profile goes only when its header's size is its length and it is of a
// sane size; otherwise the output is the one without it, with a warning
// when the profile was to be kept.
TEST_F(PhotoJobTest, AProfileIsCarriedOnlyWhenItsHeaderAgreesAndItsSizeIsSane) {
  Bytes lying = testsupport::TestIccProfile(3000);
  lying[0] = lying[1] = lying[2] = 0xFF, lying[3] = 0xF0;
  const struct {
    Bytes profile;
    std::string warning;
  } cases[] = {
      {lying, "its colour profile was left out: its header gives 4294967280 bytes, its chunks hold 3000"},
      {testsupport::TestIccProfile(255 * 65519),
       "its colour profile was left out: its 16707345 bytes are more than the 4194304 carried"},
      {testsupport::TestIccProfile(100), "its colour profile was left out: its 100 bytes are too few for a colour profile"},
  };
  for (const Page page : {Page::Resample, Page::FixedRatio}) {
    choices.KeepProfile = true;
    const Bytes without = Run("plain.jpg", UprightFile(), page);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::to_string(static_cast<int>(page)) + ": " + c.warning);
      const Bytes input = WithSegmentsAfterJfifHeader(UprightFile(), IccProfileSegments(c.profile));
      warnings.clear();
      choices.KeepProfile = true;
      EXPECT_TRUE(SameBytes(without, Run("p.jpg", input, page)));
      EXPECT_EQ(warnings, std::vector<std::string>{c.warning});
      warnings.clear();
      choices.KeepProfile = false;
      EXPECT_TRUE(SameBytes(without, Run("p.jpg", input, page)));
      EXPECT_EQ(warnings, std::vector<std::string>{kNotConverted});
    }
  }
  // At the largest size carried, the profile goes.
  choices.KeepProfile = true;
  const Bytes largest = testsupport::TestIccProfile(kMaxIccProfileBytes);
  const Bytes output = Run("p.jpg", WithSegmentsAfterJfifHeader(UprightFile(), IccProfileSegments(largest)));
  EXPECT_TRUE(SameBytes(largest, jpegtest::InspectJpeg(output).iccProfile));
}

// 40 extended XMP segments before the EXIF once hid it: a photo stored on
// its side was not turned and lost its information without a word. The
// first EXIF and the first XMP count wherever they stand.
TEST_F(PhotoJobTest, InformationIsFoundBehindAnyNumberOfOtherSegments) {
  std::vector<TJpegSegment> extended;
  const std::string extendedSignature("http://ns.adobe.com/xmp/extension/\0", 35);
  for (int i = 0; i < 40; ++i) {
    TJpegSegment segment{kApp1Marker, Bytes(extendedSignature.begin(), extendedSignature.end())};
    segment.Data.resize(1000, static_cast<std::uint8_t>(i));
    extended.push_back(segment);
  }
  const Bytes camera = WithSegmentsAfterJfifHeader(StoredFile(6, {.Xmp = true}), extended);
  choices.KeepMetadata = true;
  for (const Page page : {Page::Resample, Page::FixedRatio}) {
    SCOPED_TRACE(static_cast<int>(page));
    const Bytes output = Run("camera.jpg", camera, page);
    const jpegtest::JpegFacts facts = jpegtest::InspectJpeg(output);
    EXPECT_EQ(facts.savedMarkers, (std::vector<int>{0xE1, 0xE1}));
    EXPECT_GT(facts.width, facts.height) << "turned upright";
    const Exiv2::ExifData exif = ExifOf(output);
    EXPECT_EQ(ExifText(exif, "Exif.Image.Make"), testsupport::kCameraMake);
    EXPECT_EQ(ExifText(exif, "Exif.Image.Orientation"), "1");
  }
  EXPECT_EQ(warnings, std::vector<std::string>{});
}

// EXIF whose first directory names the Orientation twice, 6 and then 8:
// the picture was turned by the first, and the second stayed 8 in the
// output, so a reader taking the last turned the upright picture again.
// Every Orientation of the output is 1.
TEST_F(PhotoJobTest, EveryOrientationEntryOfATurnedPictureBecomesOne) {
  const Bytes camera = hostile::WithOrientations(StoredFile(6, {.Exif = false}), {6, 8});
  choices.KeepMetadata = true;
  for (const Page page : {Page::Resample, Page::FixedRatio}) {
    SCOPED_TRACE(static_cast<int>(page));
    const Bytes output = Run("camera.jpg", camera, page);
    std::vector<std::string> orientations;
    for (const Exiv2::Exifdatum& datum : ExifOf(output))
      if (datum.key() == "Exif.Image.Orientation") orientations.push_back(datum.toString());
    EXPECT_FALSE(orientations.empty());
    EXPECT_EQ(orientations, std::vector<std::string>(orientations.size(), "1"));
    EXPECT_GT(jpegtest::InspectJpeg(output).width, jpegtest::InspectJpeg(output).height) << "turned upright";
  }
}

// XMP that Exiv2 refuses never fails a file: on both pages it goes into
// the output byte for byte when the picture is not turned, and stays
// behind with a warning naming it when it is.
TEST_F(PhotoJobTest, RefusedXmpIsCarriedAsItIsOrLeftOutWithAWarning) {
  choices.KeepMetadata = true;
  for (const Page page : {Page::Resample, Page::FixedRatio}) {
    for (const int orientation : {1, 6}) {
      SCOPED_TRACE("page " + std::to_string(static_cast<int>(page)) + ", orientation " + std::to_string(orientation));
      const std::string packet = testsupport::XmpWithDuplicateProperties(orientation);
      warnings.clear();
      const Bytes output = Run("x.jpg", StoredFile(orientation, {.Xmp = true, .XmpPacket = packet}), page);
      const std::vector<int> markers = jpegtest::InspectJpeg(output).savedMarkers;
      const std::string xmpText = std::string("http://ns.adobe.com/xap/1.0/\0", 29) + packet;
      const Bytes xmpSegment(xmpText.begin(), xmpText.end());
      const bool carried = std::search(output.begin(), output.end(), xmpSegment.begin(), xmpSegment.end()) !=
                           output.end();
      if (orientation == 1) {
        EXPECT_EQ(markers, (std::vector<int>{0xE1, 0xE1}));
        EXPECT_TRUE(carried);
        EXPECT_EQ(warnings, std::vector<std::string>{});
      } else {
        EXPECT_EQ(markers, (std::vector<int>{0xE1}));
        EXPECT_FALSE(carried);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("XMP not carried: "), std::string::npos) << warnings[0];
      }
    }
  }
}

// With every photo choice on, a file without a profile or information gives
// the bytes it has always given, on both pages.
TEST_F(PhotoJobTest, AFileWithNothingToCarryGivesTheSameBytesWithEveryChoice) {
  for (const Page page : {Page::Resample, Page::FixedRatio}) {
    choices.AutoOrient = choices.KeepProfile = choices.KeepMetadata = false;
    const Bytes before = Run("plain.jpg", UprightFile(), page);
    choices.AutoOrient = choices.KeepProfile = choices.KeepMetadata = true;
    EXPECT_TRUE(SameBytes(before, Run("plain.jpg", UprightFile(), page))) << static_cast<int>(page);
  }
}

// "Never enlarge": a target larger than the upright picture on either side
// keeps the picture's size, whichever side "Resize to" picks; smaller ones
// are made as ever. The file is 64 × 48 upright, stored on its side.
TEST_F(PhotoJobTest, NeverEnlargeKeepsTheUprightSizeForEachResizeTo) {
  const struct {
    ResizeSide side;
    int size;
    bool neverEnlarge;
    int width, height;
  } cases[] = {
      {ResizeSide::LongestSide, 100, true, 64, 48},  {ResizeSide::LongestSide, 100, false, 100, 75},
      {ResizeSide::LongestSide, 64, true, 64, 48},   {ResizeSide::LongestSide, 32, true, 32, 24},
      {ResizeSide::Height, 60, true, 64, 48},        {ResizeSide::Height, 60, false, 80, 60},
      {ResizeSide::Height, 36, true, 48, 36},        {ResizeSide::Width, 80, true, 64, 48},
      {ResizeSide::Width, 80, false, 80, 60},        {ResizeSide::Width, 56, true, 56, 42},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.side)) + " " + std::to_string(c.size) +
                 (c.neverEnlarge ? " never enlarge" : ""));
    choices.ResizeTo = c.side;
    choices.Size = c.size;
    choices.NeverEnlarge = c.neverEnlarge;
    for (const int orientation : {1, 8}) {
      const jpegtest::JpegFacts facts = jpegtest::InspectJpeg(Run("p.jpg", StoredFile(orientation)));
      EXPECT_EQ(facts.width, c.width) << orientation;
      EXPECT_EQ(facts.height, c.height) << orientation;
    }
  }
}

// ".jpeg" in any letter case is resized, and its output keeps that ending
// as it is spelt, on both pages.
TEST_F(PhotoJobTest, JpegNamesKeepTheirEnding) {
  for (const Page page : {Page::Resample, Page::FixedRatio}) {
    for (const std::string name : {"a.jpeg", "B.JPEG", "c.JPeg"}) {
      Run(name, UprightFile(), page);
      EXPECT_TRUE(std::filesystem::exists(dir.Path("# " + name))) << name;
    }
  }
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"# B.JPEG", "# a.jpeg", "# c.JPeg", "B.JPEG", "a.jpeg",
                                                      "c.JPeg"}));
}

}  // namespace
