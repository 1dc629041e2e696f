#include "photo/OutputSegments.h"

#include <cstring>

bool ProfileFitsOutput(std::span<const std::uint8_t> profile, int outputComponents) {
  // The ICC header's data colour space, at byte 16.
  constexpr std::size_t kColourSpaceAt = 16;
  if (profile.size() < kColourSpaceAt + 4) return false;
  const char* expected = outputComponents == 1 ? "GRAY" : outputComponents == 3 ? "RGB " : nullptr;
  return expected != nullptr && std::memcmp(profile.data() + kColourSpaceAt, expected, 4) == 0;
}

std::vector<TJpegSegment> OutputSegments(const TPhotoSegments& photo, TCarried carried,
                                         const TOutputPicture& picture) {
  std::vector<TJpegSegment> segments;
  if (carried.Metadata) {
    if (auto exif = OutputExif(photo, picture)) segments.push_back(std::move(*exif));
    if (auto xmp = OutputXmp(photo, picture)) segments.push_back(std::move(*xmp));
  }
  if (carried.Profile && ProfileFitsOutput(photo.IccProfile, picture.Components)) {
    for (TJpegSegment& chunk : IccProfileSegments(photo.IccProfile)) segments.push_back(std::move(chunk));
  }
  if (carried.Metadata) {
    if (auto iptc = OutputIptc(photo)) segments.push_back(std::move(*iptc));
  }
  return segments;
}

bool CarriesAnything(const TPhotoSegments& photo, TCarried carried) {
  return (carried.Profile && !photo.IccProfile.empty()) || (carried.Metadata && !photo.Segments.empty());
}
