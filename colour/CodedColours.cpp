// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "colour/CodedColours.h"

#include <lcms2.h>

#include <memory>
#include <optional>

namespace {

// Turns a pair of code numbers into the bytes of an RGB profile that Little CMS builds in memory.
// One code selects the white point and primaries, the other the tone curve, and a profile is made
// only when both are found. An empty result stands for no profile wanted, an unlisted code and a
// failed library call alike, so a caller cannot tell these apart.
struct TPrimaries {
  cmsCIExyY White;
  cmsCIExyYTRIPLE Colours;
};

// Code 2 has no case here and would give nothing, so the caller turns it into 1 first.
std::optional<TPrimaries> PrimariesOf(std::uint16_t code) {
  constexpr cmsCIExyY kD65{0.3127, 0.3290, 1.0};
  const auto triple = [](double rx, double ry, double gx, double gy, double bx, double by) {
    return cmsCIExyYTRIPLE{{rx, ry, 1.0}, {gx, gy, 1.0}, {bx, by, 1.0}};
  };
  switch (code) {
    case 1:
      return TPrimaries{kD65, triple(0.640, 0.330, 0.300, 0.600, 0.150, 0.060)};
    case 4:
      return TPrimaries{{0.310, 0.316, 1.0}, triple(0.67, 0.33, 0.21, 0.71, 0.14, 0.08)};
    case 5:
      return TPrimaries{kD65, triple(0.64, 0.33, 0.29, 0.60, 0.15, 0.06)};
    case 6:
    case 7:
      return TPrimaries{kD65, triple(0.630, 0.340, 0.310, 0.595, 0.155, 0.070)};
    case 9:
      return TPrimaries{kD65, triple(0.708, 0.292, 0.170, 0.797, 0.131, 0.046)};
    case 11:
      return TPrimaries{{0.314, 0.351, 1.0}, triple(0.680, 0.320, 0.265, 0.690, 0.150, 0.060)};
    case 12:
      return TPrimaries{kD65, triple(0.680, 0.320, 0.265, 0.690, 0.150, 0.060)};
    default:
      return std::nullopt;
  }
}

// Code 2, unspecified, counts as sRGB-like too: primaries 12 with transfer 2 give a profile with
// sRGB's curve.
bool SrgbLikeCurve(std::uint16_t transfer) {
  return transfer == 13 || transfer == 2 || transfer == 1 || transfer == 6 || transfer == 14 || transfer == 15;
}

struct TCurveFree {
  void operator()(cmsToneCurve* curve) const { cmsFreeToneCurve(curve); }
};
struct TProfileClose {
  void operator()(void* profile) const { cmsCloseProfile(profile); }
};

std::unique_ptr<cmsToneCurve, TCurveFree> CurveOf(std::uint16_t transfer) {
  if (SrgbLikeCurve(transfer)) {
    // IEC 61966-2.1: Y = ((X + 0.055) / 1.055)^2.4 above 0.04045, X / 12.92 below.
    const cmsFloat64Number srgb[5] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
    // Type 4 takes exponent, scale, offset, linear slope and threshold in that order, hence the
    // division by 1.055 carried into both scale and offset.
    return std::unique_ptr<cmsToneCurve, TCurveFree>(cmsBuildParametricToneCurve(nullptr, 4, srgb));
  }
  double gamma = 0;
  if (transfer == 4)
    gamma = 2.2;
  else if (transfer == 5)
    gamma = 2.8;
  else if (transfer == 8)
    gamma = 1.0;
  else
    return nullptr;
  return std::unique_ptr<cmsToneCurve, TCurveFree>(cmsBuildGamma(nullptr, gamma));
}

}  // namespace

std::vector<std::uint8_t> ProfileOfCodedColours(std::uint16_t primaries, std::uint16_t transfer) {
  if ((primaries == 1 || primaries == 2) && SrgbLikeCurve(transfer)) return {};
  // Unspecified primaries with another curve: BT.709's, as a viewer takes them.
  const std::optional<TPrimaries> colours = PrimariesOf(primaries == 2 ? 1 : primaries);
  const auto curve = CurveOf(transfer);
  if (!colours || !curve) return {};
  // One curve serves all three channels; `curve` still owns it and frees it once.
  cmsToneCurve* curves[3] = {curve.get(), curve.get(), curve.get()};
  const std::unique_ptr<void, TProfileClose> profile(cmsCreateRGBProfile(&colours->White, &colours->Colours, curves));
  if (!profile) return {};
  cmsUInt32Number size = 0;
  // Without a buffer the call only reports the size needed; the second call fills a buffer of that
  // size.
  if (!cmsSaveProfileToMem(profile.get(), nullptr, &size) || size == 0) return {};
  std::vector<std::uint8_t> bytes(size);
  if (!cmsSaveProfileToMem(profile.get(), bytes.data(), &size)) return {};
  bytes.resize(size);
  return bytes;
}
