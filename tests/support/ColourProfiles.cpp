// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ColourProfiles.h"

#include <lcms2.h>

#include <cmath>
#include <stdexcept>

namespace testsupport {

namespace {

// Makes colour profiles in memory with Little CMS and converts pictures to sRGB through them. Each
// profile function builds a handle and passes it to Saved, which owns it from then on, closes it
// and returns the file's bytes. RgbToSrgb and InksToSrgb take such bytes back and share Converted,
// differing only in the pixel format. A null profile, a failed save or a null transform ends in a
// runtime_error.
std::vector<std::uint8_t> Saved(cmsHPROFILE profile) {
  if (profile == nullptr) throw std::runtime_error("Little CMS made no profile");
  cmsUInt32Number size = 0;
  // With no buffer the call only reports the size needed; the second one fills the bytes.
  cmsSaveProfileToMem(profile, nullptr, &size);
  std::vector<std::uint8_t> bytes(size);
  const bool saved = cmsSaveProfileToMem(profile, bytes.data(), &size);
  // Closed before the result is looked at, so that the handle is released when saving fails too.
  cmsCloseProfile(profile);
  if (!saved) throw std::runtime_error("Little CMS could not save a profile");
  return bytes;
}

// A gamma above 0 gives a pure power curve, anything else the sRGB table. The caller owns the
// handle returned.
cmsHPROFILE RgbProfile(double gammaOrZero, const cmsCIExyYTRIPLE& primaries) {
  const cmsCIExyY d65{0.3127, 0.3290, 1.0};
  cmsToneCurve* curve = nullptr;
  if (gammaOrZero > 0) {
    curve = cmsBuildGamma(nullptr, gammaOrZero);
  } else {
    // sRGB's curve as a table.
    std::vector<cmsUInt16Number> table(1024);
    for (std::size_t i = 0; i < table.size(); ++i) {
      const double v = static_cast<double>(i) / (table.size() - 1);
      // Entries 0 to 41 lie on the straight part (41 / 1023 = 0.0401), the rest on the power
      // curve. Entry 10 is 0.009775 / 12.92 * 65535 = 49.58, rounded to 50; the last one comes to
      // exactly 65535.
      const double linear = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
      table[i] = static_cast<cmsUInt16Number>(linear * 65535.0 + 0.5);
    }
    curve = cmsBuildTabulatedToneCurve16(nullptr, static_cast<cmsUInt32Number>(table.size()), table.data());
  }
  cmsToneCurve* curves[3] = {curve, curve, curve};
  cmsHPROFILE profile = cmsCreateRGBProfile(&d65, &primaries, curves);
  // The profile keeps its own copies of the curve, so the one shared by all three channels is
  // freed once.
  cmsFreeToneCurve(curve);
  return profile;
}

// The plain formula's colour of the inks, as Lab (D50) for the profile's
// table, bent a little towards warmer tones so that it is not the formula.
int SampleInks(const cmsUInt16Number in[], cmsUInt16Number out[], void* toLab) {
  const double c = in[0] / 65535.0, m = in[1] / 65535.0, y = in[2] / 65535.0, k = in[3] / 65535.0;
  // No ink gives 1, 0.97 and 0.92, a slightly yellow white; full black gives 0 in all three.
  const float rgb[3] = {static_cast<float>((1 - c) * (1 - k)), static_cast<float>((1 - m) * (1 - k) * 0.97),
                        static_cast<float>((1 - y) * (1 - k) * 0.92)};
  cmsCIELab lab;
  cmsDoTransform(static_cast<cmsHTRANSFORM>(toLab), rgb, &lab, 1);
  cmsFloat2LabEncoded(out, &lab);
  // A zero here would stop the sampling of the table.
  return 1;
}

RawImage Converted(const RawImage& in, const std::vector<std::uint8_t>& profile, cmsUInt32Number inFormat) {
  cmsHPROFILE source = cmsOpenProfileFromMem(profile.data(), static_cast<cmsUInt32Number>(profile.size()));
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  cmsHTRANSFORM transform = cmsCreateTransform(source, inFormat, srgb, TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC,
                                               cmsFLAGS_BLACKPOINTCOMPENSATION);
  // The transform no longer needs the profiles once it is made. Closing them before the check
  // releases them on failure as well.
  cmsCloseProfile(source);
  cmsCloseProfile(srgb);
  if (transform == nullptr) throw std::runtime_error("Little CMS made no transform");
  RawImage out{in.width, in.height, 3, std::vector<std::uint8_t>(static_cast<std::size_t>(in.width) * in.height * 3), {}};
  cmsDoTransform(transform, in.pixels.data(), out.pixels.data(), static_cast<cmsUInt32Number>(in.width * in.height));
  cmsDeleteTransform(transform);
  return out;
}

}  // namespace

std::vector<std::uint8_t> AdobeRgbProfile() {
  const cmsCIExyYTRIPLE primaries{{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
  // 563 / 256 is 2.19921875. Of the primaries only green differs from sRGB's.
  return Saved(RgbProfile(563.0 / 256.0, primaries));
}

std::vector<std::uint8_t> SrgbProfile() { return Saved(cmsCreate_sRGBProfile()); }

std::vector<std::uint8_t> TabulatedSrgbProfile() {
  const cmsCIExyYTRIPLE primaries{{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
  // The 0 selects the table. The colours match SrgbProfile's up to rounding, but the bytes differ.
  return Saved(RgbProfile(0, primaries));
}

std::vector<std::uint8_t> CmykProfile() {
  cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
  cmsSetProfileVersion(profile, 4.3);
  // An input profile with only the AToB0 table below leads from inks to Lab and not back, so it
  // can serve as a source but not as a destination.
  cmsSetDeviceClass(profile, cmsSigInputClass);
  cmsSetColorSpace(profile, cmsSigCmykData);
  cmsSetPCS(profile, cmsSigLabData);
  cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());

  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
  cmsHTRANSFORM toLab =
      cmsCreateTransform(srgb, TYPE_RGB_FLT, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE);
  cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, 4, 3);
  // Nine grid points for each of four inks make 9^4 = 6561 nodes, one eighth of full ink apart.
  // The table starts unfilled; SampleInks is called for each node and needs toLab alive until
  // then.
  cmsStage* table = cmsStageAllocCLut16bit(nullptr, 9, 4, 3, nullptr);
  cmsStageSampleCLut16bit(table, SampleInks, toLab, 0);
  // A version 4 table from inks to Lab is saved with curves on both sides.
  cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, 4, nullptr));
  // The pipeline takes over the stages inserted, so `table` isn't freed separately. Their order is
  // the order of evaluation, and null curves leave values unchanged.
  cmsPipelineInsertStage(pipeline, cmsAT_END, table);
  cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
  cmsWriteTag(profile, cmsSigAToB0Tag, pipeline);
  // cmsWriteTag stored a copy, so the pipeline can go before the profile is saved.
  cmsPipelineFree(pipeline);
  cmsDeleteTransform(toLab);
  cmsCloseProfile(lab);
  cmsCloseProfile(srgb);
  return Saved(profile);
}

RawImage RgbToSrgb(const RawImage& rgb, const std::vector<std::uint8_t>& profile) {
  return Converted(rgb, profile, TYPE_RGB_8);
}

RawImage InksToSrgb(const RawImage& inks, const std::vector<std::uint8_t>& profile) {
  // Reads four bytes a pixel, 255 being full ink, and returns three. Inverted inks, with 0 as
  // full, would need another format.
  return Converted(inks, profile, TYPE_CMYK_8);
}

}  // namespace testsupport
