// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// A photo file that its library cannot read, or whose content is of another
// kind than its name says; the message says why (the batch names the file).
#pragma once

#include <stdexcept>

class EPhotoFormat : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
