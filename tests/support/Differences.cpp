// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Differences.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace testsupport {

namespace {

// Compares two pictures or two byte buffers and turns the outcome into a GoogleTest result whose
// failure text leads to the first difference. A view reduces each kind of picture to one pointer
// per row, a step between pixels and an offset per channel, so one comparison loop serves them
// all. Views hold pointers into the picture, not copies, so the picture must outlive the view and
// keep its pixel memory. The comparison checks the shapes first, then scans every sample, and
// builds the printed neighbourhood only after a difference was found.
constexpr int kAround = 2;            // neighbourhood: this many pixels each side
constexpr std::size_t kBytesAround = 8;  // bytes shown each side of a difference

// Digits is a minimum width, not a limit: Hex(10, 2) gives "0a", while Hex(300, 1) gives "12c" in
// full.
std::string Hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*x", digits, value);
  return text;
}

std::string Shape(const PixelView& view) {
  return std::to_string(view.Width()) + " x " + std::to_string(view.Height()) + ", " +
         std::to_string(view.Channels()) + (view.Channels() == 1 ? " channel" : " channels");
}

// One row of the neighbourhood: values, a "*" after each that differs.
std::string NeighbourRow(const PixelView& view, const PixelView& other, int y, int left, int right, int channel) {
  std::string text;
  for (int x = left; x <= right; ++x) {
    char cell[8];
    // SamePixels calls this twice with the two views swapped, so both halves of a line carry their
    // stars in the same columns.
    const bool differs = view.At(x, y, channel) != other.At(x, y, channel);
    // A cell is always five characters, as a sample has at most three digits and an equal one gets
    // a space for its mark. That keeps the columns aligned and fits the buffer.
    std::snprintf(cell, sizeof cell, " %3d%c", view.At(x, y, channel), differs ? '*' : ' ');
    text += cell;
  }
  return text;
}

}  // namespace

PixelView::PixelView(const TBitmap& bitmap) : width_(bitmap.Width()), height_(bitmap.Height()) {
  if (bitmap.PixelFormat() == pf24bit) {
    channels_ = step_ = 3;
    // Maps channel to byte within the pixel: channel 0, red, of the pixel at x 4 is byte 4 * 3 + 2
    // = 14 of the row.
    offsets_ = {2, 1, 0, 0};
    names_ = "RGB";
  } else {
    // The offsets stay zero and the names empty, so At returns the row's byte x as it is and
    // messages mention no channel.
    channels_ = step_ = 1;
  }
  // Asking for each row keeps the view independent of the order of rows in memory and of the
  // padding between them.
  for (int y = 0; y < height_; ++y) rows_.push_back(bitmap.ScanLine(y));
}

PixelView::PixelView(const RawImage& image)
    : width_(image.width), height_(image.height), channels_(image.components), step_(image.components) {
  // The offset table has four entries and At does not check its index, so another count must not
  // get past here.
  if (channels_ < 1 || channels_ > 4) throw std::invalid_argument("PixelView: 1 to 4 components");
  offsets_ = {0, 1, 2, 3};
  names_ = channels_ == 3 ? "RGB" : channels_ == 4 ? "CMYK" : "";
  for (int y = 0; y < height_; ++y) rows_.push_back(image.Pixel(0, y));
}

// With a step of 1 and offset 0, x counts bytes instead of pixels. In a row of 5 pixels of 3 bytes
// with a stride of 16, x 15 is the padding byte.
PixelView PixelView::WithPadding(const TBitmap& bitmap) {
  PixelView view;
  view.width_ = bitmap.Stride();
  view.height_ = bitmap.Height();
  view.channels_ = view.step_ = 1;
  for (int y = 0; y < view.height_; ++y) view.rows_.push_back(bitmap.ScanLine(y));
  return view;
}

PixelView PixelView::Rows(int first, int count) const {
  // With 10 rows, Rows(8, 2) is the last pair and Rows(9, 2) throws. A count of 0 is allowed and
  // gives a view without rows.
  if (first < 0 || count < 0 || first + count > height_) throw std::out_of_range("PixelView::Rows");
  // The copy shares the pixel memory; only the list of row pointers is narrowed. Rows are numbered
  // from 0 again, so a failure message counts y from the first row kept.
  PixelView view = *this;
  view.height_ = count;
  view.rows_.assign(rows_.begin() + first, rows_.begin() + first + count);
  return view;
}

std::string PixelView::ChannelName(int channel) const {
  return channel < static_cast<int>(names_.size()) ? std::string(1, names_[channel]) : std::string();
}

