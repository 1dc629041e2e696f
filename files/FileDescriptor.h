// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The one owner of an open file descriptor: a photo file being read, a
// folder of a walk, an output record.
#pragma once

#include <utility>

// An open descriptor, closed with its owner unless released.
class TFileDescriptor {
 public:
  TFileDescriptor() = default;
  explicit TFileDescriptor(int descriptor) : descriptor_(descriptor) {}
  TFileDescriptor(TFileDescriptor&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}
  TFileDescriptor& operator=(TFileDescriptor&& other) noexcept;
  ~TFileDescriptor();
  TFileDescriptor(const TFileDescriptor&) = delete;
  TFileDescriptor& operator=(const TFileDescriptor&) = delete;

  int Get() const { return descriptor_; }
  bool IsOpen() const { return descriptor_ >= 0; }
  int Release() { return std::exchange(descriptor_, -1); }

 private:
  int descriptor_ = -1;
};
