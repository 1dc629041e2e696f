// TStretchBitmap: copies an upright rectangle of a 24-bit bitmap onto any
// parallelogram of another, one source pixel per target pixel, unfiltered.
//
// The target parallelogram may be scaled, turned, mirrored or sheared; the
// copy keeps the hard edges of the source. With the whole source as source
// plane and the whole (sized) target as target plane it is a nearest-pixel
// resize:
//
//   TStretchBitmap stretch(report);
//   stretch.Source = &source;
//   stretch.Target = &target;
//   stretch.SourcePlane = {false, {0, 0}, {W - 1, 0}, {0, H - 1}};
//   stretch.TargetPlane = {false, {0, 0}, {w - 1, 0}, {0, h - 1}};
//   bool done = stretch.Execute();
//
// Refused input is reported as a message through OnMessage (the resample job
// makes it its file's failure, which the window's end-of-batch report and
// headless mode's stderr show; tests collect it) and a false result, never
// as an exception.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "image/Bitmap.h"
#include "stretch/AxisSteps.h"
#include "stretch/CopyPixels.h"
#include "stretch/Point.h"

// A parallelogram in a bitmap: the corners Origin, XEnd, YEnd and
// XEnd + YEnd - Origin, end points inclusive. A whole W x H bitmap is
// (0, 0), (W - 1, 0), (0, H - 1).
struct TPlane {
  bool Oblique = false;  // false: must be an upright rectangle (Execute sets it)
  TPoint Origin;         // where both axes start
  TPoint XEnd;           // last pixel of the x axis
  TPoint YEnd;           // last pixel of the y axis
};

// Takes the message of one refusal (where it goes: see above).
using StretchReport = std::function<void(const std::string& message)>;
// Sounds the system's default beep.
using StretchBeep = std::function<void()>;

class TStretchBitmap {
 public:
  // Without a report hook, messages go to standard error.
  explicit TStretchBitmap(StretchReport report = {}, StretchBeep beep = {});

  // Checks the input, fits and paints the target, copies. True when the copy
  // ran to its end; false after a refused check (with its message) or after a
  // failed copy (with a beep, FailX and FailY set).
  bool Execute();
  // True when Plane is upright or allowed to be oblique; otherwise reports
  // "Othogonal plane not properly set." and returns false.
  bool CheckOrthogonal(const TPlane& Plane);
  // Moves TargetPlane so that its bounding box starts at (0, 0) and, with
  // AutoSize, gives the target the size of that box.
  void FitTargetPlane();
  // Builds the tables of one run and copies. Work travels by value; the
  // object's Work keeps only what Execute wrote.
  bool MapPlanes(const TBitmap& Source, TBitmap& Target, TMapWork Work);

  TMapWork Work{};
  TBitmap* Source = nullptr;  // read from; not owned
  TBitmap* Target = nullptr;  // written to; not owned
  bool AutoSize = true;
  std::uint32_t Color = 0x00FFFFFF;  // 0x00BBGGRR, paints the whole target first
  TPlane SourcePlane{false, {}, {}, {}};
  TPlane TargetPlane{true, {}, {}, {}};
  // While copying: the x and y step being processed. After a failed copy: the
  // source column and row offsets where it stopped. 0 after a good copy.
  std::int32_t FailX = 0;
  std::int32_t FailY = 0;

  StretchReport OnMessage;
  StretchBeep OnBeep;

 private:
  void Report(const std::string& message);
};
