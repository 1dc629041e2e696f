// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// Which of a photo's segments an output gets, and in which order: the one
// place that decides it, for both pages. Right after the output's JFIF
// header come its EXIF (APP1), its XMP (APP1), its colour profile (APP2
// chunks) and its IPTC (APP13), each only when the photo has it and the
// choices carry it; the profile only when it fits the output's pixels.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "image/JpegSegment.h"
#include "photo/PhotoMetadata.h"

// What the photo choices carry into an output.
struct TCarried {
  bool Profile = false;   // the colour profile
  bool Metadata = false;  // EXIF, XMP and IPTC
  // With Metadata: where the photo was taken too (TLocation).
  bool Location = true;
};

// The segments for the output, in their order; none when nothing is
// carried or the photo has nothing of it. What the choices carry but had to
// stay behind is told in `lost` (when given), a line each, for the user.
std::vector<TJpegSegment> OutputSegments(const TPhotoSegments& photo, TCarried carried,
                                         const TOutputPicture& picture, std::vector<std::string>* lost = nullptr);

// Whether a colour profile describes pixels like the output's: a profile
// of three channels (RGB, and also XYZ, Lab and their kin) a colour output,
// a gray profile a gray one. A CMYK photo's
// profile would miscolour its RGB output in every viewer that heeds it, so
// such a profile stays behind; so does one too short to say.
bool ProfileFitsOutput(std::span<const std::uint8_t> profile, int outputComponents);

// Whether the photo has anything that the choices carry, before the
// output's picture is known (OutputSegments may still give none, when
// Exiv2 cannot read the information or the profile does not fit).
bool CarriesAnything(const TPhotoSegments& photo, TCarried carried);
