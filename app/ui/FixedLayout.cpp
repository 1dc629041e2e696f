// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/FixedLayout.h"

#include <QFont>
#include <QFontMetricsF>
#include <QString>

#include <algorithm>
#include <cmath>

namespace {

// The line height of the 8-point font the layouts are drawn for (96 dpi).
constexpr double kLayoutLineHeight = 13.0;

}  // namespace

TFixedLayout::TFixedLayout(const QFont& font)
    : factor_(std::max(1.0, QFontMetricsF(font).height() / kLayoutLineHeight)) {}

void TFixedLayout::FitText(const QFont& font, const QString& text, int room, int margin) {
  Fit(QFontMetricsF(font).horizontalAdvance(text) + margin, room);
}

// The room divides, so it must be above zero; 150 needed in 100 gives 1.5, and a smaller ratio
// later leaves that.
void TFixedLayout::Fit(double needed, int room) { factor_ = std::max(factor_, needed / room); }

int TFixedLayout::Scaled(int pixels) const {
  return static_cast<int>(std::lround(pixels * factor_));
}
