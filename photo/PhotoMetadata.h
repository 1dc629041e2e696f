// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// A photo's information (EXIF, XMP, IPTC), read and rewritten with Exiv2
// for an output. Information that Exiv2 cannot read, or that would no
// longer fit its segment, counts as absent: it never fails a file. Exiv2 is
// called only for segments the photo has.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "image/JpegSegment.h"
#include "image/Orientation.h"

// The orientation that the photo's EXIF gives (its first Orientation tag);
// TopLeft when it has no EXIF, no such tag, or one that cannot be read or
// lies outside 1 to 8.
TOrientation StoredOrientation(const TPhotoSegments& photo);

// The EXIF of a TIFF file, whose own first directory and its EXIF and GPS
// directories are that information: as the EXIF segment a JPEG file would
// carry, without what describes the TIFF's pixels (strips, tiles, samples,
// compression), its other pages, its XMP, profile and IPTC (carried apart);
// none when Exiv2 cannot read it or it does not fit a segment.
std::optional<TJpegSegment> ExifOfTiffFile(std::span<const std::uint8_t> tiff);

// The output's picture, as the information carried into it must describe it.
struct TOutputPicture {
  int Width = 0;
  int Height = 0;
  bool TurnedUpright = false;  // turned from a stored orientation other than TopLeft
  int Components = 3;          // 3: colour (YCbCr), 1: gray
};

// Whether the information carried keeps where the photo was taken. Left
// out: the GPS position (EXIF's whole GPS IFD and its pointer, XMP's
// exif:GPS* properties) and the place names (XMP's photoshop:City, State
// and Country, Iptc4xmpCore:Location and CountryCode, the IPTC Extension's
// LocationCreated and LocationShown; IPTC's City, Sub-location,
// Province/State, Country code and name, Content location code and name).
// The camera, the dates, the copyright, the captions and the keywords stay.
enum class TLocation { Kept, LeftOut };

// The photo's first EXIF segment for the output: every Orientation entry 1
// when the picture was turned upright, the pixel dimensions the output's, and no
// thumbnail (it would show the old picture); everything else as Exiv2
// writes it back.
std::optional<TJpegSegment> OutputExif(const TPhotoSegments& photo, const TOutputPicture& picture,
                                       TLocation location = TLocation::Kept);

// The photo's first XMP segment for the output: Orientation 1 when the
// picture was turned upright, the pixel dimensions the output's where it
// gives them; unchanged when neither applies. XMP that Exiv2 refuses
// (photo managers write packets with a property twice) goes unchanged,
// byte for byte, when the picture was not turned: its keywords and ratings
// are worth more than the dimensions it may give. When the picture was
// turned it would say the wrong way up, and without its location it may
// still hold one, so it stays behind and `lost` (when given) gets a line
// saying so.
std::optional<TJpegSegment> OutputXmp(const TPhotoSegments& photo, const TOutputPicture& picture,
                                      std::vector<std::string>* lost = nullptr, TLocation location = TLocation::Kept);

// The photo's IPTC for the output: its IPTC records, alone in a new APP13
// segment (other Photoshop resources, thumbnails among them, stay behind).
std::optional<TJpegSegment> OutputIptc(const TPhotoSegments& photo, TLocation location = TLocation::Kept);
