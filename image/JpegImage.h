// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// TJPEGImage: the Resample page's way into and out of the JPEG format,
// through libjpeg's classic API with the float DCT both ways.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "files/AtomicFile.h"
#include "image/Bitmap.h"
#include "image/InkConversion.h"
#include "image/JpegLimits.h"
#include "image/JpegSegment.h"
#include "image/PixelBuffer.h"
#include "image/RowReceiver.h"
#include "image/WholeFile.h"

class TJPEGImage {
 public:
  // Replaces the held data with the file's bytes and parses the header;
  // sets ProgressiveOutput from it (a non-empty file only), and keeps the
  // colour profile and the APP1 and APP13 segments (PhotoSegments). The file is
  // closed when this returns. Only a regular file (after links are followed)
  // of at most kMaxJpegFileBytes is read; opening never waits, not even for
  // a named pipe. A multi-scan file whose scans ask for more work than its
  // picture's size warrants is refused (ScanWorkBeyondBudget). EFOpenError
  // with the reason, EJPEG, EPictureTooLarge, ETooMuchScanWork.
  void ReadJpegFile(const std::string& fileName);
  // The same, and the file stays open: *descriptor gets it, at its start,
  // for the caller to close (-1 when this throws). A tool then reads the
  // very file that was checked, whatever its name comes to mean meanwhile.
  // The folders of the name after its first `named` bytes (those a folder
  // walk found) are entered without following a link (OpenWalkedFolder).
  void ReadJpegFile(const std::string& fileName, int* descriptor, std::size_t named = kWholeNameGiven);
  // Hears the size of each file that ReadJpegFile opens, before any of it is
  // read (and may throw to refuse it): the memory budget counts the reading.
  TBeforeReading BeforeReading;

  // The bitmap takes size, format, palette and pixels of the held data's
  // picture: pf24bit for colour files (YCbCr, RGB, and CMYK or YCCK converted
  // to blue, green, red, through InkConversion when set), pf8bit for
  // grayscale (236 grays or all 256, see QuantizeGray). Other component
  // counts fail with EJPEG (the library's "unsupported conversion" code).
  // EPictureTooLarge before anything of the picture's size is allocated,
  // ETooManyScans, ENotEnoughMemory; the bitmap may be resized on failure.
  void DecodeToBitmap(TBitmap& bitmap);

  // Decodes the held data as DecodeToBitmap does, but hands the picture to
  // `receiver` band by band instead of keeping it whole. Every row is 24-bit:
  // exactly the bytes of DecodeToBitmap's row after SetPixelFormat(pf24bit),
  // so a grayscale row holds its palette's grays. Rows the receiver does not
  // need may be left out: whole rows of blocks (8 or 16 rows) of them are
  // passed over by the library's entropy decoding alone, except in quantized
  // grayscale.
  // The same errors and warnings as DecodeToBitmap; an error can come after
  // some rows were delivered, and Finish is then not called.
  void DecodeRows(TRowReceiver& receiver);

  // One horizontal stripe of the held picture, rows first .. end - 1, for
  // decoding a picture in stripes on several threads at once. The receiver
  // is started with the whole picture's size and gets only the stripe's
  // rows. The rows above the stripe are passed over by the library's
  // entropy decoding alone (quantized grayscale: decoded and dropped); a stripe that
  // ends above the last row leaves the rest of the file unread. The
  // receiver may end the stripe earlier (TRowReceiver::StripeEnd). The
  // library's warnings go to `warnings` and not to the object, so stripes
  // may run at the same time; the stripe that ends with the picture reads
  // the whole file and finds every warning that DecodeRows finds.
  void DecodeStripe(TRowReceiver& receiver, int first, int end, std::vector<std::string>& warnings) const;
  // Adds warnings that DecodeStripe found to the object's, each text once.
  void AddStripeWarnings(const std::vector<std::string>& warnings);

  // What the header of the file last read says; all 0 before a successful
  // ReadJpegFile of a non-empty file.
  struct THeader {
    int Width = 0;
    int Height = 0;
    int Components = 0;
    bool MultipleScans = false;  // progressive, or components in separate scans
    // The 8 × 8 blocks of every component: a multi-scan file keeps 128
    // bytes of coefficients for each while it is decoded.
    std::uint64_t Blocks = 0;
  };
  const THeader& Header() const { return header_; }

  // The colour profile and the segments of photo information that the
  // header of the file last read carries; none before a successful
  // ReadJpegFile of a non-empty file. A profile whose chunks are broken is
  // left out without a warning: it is no damage to the picture. A whole one
  // that IccProfileFault refuses is left out too, and IccProfileLeftOut
  // says why, for the jobs that would carry it.
  const TPhotoSegments& PhotoSegments() const { return photoSegments_; }

  // Takes a photo that another decoder read (formats/) as the file last
  // read, for the encoding that follows: its header (width, height and
  // components of the decoded picture, one scan), what it carries and its
  // permission bits; holds no data and no warnings.
  void NoteOtherPhoto(int width, int height, int components, TPhotoSegments segments, int inputMode);

