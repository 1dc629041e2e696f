// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// TProgress: the progress bar's numbers and the three operations the batch
// driver and the jobs use, with their clamping rules. Minimum is 0 and a
// step is 1 throughout. The window shows it on a QProgressBar.
#pragma once

#include <algorithm>

class TProgress {
 public:
  static constexpr int kMinimum = 0;
  static constexpr int kStepSize = 1;

  int Maximum() const { return maximum_; }
  int Position() const { return position_; }

  // Nothing when n is the present maximum. Otherwise the new maximum, not
  // below kMinimum; a position above it comes down to it.
  void SetMaximum(int n) {
    if (n == maximum_) return;
    maximum_ = std::max(n, kMinimum);
    position_ = std::min(position_, maximum_);
  }
  void SetPosition(int n) { position_ = std::clamp(n, kMinimum, maximum_); }
  void Step() { position_ = std::min(position_ + kStepSize, maximum_); }

 private:
  int maximum_ = 100;
  int position_ = 0;
};
