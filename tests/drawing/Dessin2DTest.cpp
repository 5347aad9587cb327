// The 2D layer: conversion, scale table, clipping, markers, fills, arc steps, and the test card
// drawn on both roads.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "drawing/DessinSystem.h"
#include "platform/graphics/Image.h"
#include "support/PixelChecks.h"
#include "support/RecordingDevice.h"
#include "support/SampleSheet.h"

using zun::platform::Image;
using zun::test::Box;
using zun::test::FindBox;
using zun::test::IsInk;
using zun::test::RecordingDevice;
using zun::test::RunsAlongRow;
using zun::test::SampleSheet;

namespace {

class Dessin2DTest : public testing::Test {
 protected:
  void SetUp() override {
    InitDessinSystem();
    zun::test::BindToPort(device, port, false);
    // Scale 1/1 round the origin: device (100, 50) is the drawing's origin.
    device.SetScale(&origin, 1, 1, 0);
  }
  void TearDown() override { gUseQuartz = 1; }

  Image port{200, 100};
  RecordingDevice device;
  XPoint2 origin;
};

TEST_F(Dessin2DTest, ConversionAtScaleOneAndItsLimit) {
  double x = 0;
  double y = 0;
  EXPECT_EQ(device.UserToDeviceCoord(10, 10, &x, &y), 0);
  EXPECT_EQ(x, 110);
  EXPECT_EQ(y, 40);
  double back[2];
  device.DeviceToUserCoord(x, y, &back[0], &back[1]);
  EXPECT_EQ(back[0], 10);
  EXPECT_EQ(back[1], 10);
  // Beyond 16384 device units the conversion fails, and the point is clamped, never left unset.
  XPoint2 const points[3] = {{0, 0}, {20000, 0}, {0, -30000}};
  DevPointReel out[3];
  for (DevPointReel& p : out) p = {-1, -1};
  EXPECT_EQ(device.UserToDeviceCoord(points, out, 3), 1);
  EXPECT_EQ(out[0].x, 100);
  EXPECT_EQ(out[1].x, 16384);
  EXPECT_EQ(out[1].y, 50);
  EXPECT_EQ(out[2].y, 16384);
  // The inverse never fails and stays within 1e20.
  device.SetScale(nullptr, 1, 1, 0);
  device.DeviceToUserCoord(1e300, -1e300, &back[0], &back[1]);
  EXPECT_EQ(back[0], 1e20);
  EXPECT_EQ(back[1], 1e20);
}

TEST_F(Dessin2DTest, ScaleTable) {
  XPoint2 centre(0, 0);
  struct Case {
    int32_t num, den;
    short answer;
  } const cases[] = {{0, 1, 1}, {1, 0, 1}, {-3, 1, 1}, {1000, 1, 1}, {999, 1, 0}, {1, 5000, 0}, {3, 7, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.num << "/" << c.den);
    device.SetScale(&centre, 1, 1, 0);
    EXPECT_EQ(device.SetScale(&centre, c.num, c.den, 0), c.answer);
    int32_t num = 0;
    int32_t den = 0;
    device.GetScale(&num, &den);
    EXPECT_EQ(num, c.answer == 0 ? c.num : 1);
    EXPECT_EQ(den, c.answer == 0 ? c.den : 1);
  }
  EXPECT_EQ(device.SetScale(nullptr, 1, 1, 0), 1);
  XPoint2 far(2e20, 0);
  EXPECT_EQ(device.SetScale(&far, 1, 1, 0), 1);
  // The visible area follows the scale: 200 x 100 device units at 1/2 show 400 x 200.
  EXPECT_EQ(device.SetScale(&centre, 1, 2, 0), 0);
  Rect2 area;
  device.GetDrawingArea(&area);
  EXPECT_EQ(area.xMin, -200);
  EXPECT_EQ(area.xMax, 200);
  EXPECT_EQ(area.yMin, -100);
  EXPECT_EQ(area.yMax, 100);
  EXPECT_EQ(device.GetPixelTaille(), 2);
  // A real factor becomes a fraction.
  EXPECT_EQ(device.SetScale(&centre, 0.25, 0), 0);
  int32_t num = 0;
  int32_t den = 0;
  device.GetScale(&num, &den);
  EXPECT_EQ(static_cast<double>(num) / den, 0.25);
}

TEST_F(Dessin2DTest, OldScaleTwiceComesBack) {
  XPoint2 a(0, 0);
  XPoint2 b(50, 20);
  ASSERT_EQ(device.SetScale(&a, 1, 4, 0), 0);
  ASSERT_EQ(device.SetScale(&b, 3, 1, 1), 0);
  EXPECT_EQ(device.SetOldScale(), 0);
  XPoint2 centre;
  int32_t num = 0;
  int32_t den = 0;
  device.GetScale(&centre, &num, &den);
  EXPECT_EQ(centre, a);
  EXPECT_EQ(num, 1);
  EXPECT_EQ(den, 4);
  EXPECT_EQ(device.SetOldScale(), 0);
  device.GetScale(&centre, &num, &den);
  EXPECT_EQ(centre, b);
  EXPECT_EQ(num, 3);
  EXPECT_EQ(den, 1);
  // Zooming on two points centres between them and fits the wider side.
  EXPECT_EQ(device.SetScale(XPoint2(0, 0), XPoint2(0, 0), 0), 1);
  EXPECT_EQ(device.SetScale(XPoint2(-10, -5), XPoint2(30, 5), 0), 0);
  device.GetScale(&centre, &num, &den);
  EXPECT_EQ(centre, XPoint2(10, 0));
  EXPECT_EQ(static_cast<double>(num) / den, 5.0);
}

TEST_F(Dessin2DTest, ArcStepBounds) {
  EXPECT_EQ(device.ArcInc(std::numbers::pi / 2, 1), 0);
  EXPECT_DOUBLE_EQ(device.ArcInc(2 * std::numbers::pi, 1000), 2 * std::numbers::pi / 36);
  // About one segment per 5 device units: a radius of 20 over a half turn, 63 units long.
  double const step = device.ArcInc(std::numbers::pi, 20);
  EXPECT_NEAR(std::numbers::pi / step, 13, 1);
  // A scale of 1/10 shrinks the radius on the device.
  device.SetScale(&origin, 1, 10, 0);
  EXPECT_EQ(device.ArcInc(std::numbers::pi / 2, 10), 0);

  XPoint2 start;
  XPoint2 end;
  double a1 = 0;
  double a2 = 0;
  double r = 0;
  ASSERT_EQ(device.DefArc(XPoint2(0, 0), XPoint2(0, 10), XPoint2(10, 0), &start, &end, &a1, &a2, &r), 0);
  EXPECT_EQ(r, 10);
  EXPECT_NEAR(a1, std::numbers::pi / 2 - 2 * std::numbers::pi, 1e-12);
  EXPECT_NEAR(a2, 0, 1e-12);
  EXPECT_EQ(device.DefArc(XPoint2(0, 0), XPoint2(0, 0), XPoint2(10, 0), &start, &end, &a1, &a2, &r), 1);
  ASSERT_EQ(device.DefArc(XPoint2(1, 1), XPoint2(4, 5), XPoint2(4, 5), &start, &end, &a1, &a2, &r), 0);
  EXPECT_EQ(start, XPoint2(6, 1));
  EXPECT_EQ(a2 - a1, 2 * std::numbers::pi);
}

TEST_F(Dessin2DTest, ClippingAndTheDeviceLimit) {
  XPoint2 out[2];
  XPoint2 const left[2] = {{-150, 0}, {-120, 30}};
  EXPECT_EQ(device.ClipSegment(left, out), 1);
  XPoint2 const inside[2] = {{-10, 0}, {10, 10}};
  EXPECT_EQ(device.ClipSegment(inside, out), 0);
  XPoint2 const across[2] = {{-150, 0}, {150, 0}};
  EXPECT_EQ(device.ClipSegment(across, out), -1);
  EXPECT_EQ(out[0].x, -100);
  EXPECT_EQ(out[1].x, 100);

  device.BeginDrawing(0);
  device.calls.clear();
  // Across the clip rectangle, both ends within the device limit: drawn whole.
  device.MoveTo2(-150, 0, 1);
  device.LineTo2(150, 0);
  std::vector<zun::test::DeviceCall> lines = device.Calls("DrawStyledLine");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].args, (std::vector<double>{-50, 50, 250, 50}));
  EXPECT_EQ(RunsAlongRow(port, 50, 0, 200), (std::vector<std::pair<int, int>>{{0, 200}}));
  // One end beyond the limit: not drawn at all.
  device.MoveTo2(0, 0, 1);
  device.LineTo2(0, 20000);
  EXPECT_EQ(device.Count("DrawStyledLine"), 1u);
  // Wholly outside: nothing.
  device.MoveTo2(-150, 0, 1);
  device.LineTo2(-120, 30);
  EXPECT_EQ(device.Count("DrawStyledLine"), 1u);
  device.EndDrawing(nullptr);
}

