// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Differences.h"
#include "StretchTestSupport.h"
#include "stretch/StretchBitmap.h"

namespace {

using namespace stretch_test;

// A stretcher whose messages and beeps are collected.
struct Recorder {
  std::vector<std::string> messages;
  int beeps = 0;
  // Both callbacks capture this, so the recorder must stay where it is and outlive the stretcher
  // made from it.
  TStretchBitmap Make() {
    return TStretchBitmap([this](const std::string& m) { messages.push_back(m); },
                          [this] { ++beeps; });
  }
};

// XEnd and YEnd name the last pixels of the sides, not the positions after them: a width of 10
// ends at x = 9, and a width of 1 puts XEnd on Origin.
TPlane Whole(int width, int height) { return {false, {0, 0}, {width - 1, 0}, {0, height - 1}}; }

// One run with AutoSize over a source plane of `source`.
struct Run {
  // Structured bindings in the tests below unpack this struct by position, so target has to stay
  // ahead of fitted.
  TBitmap target;
  TPlane fitted;  // the target plane after the run
};
// Taking the source by value lets callers pass a temporary that lives until Execute is done.
// AutoSize keeps its default, so the run itself gives the empty target its size. A refusal or
// message is reported here, and callers can go straight to the pixels.
Run Stretch(TBitmap source, TPlane sourcePlane, TPlane targetPlane) {
  Run run;
  Recorder recorder;
  TStretchBitmap stretch = recorder.Make();
  stretch.Source = &source;
  stretch.Target = &run.target;
  stretch.SourcePlane = sourcePlane;
  stretch.TargetPlane = targetPlane;
  EXPECT_TRUE(stretch.Execute());
  EXPECT_TRUE(recorder.messages.empty());
  run.fitted = stretch.TargetPlane;
  return run;
}

// The resample job's planes over a width x height target.
TBitmap Resize(const TBitmap& source, int width, int height) {
  return Stretch(source, Whole(source.Width(), source.Height()), Whole(width, height)).target;
}

TEST(StretchBitmapTest, RefusedInputGetsItsMessageAndTouchesNothing) {
  // With 100 x 4 pixels the last valid column is 99 and the last valid row 3, so the planes below
  // that reach x = 100 or y = 4 are exactly one pixel too far.
  TBitmap hundredWide = MakeSource(100, 4);
  TBitmap palette;
  palette.SetPixelFormat(pf8bit);
  palette.SetSize(3, 3);
  TBitmap empty;
  TBitmap target = MakeSource(5, 4);
  MarkPadding(target);
  const TBitmap before = target;
  const char* const backwards =
      "Source plane runs backwards: XEnd lies left of Origin or YEnd above it.";
  // Some cases also pin the order of the checks. The palette given as both source and target
  // breaks two rules, and the expected message shows that the identity of the bitmaps is tested
  // before their format.
  const struct {
    const char* name;
    TBitmap* source;
    TBitmap* target;
    TPlane sourcePlane;
    const char* message;
  } cases[] = {
      {"nothing set", nullptr, nullptr, Whole(1, 1), "No source bitmap."},
      {"no target", &hundredWide, nullptr, Whole(1, 1), "No target bitmap."},
      {"one bitmap both ways, not even 24-bit", &palette, &palette, Whole(1, 1),
       "Source and Target bitmaps cannot be the same."},
      {"8-bit target", &hundredWide, &palette, Whole(1, 1), "Both bitmaps must be 24bit."},
      {"8-bit source", &palette, &target, Whole(1, 1), "Both bitmaps must be 24bit."},
      {"slanted source plane, even when declared oblique",
       &hundredWide,
       &target,
       {true, {0, 0}, {10, 3}, {0, 3}},
       "Othogonal plane not properly set."},
      {"one column too far",
       &hundredWide,
       &target,
       {false, {0, 0}, {100, 0}, {0, 3}},
       "Source plane out of bitmap bounds."},
      {"YEnd below the picture",
       &hundredWide,
       &target,
       {false, {0, 0}, {99, 0}, {0, 4}},
       "Source plane out of bitmap bounds."},
      {"empty source", &empty, &target, Whole(1, 1), "Source plane out of bitmap bounds."},
      {"source plane right to left",
       &hundredWide,
       &target,
       {false, {9, 0}, {2, 0}, {9, 3}},
       backwards},
      {"source plane bottom to top",
       &hundredWide,
       &target,
       {false, {0, 3}, {99, 3}, {0, 1}},
       backwards},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder recorder;
    TStretchBitmap stretch = recorder.Make();
    stretch.Source = c.source;
    stretch.Target = c.target;
    stretch.SourcePlane = c.sourcePlane;
    // This slanted target plane is acceptable, as the next test shows for a similar one, so the
    // refusals come from the bitmaps or the source plane.
    stretch.TargetPlane = {true, {0, 0}, {30, 2}, {1, 20}};
    // Two different non-zero values show that a refused run leaves both fields alone. A successful
    // run sets them to 0, so zeros here would prove nothing.
    stretch.FailX = 7;
    stretch.FailY = 8;
    EXPECT_FALSE(stretch.Execute());
    // Comparing the whole list also demands that checking stops at the first broken rule, with one
    // message and no more.
    EXPECT_EQ(recorder.messages, std::vector<std::string>{c.message});
    EXPECT_EQ(recorder.beeps, 0);
    EXPECT_EQ(stretch.FailX, 7);
    EXPECT_EQ(stretch.FailY, 8);
    ASSERT_EQ(target.Width(), 5);
    ASSERT_EQ(target.Height(), 4);
    // The padding is compared too, so a stray write past the end of a row shows up as well as a
    // changed pixel.
    EXPECT_TRUE(testsupport::SamePixels(testsupport::PixelView::WithPadding(before),
                                        testsupport::PixelView::WithPadding(target)));
  }
}

TEST(StretchBitmapTest, WidestSourcePlaneAndObliqueTargetAreAccepted) {
  TBitmap source = MakeSource(100, 4);
  TBitmap target;
  Recorder recorder;
  TStretchBitmap stretch = recorder.Make();
  stretch.Source = &source;
  stretch.Target = &target;
  // Both Oblique flags are set wrongly on purpose: this plane is upright and the target plane is
  // slanted. The checks after the run expect the flags to follow from the points, whatever the
  // caller declared.
  stretch.SourcePlane = {true, {0, 0}, {99, 0}, {0, 3}};
  stretch.TargetPlane = {false, {0, 0}, {10, 3}, {-2, 5}};
  stretch.FailX = 7;
  stretch.FailY = 8;
  EXPECT_TRUE(stretch.Execute());
  EXPECT_TRUE(recorder.messages.empty());
  EXPECT_FALSE(stretch.SourcePlane.Oblique);
  EXPECT_TRUE(stretch.TargetPlane.Oblique);
  EXPECT_EQ(stretch.FailX, 0);
  EXPECT_EQ(stretch.FailY, 0);
}

// With the resample job's planes the target is the size the job asked for,
// and every pixel holds the source pixel that its two offsets select.
TEST(StretchBitmapTest, ResizeSamplesTheSelectedSourcePixels) {
  const struct {
    int sw, sh, tw, th;
  } cases[] = {
      {37, 23, 37, 23},  // same size: the identity
      {40, 30, 6, 4},    // shrinking both ways
      {4, 3, 10, 7},     // growing both ways
      {9, 4, 1, 1},      // one pixel: no division by zero
      {10, 2, 3, 5},     // shrink one axis, grow the other
      {1, 1, 5, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " to " << c.tw << "x" << c.th);
    const TBitmap target = Resize(MakeSource(c.sw, c.sh), c.tw, c.th);
    ASSERT_EQ(target.Width(), c.tw);
    ASSERT_EQ(target.Height(), c.th);
    ASSERT_EQ(target.PixelFormat(), pf24bit);
    // The second argument is a span, one less than the number of source pixels. For 10 x 2 to 3 x
    // 5 the columns are 0, 5, 9 and the rows 0, 0, 1, 1, 1, so target pixel (1, 2) must hold
    // source pixel (5, 1).
    const auto columns = ClosedFormOffsets(c.tw, c.sw - 1);
    const auto rows = ClosedFormOffsets(c.th, c.sh - 1);
    for (int y = 0; y < c.th; ++y)
      for (int x = 0; x < c.tw; ++x)
        ASSERT_EQ(PixelAt(target, x, y), SourcePixel(columns[x], rows[y])) << x << "," << y;
  }
}

TEST(StretchBitmapTest, ReadsOnlyTheSourceRectangle) {
  const TBitmap target =
      Stretch(MakeSource(20, 10), {false, {5, 2}, {8, 2}, {5, 3}}, Whole(4, 2)).target;
  EXPECT_EQ(PixelAt(target, 0, 0), SourcePixel(5, 2));
  // Offsets count from the source plane's Origin: the last target pixel has offsets 3 and 1, which
  // select column 5 + 3 = 8 and row 2 + 1 = 3.
  EXPECT_EQ(PixelAt(target, 3, 1), SourcePixel(8, 3));
}

TEST(StretchBitmapTest, TargetPlaneIsMovedToTheCornerAndSized) {
  const auto [target, fitted] =
      Stretch(MakeSource(10, 10), Whole(10, 10), {false, {10, 10}, {19, 10}, {10, 19}});
  // The plane covers 10 to 19 in both directions, ends included, which makes 19 - 10 + 1 = 10
  // pixels. Moving it by -10 puts its far ends at 9.
  EXPECT_EQ(target.Width(), 10);
  EXPECT_EQ(target.Height(), 10);
  EXPECT_EQ(fitted.Origin, (TPoint{0, 0}));
  EXPECT_EQ(fitted.XEnd, (TPoint{9, 0}));
  EXPECT_EQ(fitted.YEnd, (TPoint{0, 9}));
  EXPECT_EQ(PixelAt(target, 9, 9), SourcePixel(9, 9));
}

TEST(StretchBitmapTest, QuarterTurn) {
  const TBitmap target =
      Stretch(MakeSource(4, 3), Whole(4, 3), {false, {0, 0}, {0, 3}, {-2, 0}}).target;
  // The plane covers x from -2 to 0 and y from 0 to 3, so it is moved right by 2 and the width and
  // height of the source change places.
  ASSERT_EQ(target.Width(), 3);
  ASSERT_EQ(target.Height(), 4);
  // Source row r runs down target column 2 - r, its columns from top to bottom.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(PixelAt(target, 2 - r, c), SourcePixel(c, r));
}

// The resample job's target plane for a height of 0 points upwards.
TEST(StretchBitmapTest, UpwardTargetPlaneSwapsTheRows) {
  const auto [target, fitted] =
      Stretch(MakeSource(6, 3), Whole(6, 3), {false, {0, 0}, {5, 0}, {0, -1}});
  // The plane takes in rows 0 and -1. Moving it down by one puts Origin on row 1 and YEnd on row
  // 0.
  EXPECT_EQ(fitted.Origin, (TPoint{0, 1}));
  EXPECT_EQ(fitted.XEnd, (TPoint{5, 1}));
  EXPECT_EQ(fitted.YEnd, (TPoint{0, 0}));
  ASSERT_EQ(target.Width(), 6);
  ASSERT_EQ(target.Height(), 2);
  // Source rows are laid from Origin towards YEnd, that is from target row 1 up to row 0. Three
  // rows shrunk to two have the offsets 0 and 2, so the middle source row is dropped.
  for (int x = 0; x < 6; ++x) {
    EXPECT_EQ(PixelAt(target, x, 1), SourcePixel(x, 0));
    EXPECT_EQ(PixelAt(target, x, 0), SourcePixel(x, 2));
  }
}

// Without AutoSize the target keeps its size: a larger plane is cut at the
// right and bottom edge, a smaller one leaves the paint around it.
TEST(StretchBitmapTest, FixedTargetClipsOrKeepsThePaint) {
  // The plane below is 8 x 6 pixels: the first size cuts it on both axes, the second leaves five
  // columns and three rows of paint.
  const struct { int tw, th; } sizes[] = {{5, 4}, {13, 9}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(testing::Message() << size.tw << "x" << size.th);
    TBitmap source = MakeSource(16, 12);
    TBitmap target;
    target.SetSize(size.tw, size.th);
    MarkPadding(target);
    Recorder recorder;
    TStretchBitmap stretch = recorder.Make();
    stretch.Source = &source;
    stretch.Target = &target;
    stretch.AutoSize = false;
    // PixelAt gives the colour's bytes in reverse order, so this paint is expected as 0x332211
    // below.
    stretch.Color = 0x00112233;
    stretch.SourcePlane = Whole(16, 12);
    stretch.TargetPlane = {false, {3, 3}, {10, 3}, {3, 8}};  // 8 x 6, moved to (0, 0)
    ASSERT_TRUE(stretch.Execute());
    EXPECT_TRUE(recorder.messages.empty());
    ASSERT_EQ(target.Width(), size.tw);
    ASSERT_EQ(target.Height(), size.th);
    EXPECT_TRUE(PaddingIntact(target));
    // The offsets belong to the full 8 x 6 plane and not to the part that fits, so cutting the
    // target must not change which source pixels the remaining ones show.
    const auto columns = ClosedFormOffsets(8, 15);
    const auto rows = ClosedFormOffsets(6, 11);
    for (int y = 0; y < size.th; ++y)
      for (int x = 0; x < size.tw; ++x)
        ASSERT_EQ(PixelAt(target, x, y),
                  x < 8 && y < 6 ? SourcePixel(columns[x], rows[y]) : 0x332211u)
            << x << "," << y;
  }
}

TEST(StretchBitmapTest, TurnedPlaneLeavesTheCornersWhite) {
  const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
  const TBitmap target = Stretch(MakeSource(40, 30), Whole(40, 30),
                                 {false,
                                  {0, 0},
                                  {int(std::lround(39 * c)), int(std::lround(39 * s))},
                                  {int(std::lround(-29 * s)), int(std::lround(29 * c))}})
                             .target;
  const int w = target.Width(), h = target.Height();
  // The box around the turned rectangle needs roughly 34 + 14 columns and 19 + 25 rows, more than
  // the source on both axes. The rectangle touches the box only along its sides, which leaves the
  // four corners uncovered.
  ASSERT_GT(w, 40);
  ASSERT_GT(h, 30);
  for (const TPoint corner :
       {TPoint{0, 0}, TPoint{w - 1, 0}, TPoint{0, h - 1}, TPoint{w - 1, h - 1}})
    EXPECT_EQ(PixelAt(target, corner.x, corner.y), kWhite) << corner.x << "," << corner.y;
  // The middle of the picture lands in the middle of the target.
  EXPECT_NE(PixelAt(target, w / 2, h / 2), kWhite);
}

// A copy that finds a sample outside the source stops before it writes,
// beeps, and names the source offsets of the step where it stopped.
TEST(StretchBitmapTest, CopyThatWouldReadOutsideTheSourceFails) {
  struct Case {
    const char* name;
    TMapWork work;
    std::int32_t failX, failY;
  };
  // Sets only the source edges and an upright target plane of 6 x 5 pixels; the other fields stay
  // zero. These edges go straight to MapPlanes because Execute refuses such source planes before
  // it copies.
  auto work = [](int left, int top, int right, int bottom) {
    TMapWork w{};
    w.SourceLeft = left;
    w.SourceTop = top;
    w.SourceRight = right;
    w.SourceBottom = bottom;
    w.TargetOrigin = {0, 0};
    w.TargetXEnd = {5, 0};
    w.TargetYEnd = {0, 4};
    return w;
  };
  const Case cases[] = {
      {"two columns too wide", work(0, 0, 5, 2), 4, 0},    // x step 4 samples column 4 of 4
      {"rows beyond the bottom", work(0, 1, 3, 4), 0, 2},  // y step 2 samples row 1 + 2 = 3
      {"right to left", work(3, 0, 0, 2), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap source = MakeSource(4, 3);
    TBitmap target;
    // The size matches the plane of 6 x 5 pixels, so clipping cannot hide the bad samples.
    target.SetSize(6, 5);
    target.Fill(1, 2, 3);
    Recorder recorder;
    TStretchBitmap stretch = recorder.Make();
    EXPECT_FALSE(stretch.MapPlanes(source, target, c.work));
    // A failed copy is reported by one beep and the two offsets, without a message; input refused
    // by Execute gets a message and no beep.
    EXPECT_EQ(recorder.beeps, 1);
    EXPECT_TRUE(recorder.messages.empty());
    // The values are offsets from the source's left and top edges, not source coordinates. In the
    // second case the bad row is 3, but the top edge is 1, so FailY is 2.
    EXPECT_EQ(stretch.FailX, c.failX);
    EXPECT_EQ(stretch.FailY, c.failY);
    // In the second case the first two y steps sample the valid rows 1 and 2. Even those must not
    // have been written, so the samples have to be checked before the first pixel is copied.
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 6; ++x) ASSERT_EQ(PixelAt(target, x, y), 0x030201u);
  }
}

}  // namespace
