// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "stretch/StretchBitmap.h"

#include <algorithm>
#include <iostream>
#include <vector>

#include "messages/Messages.h"

namespace {

// Inside the rectangle (0, 0, width, height), right and bottom edge excluded.
bool InsideBitmap(const TPoint& point, const TBitmap& bitmap) {
  return point.x >= 0 && point.x < bitmap.Width() && point.y >= 0 && point.y < bitmap.Height();
}

void FillWithColor(TBitmap& bitmap, std::uint32_t color) {
  bitmap.Fill(static_cast<std::uint8_t>(color >> 16), static_cast<std::uint8_t>(color >> 8),
              static_cast<std::uint8_t>(color));
}

// True when the copy of a fitted target plane writes every target pixel: an
// upright plane from (0, 0) that reaches the right and the bottom edge. The
// fill before the copy would then be overwritten everywhere.
bool CoversTarget(const TPlane& plane, const TBitmap& target) {
  return plane.Origin == TPoint{0, 0} && plane.XEnd.y == 0 && plane.YEnd.x == 0 &&
         plane.XEnd.x + 1 >= target.Width() && plane.YEnd.y + 1 >= target.Height();
}

}  // namespace

TStretchBitmap::TStretchBitmap(StretchReport report, StretchBeep beep)
    : OnMessage(std::move(report)), OnBeep(std::move(beep)) {}

void TStretchBitmap::Report(const std::string& message) {
  if (OnMessage)
    OnMessage(message);
  else
    std::cerr << message << '\n';
}

bool TStretchBitmap::Execute() {
  if (Source == nullptr) {
    Report(Message(MessageId::NoSourceBitmap));
    return false;
  }
  if (Target == nullptr) {
    Report(Message(MessageId::NoTargetBitmap));
    return false;
  }
  if (Source == Target) {
    Report(Message(MessageId::SourceIsTarget));
    return false;
  }
  if (Source->PixelFormat() != pf24bit || Target->PixelFormat() != pf24bit) {
    Report(Message(MessageId::BitmapsNot24Bit));
    return false;
  }
  // The source is always read as a rectangle, the target may be any shape.
  SourcePlane.Oblique = false;
  TargetPlane.Oblique = true;
  if (!CheckOrthogonal(SourcePlane)) return false;
  if (!InsideBitmap(SourcePlane.Origin, *Source) || !InsideBitmap(SourcePlane.XEnd, *Source) ||
      !InsideBitmap(SourcePlane.YEnd, *Source)) {
    Report(Message(MessageId::SourcePlaneOutside));
    return false;
  }
  // The sample offsets run from the rectangle's start towards its end; a
  // rectangle given end first has no such offsets.
  if (SourcePlane.XEnd.x < SourcePlane.Origin.x || SourcePlane.YEnd.y < SourcePlane.Origin.y) {
    Report(Message(MessageId::SourcePlaneBackwards));
    return false;
  }

  if (AutoSize) {
    // Drops the old picture before the new size is set.
    Target->SetWidth(0);
    Target->SetHeight(0);
  }
  FitTargetPlane();

  Work.SourceLeft = SourcePlane.Origin.x;
  Work.SourceTop = SourcePlane.Origin.y;
  Work.SourceRight = SourcePlane.XEnd.x;
  Work.SourceBottom = SourcePlane.YEnd.y;
  Work.TargetOrigin = TargetPlane.Origin;
  Work.TargetXEnd = TargetPlane.XEnd;
  Work.TargetYEnd = TargetPlane.YEnd;

  // Painting a target that the copy overwrites completely would double the
  // memory traffic of a plain resize; the copy refuses a run before it writes
  // anything, so painting after a refusal leaves the same picture.
  const bool paintFirst = !CoversTarget(TargetPlane, *Target);
  if (paintFirst) FillWithColor(*Target, Color);
  bool result;
  try {
    result = MapPlanes(*Source, *Target, Work);
  } catch (...) {
    if (!paintFirst) FillWithColor(*Target, Color);
    throw;
  }
  if (!result && !paintFirst) FillWithColor(*Target, Color);
  if (result) {
    FailX = 0;
    FailY = 0;
  }
  return result;
}

