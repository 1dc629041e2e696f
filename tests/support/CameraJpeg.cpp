// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "CameraJpeg.h"

#include <stdexcept>
#include <string_view>

#include <exiv2/exif.hpp>
#include <exiv2/iptc.hpp>
#include <exiv2/jpgimage.hpp>
#include <exiv2/xmp_exiv2.hpp>

#include "SampleJpegs.h"

namespace testsupport {

namespace {

// Builds JPEG files that carry the information a camera leaves beside the picture. CameraJpeg
// first makes the body of each segment the CameraFile asks for, then hands EncodeJpeg two
// callbacks, one for the compression settings and one that writes the finished bodies as markers.
// EXIF and XMP both travel in APP1 and are told apart by the signature WithHeader puts before the
// body; IPTC goes into APP13 in the same way. TestIccProfile and XmpWithDuplicateProperties make
// bytes that fit CameraFile's IccProfile and XmpPacket.
template <typename Bytes>
std::vector<std::uint8_t> WithHeader(std::string_view header, const Bytes& body) {
  std::vector<std::uint8_t> bytes(header.begin(), header.end());
  bytes.insert(bytes.end(), body.begin(), body.end());
  return bytes;
}

// Parses the text as the type the caller names. ExifData::add clones the value, so the local owner
// may free its own on return.
void AddValue(Exiv2::ExifData& exif, const char* key, Exiv2::TypeId type, const std::string& text) {
  const Exiv2::Value::AutoPtr value = Exiv2::Value::create(type);
  value->read(text);
  exif.add(Exiv2::ExifKey(key), value.get());
}

}  // namespace

std::vector<std::uint8_t> CameraExif(const CameraFile& file, int width, int height) {
  Exiv2::ExifData exif;
  exif["Exif.Image.Make"] = kCameraMake;
  exif["Exif.Image.Model"] = "Model 12";
  // The C++ type assigned decides the tag's type: a uint16_t is stored as SHORT, which Orientation
  // calls for, and the uint32_t dimensions below as LONG.
  if (file.Orientation != 0) exif["Exif.Image.Orientation"] = static_cast<std::uint16_t>(file.Orientation);
  exif["Exif.Photo.DateTimeOriginal"] = kCameraDate;
  exif["Exif.Photo.PixelXDimension"] = static_cast<std::uint32_t>(width);
  exif["Exif.Photo.PixelYDimension"] = static_cast<std::uint32_t>(height);
  exif["Exif.GPSInfo.GPSVersionID"] = "2 3 0 0";
  exif["Exif.GPSInfo.GPSLatitudeRef"] = "N";
  AddValue(exif, "Exif.GPSInfo.GPSLatitude", Exiv2::unsignedRational, kCameraLatitude);
  exif["Exif.GPSInfo.GPSLongitudeRef"] = "E";
  AddValue(exif, "Exif.GPSInfo.GPSLongitude", Exiv2::unsignedRational, "2/1 21/1 300/100");
  const std::vector<std::uint8_t> thumbnail =
      EncodeJpeg(PhotoLike(160, 120, 5), JCS_RGB, [](jpeg_compress_struct& cinfo) { jpeg_set_quality(&cinfo, 70, TRUE); });
  Exiv2::ExifThumb(exif).setJpegThumbnail(thumbnail.data(), static_cast<long>(thumbnail.size()));
  Exiv2::Blob blob;
  Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, exif);
  // The length is given because a string_view made from the bare literal would stop at the first
  // NUL and lose both zero bytes. Offsets inside the EXIF count from the byte after these six.
  return WithHeader(std::string_view("Exif\0\0", 6), blob);
}

