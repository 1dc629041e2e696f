// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/Pnm.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "image/TurnUpright.h"
#include "messages/Messages.h"

namespace {

bool IsSpace(std::uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Reads the header's fields: blanks and "#" comments between them, then a
// decimal number.
class THeaderReader {
 public:
  explicit THeaderReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  // Stops on the first byte after the digits and leaves it unread, because PixelsStart must still
  // find the closing blank there. A "#" comment ends before its newline, which the loop then skips
  // as a blank.
  int Number() {
    while (at_ < bytes_.size() && (IsSpace(bytes_[at_]) || bytes_[at_] == '#')) {
      if (bytes_[at_] == '#')
        while (at_ < bytes_.size() && bytes_[at_] != '\n') ++at_;
      else
        ++at_;
    }
    long value = 0;
    const std::size_t start = at_;
    // The limit is tested before each digit is taken, so value never passes 10,000,009 and cannot
    // overflow a 32-bit long.
    while (at_ < bytes_.size() && bytes_[at_] >= '0' && bytes_[at_] <= '9' && value <= 1'000'000)
      value = value * 10 + (bytes_[at_++] - '0');
    if (at_ == start || value > 1'000'000) throw std::runtime_error(Message(MessageId::PnmWithoutNumbers));
    return static_cast<int>(value);
  }
  // After the last number: exactly one blank, then the pixels.
  std::size_t PixelsStart() const {
    // Only one blank is passed over, since the first pixel byte may itself have the value of a
    // blank.
    if (at_ >= bytes_.size() || !IsSpace(bytes_[at_])) throw std::runtime_error(Message(MessageId::PnmWithoutEnd));
    return at_ + 1;
  }
  // Does not check the bounds: the caller must know that `count` bytes are there.
  void Skip(std::size_t count) { at_ += count; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

}  // namespace

TPnmLayout ReadPnmLayout(std::span<const std::uint8_t> pnm) {
  if (pnm.size() < 2 || pnm[0] != 'P' || (pnm[1] != '6' && pnm[1] != '5'))
    throw std::runtime_error(Message(MessageId::NoBinaryPnm));
  TPnmLayout layout;
  layout.BytesPerPixel = pnm[1] == '6' ? 3 : 1;
  THeaderReader header(pnm);
  header.Skip(2);
  layout.Width = header.Number();
  layout.Height = header.Number();
  if (header.Number() != 255) throw std::runtime_error(Message(MessageId::PnmNotEightBits));
  layout.PixelsStart = header.PixelsStart();
  const std::size_t rowBytes = layout.RowBytes();
  // Dividing avoids a rowBytes × Height product that could overflow, and the 1 keeps a width of 0
  // from dividing by zero. A 2 × 3 colour picture has rows of 6 bytes: 17 bytes left give 2 rows
  // and are refused, 18 give 3 and pass. Extra bytes at the end are accepted.
  if ((pnm.size() - layout.PixelsStart) / std::max<std::size_t>(rowBytes, 1) < static_cast<std::size_t>(layout.Height))
    throw std::runtime_error(Message(MessageId::PnmCutShort));
  return layout;
}

std::vector<std::uint8_t> TurnPnmUpright(std::span<const std::uint8_t> pnm, TOrientation orientation) {
  const TPnmLayout layout = ReadPnmLayout(pnm);
  const int width = layout.Width, height = layout.Height, bytesPerPixel = layout.BytesPerPixel;
  const std::size_t start = layout.PixelsStart;
  const std::size_t rowBytes = layout.RowBytes();

  const bool swap = SidesSwap(orientation);
  const int uprightWidth = swap ? height : width;
  const int uprightHeight = swap ? width : height;
  const std::string head = std::string("P") + static_cast<char>(pnm[1]) + "\n" + std::to_string(uprightWidth) +
                           " " + std::to_string(uprightHeight) + "\n255\n";
  std::vector<std::uint8_t> out(head.begin(), head.end());
  // Turning keeps the number of pixel bytes, so the stored size serves for both. This comes before
  // out.data() is taken below, as growing may move the buffer.
  out.resize(head.size() + rowBytes * static_cast<std::size_t>(height));
  if (width == 0 || height == 0) return out;
  // The const_cast is only for TPixelRows, which serves both sides; TurnPixels just reads from
  // `stored`.
  const TPixelRows stored{const_cast<std::uint8_t*>(pnm.data() + start), width, height,
                          static_cast<std::ptrdiff_t>(rowBytes), bytesPerPixel};
  // The rows are packed at the upright width: a 4 × 2 colour picture with swapped sides goes from
  // 2 rows of 12 bytes to 4 rows of 6.
  const TPixelRows upright{out.data() + head.size(), uprightWidth, uprightHeight,
                           static_cast<std::ptrdiff_t>(uprightWidth) * bytesPerPixel, bytesPerPixel};
  TurnPixels(stored, upright, orientation);
  return out;
}