TEST_F(Dessin2DTest, MarkersAtTheClipEdge) {
  device.BeginDrawing(0);
  device.calls.clear();
  device.DrawMarker(XPoint2(100, 0), 1, gToClut[0]);
  EXPECT_EQ(device.Count("LineToRc"), 2u);
  device.DrawMarker(XPoint2(100.5, 0), 1, gToClut[0]);
  EXPECT_EQ(device.Count("LineToRc"), 2u);
  // The diamond: five device units wide, closed.
  port.Fill(0xFFFFFFFFu);
  device.DrawMarker(XPoint2(0, 0), 5, gToClut[0]);
  Box const box = FindBox(port, 0, 0, 200, 100);
  EXPECT_EQ(box.left, 98);
  EXPECT_EQ(box.right, 102);
  EXPECT_EQ(box.top, 48);
  EXPECT_EQ(box.bottom, 52);
  EXPECT_EQ(box.count, 8);
  // The marker's pen does not stay: the wanted pen is back.
  device.SelectPen(2, 3, gToClut[4]);
  device.DrawMarker(XPoint2(0, 0), 7, gToClut[0]);
  uint32_t style = 0;
  uint32_t width = 0;
  uint32_t colour = 0;
  device.GetPenSelected(&style, &width, &colour);
  EXPECT_EQ(style, 2u);
  EXPECT_EQ(width, 3u);
  EXPECT_EQ(colour, gToClut[4]);
  device.EndDrawing(nullptr);
}

