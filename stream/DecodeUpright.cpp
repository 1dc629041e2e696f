// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "stream/DecodeUpright.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "image/RowReceiver.h"
#include "image/TurnUpright.h"
#include "stream/TwoStripes.h"
#include "trace/Trace.h"

namespace {

// Rows gathered before they are turned into place: turning them as a block
// of 64 keeps the turn's tiles square, while the decoder hands over a few
// rows at a time.
constexpr int kBlockRows = 64;

// Takes the decoded rows of one stripe, top to bottom, into a block of its
// own and turns each full block (and the last) into the upright bitmap.
// Two receivers write disjoint parts of it, so they may run at once.
class UprightBlocks final : public TRowReceiver {
 public:
  UprightBlocks(const TPixelRows& upright, TOrientation stored, int storedWidth, int storedHeight)
      : upright_(upright), stored_(stored), storedWidth_(storedWidth), storedHeight_(storedHeight) {}

  void Start(int width, int height) override {
    // The upright bitmap was sized from the header; rows of any other size
    // would not fit it.
    if (width != storedWidth_ || height != storedHeight_)
      throw std::logic_error("the decoder's picture differs in size from its header's");
    width_ = width;
    block_.resize(static_cast<std::size_t>(kBlockRows) * RowBytes());
  }
  TRowBand Room() override {
    return {block_.data() + static_cast<std::size_t>(held_) * RowBytes(), static_cast<std::ptrdiff_t>(RowBytes()),
            kBlockRows - held_};
  }
  void Filled(int first, int count) override {
    if (held_ == 0) first_ = first;
    held_ += count;
    if (held_ == kBlockRows) TurnHeldRows();
  }
  void Finish() override {
    if (held_ > 0) TurnHeldRows();
  }

 private:
  std::size_t RowBytes() const { return static_cast<std::size_t>(width_) * 3; }

  // Stored rows first_ .. first_ + held_ - 1 form a picture of their own;
  // turned alone, it lands in the upright picture at an offset along the
  // axis those rows run across: from the top or left edge, or from the
  // bottom or right one when the stored first row ends up there.
  void TurnHeldRows() {
    const bool fromFarEdge = stored_ == TOrientation::BottomRight || stored_ == TOrientation::BottomLeft ||
                             stored_ == TOrientation::RightTop || stored_ == TOrientation::RightBottom;
    const int offset = fromFarEdge ? storedHeight_ - first_ - held_ : first_;
    const bool swap = SidesSwap(stored_);
    const TPixelRows rows{block_.data(), width_, held_, static_cast<std::ptrdiff_t>(RowBytes()), 3};
    const TPixelRows place{upright_.Data + (swap ? offset * 3 : offset * upright_.Stride), swap ? held_ : width_,
                           swap ? width_ : held_, upright_.Stride, 3};
    TurnPixels(rows, place, stored_);
    held_ = 0;
  }

  const TPixelRows upright_;
  const TOrientation stored_;
  const int storedWidth_;
  const int storedHeight_;
  int width_ = 0;
  std::vector<std::uint8_t> block_;
  int first_ = 0;
  int held_ = 0;
};

}  // namespace

void DecodeUpright(TJPEGImage& jpeg, TBitmap& upright, TOrientation stored, TBitmap& scratch,
                   const StreamOptions& options) {
  const TJPEGImage::THeader& header = jpeg.Header();
  if (header.Components == 1) {
    // Gray pictures decode into a palette bitmap, which the resizers take
    // as it is.
    Trace("stripes", "one, decoded whole and then turned");
    jpeg.DecodeToBitmap(scratch);
    TurnUpright(scratch, upright, stored);
    return;
  }
  const bool swap = SidesSwap(stored);
  if (upright.PixelFormat() != pf24bit) {
    upright.SetSize(0, 0);  // nothing to convert: every pixel is written anew
    upright.SetPixelFormat(pf24bit);
  }
  upright.SetSize(swap ? header.Height : header.Width, swap ? header.Width : header.Height);
  const TPixelRows rows{upright.ScanLine(0), upright.Width(), upright.Height(),
                        upright.Height() > 1 ? upright.ScanLine(1) - upright.ScanLine(0) : upright.Stride(), 3};
  UprightBlocks top(rows, stored, header.Width, header.Height);
  if (ThreadsFor(options, header) >= 2 && StripesPay(header)) {
    UprightBlocks bottom(rows, stored, header.Width, header.Height);
    TStripeSplit split(header.Height);
    DecodeInTwoStripes(jpeg, split, top, bottom, {});
  } else {
    Trace("stripes", "one, turned block by block");
    jpeg.DecodeRows(top);
  }
}
