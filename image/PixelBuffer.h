// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The owned pixel memory behind a bitmap.
//
// A batch decodes one photo after another into the same bitmaps, so the
// buffer keeps its memory when the picture shrinks and grows only when a
// larger picture arrives: touching fresh memory costs more than decoding.
// Large blocks are whole 2 MiB pieces, aligned, offered to the kernel as huge
// pages.
#pragma once

#include <cstddef>
#include <cstdint>

class PixelBuffer {
 public:
  PixelBuffer() = default;
  PixelBuffer(const PixelBuffer& other);
  PixelBuffer& operator=(const PixelBuffer& other);
  PixelBuffer(PixelBuffer&& other) noexcept;
  PixelBuffer& operator=(PixelBuffer&& other) noexcept;
  ~PixelBuffer();

  // Makes room for `size` bytes. The content is undefined afterwards unless
  // `keepContent` is set, in which case the first min(old, new) bytes stay.
  void Resize(std::size_t size, bool keepContent = false);

  std::uint8_t* Data() { return data_; }
  const std::uint8_t* Data() const { return data_; }
  std::size_t Size() const { return size_; }
  std::size_t Capacity() const { return capacity_; }

 private:
  void Release();

  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};
