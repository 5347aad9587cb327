// Scale changes and zoom to fit, the arrow of a vector and the cursor cross.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "drawing/DessinSystem.h"
#include "drawing/Projection.h"
#include "drawing/TDessin.h"
#include "elements/curves/Segment3.h"
#include "elements/points/PntB.h"
#include "elements/blocks/BlockTestSupport.h"
#include "geometry/PointFunctions.h"
#include "model/ElementTestSupport.h"
#include "support/RecordingDevice.h"
#include "model/ProcDessin.h"

namespace zun::test {
namespace {

// A context that notes the moves and lines it is asked in drawing coordinates.
class CrossContext : public TDessin {
 public:
  struct Stroke {
    XPoint2 from, to;
  };
  std::vector<Stroke> strokes;

  void MoveTo2(double x, double y, unsigned char force) override {
    fAt = XPoint2(x, y);
    TDessin::MoveTo2(x, y, force);
  }
  void LineTo2(double x, double y) override {
    strokes.push_back({fAt, XPoint2(x, y)});
    fAt = XPoint2(x, y);
    TDessin::LineTo2(x, y);
  }

 private:
  XPoint2 fAt;
};

class ScaleTest : public ElementBase {
 protected:
  void SetUp() override { InitDessinSystem(); }

  uint32_t AddSegment(XPoint3 a, XPoint3 b, uint32_t father = 0) {
    return Add<Segment3>([&](Segment3& s) {
      s.ISegment3(&a, &b, &base, nullptr);
      s.FlagON(kElemDisplayable);
      s.SetIDPere(father);
    });
  }

