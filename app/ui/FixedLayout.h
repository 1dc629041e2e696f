// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// TFixedLayout: how both windows fit their pixels to the desktop's font.
// They are drawn for an 8-point font (13 pixels a line): the about window
// places its controls in those pixels, the main window gives its layouts'
// margins, spacings and width in them. With a larger desktop font, or a
// text that needs more room, every place and size grows by one factor, so
// texts keep fitting their frames and the window keeps its proportions.
// Each window keeps a fixed size all the same.
#pragma once

class QFont;
class QString;
class QWidget;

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
  void Place(QWidget* widget, int left, int top, int width, int height) const;
  // The window's own fixed size.
  void FixSize(QWidget* window, int width, int height) const;

 private:
  double factor_;
};
