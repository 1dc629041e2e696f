// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds colour profiles to the sRGB and CMYK conversions (RgbToSrgb,
// DescribesSrgb, InksThroughProfile) and runs pixels through what they
// make. The first byte chooses how the input is a profile: even, the rest
// is the profile as it stands; odd, the next byte picks a profile Little
// CMS makes (sRGB, an Adobe RGB-like one, Lab, gray, CMYK), and each three
// bytes after it (a 16-bit offset, a byte) write over one of its bytes, so
// that the mutations reach deep into profiles that open. Any sanitizer
// report is a finding, and so is a profile said to be usable that gives no
// conversion without describing sRGB.
#include <lcms2.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "colour/ConvertPixels.h"
#include "colour/SrgbConversion.h"
#include "image/Bitmap.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Saved(cmsHPROFILE profile) {
  if (profile == nullptr) std::abort();
  cmsUInt32Number size = 0;
  cmsSaveProfileToMem(profile, nullptr, &size);
  Bytes bytes(size);
  if (!cmsSaveProfileToMem(profile, bytes.data(), &size)) std::abort();
  cmsCloseProfile(profile);
  return bytes;
}

Bytes RgbWithGamma(double gamma) {
  const cmsCIExyY d65{0.3127, 0.3290, 1.0};
  const cmsCIExyYTRIPLE primaries{{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
  cmsToneCurve* curve = cmsBuildGamma(nullptr, gamma);
  cmsToneCurve* curves[3] = {curve, curve, curve};
  Bytes bytes = Saved(cmsCreateRGBProfile(&d65, &primaries, curves));
  cmsFreeToneCurve(curve);
  return bytes;
}

Bytes Gray() {
  cmsToneCurve* curve = cmsBuildGamma(nullptr, 2.2);
  Bytes bytes = Saved(cmsCreateGrayProfile(cmsD50_xyY(), curve));
  cmsFreeToneCurve(curve);
  return bytes;
}

// Inks to Lab through a small table of zeros: the form of a CMYK profile.
Bytes Cmyk() {
  cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
  cmsSetProfileVersion(profile, 4.3);
  cmsSetDeviceClass(profile, cmsSigOutputClass);
  cmsSetColorSpace(profile, cmsSigCmykData);
  cmsSetPCS(profile, cmsSigLabData);
  cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
  cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, 4, 3);
  cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, 4, nullptr));
  cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocCLut16bit(nullptr, 3, 4, 3, nullptr));
  cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
  cmsWriteTag(profile, cmsSigAToB0Tag, pipeline);
  cmsPipelineFree(pipeline);
  return Saved(profile);
}

const std::vector<Bytes>& Bases() {
  static const std::vector<Bytes> bases{Saved(cmsCreate_sRGBProfile()), RgbWithGamma(563.0 / 256.0),
                                        Saved(cmsCreateLab4Profile(nullptr)), Gray(), Cmyk()};
  return bases;
}

Bytes ProfileOf(const std::uint8_t* data, std::size_t size) {
  if ((data[0] & 1) == 0) return Bytes(data + 1, data + size);
  if (size < 2) return {};
  Bytes profile = Bases()[data[1] % Bases().size()];
  for (std::size_t at = 2; at + 3 <= size; at += 3) {
    const std::size_t offset = static_cast<std::size_t>(data[at] | data[at + 1] << 8);
    if (!profile.empty()) profile[offset % profile.size()] = data[at + 2];
  }
  return profile;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // Little CMS's own complaints are no findings.
  static const bool quiet = (cmsSetLogErrorHandler(nullptr), true);
  (void)quiet;
  const Bytes profile = ProfileOf(data, size);

  bool unusable = false;
  const bool srgb = DescribesSrgb(profile);
  if (const auto transform = RgbToSrgb(profile, TRgbOrder::Bgr, &unusable)) {
    TBitmap bitmap;
    bitmap.SetSize(7, 3);
    for (int y = 0; y < 3; ++y) {
      std::uint8_t* row = bitmap.ScanLine(y);
      for (int x = 0; x < 7 * 3; ++x) row[x] = static_cast<std::uint8_t>(x * 37 + y * 91);
    }
    ConvertBitmap(bitmap, *transform);
    if (unusable) std::abort();
  } else if (!unusable && !profile.empty() && !srgb) {
    std::abort();
  }
  if (const auto inks = InksThroughProfile(profile)) {
    std::array<std::uint8_t, 4 * 5> cmyk{0, 0, 0, 0, 255, 255, 255, 255, 10, 200, 30, 0, 0, 0, 0, 255, 128, 64, 32, 16};
    std::array<std::uint8_t, 3 * 5> bgr{};
    inks->ToBgr(cmyk.data(), bgr.data(), 5);
  }
  return 0;
}