  EngineTolerances tolerances;
};

TEST_F(ScaleTest, SameScaleIsKeptUntilTheClipIsRebuilt) {
  TDessin d;
  d.SetDrawArea(200, 100);
  XPoint2 centre(1000, 2000);
  ASSERT_EQ(d.SetScale(&centre, 1, 100, 0), 0);
  ASSERT_NE(d.GetClipVolume(), nullptr);
  d.SetNewClip(0);
  EXPECT_EQ(d.SetScale(&centre, 1, 100, 0), 0);
  EXPECT_FALSE(d.IsNewClip());
  // Emptying the clip makes the same scale rebuild the lists.
  d.MiseAJourClipVol();
  EXPECT_TRUE(d.IsNewClip());
  EXPECT_EQ(d.GetClipVolume(), d.GetEqClip());

  // A refused scale changes neither the slot nor the lists.
  d.SetNewClip(0);
  Photo before;
  d.GetCurrentPhoto(&before);
  EXPECT_EQ(d.SetScale(&centre, 0, 100, 0), 1);
  Photo after;
  d.GetCurrentPhoto(&after);
  EXPECT_EQ(after.fNumer, before.fNumer);
  EXPECT_EQ(after.fDenom, before.fDenom);
  EXPECT_FALSE(d.IsNewClip());

  // Without a projection the slot still receives the scale.
  Projection* own = d.GetProj();
  d.SetProj(nullptr);
  XPoint2 other(5, 5);
  EXPECT_EQ(d.SetScale(&other, 1, 50, 0), 0);
  d.GetCurrentPhoto(&after);
  EXPECT_EQ(after.fDenom, 50);
  EXPECT_EQ(after.fOrigine, other);
  d.SetProj(own);
}

TEST_F(ScaleTest, ZoomToFitTakesRootElementsWithMargins) {
  AddSegment(XPoint3(0, 0, 0), XPoint3(100000, 50000, 3000));
  // Belongs to the segment: far away, and left out.
  AddSegment(XPoint3(5e6, 5e6, 0), XPoint3(6e6, 6e6, 0), 1);
  TDessin d;
  d.SetDrawArea(200, 100);
  d.SetAutoScale(&base);
  Rect2 area;
  d.GetDrawingArea(&area);
  // 110000 x 55000 with the margins: the width fills the 200 units' view.
  EXPECT_NEAR(area.xMin, -5000, 600);
  EXPECT_NEAR(area.xMax, 105000, 600);
  EXPECT_LE(area.yMin, -2500);
  EXPECT_GE(area.yMax, 52500);
  EXPECT_LT(area.yMax - area.yMin, 60000);
  XPoint2 centre;
  int32_t num = 0, den = 0;
  d.GetScale(&centre, &num, &den);
  EXPECT_EQ(centre, XPoint2(50000, 25000));
  Photo slot;
  d.GetCurrentPhoto(&slot);
  EXPECT_EQ(slot.fNumer, num);
  EXPECT_EQ(slot.fDenom, den);
  EXPECT_EQ(slot.fOrigine, centre);
}

TEST_F(ScaleTest, ZoomToFitOfNothingKeepsTheScale) {
  TDessin d;
  d.SetDrawArea(200, 100);
  XPoint2 centre(700, 800);
  ASSERT_EQ(d.SetScale(&centre, 1, 250, 0), 0);
  d.SetAutoScale(&base);
  // A single point of no size is as empty: the rectangle has no size to fit.
  XPoint3 p(40, 40, 0);
  Add<PntB>([&](PntB& e) {
    e.IPntB(&p, &base, nullptr, 0.0);
    e.FlagON(kElemDisplayable);
  });
  d.SetAutoScale(&base);
  XPoint2 now;
  int32_t num = 0, den = 0;
  d.GetScale(&now, &num, &den);
  EXPECT_EQ(now, centre);
  EXPECT_EQ(den, 250);
}

// ---- arrows

struct Collect : ProcDessin {
  explicit Collect(TDessin* d) : ProcDessin(d, 1) {}
  std::vector<std::pair<XPoint3, XPoint3>> segs;
  short ActionSeg(XPoint3 const& a, XPoint3 const& b) override {
    segs.emplace_back(a, b);
    return 0;
  }
};

TEST_F(ScaleTest, ArrowLengthFollowsTheScale) {
  struct Case {
    int32_t num, den;
    double length;
  };
  for (Case const c : {Case{1, 5000, 150000}, Case{3, 100, 1000}, Case{7, 100, 428}}) {
    TDessin d;
    d.SetDrawArea(200, 100);
    XPoint2 centre;
    ASSERT_EQ(d.SetScale(&centre, c.num, c.den, 0), 0);
    XPoint3 o(0, 0, 0);
    XVecteur3 v(3, 4, 0);
    d.DrawVecteur(&o, &v);
    EXPECT_NEAR(v.Norme(), c.length, 1e-6) << c.den;
  }
}

TEST_F(ScaleTest, ArrowHeadAndOctagonFromBehind) {
  TDessin d;
  d.SetDrawArea(200, 100);
  XPoint2 centre;
  ASSERT_EQ(d.SetScale(&centre, 1, 5000, 0), 0);
  d.RecordAll(true);
  XPoint3 target;
  XVecteur3 n;
  d.GetPlanProj(target, n);
  n.Normer(1.0);

  // Across the line of sight: the shaft and two head lines.
  XPoint3 o(0, 0, 0);
  XVecteur3 v = n ^ XVecteur3(0, 1, 0);
  if (v.Norme() < 0.5) v = n ^ XVecteur3(1, 0, 0);
  d.DrawVecteur(&o, &v);
  auto segs = CallsOf(d, "DrawSeg");
  ASSERT_EQ(segs.size(), 3u);
  XPoint3 const tip = o + v;
  EXPECT_EQ(segs[0].points[1], tip);
  for (int k = 1; k < 3; ++k) {
    EXPECT_EQ(segs[static_cast<std::size_t>(k)].points[1], tip);
    XVecteur3 const head = segs[static_cast<std::size_t>(k)].points[0] - tip;
    // 25980 back along the arrow, 15000 to the side.
    XVecteur3 unit = v;
    unit.Normer(1.0);
    EXPECT_NEAR(-(head * unit), 25980, 1e-6);
    EXPECT_NEAR((head + unit * 25980.0).Norme(), 15000, 1e-6);
  }

  // Away from the observer: the head lies across the working plane's x axis, with the octagon
  // and its spokes.
  d.ClearCalls();
  XVecteur3 back = -n;
  d.DrawVecteur(&o, &back);
  segs = CallsOf(d, "DrawSeg");
  ASSERT_EQ(segs.size(), 3u + 16u);
  PlanProj green;
  d.GetPlanTravail(green);
  XVecteur3 const across = segs[1].points[0] - segs[2].points[0];
  EXPECT_NEAR(std::fabs(across * green.GetX()) / across.Norme(), 1.0, 1e-9);
  // The octagon closes on the first head point.
  EXPECT_TRUE(segs[17].points[1].EstProcheDe(segs[2].points[0]));

  // The visitor gets the same segments in the same order.
  Collect visitor(&d);
  XVecteur3 again = -n;
  d.DoExplosionVecteur(visitor, o, again);
  ASSERT_EQ(visitor.segs.size(), segs.size());
  for (std::size_t i = 0; i < segs.size(); ++i) {
    EXPECT_EQ(visitor.segs[i].first, segs[i].points[0]) << i;
    EXPECT_EQ(visitor.segs[i].second, segs[i].points[1]) << i;
  }
}

// ---- cursor cross

TEST_F(ScaleTest, CursorCrossInPlanSpansTheClipRectangle) {
  CrossContext d;
  d.SetDrawArea(200, 100);
  XPoint2 centre;
  ASSERT_EQ(d.SetScale(&centre, 1, 100, 0), 0);
  Rect2 const clip = d.GetClip2D();
  for (double z : {0.0, 12345.0}) {
    d.strokes.clear();
    XPoint3 p(1000, -500, z);
    d.LineVH(&p, 0.0, nullptr);
    ASSERT_EQ(d.strokes.size(), 2u);
    EXPECT_EQ(d.strokes[0].from, XPoint2(1000, clip.yMin));
    EXPECT_EQ(d.strokes[0].to, XPoint2(1000, clip.yMax));
    EXPECT_EQ(d.strokes[1].from, XPoint2(clip.xMin, -500));
    EXPECT_EQ(d.strokes[1].to, XPoint2(clip.xMax, -500));
  }
}

TEST_F(ScaleTest, CursorCrossInAxonometry) {
  CrossContext d;
  d.SetDrawArea(200, 100);
  d.SelectPhoto(1);
  ASSERT_TRUE(d.GetProj()->EstDeTypeAxo());
  Rect2 const clip = d.GetClip2D();
  XPoint3 p(0, 0, 0);
  XPoint2 const q = d.Projette(p);
  ASSERT_GT(q.x, clip.xMin);
  ASSERT_LT(q.x, clip.xMax);
  for (double angle : {0.0, 0.5}) {
    d.strokes.clear();
    d.LineVH(&p, angle, nullptr);
    ASSERT_EQ(d.strokes.size(), 2u) << angle;
    for (auto const& s : d.strokes) {
      // Each line goes through the point and ends on the clip rectangle.
      double const cross = (s.to.x - s.from.x) * (q.y - s.from.y) - (s.to.y - s.from.y) * (q.x - s.from.x);
      EXPECT_NEAR(cross / Distance(s.from, s.to), 0.0, 1e-3);
      for (XPoint2 const& e : {s.from, s.to}) {
        bool const onSide = std::fabs(e.x - clip.xMin) < 1e-6 || std::fabs(e.x - clip.xMax) < 1e-6 ||
                            std::fabs(e.y - clip.yMin) < 1e-6 || std::fabs(e.y - clip.yMax) < 1e-6;
        EXPECT_TRUE(onSide) << e.x << " " << e.y;
      }
    }
  }

  // A working plane seen edge-on shows a marker instead.
  XPoint3 target;
  XVecteur3 n;
  d.GetPlanProj(target, n);
  XVecteur3 t = n ^ XVecteur3(0, 0, 1);
  t.Normer(1.0);
  XPoint3 origin;
  d.SetPlanTravail(origin, t);
  d.strokes.clear();
  d.ClearCalls();
  d.RecordAll(true);
  d.LineVH(&p, 0.0, nullptr);
  EXPECT_TRUE(d.strokes.empty());
  EXPECT_EQ(CallsOf(d, "DrawMarker").size(), 1u);
}

}  // namespace
}  // namespace zun::test
