// Which of a photo's segments an output gets, and in which order: the one
// place that decides it, for both pages. Right after the output's JFIF
// header come its EXIF (APP1), its XMP (APP1), its colour profile (APP2
// chunks) and its IPTC (APP13), each only when the photo has it and the
// choices carry it.
#pragma once

#include <vector>

#include "image/JpegSegment.h"
#include "photo/PhotoMetadata.h"

// What the photo choices carry into an output.
struct TCarried {
  bool Profile = false;   // the colour profile
  bool Metadata = false;  // EXIF, XMP and IPTC
};

// The segments for the output, in their order; none when nothing is
// carried or the photo has nothing of it.
std::vector<TJpegSegment> OutputSegments(const TPhotoSegments& photo, TCarried carried,
                                         const TOutputPicture& picture);

// Whether the photo has anything that the choices carry, before the
// output's picture is known (OutputSegments may still give none, when
// Exiv2 cannot read the information).
bool CarriesAnything(const TPhotoSegments& photo, TCarried carried);
