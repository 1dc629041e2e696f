// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/PixelBuffer.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kSmallAlignment = 64;
// From this size on a block takes whole huge pages. A page fault costs as
// much as zeroing tens of kilobytes (far more in a virtual machine), so a
// block this large is touched faster as one huge page than as 128 small ones.
constexpr std::size_t kHugeFrom = std::size_t{512} << 10;

// A block of at least `capacity` bytes; `capacity` becomes its real size.
std::uint8_t* Allocate(std::size_t& capacity) {
  const bool huge = capacity >= kHugeFrom;
  const std::size_t alignment = huge ? kHugePage : kSmallAlignment;
  const std::size_t rounded = (capacity + alignment - 1) / alignment * alignment;
  void* block = std::aligned_alloc(alignment, rounded);
  if (block == nullptr) throw std::bad_alloc();
  // Only a hint: where transparent huge pages are off, nothing changes.
  if (huge) madvise(block, rounded, MADV_HUGEPAGE);
  capacity = rounded;
  return static_cast<std::uint8_t*>(block);
}

}  // namespace

PixelBuffer::PixelBuffer(const PixelBuffer& other) {
  Resize(other.size_);
  if (size_ != 0) std::memcpy(data_, other.data_, size_);
}

PixelBuffer& PixelBuffer::operator=(const PixelBuffer& other) {
  if (this != &other) {
    Resize(other.size_);
    if (size_ != 0) std::memcpy(data_, other.data_, size_);
  }
  return *this;
}

PixelBuffer::PixelBuffer(PixelBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

PixelBuffer& PixelBuffer::operator=(PixelBuffer&& other) noexcept {
  if (this != &other) {
    Release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
  }
  return *this;
}

PixelBuffer::~PixelBuffer() { Release(); }

void PixelBuffer::Resize(std::size_t size, bool keepContent) {
  if (size > capacity_) {
    // Growing, by half at least: the next photo of a batch is often a
    // little larger than the last. Untouched room costs no memory.
    std::size_t capacity = capacity_ == 0 ? size : std::max(size, capacity_ + capacity_ / 2);
    std::uint8_t* fresh = Allocate(capacity);
    if (keepContent && size_ != 0) std::memcpy(fresh, data_, size_);
    Release();
    data_ = fresh;
    capacity_ = capacity;
  }
  size_ = size;
}

void PixelBuffer::Release() {
  std::free(data_);
  data_ = nullptr;
  size_ = 0;
  capacity_ = 0;
}
