// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/FileDescriptor.h"

#include <unistd.h>

// Move assignment and destruction close the descriptor held; a moved-from owner is left at -1, so
// nothing is closed twice.
TFileDescriptor& TFileDescriptor::operator=(TFileDescriptor&& other) noexcept {
  if (this != &other) {
    if (descriptor_ >= 0) close(descriptor_);
    descriptor_ = std::exchange(other.descriptor_, -1);
  }
  return *this;
}

TFileDescriptor::~TFileDescriptor() {
  if (descriptor_ >= 0) close(descriptor_);
}
