// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// TFixedLayout: how both windows fit their pixels to the desktop's font.
// They are drawn for an 8-point font (13 pixels a line): both give their
// layouts' margins, spacings and sizes in those pixels. With a larger
// desktop font, or a text that needs more room, every one of them grows by
// one factor, so texts keep fitting their frames and the windows keep their
// proportions.
#pragma once

class QFont;
class QString;

class TFixedLayout {
 public:
  // The factor starts at the font's line height over the layout's 13
  // pixels, and never below 1.
  explicit TFixedLayout(const QFont& font);

  // Grows the factor so that `text` in `font`, with `margin` pixels beside
  // it, fits `room` pixels of the layout.
  void FitText(const QFont& font, const QString& text, int room, int margin = 0);
  // Grows the factor so that `needed` pixels fit `room` pixels of the layout.
  void Fit(double needed, int room);

  double Factor() const { return factor_; }
  // Layout pixels on the screen.
  int Scaled(int pixels) const;

 private:
  double factor_;
};
