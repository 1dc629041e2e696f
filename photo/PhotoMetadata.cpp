// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "photo/PhotoMetadata.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <iterator>
#include <new>
#include <string>
#include <string_view>

#include <exiv2/exif.hpp>
#include <exiv2/iptc.hpp>
#include <exiv2/jpgimage.hpp>
#include <exiv2/tiffimage.hpp>
#include <exiv2/xmp_exiv2.hpp>

#include "photo/Exiv2Lock.h"
#include "messages/Messages.h"

namespace {

// What each kind of segment begins with.
constexpr std::string_view kExifHeader = kExifSignature;
constexpr std::string_view kXmpHeader = kXmpSignature;
// The length is given because the NUL at the end belongs to the header: 13 characters and the NUL
// make 14. A view made from the bare literal would stop before it.
constexpr std::string_view kPhotoshopHeader("Photoshop 3.0\0", 14);

// The size is compared first, so memcmp never reads past a segment shorter than the header.
bool BeginsWith(const TJpegSegment& segment, std::string_view header) {
  return segment.Data.size() >= header.size() && std::memcmp(segment.Data.data(), header.data(), header.size()) == 0;
}

// The first segment of the marker that begins with the header.
const TJpegSegment* FirstSegment(const TPhotoSegments& photo, int marker, std::string_view header) {
  // The result points into photo.Segments, so it holds only while the photo lives and its segments
  // stay unchanged.
  for (const TJpegSegment& segment : photo.Segments)
    if (segment.Marker == marker && BeginsWith(segment, header)) return &segment;
  return nullptr;
}

// For segments that BeginsWith has matched with the same header, here and in SizeAfter: in a
// shorter one the pointer would pass the end and the size would wrap round to a huge number.
const Exiv2::byte* After(const TJpegSegment& segment, std::string_view header) {
  return segment.Data.data() + header.size();
}
std::uint32_t SizeAfter(const TJpegSegment& segment, std::string_view header) {
  return static_cast<std::uint32_t>(segment.Data.size() - header.size());
}

// A segment of the marker: the header, then the body; none when it would
// not fit.
template <typename Bytes>
std::optional<TJpegSegment> Segment(int marker, std::string_view header, const Bytes& body) {
  // The limit counts the header and the body together. Callers hand the empty result on as "no
  // segment".
  if (header.size() + body.size() > kMaxSegmentData) return std::nullopt;
  TJpegSegment segment{marker, std::vector<std::uint8_t>(header.begin(), header.end())};
  segment.Data.insert(segment.Data.end(), body.begin(), body.end());
  return segment;
}

// Runs `work` under the Exiv2 lock. Whatever Exiv2 throws (Exiv2::AnyError,
// or any std::exception from its parsers) means the information is absent;
// only memory running out is a failure of the file.
template <typename Work>
auto Guarded(Work work) -> decltype(work()) {
  // The lock lives inside the try block, so it is released before a handler runs. Its mutex is not
  // recursive: `work` must not call Guarded or make another TExiv2Lock, or the thread would wait
  // for itself.
  try {
    const TExiv2Lock lock;
    return work();
  } catch (const std::bad_alloc&) {
    // Must stand before the std::exception handler, which would otherwise catch bad_alloc too, as
    // its base class, and turn it into "absent".
    throw;
  } catch (const std::exception&) {
    // An empty result of the type that `work` returns: for the optionals used here, no value.
    return {};
  } catch (...) {
    return {};
  }
}

// The keys that say where the photo was taken, or the start of each
// family of them (a structure's fields and an array's items included).
constexpr std::string_view kExifLocation[] = {"Exif.GPSInfo.", "Exif.Image.GPSTag"};
// Compared as beginnings of keys: "Xmp.exif.GPS" takes in "Xmp.exif.GPSLatitude" and
// "Xmp.exif.GPSLongitude" alike.
constexpr std::string_view kXmpLocation[] = {
    "Xmp.exif.GPS",      "Xmp.photoshop.City",   "Xmp.photoshop.State",         "Xmp.photoshop.Country",
    "Xmp.iptc.Location", "Xmp.iptc.CountryCode", "Xmp.iptcExt.LocationCreated", "Xmp.iptcExt.LocationShown"};
constexpr std::string_view kIptcLocation[] = {
    "Iptc.Application2.City",        "Iptc.Application2.SubLocation", "Iptc.Application2.ProvinceState",
    "Iptc.Application2.CountryCode", "Iptc.Application2.CountryName", "Iptc.Application2.LocationCode",
    "Iptc.Application2.LocationName"};

// Erases every datum whose key says where the photo was taken; true when
// there was one.
template <typename Data, std::size_t N>
bool EraseLocation(Data& data, const std::string_view (&keys)[N]) {
  bool erased = false;
  for (auto datum = data.begin(); datum != data.end();) {
    const std::string key = datum->key();
    if (std::any_of(std::begin(keys), std::end(keys), [&](std::string_view start) { return key.starts_with(start); })) {
      // Erasing gives the iterator to the next datum, so only the other branch steps forward; a
      // step here as well would skip a datum, or run past the end.
      datum = data.erase(datum);
      erased = true;
    } else {
      ++datum;
    }
  }
  return erased;
}

}  // namespace

