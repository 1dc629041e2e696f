// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// TSourceWindow: the part of a picture that a resize reads ("Fill box"
// crops to it), in the picture's own pixels.
#pragma once

struct TSourceWindow {
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;
  bool operator==(const TSourceWindow&) const = default;

  // The whole of a width × height picture.
  static TSourceWindow Whole(int width, int height) { return {0, 0, width, height}; }
  bool IsWhole(int width, int height) const { return *this == Whole(width, height); }
};