std::vector<std::uint8_t> CameraXmp(const CameraFile& file, int width, int height) {
  // A ready-made packet wins over everything else: Orientation, Location and the dimensions are
  // then not written into it. The 29 bytes are the 28 characters of the namespace and the NUL that
  // ends the signature.
  if (!file.XmpPacket.empty()) return WithHeader(std::string_view("http://ns.adobe.com/xap/1.0/\0", 29), file.XmpPacket);
  Exiv2::XmpData xmp;
  if (file.Orientation != 0) xmp["Xmp.tiff.Orientation"] = std::to_string(file.Orientation);
  xmp["Xmp.exif.PixelXDimension"] = std::to_string(width);
  xmp["Xmp.exif.PixelYDimension"] = std::to_string(height);
  xmp["Xmp.dc.title"] = "lang=\"x-default\" Harbour";
  if (file.Location) {
    // XMP holds degrees and decimal minutes where EXIF holds three rationals: 51.4 minutes are the
    // 51 minutes and 2400/100 = 24 seconds of kCameraLatitude, and 21.05 are 21 minutes and
    // 300/100 = 3 seconds.
    xmp["Xmp.exif.GPSLatitude"] = "48,51.4N";
    xmp["Xmp.exif.GPSLongitude"] = "2,21.05E";
    xmp["Xmp.photoshop.City"] = "Paris";
    xmp["Xmp.photoshop.State"] = "Ile-de-France";
    xmp["Xmp.photoshop.Country"] = "France";
    xmp["Xmp.iptc.Location"] = "Quai de la Tournelle";
    xmp["Xmp.iptc.CountryCode"] = "FR";
    Exiv2::XmpTextValue shown;
    // LocationShown is an array of structures. The empty value marked as a bag has to be added
    // first, so that the array exists when the path with [1] puts a City into its first element;
    // XMP counts elements from 1.
    shown.setXmpArrayType(Exiv2::XmpValue::xaBag);
    xmp.add(Exiv2::XmpKey("Xmp.iptcExt.LocationShown"), &shown);
    xmp["Xmp.iptcExt.LocationShown[1]/iptcExt:City"] = "Paris";
    xmp["Xmp.dc.rights"] = "lang=\"x-default\" (c) Skalora Test";
    xmp["Xmp.dc.subject"] = "harbour";
    xmp["Xmp.photoshop.DateCreated"] = "2024-05-17";
  }
  std::string packet;
  if (Exiv2::XmpParser::encode(packet, xmp) != 0) throw std::runtime_error("Exiv2 could not encode the XMP");
  return WithHeader(std::string_view("http://ns.adobe.com/xap/1.0/\0", 29), packet);
}

namespace {

// "Photoshop 3.0\0", a resolution resource, then the IPTC resource.
std::vector<std::uint8_t> CameraIptc(const CameraFile& file) {
  Exiv2::IptcData iptc;
  iptc["Iptc.Application2.Caption"] = kCameraCaption;
  iptc["Iptc.Application2.Keywords"] = "harbour";
  if (file.Location) {
    iptc["Iptc.Application2.Copyright"] = "(c) Skalora Test";
    iptc["Iptc.Application2.City"] = "Paris";
    iptc["Iptc.Application2.SubLocation"] = "Quai de la Tournelle";
    iptc["Iptc.Application2.ProvinceState"] = "Ile-de-France";
    // The IPTC field takes a three-letter code, hence FRA here and FR in the XMP.
    iptc["Iptc.Application2.CountryCode"] = "FRA";
    iptc["Iptc.Application2.CountryName"] = "France";
  }
  // 8BIM, resource 0x03ED (resolution), no name, 16 bytes of data.
  const std::vector<std::uint8_t> resolution = {'8', 'B', 'I', 'M', 0x03, 0xED, 0, 0, 0, 0, 0, 16,
                                                0,   72,  0,   0,   0,    1,    0, 1, 0, 72, 0, 0,
                                                0,   1,   0,   1};
  // setIptcIrb keeps the resolution block it is given and adds the IPTC as a block of its own, so
  // the result holds both.
  const Exiv2::DataBuf block =
      Exiv2::Photoshop::setIptcIrb(resolution.data(), static_cast<long>(resolution.size()), iptc);
  // The bytes are copied out because `block` frees its buffer on return. The 14 are 13 characters
  // and a NUL.
  return WithHeader(std::string_view("Photoshop 3.0\0", 14),
                    std::vector<std::uint8_t>(block.pData_, block.pData_ + block.size_));
}

}  // namespace

