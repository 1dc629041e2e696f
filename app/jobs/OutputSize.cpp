// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/jobs/OutputSize.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "app/jobs/TargetSize.h"
#include "messages/Messages.h"

namespace {

// round(value × numerator / denominator), to nearest with ties to even, in
// exact 64-bit products: the new modes have no old sizes to keep.
std::int32_t Scaled(std::int64_t value, std::int64_t numerator, std::int64_t denominator) {
  if (denominator == 0) throw std::domain_error(Message(MessageId::DivisionByZero));
  const long double quotient = static_cast<long double>(value * numerator) / static_cast<long double>(denominator);
  return static_cast<std::int32_t>(std::nearbyint(quotient));
}

TPictureSize InsideBox(TPictureSize source, std::int32_t boxWidth, std::int32_t boxHeight) {
  // The source is relatively taller than the box: its height meets the box.
  if (static_cast<std::int64_t>(source.Width) * boxHeight <= static_cast<std::int64_t>(source.Height) * boxWidth)
    return {Scaled(boxHeight, source.Width, source.Height), boxHeight};
  return {boxWidth, Scaled(boxWidth, source.Height, source.Width)};
}

}  // namespace

TPictureSize OutputSizeFor(const Choices& choices, TPictureSize source) {
  TPictureSize target = source;
  switch (choices.ResizeTo) {
    // The side modes keep the sizes they have always had.
    case ResizeSide::LongestSide:
    case ResizeSide::Height:
    case ResizeSide::Width: target = *TargetSizeFor(choices.ResizeTo, source.Height, source.Width, choices.Size); break;
    case ResizeSide::Box: target = InsideBox(source, choices.BoxWidth, choices.BoxHeight); break;
    case ResizeSide::Percent:
      target = {Scaled(source.Width, choices.Percent, 100), Scaled(source.Height, choices.Percent, 100)};
      break;
    case ResizeSide::Fill: target = {choices.BoxWidth, choices.BoxHeight}; break;
    default: break;  // no mode chosen: the source's size
  }
  if (choices.NeverEnlarge && (target.Width > source.Width || target.Height > source.Height)) target = source;
  return {std::max(target.Width, 1), std::max(target.Height, 1)};
}

TSourceWindow SourceWindowFor(const Choices& choices, TPictureSize source) {
  const TSourceWindow whole = TSourceWindow::Whole(source.Width, source.Height);
  const TPictureSize box{choices.BoxWidth, choices.BoxHeight};
  if (choices.ResizeTo != ResizeSide::Fill || source.Width < 1 || source.Height < 1 || box.Width < 1 ||
      box.Height < 1 || OutputSizeFor(choices, source) != box)
    return whole;
  TSourceWindow window = whole;
  // The source is relatively wider than the box: its height fills the box,
  // its width is cropped.
  if (static_cast<std::int64_t>(source.Width) * box.Height >= static_cast<std::int64_t>(source.Height) * box.Width) {
    window.Width = std::clamp(Scaled(source.Height, box.Width, box.Height), 1, source.Width);
    const int left = source.Width - window.Width;
    window.X = choices.Anchor == FillAnchor::Left ? 0 : choices.Anchor == FillAnchor::Right ? left : left / 2;
  } else {
    window.Height = std::clamp(Scaled(source.Width, box.Height, box.Width), 1, source.Height);
    const int left = source.Height - window.Height;
    window.Y = choices.Anchor == FillAnchor::Top ? 0 : choices.Anchor == FillAnchor::Bottom ? left : left / 2;
  }
  return window;
}