::testing::AssertionResult SamePixels(const PixelView& expected, const PixelView& actual) {
  // This must come before the loop, which uses the expected picture's bounds for both views while
  // At checks none.
  if (expected.Width() != actual.Width() || expected.Height() != actual.Height() ||
      expected.Channels() != actual.Channels()) {
    return ::testing::AssertionFailure() << "the pictures differ in shape: expected " << Shape(expected)
                                         << ", actual " << Shape(actual);
  }
  std::size_t differing = 0;
  int largest = 0, firstX = -1, firstY = -1, firstChannel = -1;
  for (int y = 0; y < expected.Height(); ++y) {
    for (int x = 0; x < expected.Width(); ++x) {
      for (int c = 0; c < expected.Channels(); ++c) {
        const int difference = std::abs(expected.At(x, y, c) - actual.At(x, y, c));
        if (difference == 0) continue;
        // The old count is tested, so only the first difference stores its place. The scan goes
        // row by row, then left to right, then by channel, which makes it the topmost one.
        if (differing++ == 0) firstX = x, firstY = y, firstChannel = c;
        largest = std::max(largest, difference);
      }
    }
  }
  // Two pictures of the same shape without any samples also end here and count as equal.
  if (differing == 0) return ::testing::AssertionSuccess() << "the pictures are equal (" << Shape(expected) << ")";

  const std::string channel = expected.ChannelName(firstChannel);
  const std::size_t samples =
      static_cast<std::size_t>(expected.Width()) * expected.Height() * static_cast<std::size_t>(expected.Channels());
  // The window is cut at the picture's edges: with width 10, a difference at x 9 shows x 7 to 9,
  // and one at x 0 shows x 0 to 2.
  const int left = std::max(0, firstX - kAround), right = std::min(expected.Width() - 1, firstX + kAround);
  const int top = std::max(0, firstY - kAround), bottom = std::min(expected.Height() - 1, firstY + kAround);
  std::ostringstream message;
  message << differing << " of " << samples << " samples differ, by up to " << largest << "; the first at x "
          << firstX << ", y " << firstY << (channel.empty() ? "" : ", channel " + channel) << ": expected "
          << int{expected.At(firstX, firstY, firstChannel)} << ", actual "
          << int{actual.At(firstX, firstY, firstChannel)} << "\n"
          << (channel.empty() ? "around it" : "channel " + channel + " around it") << " (x " << left << " to "
          << right << "; * differs), expected | actual:\n";
  for (int y = top; y <= bottom; ++y) {
    message << "  y " << y << ":" << NeighbourRow(expected, actual, y, left, right, firstChannel) << " |"
            << NeighbourRow(actual, expected, y, left, right, firstChannel) << "\n";
  }
  return ::testing::AssertionFailure() << message.str();
}

::testing::AssertionResult SameBytes(std::span<const std::uint8_t> expected, std::span<const std::uint8_t> actual) {
  const std::size_t common = std::min(expected.size(), actual.size());
  // The search covers only the common length, because this form of std::mismatch does not know
  // where the second range ends. When one buffer is the start of the other, the result is the
  // shorter length.
  const std::size_t first =
      static_cast<std::size_t>(std::mismatch(expected.begin(), expected.begin() + common, actual.begin()).first -
                               expected.begin());
  if (first == common && expected.size() == actual.size()) {
    return ::testing::AssertionSuccess() << "the buffers are equal (" << expected.size() << " bytes)";
  }
  // Subtracting the smaller of the two keeps the unsigned value from wrapping: a difference at
  // offset 3 starts the display at 0, one at offset 20 at 12.
  const std::size_t from = first - std::min(first, kBytesAround);
  const auto bytesAround = [&](std::span<const std::uint8_t> bytes) {
    std::string text;
    for (std::size_t i = from; i < std::min(bytes.size(), first + kBytesAround + 1); ++i) {
      text += i == first ? " [" : " ";
      text += Hex(bytes[i], 2);
      if (i == first) text += "]";
    }
    // Buffers of 4 and 6 bytes that agree in the first 4 differ at offset 4: the shorter one shows
    // "[end]" there, the longer one its byte in brackets.
    return text + (first >= bytes.size() ? " [end]" : "");
  };
  std::ostringstream message;
  message << "the buffers differ: expected " << expected.size() << " bytes, actual " << actual.size()
          << " bytes; the first difference at offset " << first << " (0x" << Hex(static_cast<unsigned>(first), 1)
          << ")\nbytes from offset " << from << ":\n  expected" << bytesAround(expected) << "\n  actual  "
          << bytesAround(actual) << "\n";
  return ::testing::AssertionFailure() << message.str();
}

::testing::AssertionResult SameBytes(std::string_view expected, std::string_view actual) {
  // The span looks at the caller's text without copying it; the text stays alive until the
  // comparison returns.
  const auto bytes = [](std::string_view text) {
    return std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  };
  return SameBytes(bytes(expected), bytes(actual));
}

}  // namespace testsupport
