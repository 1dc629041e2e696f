// Feeds the input, as a file, to the JPEG object as the Resample job uses
// it: ReadJpegFile, then DecodeToBitmap, then the 24-bit conversion that the
// stretch asks of a gray picture. Pictures are limited to 2^22 pixels so
// that memory stays bounded; the errors the object documents are expected,
// anything else (another exception, a sanitizer report) is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "FuzzInputFile.h"
#include "image/Bitmap.h"
#include "image/JpegImage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TFuzzInputFile file;
  TJPEGImage jpeg;
  jpeg.MaxPixels = std::uint64_t{1} << 22;
  TBitmap bitmap;
  try {
    jpeg.ReadJpegFile(file.Hold(data, size));
    jpeg.DecodeToBitmap(bitmap);
    bitmap.SetPixelFormat(pf24bit);
  } catch (const std::runtime_error&) {
    // EJPEG, EPictureTooLarge, ETooManyScans, ENotEnoughMemory, EFOpenError
  }
  if (jpeg.Warnings().size() > TJPEGImage::kMaxWarnings) std::abort();
  return 0;
}