// Missing EXIF, EXIF that cannot be read, and an absent or odd Orientation entry all give TopLeft,
// so a caller always has an orientation to work with.
TOrientation StoredOrientation(const TPhotoSegments& photo) {
  const TJpegSegment* exif = FirstSegment(photo, kApp1Marker, kExifHeader);
  if (exif == nullptr) return TOrientation::TopLeft;
  const auto value = Guarded([&]() -> std::optional<long> {
    Exiv2::ExifData data;
    Exiv2::ExifParser::decode(data, After(*exif, kExifHeader), SizeAfter(*exif, kExifHeader));
    const auto tag = data.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
    // A lone value is required: an entry with none or with several names no single orientation.
    if (tag == data.end() || tag->count() != 1) return std::nullopt;
    return tag->toLong();
  });
  return value ? OrientationFromTag(*value) : TOrientation::TopLeft;
}

std::optional<TJpegSegment> ExifOfTiffFile(std::span<const std::uint8_t> tiff) {
  // Exiv2 takes the size as 32 bits, so a larger file is refused here rather than cut short by the
  // cast below.
  if (tiff.empty() || tiff.size() > 0xFFFFFFFFu) return std::nullopt;
  return Guarded([&]() -> std::optional<TJpegSegment> {
    Exiv2::ExifData data;
    Exiv2::IptcData iptc;
    Exiv2::XmpData xmp;
    const Exiv2::ByteOrder order =
        Exiv2::TiffParser::decode(data, iptc, xmp, tiff.data(), static_cast<std::uint32_t>(tiff.size()));
    // The byte order is kept as well as checked: the encoding below writes the EXIF in the order
    // that the TIFF used.
    if (order == Exiv2::invalidByteOrder || data.empty()) return std::nullopt;
    // Carried apart, or not at all; Exiv2's encoding leaves out the TIFF's
    // picture structure and its other pages itself.
    for (const char* key :
         {"Exif.Image.XMLPacket", "Exif.Image.InterColorProfile", "Exif.Image.IPTCNAA", "Exif.Image.ImageResources"}) {
      if (const auto datum = data.findKey(Exiv2::ExifKey(key)); datum != data.end()) data.erase(datum);
    }
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, order, data);
    return Segment(kApp1Marker, kExifHeader, blob);
  });
}

