#include "photo/OutputSegments.h"

std::vector<TJpegSegment> OutputSegments(const TPhotoSegments& photo, TCarried carried,
                                         const TOutputPicture& picture) {
  std::vector<TJpegSegment> segments;
  if (carried.Metadata) {
    if (auto exif = OutputExif(photo, picture)) segments.push_back(std::move(*exif));
    if (auto xmp = OutputXmp(photo, picture)) segments.push_back(std::move(*xmp));
  }
  if (carried.Profile) {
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
