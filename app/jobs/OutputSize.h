// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The output picture's size for every "Resize to" mode, decided in this one
// place from the (upright) source's size and the choices.
#pragma once

#include "app/choices/Choices.h"
#include "app/jobs/TargetSize.h"
#include "image/SourceWindow.h"

// The size of the output of an upright source of `source` pixels:
// - "Longest Side", "Height", "Width": that side gets choices.Size pixels,
//   the other keeps the aspect ratio, rounded as SetTargetSize rounds it
//   (TargetSize.h), so these outputs keep the sizes they always had;
// - "Inside box": the largest size that fits choices.BoxWidth × choices.BoxHeight
//   with the aspect ratio kept; the side that meets the box gets its number
//   exactly, the other is rounded to nearest (ties to even) and never
//   exceeds the box;
// - "Percent": each side choices.Percent percent of the source's, rounded to
//   nearest (ties to even);
// - "Fill box": choices.BoxWidth × choices.BoxHeight exactly, made of the
//   window SourceWindowFor gives.
// With choices.NeverEnlarge a result larger than the source on either side
// becomes the source's size. A side that rounds to 0 (an extreme aspect
// ratio) becomes 1: the output is always a real picture. No mode chosen:
// the source's size. A mode that needs the aspect ratio of a source
// without rows or columns throws std::domain_error (a side of 0 that is
// not divided by gives 1, and the resize then refuses the empty source).
TPictureSize OutputSizeFor(const Choices& choices, TPictureSize source);

// The part of the source that the output is made of: all of it, but for
// "Fill box" the largest window of the box's aspect ratio (its other side
// rounded to nearest, ties to even, at least 1), lying where choices.Anchor
// says on the side it crops (the middle: the pixels left over split evenly,
// the odd one at the far end). The whole source when never enlarging keeps
// the source's size (OutputSizeFor), as for "Inside box".
TSourceWindow SourceWindowFor(const Choices& choices, TPictureSize source);