bool TStretchBitmap::CheckOrthogonal(const TPlane& Plane) {
  if (Plane.Oblique) return true;
  if (Plane.XEnd.y == Plane.Origin.y && Plane.YEnd.x == Plane.Origin.x) return true;
  Report(Message(MessageId::PlaneNotOrthogonal));
  return false;
}

void TStretchBitmap::FitTargetPlane() {
  TPlane& plane = TargetPlane;
  const TPoint corner{plane.XEnd.x + plane.YEnd.x - plane.Origin.x,
                      plane.XEnd.y + plane.YEnd.y - plane.Origin.y};
  const std::int32_t minX = std::min({plane.Origin.x, plane.XEnd.x, plane.YEnd.x, corner.x});
  const std::int32_t maxX = std::max({plane.Origin.x, plane.XEnd.x, plane.YEnd.x, corner.x});
  const std::int32_t minY = std::min({plane.Origin.y, plane.XEnd.y, plane.YEnd.y, corner.y});
  const std::int32_t maxY = std::max({plane.Origin.y, plane.XEnd.y, plane.YEnd.y, corner.y});
  // The parallelogram then touches the left and the top edge, so no position
  // of the copy is negative.
  for (TPoint* point : {&plane.Origin, &plane.XEnd, &plane.YEnd}) {
    point->x -= minX;
    point->y -= minY;
  }
  if (AutoSize) {
    Target->SetWidth(maxX - minX + 1);
    Target->SetHeight(maxY - minY + 1);
  }
}

bool TStretchBitmap::MapPlanes(const TBitmap& Source, TBitmap& Target, TMapWork Work) {
  // Row addresses of both whole bitmaps, taken after the target got its size
  // and paint, so that the copy never calls into a bitmap.
  std::vector<const std::uint8_t*> sourceRows(static_cast<std::size_t>(Source.Height()));
  for (int row = 0; row < Source.Height(); ++row) sourceRows[row] = Source.ScanLine(row);
  std::vector<std::uint8_t*> targetRows(static_cast<std::size_t>(Target.Height()));
  for (int row = 0; row < Target.Height(); ++row) targetRows[row] = Target.ScanLine(row);
  Work.SourceRows = sourceRows.data();
  Work.TargetRows = targetRows.data();
  Work.SourceWidth = Source.Width();
  Work.SourceHeight = Source.Height();
  Work.TargetWidth = Target.Width();
  Work.TargetHeight = Target.Height();
  Work.SpanX = Work.SourceRight - Work.SourceLeft;
  Work.SpanY = Work.SourceBottom - Work.SourceTop;

  std::vector<TAxisStep> xSteps(static_cast<std::size_t>(AxisStepCount(
      Work.TargetOrigin.x, Work.TargetXEnd.x, Work.TargetOrigin.y, Work.TargetXEnd.y)));
  std::vector<TAxisStep> ySteps(static_cast<std::size_t>(AxisStepCount(
      Work.TargetOrigin.x, Work.TargetYEnd.x, Work.TargetOrigin.y, Work.TargetYEnd.y)));
  BuildAxisSteps(Work.TargetOrigin.x, Work.TargetXEnd.x, Work.TargetOrigin.y, Work.TargetXEnd.y,
                 Work.SpanX, Work.XStepCount, xSteps);
  BuildAxisSteps(Work.TargetOrigin.x, Work.TargetYEnd.x, Work.TargetOrigin.y, Work.TargetYEnd.y,
                 Work.SpanY, Work.YStepCount, ySteps);
  Work.XSteps = xSteps.data();
  Work.YSteps = ySteps.data();

  if (CopyPixels(Work, FailX, FailY)) return true;

  // The copy stopped at a step; tell the caller which source pixel it was at.
  if (OnBeep) OnBeep();
  FailX = xSteps[static_cast<std::size_t>(FailX)].Offset;
  FailY = ySteps[static_cast<std::size_t>(FailY)].Offset;
  return false;
}