// Decodes the photo's EXIF, changes what no longer holds for the output, and encodes it again in
// its own byte order. When any step fails there is no EXIF at all, rather than the old one with
// its stale values.
std::optional<TJpegSegment> OutputExif(const TPhotoSegments& photo, const TOutputPicture& picture,
                                       TLocation location) {
  const TJpegSegment* exif = FirstSegment(photo, kApp1Marker, kExifHeader);
  if (exif == nullptr) return std::nullopt;
  return Guarded([&]() -> std::optional<TJpegSegment> {
    Exiv2::ExifData data;
    const Exiv2::ByteOrder order =
        Exiv2::ExifParser::decode(data, After(*exif, kExifHeader), SizeAfter(*exif, kExifHeader));
    if (order == Exiv2::invalidByteOrder) return std::nullopt;
    if (picture.TurnedUpright) {
      // Every entry: a file may name the Orientation more than once, and a
      // reader taking another one than the first would turn the picture again.
      const std::string orientation = Exiv2::ExifKey("Exif.Image.Orientation").key();
      for (Exiv2::Exifdatum& datum : data)
        if (datum.key() == orientation) datum = static_cast<std::uint16_t>(1);
    }
    // Indexing by key adds the entry when the photo has none, so the output's EXIF states its size
    // in any case. OutputXmp differs: it changes only properties that are already there.
    data["Exif.Photo.PixelXDimension"] = static_cast<std::uint32_t>(picture.Width);
    data["Exif.Photo.PixelYDimension"] = static_cast<std::uint32_t>(picture.Height);
    // The thumbnail was made from the input, so it could show the picture as it was before it was
    // turned or resized.
    Exiv2::ExifThumb(data).erase();
    // Must come before the encoding, which writes whatever `data` still holds.
    if (location == TLocation::LeftOut) EraseLocation(data, kExifLocation);
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, order, data);
    return Segment(kApp1Marker, kExifHeader, blob);
  });
}

// Works in two stages: a rewrite under the lock, then, if that gave nothing, a choice between the
// untouched segment and none. The second stage runs after Guarded has returned, so it also covers
// a rewrite that ended in an exception.
std::optional<TJpegSegment> OutputXmp(const TPhotoSegments& photo, const TOutputPicture& picture,
                                      std::vector<std::string>* lost, TLocation location) {
  const TJpegSegment* xmp = FirstSegment(photo, kApp1Marker, kXmpHeader);
  if (xmp == nullptr) return std::nullopt;
  std::optional<TJpegSegment> rewritten = Guarded([&]() -> std::optional<TJpegSegment> {
    Exiv2::XmpData data;
    const std::string packet(reinterpret_cast<const char*>(After(*xmp, kXmpHeader)), SizeAfter(*xmp, kXmpHeader));
    if (Exiv2::XmpParser::decode(data, packet) != 0) return std::nullopt;
    bool changed = false;
    // Changes a property only where the packet has it, and notes that the packet must be written
    // again.
    const auto set = [&](const char* key, const std::string& value) {
      const auto property = data.findKey(Exiv2::XmpKey(key));
      if (property == data.end()) return;
      property->setValue(value);
      changed = true;
    };
    if (picture.TurnedUpright) set("Xmp.tiff.Orientation", "1");
    set("Xmp.exif.PixelXDimension", std::to_string(picture.Width));
    set("Xmp.exif.PixelYDimension", std::to_string(picture.Height));
    if (location == TLocation::LeftOut && EraseLocation(data, kXmpLocation)) changed = true;
    // With nothing to change, the segment goes out byte for byte and is not encoded anew.
    if (!changed) return *xmp;
    std::string written;
    if (Exiv2::XmpParser::encode(written, data) != 0) return std::nullopt;
    // A packet that has grown past the segment limit gives no value here, and so ends in the same
    // fallback as one that cannot be read.
    return Segment(kApp1Marker, kXmpHeader, written);
  });
  // The old packet may stand in only if it does no harm: after a turn its Orientation could make a
  // viewer turn the picture again, and with the location left out it could still tell the place.
  // An old pixel size alone does not hold it back.
  if (rewritten) return rewritten;
  // Exiv2 could not read or rewrite it.
  if (!picture.TurnedUpright && location == TLocation::Kept) return *xmp;
  // When both reasons apply, the turn is the one told. The number given with the message is the
  // packet's size in bytes, without its header.
  if (lost != nullptr)
    lost->push_back(Message(picture.TurnedUpright ? MessageId::XmpNotCarried : MessageId::XmpLocationNotLeftOut,
                            SizeAfter(*xmp, kXmpHeader)));
  return std::nullopt;
}

