// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// How a camera stored a picture: the EXIF Orientation, 1 to 8, named (as
// the tag's values are) for where the stored picture's first row and first
// column lie in the upright picture. TopLeft is a picture stored upright;
// the last four lie on their side, so their width and height swap when
// turned upright.
#pragma once

enum class TOrientation {
  TopLeft = 1,      // upright
  TopRight = 2,     // mirrored left to right
  BottomRight = 3,  // turned half round
  BottomLeft = 4,   // mirrored top to bottom
  LeftTop = 5,      // mirrored along the diagonal from the top left corner
  RightTop = 6,     // to be turned a quarter clockwise (a camera held upright, grip up)
  RightBottom = 7,  // mirrored along the other diagonal
  LeftBottom = 8,   // to be turned a quarter anticlockwise
};

// The orientation for a tag's value; TopLeft for any value outside 1 to 8.
inline TOrientation OrientationFromTag(long value) {
  return value >= 1 && value <= 8 ? static_cast<TOrientation>(value) : TOrientation::TopLeft;
}

// The picture lies on its side: turned upright, its width is the stored height.
inline bool SidesSwap(TOrientation orientation) { return static_cast<int>(orientation) >= 5; }