  // The permission bits of the file last read; -1 before one was read.
  int InputMode() const { return inputMode_; }

  // Drops the held data and keeps a copy of the bitmap's picture to encode.
  // ENotEnoughMemory.
  void TakeBitmap(const TBitmap& bitmap);
  // The same without copying: the object takes the bitmap's memory and the
  // bitmap the memory of the picture held before, with an undefined picture
  // in it (size, format and pixels). For a caller that sizes the bitmap
  // anew for every picture: the two blocks of memory serve in turns.
  void TakeBitmapByExchange(TBitmap& bitmap) noexcept;

  // Encodes the held picture when there is no held data, with `segments`
  // in their order right after the JFIF header (each at most
  // kMaxSegmentData bytes), then writes the held data to the file through a
  // temporary file beside it that replaces the file only when complete (the
  // file may be the input just read), dated `times` when given. Held data
  // is written as it is. A new file takes the permission bits of the file
  // last read (InputMode) within the umask. A JpegQuality outside
  // kMinQuality to kMaxQuality is refused (std::out_of_range) before an
  // encoding. `attributes` say the rest (WriteFileAtomically); their
  // NewFileMode is the file last read's. EJPEG, ENotEnoughMemory,
  // EFCreateError.
  void WriteJpegFile(const std::string& fileName, std::span<const TJpegSegment> segments = {},
                     TInheritedAttributes attributes = {});

  // Encodes the held picture into the held data now, as WriteJpegFile
  // would, and keeps the picture, so that it can be encoded again with other
  // settings (the search for the quality whose file fits a size); a
  // WriteJpegFile then writes the last encoding. The same errors.
  void EncodeKeepingPicture(std::span<const TJpegSegment> segments = {});

  // The qualities of libjpeg's scale; the library would take 0 as 1 and
  // anything above 100 as 100, the encoding refuses them instead, so that
  // what a choice means is decided once, by the caller (EncoderQuality).
  static constexpr int kMinQuality = 1;
  static constexpr int kMaxQuality = 100;
  int JpegQuality = 90;            // next encoding, kMinQuality to kMaxQuality
  bool ProgressiveOutput = false;  // next encoding writes a progressive file
  // The next encoding writes one gray component, made from pixels whose
  // three bytes are alike (each gray stays exactly its byte); else YCbCr.
  bool GrayOutput = false;
  // The next encoding makes Huffman tables for the picture instead of the
  // standard ones: a smaller file that decodes to the same pixels.
  bool OptimizeCoding = false;
  // The next encoding keeps colour at every pixel (4:4:4), not once for
  // every 2 x 2 pixels (4:2:0).
  bool FullChroma = false;
  // Threads the next encoding may use: 1, or 0 for two where the processor
  // has the cores and the picture is large enough to pay. The bytes are the
  // same either way.
  int EncodeThreads = 1;
  // A grayscale file decodes through the library's one-pass quantizer to a
  // palette of 236 grays, dithered, as earlier versions decoded it; false:
  // its 256 levels as they are, with a palette of all 256 grays.
  bool QuantizeGray = true;
  // Pictures of more pixels than this are refused (EPictureTooLarge) as soon
  // as their header is read, before anything of their size is allocated.
  std::uint64_t MaxPixels = kDefaultMaxPixels;
  // CMYK and YCCK pictures decode through this when set (the photo's own
  // colour profile), otherwise through the plain formula of ink amounts.
  std::shared_ptr<const TInkConversion> InkConversion;

  // The library's warnings about the file last read (damaged or cut-short
  // data that still decoded), in its own words; emptied by ReadJpegFile,
  // filled by its header parse and by DecodeToBitmap. Each text once, and
  // no more than kMaxWarnings of them however damaged the file is.
  static constexpr std::size_t kMaxWarnings = kMaxJpegWarnings;
  const std::vector<std::string>& Warnings() const { return warnings_; }

  // The compressed bytes of the last file read or the last encoding; none
  // after TakeBitmap or a failed read.
  bool HasHeldData() const { return hasData_; }
  // Gives the held data's memory back: nothing is held until the next read.
  void ReleaseHeldData() {
    data_ = PixelBuffer();
    hasData_ = false;
  }
  std::span<const std::uint8_t> HeldData() const {
    return hasData_ ? std::span<const std::uint8_t>(data_.Data(), data_.Size()) : std::span<const std::uint8_t>();
  }

 private:
  // Encodes the held picture into the held data; no bytes for no picture or
  // a 0-pixel one.
  void EncodeHeldPicture(std::span<const TJpegSegment> segments);

  // Both keep their memory from one file of a batch to the next, whether
  // they hold anything or not: fresh memory costs more to touch than reuse.
  PixelBuffer data_;
  bool hasData_ = false;
  TBitmap picture_;
  bool hasPicture_ = false;
  std::vector<std::string> warnings_;
  THeader header_;
  int inputMode_ = -1;
  TPhotoSegments photoSegments_;
};
