// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds the input, as a file, to the JPEG object and to what reads the
// photo's information, as the jobs use them: ReadJpegFile (which keeps the
// colour profile and the APP1 and APP13 segments), the EXIF orientation and
// the segments an output gets with every choice on (Exiv2 parsing and
// rewriting EXIF, XMP and IPTC), DecodeToBitmap and the turn upright, and
// the streaming decode (DecodeRows, and DecodeStripe for the lower half).
// Before them, the Fixed Ratio page's look at the file before its tools
// run: the file read and kept open for djpeg, the walk over its scans for
// the work budget and the memory its work would take; and the colour
// profile as its chunks joined it, which must pass its own checks and
// split into chunks that join into it again.
// Pictures are limited to 2^22 pixels so that memory stays bounded; the
// errors the object documents are expected, anything else (another
// exception, a sanitizer report) is a finding. So is a segment too long for
// a JPEG file, and, for a file without warnings, a row of the streaming
// decode that differs from the whole picture's.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <span>
#include <sys/stat.h>
#include <unistd.h>
#include <stdexcept>
#include <vector>

#include "FuzzInputFile.h"
#include "image/Bitmap.h"
#include "image/JpegImage.h"
#include "image/JpegSegment.h"
#include "image/ScanWork.h"
#include "image/TurnUpright.h"
#include "app/jobs/ExpectedMemory.h"
#include "photo/OutputSegments.h"

namespace {

// Keeps the rows from `first` on, to compare them with the whole picture.
class KeepingReceiver final : public TRowReceiver {
 public:
  explicit KeepingReceiver(int first) : first_(first) {}
  void Start(int width, int height) override {
    width_ = width;
    rows_.assign(static_cast<std::size_t>(height), {});
    band_.assign(static_cast<std::size_t>(3 * width) * 8, 0);
  }
  int NextNeededRow(int row) const override { return row < first_ ? first_ : row; }
  TRowBand Room() override { return {band_.data(), 3 * width_, 8}; }
  void Filled(int first, int count) override {
    for (int i = 0; i < count; ++i)
      rows_[static_cast<std::size_t>(first + i)].assign(band_.data() + i * 3 * width_,
                                                         band_.data() + (i + 1) * 3 * width_);
  }
  void Finish() override { finished_ = true; }

  // The rows from `first` on are those of the 24-bit picture.
  bool Matches(const TBitmap& picture) const {
    if (!finished_ || static_cast<int>(rows_.size()) != picture.Height()) return false;
    for (int y = first_; y < picture.Height(); ++y) {
      const std::vector<std::uint8_t>& row = rows_[static_cast<std::size_t>(y)];
      if (row.size() != static_cast<std::size_t>(3 * picture.Width()) ||
          std::memcmp(row.data(), picture.ScanLine(y), row.size()) != 0)
        return false;
    }
    return true;
  }

 private:
  int first_;
  int width_ = 0;
  std::vector<std::vector<std::uint8_t>> rows_;
  std::vector<std::uint8_t> band_;
  bool finished_ = false;
};

// A small JFIF file that the segments are put into.
const std::vector<std::uint8_t> kTinyJpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 1, 0,
                                             0,    1,    0,    1,    0,    0,    0xFF, 0xC0, 0, 11, 8, 0, 2, 0, 3,
                                             1,    1,    0x11, 0,    0xFF, 0xD9};

void CheckSegments(const TPhotoSegments& photo, TOrientation orientation) {
  const std::vector<TJpegSegment> segments = OutputSegments(photo, {.Profile = true, .Metadata = true},
                                                            {17, 9, orientation != TOrientation::TopLeft});
  for (const TJpegSegment& segment : segments)
    if (segment.Data.size() > kMaxSegmentData) std::abort();
  const std::vector<std::uint8_t> output = WithSegmentsAfterJfifHeader(kTinyJpeg, segments);
  const TFrameSize size = JpegFrameSize(output);
  if (size.Width != 3 || size.Height != 2) std::abort();
}

// The work walk over any bytes: no scan blocks without a frame, the
// budget's answer without a crash.
void CheckScanWork(std::span<const std::uint8_t> bytes) {
  const TScanWork work = JpegScanWork(bytes, std::numeric_limits<std::uint64_t>::max());
  if (work.PictureBlocks == 0 && work.ScanBlocks != 0) std::abort();
  (void)ScanWorkBeyondBudget(bytes);
  (void)JpegFrameSize(bytes);
}

// The Fixed Ratio page's look: the file read with its descriptor kept, at
// the file's start and of the file's size; then the memory its tools take.
void CheckToolHeader(TJPEGImage& jpeg, const std::string& name, std::size_t size) {
  int descriptor = -1;
  jpeg.ReadJpegFile(name, &descriptor);
  struct stat status;
  if (descriptor < 0 || lseek(descriptor, 0, SEEK_CUR) != 0 || fstat(descriptor, &status) != 0 ||
      static_cast<std::size_t>(status.st_size) != size)
    std::abort();
  close(descriptor);
  for (const ScaleRatio ratio : {ScaleRatio::Half, ScaleRatio::Eighth})
    for (const bool turned : {false, true})
      if (ToolMemory(jpeg.Header(), size, turned, ratio) < size) std::abort();
}

// A profile kept is one that passes its checks, and its chunks join into it.
void CheckProfile(const TPhotoSegments& photo) {
  if (photo.IccProfile.empty()) return;
  if (!IccProfileFault(photo.IccProfile).empty() || !photo.IccProfileLeftOut.empty()) std::abort();
  std::vector<std::uint8_t> joined;
  for (const TJpegSegment& chunk : IccProfileSegments(photo.IccProfile)) {
    if (chunk.Data.size() <= 14 || chunk.Data.size() > kMaxSegmentData) std::abort();
    joined.insert(joined.end(), chunk.Data.begin() + 14, chunk.Data.end());
  }
  if (joined != photo.IccProfile) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TFuzzInputFile file;
  TJPEGImage jpeg;
  jpeg.MaxPixels = std::uint64_t{1} << 22;
  TBitmap bitmap;
  CheckScanWork({data, size});
  try {
    const std::string name = file.Hold(data, size);
    CheckToolHeader(jpeg, name, size);
    jpeg.ReadJpegFile(name);
    CheckProfile(jpeg.PhotoSegments());
    const TOrientation orientation = StoredOrientation(jpeg.PhotoSegments());
    CheckSegments(jpeg.PhotoSegments(), orientation);

    jpeg.DecodeToBitmap(bitmap);
    TBitmap upright;
    TurnUpright(bitmap, upright, orientation);
    bitmap.SetPixelFormat(pf24bit);

    const bool clean = jpeg.Warnings().empty();
    KeepingReceiver all(0);
    jpeg.DecodeRows(all);
    KeepingReceiver lower(bitmap.Height() / 2);
    std::vector<std::string> warnings;
    jpeg.DecodeStripe(lower, bitmap.Height() / 2, bitmap.Height(), warnings);
    if (clean && jpeg.Warnings().empty() && warnings.empty() && (!all.Matches(bitmap) || !lower.Matches(bitmap)))
      std::abort();
  } catch (const std::runtime_error&) {
    // EJPEG, EPictureTooLarge, ETooManyScans, ETooMuchScanWork, ENotEnoughMemory, EFOpenError
  }
  if (jpeg.Warnings().size() > TJPEGImage::kMaxWarnings) std::abort();
  return 0;
}
