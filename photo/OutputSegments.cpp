// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "photo/OutputSegments.h"

#include <algorithm>
#include <iterator>
#include <string_view>

// Chooses the output's segments and their order, and leaves their making to the metadata
// functions. OutputSegments appends each part that comes back with a value, and asks
// ProfileFitsOutput before the profile is split into chunks. CarriesAnything looks only at the
// photo and the choices, without making a segment.
bool ProfileFitsOutput(std::span<const std::uint8_t> profile, int outputComponents) {
  // The ICC header's data colour space, at byte 16.
  constexpr std::size_t kColourSpaceAt = 16;
  // The view below reads bytes 16 to 19, so 20 bytes are the least that will do.
  if (profile.size() < kColourSpaceAt + 4) return false;
  const std::string_view space(reinterpret_cast<const char*>(profile.data() + kColourSpaceAt), 4);
  // Signatures are compared as all four characters, which is why the shorter names below end in a
  // space.
  if (outputComponents == 1) return space == "GRAY";
  if (outputComponents != 3) return false;
  // A colour output's three channels mean what the input's meant, in
  // whichever three-channel space the profile names.
  constexpr std::string_view kThreeChannelSpaces[] = {"RGB ", "XYZ ", "Lab ", "Luv ", "YCbr",
                                                      "Yxy ", "HSV ", "HLS ", "CMY ", "3CLR"};
  return std::find(std::begin(kThreeChannelSpaces), std::end(kThreeChannelSpaces), space) !=
         std::end(kThreeChannelSpaces);
}

std::vector<TJpegSegment> OutputSegments(const TPhotoSegments& photo, TCarried carried,
                                         const TOutputPicture& picture, std::vector<std::string>* lost) {
  std::vector<TJpegSegment> segments;
  const TLocation location = carried.Location ? TLocation::Kept : TLocation::LeftOut;
  if (carried.Metadata) {
    if (auto exif = OutputExif(photo, picture, location)) segments.push_back(std::move(*exif));
    if (auto xmp = OutputXmp(photo, picture, lost, location)) segments.push_back(std::move(*xmp));
  }
  if (carried.Profile && ProfileFitsOutput(photo.IccProfile, picture.Components)) {
    for (TJpegSegment& chunk : IccProfileSegments(photo.IccProfile)) segments.push_back(std::move(chunk));
  }
  // Metadata is asked about a second time because the profile's chunks go between the XMP and the
  // IPTC.
  if (carried.Metadata) {
    if (auto iptc = OutputIptc(photo, location)) segments.push_back(std::move(*iptc));
  }
  return segments;
}

bool CarriesAnything(const TPhotoSegments& photo, TCarried carried) {
  return (carried.Profile && !photo.IccProfile.empty()) || (carried.Metadata && !photo.Segments.empty());
}
