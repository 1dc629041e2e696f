// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// TRowReceiver: takes a picture band by band while it is decoded, so that a
// resize can run alongside the decoder and the whole picture never has to
// exist at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

// Rows of 24-bit pixels (blue, green, red), `Stride` bytes apart.
struct TRowBand {
  std::uint8_t* Row0 = nullptr;
  std::ptrdiff_t Stride = 0;
  int Rows = 0;  // rows of room (Room) or of pixels (a filled band)
  std::uint8_t* Row(int index) const { return Row0 + index * Stride; }
};

// The decoder calls, in this order: Start once, then Room and Filled in turns
// until every row the receiver needs has been delivered, then Finish. Rows
// come top to bottom; rows that NextNeededRow passes over may be left out.
class TRowReceiver {
 public:
  // The picture's size, both at least 1, before any row.
  virtual void Start(int width, int height) = 0;
  // The first row at or below `row` that the receiver needs (the height when
  // none is). The decoder may skip the rows in between where that keeps
  // every delivered byte as it would be otherwise.
  virtual int NextNeededRow(int row) const { return row; }
  // Asked before the rows from `row` on are decoded: the row at which the
  // receiver's stripe ends (see TJPEGImage::DecodeStripe), if it knows one
  // by then. Rows from there on are not decoded; a stripe that ends above
  // the last row leaves the rest of the file unread.
  virtual int StripeEnd(int /*row*/) { return std::numeric_limits<int>::max(); }
  // Room for the next rows: at least one row of 3 × width bytes. Called
  // again without Filled in between, it may give the same room.
  virtual TRowBand Room() = 0;
  // The first `count` rows of the last Room hold picture rows
  // first .. first + count - 1.
  virtual void Filled(int first, int count) = 0;
  // After the last row, once the decoder has finished the file without error.
  virtual void Finish() = 0;

 protected:
  ~TRowReceiver() = default;
};