// Joins the Photoshop resources, gathers the IPTC records from them, and writes those into one new
// resource block. The joining comes first because a resource may begin in one segment and end in
// the next.
std::optional<TJpegSegment> OutputIptc(const TPhotoSegments& photo, TLocation location) {
  // The Photoshop resources may run over several APP13 segments.
  Exiv2::Blob resources;
  // Relies on photo.Segments being in the file's order, since the pieces are joined as they come.
  for (const TJpegSegment& segment : photo.Segments) {
    if (segment.Marker == kApp13Marker && BeginsWith(segment, kPhotoshopHeader))
      resources.insert(resources.end(), After(segment, kPhotoshopHeader),
                       After(segment, kPhotoshopHeader) + SizeAfter(segment, kPhotoshopHeader));
  }
  if (resources.empty()) return std::nullopt;
  return Guarded([&]() -> std::optional<TJpegSegment> {
    // The records of every IPTC resource, in order.
    Exiv2::Blob records;
    const Exiv2::byte* at = resources.data();
    const Exiv2::byte* const end = resources.data() + resources.size();
    const Exiv2::byte* record = nullptr;
    std::uint32_t headerSize = 0, dataSize = 0;
    // Each round searches from `at` for the next IPTC resource, and a result other than 0 ends the
    // walk. `record` points into `resources`, which must not change meanwhile.
    while (at < end &&
           Exiv2::Photoshop::locateIptcIrb(at, static_cast<long>(end - at), &record, &headerSize, &dataSize) == 0) {
      // The sizes come from the file, so they are held against the bytes left before anything is
      // copied. headerSize goes first: once it is known to fit, the subtraction for dataSize
      // cannot wrap. Records gathered before a bad resource are kept.
      if (record < at || headerSize > static_cast<std::size_t>(end - record) ||
          dataSize > static_cast<std::size_t>(end - record) - headerSize)
        break;
      // Only the data is copied, without resource header or padding, so that the records join
      // without gaps. With a dataSize of 5 the walk goes on 6 bytes after the data's start.
      records.insert(records.end(), record + headerSize, record + headerSize + dataSize);
      // Resources are padded to an even size.
      at = record + headerSize + dataSize + (dataSize & 1);
    }
    if (records.empty()) return std::nullopt;
    Exiv2::IptcData data;
    if (Exiv2::IptcParser::decode(data, records.data(), static_cast<std::uint32_t>(records.size())) != 0 ||
        data.empty())
      return std::nullopt;
    // The comma runs the erasing first and then asks whether anything is left: IPTC that held
    // nothing but the place gives no segment. With the location kept, neither part runs.
    if (location == TLocation::LeftOut && (EraseLocation(data, kIptcLocation), data.empty())) return std::nullopt;
    // Given no existing resources, Exiv2 builds a block with the IPTC alone, so the photo's other
    // Photoshop resources are not carried over.
    const Exiv2::DataBuf block = Exiv2::Photoshop::setIptcIrb(nullptr, 0, data);
    if (block.size_ <= 0) return std::nullopt;
    // The view only borrows the block's bytes; Segment copies them before `block` frees them.
    return Segment(kApp13Marker, kPhotoshopHeader, std::string_view(reinterpret_cast<const char*>(block.pData_),
                                                                    static_cast<std::size_t>(block.size_)));
  });
}
