#include "support/SampleSheet.h"

#include <cmath>
#include <numbers>

#include "drawing/DessinSystem.h"
#include "platform/graphics/Image.h"
#include "support/RecordingDevice.h"

namespace zun::test {

namespace {

XPoint2 User(TDessin2D const& d, double dx, double dy) {
  XPoint2 p;
  d.DeviceToUserCoord(dx, dy, &p.x, &p.y);
  return p;
}

// An arc of the 2D layer as a polyline, as the drawing context draws circles.
void DrawArc2(TDessin2D& d, XPoint2 const& c, XPoint2 const& p1, XPoint2 const& p2) {
  XPoint2 start;
  XPoint2 end;
  double a1 = 0;
  double a2 = 0;
  double r = 0;
  if (d.DefArc(c, p1, p2, &start, &end, &a1, &a2, &r) != 0) return;
  double const inc = d.ArcInc(a2 - a1, r);
  int const n = inc > 0 ? static_cast<int>(std::lround((a2 - a1) / inc)) : 1;
  d.MoveTo2(start.x, start.y, 1);
  for (int i = 1; i < n; ++i) {
    double const a = a1 + i * inc;
    d.LineTo2(c.x + r * std::cos(a), c.y + r * std::sin(a));
  }
  d.LineTo2(end.x, end.y);
}

}  // namespace

void DrawSampleSheet(TDessin2D& d, zun::platform::Image& port, bool vector) {
  using S = SampleSheet;
  if (GetNBPointsMaxContour() == 0) InitDessinSystem();
  BindToPort(d, port, vector);
  XPoint2 centre(S::kWidth, S::kHeight);
  d.SetScale(&centre, S::kScaleNum, S::kScaleDen, 0);
  d.BeginDrawing(0);

  for (int style = 0; style < 16; ++style) {
    for (int width = 0; width < 5; ++width) {
      d.SelectPen(style, width, gToClut[0]);
      d.ResetPosInPatLine();
      d.StartPath();
      XPoint2 const a = User(d, S::LineLeft(width), S::LineY(style));
      XPoint2 const b = User(d, S::LineRight(width), S::LineY(style));
      d.MoveTo2(a.x, a.y, 1);
      d.LineTo2(b.x, b.y);
      d.EndPath();
    }
  }

  d.StartPath();
  for (int kind = 1; kind <= 7; ++kind) d.DrawMarker(User(d, S::MarkerX(kind), S::kMarkerY), kind, gToClut[12]);
  d.EndPath();

  XPoint2 hexagon[6];
  for (int i = 0; i < 6; ++i) {
    double const a = i * std::numbers::pi / 3;
    hexagon[i] = User(d, S::kFillCentreX + 90 * std::cos(a), S::kFillCentreY - 70 * std::sin(a));
  }
  d.SelectBrush(1, gToClut[9]);
  d.FillArea(hexagon, 6);

  d.SelectPen(0, 1, gToClut[2]);
  XPoint2 const c = User(d, S::kArcCentreX, S::kArcCentreY);
  XPoint2 const onCircle = User(d, S::kArcCentreX + S::kCircleRadius, S::kArcCentreY);
  d.StartPath();
  DrawArc2(d, c, onCircle, onCircle);
  d.EndPath();
  d.SelectPen(0, 0, gToClut[4]);
  d.StartPath();
  DrawArc2(d, c, User(d, S::kArcCentreX + S::kQuarterRadius, S::kArcCentreY),
           User(d, S::kArcCentreX, S::kArcCentreY - S::kQuarterRadius));
  d.EndPath();

  // The device's own arc: a half circle of radius 40 round (150, 450), upper half.
  d.SelectPen(0, 2, gToClut[1]);
  if (vector) {
    d.StartPath();
    d.DrawArcRc(DevPointReel{150, 450}, 40, 0, std::numbers::pi);
    d.EndPath();
  } else {
    DevRectReel box{110, 410, 190, 490};
    double angles[2] = {0, std::numbers::pi};
    d.DrawArcRc(&box, nullptr, nullptr, angles);
  }

  d.SelectPen(0, 0, gToClut[0]);
  static const char kText[] = "ZuN 2D";
  DevPointReel p0{300, 470};
  DevPointReel p1{400, 470};
  DevPointReel p2{300, 446};
  d.DrawTextRc(&p0, &p1, &p2, 24, 1, 0, 0, 0, kText, 0, sizeof kText - 1);

  d.EndDrawing(nullptr);
}

}  // namespace zun::test