TEST_F(Dessin2DTest, ZoomAnimationLeavesThePictureAsItFoundIt) {
  device.BeginDrawing(0);
  device.calls.clear();
  Rect2 from;
  Rect2 to;
  XPoint2 const corners[4] = {{-10, -5}, {10, 5}, {-90, -40}, {90, 40}};
  from.IRect2(&corners[0], &corners[1]);
  to.IRect2(&corners[2], &corners[3]);
  device.ZoomRect(from, to, true);
  // 17 rectangles, each drawn and then drawn again in exclusive-or.
  EXPECT_EQ(device.Count("DrawStyledLine"), 2u * 17 * 4);
  EXPECT_TRUE(FindBox(port, 0, 0, 200, 100).Empty());
  EXPECT_EQ(device.GetWrMode(), TDessinDevice::kModeCopy);
  device.EndDrawing(nullptr);
}

TEST_F(Dessin2DTest, PolygonsLargerThanTheFillBufferGrowIt) {
  device.BeginDrawing(0);
  int32_t const n = GetNBPointsMaxContour() + 1000;
  std::vector<XPoint2> circle(static_cast<std::size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    double const a = 2 * std::numbers::pi * i / n;
    circle[static_cast<std::size_t>(i)] = XPoint2(40 * std::cos(a), 40 * std::sin(a));
  }
  EXPECT_EQ(device.FillArea(circle.data(), n), 1);
  EXPECT_GE(GetNBPointsMaxContour(), n);
  ASSERT_EQ(device.Count("FillAreaRc"), 1u);
  EXPECT_EQ(device.Calls("FillAreaRc")[0].args[0], n);
  EXPECT_TRUE(IsInk(port.Pixel(100, 50)));
  // Beyond what the device takes in one call: refused, nothing written.
  std::vector<XPoint2> huge(70000, XPoint2(1, 1));
  EXPECT_EQ(device.FillArea(huge.data(), 70000), 0);
  EXPECT_EQ(device.Count("FillAreaRc"), 1u);
  // Wholly outside the clip rectangle: not sent.
  XPoint2 const away[3] = {{500, 500}, {600, 500}, {600, 600}};
  EXPECT_EQ(device.FillArea(away, 3), 0);
  device.EndDrawing(nullptr);
  ReleaseDessinSystem();
  EXPECT_EQ(GetNBPointsMaxContour(), 0);
  InitDessinSystem();
  EXPECT_EQ(GetNBPointsMaxContour(), 4000);
}

// The test card on both roads, checked by predicates on its parts.
class SampleSheetTest : public testing::TestWithParam<bool> {
 protected:
  void TearDown() override { gUseQuartz = 1; }
};

