// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "colour/SrgbConversion.h"

#include <lcms2.h>

#include <cmath>
#include <utility>

namespace {

// The intent and flags of every conversion the program makes. No cache:
// a transform may then serve several threads at once.
constexpr cmsUInt32Number kIntent = INTENT_RELATIVE_COLORIMETRIC;
constexpr cmsUInt32Number kFlags = cmsFLAGS_BLACKPOINTCOMPENSATION | cmsFLAGS_NOCACHE;

// How far an sRGB profile's primaries (XYZ, D50) and tone curves (0..1) may
// lie from Little CMS's own: about a tenth of an 8-bit step, far below the
// differences to any other working space, far above the rounding of
// profiles that describe sRGB.
constexpr double kSrgbPrimaryTolerance = 0.002;
constexpr double kSrgbCurveTolerance = 0.0005;

// A profile handle closed with its owner.
class TProfile {
 public:
  explicit TProfile(cmsHPROFILE handle) : handle_(handle) {}
  TProfile(const TProfile&) = delete;
  TProfile& operator=(const TProfile&) = delete;
  ~TProfile() {
    if (handle_ != nullptr) cmsCloseProfile(handle_);
  }
  cmsHPROFILE Get() const { return handle_; }

 private:
  cmsHPROFILE handle_;
};

TProfile OpenProfile(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return TProfile(nullptr);
  return TProfile(cmsOpenProfileFromMem(bytes.data(), static_cast<cmsUInt32Number>(bytes.size())));
}

// A fresh one for each use: nothing of Little CMS is shared between threads
// but the transforms.
TProfile SrgbProfile() { return TProfile(cmsCreate_sRGBProfile()); }

bool SamePrimaries(cmsHPROFILE a, cmsHPROFILE b) {
  for (const cmsTagSignature tag : {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag}) {
    const auto* x = static_cast<const cmsCIEXYZ*>(cmsReadTag(a, tag));
    const auto* y = static_cast<const cmsCIEXYZ*>(cmsReadTag(b, tag));
    if (x == nullptr || y == nullptr) return false;
    if (std::fabs(x->X - y->X) > kSrgbPrimaryTolerance || std::fabs(x->Y - y->Y) > kSrgbPrimaryTolerance ||
        std::fabs(x->Z - y->Z) > kSrgbPrimaryTolerance)
      return false;
  }
  return true;
}

bool SameCurves(cmsHPROFILE a, cmsHPROFILE b) {
  for (const cmsTagSignature tag : {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag}) {
    const auto* x = static_cast<const cmsToneCurve*>(cmsReadTag(a, tag));
    const auto* y = static_cast<const cmsToneCurve*>(cmsReadTag(b, tag));
    if (x == nullptr || y == nullptr) return false;
    for (int level = 0; level <= 255; ++level) {
      const cmsFloat32Number v = static_cast<cmsFloat32Number>(level / 255.0);
      if (std::fabs(cmsEvalToneCurveFloat(x, v) - cmsEvalToneCurveFloat(y, v)) > kSrgbCurveTolerance) return false;
    }
  }
  return true;
}

bool IsSrgb(cmsHPROFILE profile) {
  const TProfile srgb = SrgbProfile();
  return cmsIsMatrixShaper(profile) && SamePrimaries(profile, srgb.Get()) && SameCurves(profile, srgb.Get());
}

class TProfileInks final : public TInkConversion {
 public:
  explicit TProfileInks(TColourTransform transform) : transform_(std::move(transform)) {}
  void ToBgr(const std::uint8_t* inks, std::uint8_t* bgr, int width) const override {
    transform_.Convert(inks, bgr, static_cast<std::uint32_t>(width));
  }

 private:
  TColourTransform transform_;
};

}  // namespace

bool DescribesSrgb(std::span<const std::uint8_t> profile) {
  const TProfile opened = OpenProfile(profile);
  return opened.Get() != nullptr && cmsGetColorSpace(opened.Get()) == cmsSigRgbData && IsSrgb(opened.Get());
}

std::optional<TColourTransform> RgbToSrgb(std::span<const std::uint8_t> profile, TRgbOrder order, bool* unusable) {
  bool ignored = false;
  bool& cannotUse = unusable != nullptr ? *unusable : ignored;
  cannotUse = !profile.empty();
  const TProfile opened = OpenProfile(profile);
  if (opened.Get() == nullptr || cmsGetColorSpace(opened.Get()) != cmsSigRgbData) return std::nullopt;
  if (IsSrgb(opened.Get())) {
    cannotUse = false;
    return std::nullopt;
  }
  const cmsUInt32Number format = order == TRgbOrder::Bgr ? TYPE_BGR_8 : TYPE_RGB_8;
  const TProfile srgb = SrgbProfile();
  cmsHTRANSFORM transform = cmsCreateTransform(opened.Get(), format, srgb.Get(), format, kIntent, kFlags);
  if (transform == nullptr) return std::nullopt;
  cannotUse = false;
  return TColourTransform(transform);
}

std::shared_ptr<const TInkConversion> InksThroughProfile(std::span<const std::uint8_t> profile) {
  const TProfile opened = OpenProfile(profile);
  if (opened.Get() == nullptr || cmsGetColorSpace(opened.Get()) != cmsSigCmykData) return nullptr;
  const TProfile srgb = SrgbProfile();
  cmsHTRANSFORM transform = cmsCreateTransform(opened.Get(), TYPE_CMYK_8, srgb.Get(), TYPE_BGR_8, kIntent, kFlags);
  if (transform == nullptr) return nullptr;
  return std::make_shared<TProfileInks>(TColourTransform(transform));
}