std::vector<std::uint8_t> CameraJpeg(const RawImage& rgb, const CameraFile& file) {
  std::vector<std::vector<std::uint8_t>> app1;
  if (file.Exif) app1.push_back(CameraExif(file, rgb.width, rgb.height));
  if (file.Xmp) app1.push_back(CameraXmp(file, rgb.width, rgb.height));
  const std::vector<std::uint8_t> app13 = file.Iptc ? CameraIptc(file) : std::vector<std::uint8_t>();
  return EncodeJpeg(
      rgb, JCS_RGB,
      [&](jpeg_compress_struct& cinfo) {
        jpeg_set_quality(&cinfo, file.Quality, TRUE);
        // By libjpeg's defaults only component 0, the luminance, is sampled 2 × 2 and both colours
        // 1 × 1. Lowering it to 1 × 1 makes all three equal, so the colours are stored at full
        // size.
        if (file.FullResolutionColour) cinfo.comp_info[0].h_samp_factor = cinfo.comp_info[0].v_samp_factor = 1;
      },
      [&](jpeg_compress_struct& cinfo) {
        // libjpeg accepts markers only after jpeg_start_compress and before the first scanline, so
        // they can't be written along with the settings above. Each body must fit one segment, at
        // most 65533 bytes; EXIF comes before XMP.
        for (const auto& data : app1)
          jpeg_write_marker(&cinfo, JPEG_APP0 + 1, data.data(), static_cast<unsigned>(data.size()));
        // jpeg_write_icc_profile splits a long profile over several APP2 segments, but treats an
        // empty one as an error.
        if (!file.IccProfile.empty())
          jpeg_write_icc_profile(&cinfo, file.IccProfile.data(), static_cast<unsigned>(file.IccProfile.size()));
        // CameraIptc's result begins with its signature, so empty means that no IPTC was asked
        // for.
        if (!app13.empty()) jpeg_write_marker(&cinfo, JPEG_APP0 + 13, app13.data(), static_cast<unsigned>(app13.size()));
      });
}

// Returns the bare packet without the APP1 signature, which CameraXmp adds when this is given as
// XmpPacket. The orientation is written as it comes, with no range check.
std::string XmpWithDuplicateProperties(int orientation) {
  return "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
         "<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" "
         "xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\">"
         "<tiff:Orientation>" +
         std::to_string(orientation) +
         "</tiff:Orientation>"
         "<xmp:Rating>4</xmp:Rating><xmp:Label>Red</xmp:Label>"
         "<xmp:Rating>4</xmp:Rating><xmp:Label>Red</xmp:Label>"
         "</rdf:Description></rdf:RDF></x:xmpmeta>\n<?xpacket end=\"w\"?>";
}

std::vector<std::uint8_t> TestIccProfile(std::size_t size, const char* colourSpace) {
  std::vector<std::uint8_t> profile(size);
  // i * 31 alone would repeat every 256 bytes; i / 251 shifts the pattern so that neighbouring
  // stretches differ. Byte 40 is 1240 & 0xFF = 216, byte 296 is 9177 & 0xFF = 217.
  for (std::size_t i = 0; i < size; ++i) profile[i] = static_cast<std::uint8_t>((i * 31 + i / 251) & 0xFF);
  // An ICC header begins with the profile's size, big-endian, names the
  // colour space at byte 16 and has its signature "acsp" at byte 36.
  for (std::size_t i = 0; i < 4 && i < size; ++i) profile[i] = static_cast<std::uint8_t>(size >> (24 - 8 * i));
  // Four characters are taken, so a shorter name needs its padding, as in "RGB ". The bounds let a
  // profile smaller than its header be cut off: with size 18 only two of them are written.
  for (std::size_t i = 0; i < 4 && 16 + i < size; ++i) profile[16 + i] = static_cast<std::uint8_t>(colourSpace[i]);
  const char signature[] = "acsp";
  for (std::size_t i = 0; i < 4 && 36 + i < size; ++i) profile[36 + i] = static_cast<std::uint8_t>(signature[i]);
  return profile;
}

}  // namespace testsupport