TEST_P(SampleSheetTest, EveryPartOfTheCardIsWhereItShouldBe) {
  bool const vector = GetParam();
  Image port(SampleSheet::kWidth, SampleSheet::kHeight);
  RecordingDevice device;
  zun::test::DrawSampleSheet(device, port, vector);
  int32_t num = 0;
  int32_t den = 0;
  device.GetScale(&num, &den);
  EXPECT_EQ(num, SampleSheet::kScaleNum);
  EXPECT_EQ(den, SampleSheet::kScaleDen);

  for (int style = 0; style < 16; ++style) {
    for (int width = 0; width < 5; ++width) {
      SCOPED_TRACE(testing::Message() << "style " << style << " width " << width);
      int const y = static_cast<int>(SampleSheet::LineY(style));
      int const x0 = static_cast<int>(SampleSheet::LineLeft(width));
      int const x1 = static_cast<int>(SampleSheet::LineRight(width));
      Box const box = FindBox(port, x0 - 4, y - 5, x1 + 4, y + 6);
      // The raster mask of style 14 lights 4 bits in 32, each bit covering width + 1 to 6 pixels:
      // an 80-pixel line of a wide pen ends before its first lit bit.
      if (!vector && style == 14 && width > 0) continue;
      ASSERT_FALSE(box.Empty());
      EXPECT_NEAR(box.Height(), width + 1, 1);
      EXPECT_GE(box.left, x0 - 3);
      EXPECT_LE(box.right, x1 + 3);
      // The row through the middle of the line's thickness.
      int const row = box.top + (box.Height() - 1) / 2;
      auto const runs = RunsAlongRow(port, row, x0 - 4, x1 + 4);
      if (style == 0) {
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_GE(runs[0].second, 79);
      } else if (style == 2 || (style == 1 && width == 0)) {
        EXPECT_GE(runs.size(), 2u);
      }
    }
  }

  auto red = [](uint32_t argb) { return (argb & 0xFFFFFF) == 0xFF0000; };
  for (int kind = 1; kind <= 7; ++kind) {
    SCOPED_TRACE(testing::Message() << "marker " << kind);
    int const x = static_cast<int>(SampleSheet::MarkerX(kind));
    int const y = static_cast<int>(SampleSheet::kMarkerY);
    Box const box = FindBox(port, x - 10, y - 10, x + 11, y + 11, red);
    ASSERT_FALSE(box.Empty());
    EXPECT_LE(box.Width(), kind == 4 ? 2 : 6);
    EXPECT_NEAR((box.left + box.right) / 2.0, x, 1.5);
  }

  // The hexagon: its box, and inside it the pattern (every other pixel) on the raster road or
  // plain colour on the vector road.
  auto blue = [](uint32_t argb) { return (argb & 0xFFFFFF) == 0x0000FF; };
  int const cx = static_cast<int>(SampleSheet::kFillCentreX);
  int const cy = static_cast<int>(SampleSheet::kFillCentreY);
  Box const hexagon = FindBox(port, cx - 100, cy - 80, cx + 100, cy + 80, blue);
  EXPECT_NEAR(hexagon.left, cx - 90, 2);
  EXPECT_NEAR(hexagon.right, cx + 90, 2);
  EXPECT_NEAR(hexagon.top, cy - 61, 2);
  EXPECT_NEAR(hexagon.bottom, cy + 61, 2);
  Box const core = FindBox(port, cx - 20, cy - 20, cx + 20, cy + 20, blue);
  EXPECT_EQ(core.count, vector ? 1600 : 800);

  // The circle: ink on it at every 30 degrees, none near its centre; the quarter arc inside it.
  auto ink = [](uint32_t argb) { return IsInk(argb); };
  for (int degrees = 0; degrees < 360; degrees += 30) {
    double const a = degrees * std::numbers::pi / 180;
    int const x = static_cast<int>(std::lround(SampleSheet::kArcCentreX + SampleSheet::kCircleRadius * std::cos(a)));
    int const y = static_cast<int>(std::lround(SampleSheet::kArcCentreY - SampleSheet::kCircleRadius * std::sin(a)));
    EXPECT_FALSE(FindBox(port, x - 2, y - 2, x + 3, y + 3, ink).Empty()) << degrees;
  }
  int const ax = static_cast<int>(SampleSheet::kArcCentreX);
  int const ay = static_cast<int>(SampleSheet::kArcCentreY);
  EXPECT_TRUE(FindBox(port, ax - 10, ay - 10, ax + 10, ay + 10, ink).Empty());
  Box const quarter = FindBox(port, ax - 35, ay - 35, ax + 35, ay + 35, ink);
  EXPECT_NEAR(quarter.left, ax, 2);
  EXPECT_NEAR(quarter.bottom, ay, 2);
  EXPECT_NEAR(quarter.right, ax + SampleSheet::kQuarterRadius, 2);
  EXPECT_NEAR(quarter.top, ay - SampleSheet::kQuarterRadius, 2);
  // The device's half circle.
  Box const half = FindBox(port, 100, 400, 200, 500);
  EXPECT_NEAR(half.left, 110, 2);
  EXPECT_NEAR(half.right, 190, 3);
  EXPECT_NEAR(half.top, 410, 2);
  EXPECT_LE(half.bottom, 455);
  // The text sits on its base line from its origin.
  Box const text = FindBox(port, 290, 430, 480, 490);
  EXPECT_FALSE(text.Empty());
  EXPECT_NEAR(text.left, 300, 4);
  EXPECT_LE(text.bottom, 476);
}

INSTANTIATE_TEST_SUITE_P(BothRoads, SampleSheetTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Vector" : "Raster"; });

}  // namespace
