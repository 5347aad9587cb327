// Oriented planes: side tests per normal length, near containment with and without the thickness,
// crossings, orientation and polygon clipping.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/CodeVoir.h"
#include "geometry/PointFunctions.h"
#include "geometry/XPlan.h"
#include "hidden/BipO.h"
#include "hidden/PVec3.h"
#include "geometry/GeometryTestSupport.h"

namespace {

using zun::kHidden;
using zun::kPartial;
using zun::kVisible;
using zun::test::GeometryTest;
using zun::test::Near3;

// Checks oriented planes, each a point plus a normal whose length depends on how the plane was
// built. Many checks start from z = 0 with the normal up, so the expected side can be read off a
// point's z. Tables hold inputs beside expected answers. Other tests change one plane step by
// step, so each expectation depends on the normal or origin left by the calls before it. The
// thickness used for near containment is static, so it also carries over between calls.
class XPlanTest : public GeometryTest {};

XPlan Horizontal(double z = 0.0) { return XPlan(XPoint3(0, 0, z), XVecteur3(0, 0, 1)); }

TEST_F(XPlanTest, ConstructionsScaleTheNormalTo1000) {
  EXPECT_EQ(XPlan(XPoint3(), XVecteur3(0, 0, 5)).GetNormal(), XVecteur3(0, 0, 1000));
  EXPECT_TRUE(Near3(XPlan(XPoint3(), XPoint3(1, 0, 0), XPoint3(0, 1, 0)).GetNormal(), XVecteur3(0, 0, 1000)));
  XPlan plan;
  plan.Init(XPoint3(), XVecteur3(0, 3, 0), XVecteur3(0, 0, 4));
  EXPECT_EQ(plan.GetNormal(), XVecteur3(1000, 0, 0));
  plan.Init(XPoint3(), XPoint3(1, 0, 0), XPoint3(2, 0, 0));
  EXPECT_TRUE(plan.EstVide());
  // The first three points lie on one line, so the normal has to come from a later corner: the
  // origin moves on to (1, 0, 0), and (1, 0, 0) ^ (1, 1, 0) points along +z.
  XPoint3 const bent[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}};
  plan.Init4(bent);
  EXPECT_EQ(plan.GetOrigine(), XPoint3(1, 0, 0));
  EXPECT_EQ(plan.GetNormal(), XVecteur3(0, 0, 1000));
  XPoint3 const line[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
  plan.Init4(line);
  EXPECT_TRUE(plan.EstVide());
  EXPECT_EQ(plan.GetOrigine(), XPoint3(2, 0, 0));
}

TEST_F(XPlanTest, DeadBandOfTheSideTestsScalesWithTheNormal) {
  XPlan unit = Horizontal();
  unit.Normer();
  XPoint3 const square[] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
  XPlan raw;
  raw.Init(square, 4);  // normal (0, 0, 100)
  struct Case {
    char const* what;
    XPlan plane;
    double z;
    short sens;
  } const cases[] = {
      {"normal 1000, 1e-7 above", Horizontal(), 1e-7, 0},
      {"normal 1000, 2e-6 above", Horizontal(), 2e-6, 1},
      {"normal 1000, 2e-6 below", Horizontal(), -2e-6, -1},
      {"normal 1, 0.0005 above", unit, 0.0005, 0},
      {"normal 1, 0.002 above", unit, 0.002, 1},
      {"normal 100, 5e-6 above", raw, 5e-6, 0},
      {"normal 100, 2e-5 below", raw, -2e-5, -1},
      {"empty plane", XPlan(), 50, 0},
  };
  for (Case const& c : cases) {
    XPoint3 p(3, 4, c.z);
    EXPECT_EQ(c.plane.Sens(p), c.sens) << c.what;
    EXPECT_EQ(c.plane.Contient(p), c.sens == 0) << c.what;
    EXPECT_EQ(c.plane.Voir(p), c.sens > 0 ? kVisible : c.sens < 0 ? kHidden : kPartial) << c.what;
    EXPECT_EQ(c.plane.Voir(XVecteur3(0, 0, c.z)), c.plane.Voir(p)) << c.what;
  }
  EXPECT_EQ(Horizontal().Voir(XPoint3(0, 0, -1)), kHidden);
  EXPECT_EQ(kVisible, 0x5F5F5649);  // '__VI', first character in the high byte
}

TEST_F(XPlanTest, NearContainmentUsesTheThickness) {
  XPlan plan = Horizontal();
  // The limits are inclusive and show a thickness of 0.1: z = 0.1 is inside and 0.1001 is not,
  // while ContientPresqueC allows twice that, up to 0.2.
  struct Case {
    double z;
    bool inside, insideTwice;
  } const cases[] = {{0.1, true, true}, {-0.1, true, true}, {0.1001, false, true}, {0.2, false, true},
                     {0.2001, false, false}};
  for (Case const& c : cases) {
    EXPECT_EQ(plan.ContientPresque(XPoint3(5, 5, c.z)), c.inside) << c.z;
    EXPECT_EQ(plan.ContientPresqueC(XPoint3(5, 5, c.z)), c.insideTwice) << c.z;
  }
  XPoint3 const points[] = {{0, 0, 0.05}, {1, 1, -0.05}, {2, 2, 0.5}};
  EXPECT_TRUE(plan.ContientPresque(2, points));
  EXPECT_FALSE(plan.ContientPresque(3, points));
  EXPECT_TRUE(plan.ContientPresque(0, points));

  // Before the engine starts the thickness is 0: only a computed distance of exactly 0 passes.
  XPlan::fEcart = 0.0;
  EXPECT_TRUE(plan.ContientPresque(XPoint3(5, 5, 0)));
  EXPECT_FALSE(plan.ContientPresque(XPoint3(5, 5, 1e-9)));
  XPlan::InitEcart(-5);
  EXPECT_EQ(XPlan::fEcart, 1.0);
  // Puts back the 0.1 that the table above relies on, as the thickness is static and outlives this
  // plane.
  XPlan::InitEcart(0.1);
  EXPECT_EQ(XPlan::fEcart, 0.1);

  // An empty plane contains every point (its distance is 0, with an anomaly).
  EXPECT_TRUE(XPlan().ContientPresque(XPoint3(1e6, 0, 0)));
  EXPECT_TRUE(XPlan().EstParallele(plan));
}

TEST_F(XPlanTest, CrossingsAtTheEndsOfSegments) {
  XPlan plan = Horizontal();
  // The flags go with three calls: strict needs the ends on opposite sides (IntersecteS), segment
  // also accepts one end in the plane (IntersecS), and line extends the segment both ways
  // (Intersec). A segment lying in the plane or parallel to it fails all three.
  struct Case {
    XPoint3 a, b;
    bool strict, segment, line;
    XPoint3 crossing;
  } const cases[] = {
      {{0, 0, -1}, {0, 0, 1}, true, true, true, {0, 0, 0}},
      {{0, 0, 1}, {0, 0, 2}, false, false, true, {0, 0, 0}},  // the line crosses below the segment
      {{0, 0, 0}, {0, 0, 2}, false, true, true, {0, 0, 0}},   // an end in the plane counts as a crossing
      {{4, 0, 2}, {0, 0, 0}, false, true, true, {0, 0, 0}},
      {{0, 0, 0}, {1, 0, 0}, false, false, false, {}},        // lying in the plane
      {{0, 0, 3}, {1, 0, 3}, false, false, false, {}},        // parallel to it
      {{0, 0, -1}, {0, 0, 5}, true, true, true, {0, 0, 0}},
  };
  for (Case const& c : cases) {
    XPoint3 q(99, 99, 99);
    EXPECT_EQ(plan.IntersecteS(c.a, c.b), c.strict);
    EXPECT_EQ(plan.IntersecS(c.a, c.b, q), c.segment);
    if (c.segment) {
      EXPECT_TRUE(Near3(q, c.crossing));
    }
    XPoint3 r;
    EXPECT_EQ(plan.Intersec(c.a, c.b, r), c.line);
    if (c.line) {
      EXPECT_TRUE(Near3(r, c.crossing));
    }
  }
  EXPECT_EQ(plan.Projette(XPoint3(3, 4, 5)), XPoint3(3, 4, 0));
  XPlan tilted(XPoint3(1, 0, 0), XVecteur3(1, 1, 0));
  // The normal direction (1, 1, 0) is sqrt 2 long and has product 1 with (1, 1, 7) - (1, 0, 0) =
  // (0, 1, 7), so the point moves back by (1, 1, 0) / 2 and its z stays 7.
  EXPECT_TRUE(Near3(tilted.Projette(XPoint3(1, 1, 7)), XPoint3(0.5, 0.5, 7)));
  EXPECT_TRUE(Near3(tilted.IntersectionI(XPoint3(0, 0, 0), XPoint3(2, 0, 0)), XPoint3(1, 0, 0)));
  EXPECT_NEAR(tilted.DistanceAlgebrique(XPoint3(0, 0, 0)), -std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(tilted.Distance(XPoint3(0, 0, 0)), std::sqrt(0.5), 1e-12);
}

TEST_F(XPlanTest, PointSetsAndProducts) {
  XPlan plan = Horizontal();
  // Points in the plane don't vote: heights 1, 0, 2 give kVisible. Heights 2 and -1 disagree and
  // give kPartial. The form without a count has to read the fourth point too, since the first
  // three alone are visible.
  XPoint3 const mixed[] = {{0, 0, 1}, {0, 0, 0}, {0, 0, 2}, {0, 0, -1}};
  EXPECT_EQ(plan.Voir(3, mixed), kVisible);
  EXPECT_EQ(plan.Voir(2, mixed + 2), kPartial);
  EXPECT_EQ(plan.Voir(mixed), kPartial);
  XPoint3 const flat[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  EXPECT_EQ(plan.Voir(3, flat), kPartial);
  EXPECT_EQ(plan.Voir(0, flat), kPartial);
  XPoint3 const below[] = {{0, 0, 0}, {0, 0, -1}};
  EXPECT_EQ(plan.Voir(2, below), kHidden);

  XPlan slope(XPoint3(), XVecteur3(0, 600, 800));
  EXPECT_DOUBLE_EQ(slope * 2.0, 2800);
  // Magnitudes are added here: the -1 on y contributes +600, so 600 + 800 = 1400, where the signed
  // product would be 200.
  EXPECT_DOUBLE_EQ(slope.GetPosDelta(XVecteur3(1, -1, 1)), 1400);
  EXPECT_DOUBLE_EQ(slope * XPoint3(0, 1, 1), 1400);
}

TEST_F(XPlanTest, ShiftsAndInPlaneAxes) {
  XPlan plan = Horizontal();
  plan.Ecarter(2);
  EXPECT_EQ(plan.GetOrigine(), XPoint3(0, 0, 2));
  plan = Horizontal();
  plan.EcarterM();
  EXPECT_TRUE(Near3(plan.GetOrigine(), XPoint3(0, 0, -0.1)));
  XPlan empty;
  empty.Ecarter(5);
  EXPECT_TRUE(empty.GetOrigine().EstVide());

  // In the sideways, slanted and upward rows u ^ v points along the normal, for example (0, 1, 0)
  // ^ (0, 0, 1) = (1, 0, 0). The downward normal gives u ^ v = (0, 0, 1), opposite to it, and the
  // zero normal gets the same axes.
  struct Case {
    XVecteur3 normal;
    XVecteur3 u, v;
  } const cases[] = {
      {{0, 0, -1000}, {-1, 0, 0}, {0, -1, 0}},
      {{0, 0, 1000}, {1, 0, 0}, {0, 1, 0}},
      {{1000, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {{0, -1000, 1000}, {1, 0, 0}, {0, std::sqrt(0.5), std::sqrt(0.5)}},
      {{0, 0, 0}, {-1, 0, 0}, {0, -1, 0}},
  };
  for (Case const& c : cases) {
    XPlan p;
    p.Init(XPoint3(), c.normal);
    XVecteur3 u;
    XVecteur3 v;
    p.GetVecDir(u, v);
    EXPECT_TRUE(Near3(u, c.u, 1e-12));
    EXPECT_TRUE(Near3(v, c.v, 1e-12));
  }

  XVecteur3 u;
  XVecteur3 v;
  XVecteur3 w;
  XPlan(XPoint3(), XVecteur3(0, 0, -1)).GetVecDirH(u, v, w);
  EXPECT_EQ(u, XVecteur3(-1, 0, 0));
  EXPECT_EQ(v, XVecteur3(0, -1, 0));
  EXPECT_EQ(w, XVecteur3(0, 0, 1));
  // For tilted planes w points upwards and the frame stays right-handed.
  for (XVecteur3 n : {XVecteur3(1, 2, -3), XVecteur3(-1, 0.5, 2), XVecteur3(0, -1, -1)}) {
    XPlan(XPoint3(), n).GetVecDirH(u, v, w);
    EXPECT_GT(w.z, 0.0);
    EXPECT_TRUE(Near3(u ^ v, w, 1e-12));
    EXPECT_TRUE(Near3(w, n.z > 0 ? n / n.Norme() : -n / n.Norme(), 1e-12));
  }
}

TEST_F(XPlanTest, OrientationByPointsCodesAndBipoints) {
  XPlan plan = Horizontal();
  plan.Orienter(short{1}, kPartial);
  plan.Orienter(short{-1}, kPartial);
  plan.MakeVisi(XPoint3(5, 5, 0));
  plan.MakeCach(XPoint3(5, 5, 0));
  EXPECT_EQ(plan.GetNormal(), XVecteur3(0, 0, 1000));  // nothing reversed it
  plan.Orienter(XPoint3(0, 0, 1), kHidden);
  EXPECT_EQ(plan.GetNormal(), XVecteur3(0, 0, -1000));
  plan.MakeVisi(XVecteur3(0, 0, 1));
  EXPECT_EQ(plan.GetNormal(), XVecteur3(0, 0, 1000));

  // The start reverses the plane, then the end (now hidden) reverses it back: the end decides.
  BipO edge;
  edge.Init(XPoint3(0, 0, -1), XPoint3(0, 0, 1));
  plan.MakeVisi(edge);
  EXPECT_EQ(plan.GetNormal(), XVecteur3(0, 0, 1000));
  // The start is hidden already and the end is visible, so here there is one reversal and the
  // normal ends up pointing down.
  plan.MakeCach(edge);
  EXPECT_EQ(plan.GetNormal(), XVecteur3(0, 0, -1000));
  plan.Orienter(edge, kVisible);
  EXPECT_EQ(plan.Voir(edge.GetFin()), kVisible);

  PVec3 eye;
  eye.Init(XPoint3(0, 0, -10));
  plan = Horizontal();
  plan.MakeVisi(eye);
  EXPECT_EQ(plan.Voir(eye), kVisible);
  PVec3 none;
  EXPECT_EQ(plan.Voir(none), kPartial);
  PVec3 direction;
  direction.Init(XVecteur3(0, 0, -3));
  EXPECT_EQ(plan.Sens(direction), 1);
}

TEST_F(XPlanTest, AdjustingToPoints) {
  XPlan plan = Horizontal();
  plan.AjusterVI(XPoint3(1, 1, 3));
  EXPECT_EQ(plan.GetOrigine(), XPoint3(0, 0, 0));
  plan.AjusterVI(XPoint3(0, 0, -5));
  EXPECT_EQ(plan.GetOrigine(), XPoint3(0, 0, -5));

  plan = Horizontal();
  // A point in the plane isn't hidden yet, so the plane moves to the point and 0.01 further along
  // the normal. The product is then -0.01 * 1000 = -10, well outside the dead band.
  plan.AjusterCA(XPoint3(3, 4, 0));
  EXPECT_TRUE(Near3(plan.GetOrigine(), XPoint3(3, 4, 0.01)));
  EXPECT_EQ(plan.Voir(XPoint3(3, 4, 0)), kHidden);
  plan.AjusterCA(XPoint3(0, 0, -7));  // already hidden
  EXPECT_TRUE(Near3(plan.GetOrigine(), XPoint3(3, 4, 0.01)));

  BipO edge;
  edge.Init(XPoint3(0, 0, -1), XPoint3(0, 0, -3));
  plan = Horizontal();
  plan.AjusterVI(edge);
  EXPECT_EQ(plan.GetOrigine(), XPoint3(0, 0, -3));
}

TEST_F(XPlanTest, OrientedConstructions) {
  // One corner is lifted by 0.5, so no plane holds all four; the plane has to be placed so that
  // none of the corners is hidden.
  XPoint3 const face[] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0.5}, {0, 10, 0}};
  XPlan plan;
  plan.InitVI(face, 4, XPoint3(5, 5, -100));
  EXPECT_LT(plan.GetNormal().z, 0.0);
  for (XPoint3 const& p : face) EXPECT_NE(plan.Voir(p), kHidden);

  plan.Init(face, XPoint3(5, 5, 100), kHidden);
  EXPECT_EQ(plan.Voir(XPoint3(5, 5, 100)), kHidden);
  for (XPoint3 const& p : face) EXPECT_NE(plan.Voir(p), kHidden);

  // Through the edge, containing the sight towards the eye, turned so that q1 and q2 are hidden.
  PVec3 eye;
  eye.Init(XPoint3(0, -100, 0));
  // The edge is the z axis and the eye is on the y axis, so the plane is x = 0. q1 and q2 have x =
  // 5 and 6, so the normal must point towards -x.
  plan.Init(XPoint3(0, 0, 0), XPoint3(0, 0, 10), eye, XPoint3(5, 0, 5), XPoint3(6, 1, 5), kHidden);
  EXPECT_EQ(plan.Voir(XPoint3(5, 0, 5)), kHidden);
  EXPECT_EQ(plan.Sens(eye), 0);
  BipO a;
  BipO b;
  a.Init(XPoint3(0, 0, 0), XPoint3(1, 0, 0));
  b.Init(XPoint3(0, 1, 0), XPoint3(9, 9, 9));
  // The normal comes from both ends of a and the start of b; b's end (9, 9, 9) would tilt it if it
  // were used.
  plan.Init(a, b);
  EXPECT_EQ(plan.GetNormal(), XVecteur3(0, 0, 1000));
}

// Cacher clips in the caller's buffer and can return more points than it got, so the buffer has 15
// spare slots that the count passed in leaves out. The result is then cut to the returned count.
std::vector<XPoint3> Clip(XPlan const& plan, std::vector<XPoint3> points) {
  points.resize(points.size() + 15);
  int32_t n = plan.Cacher(points.data(), static_cast<int32_t>(points.size() - 15));
  points.resize(static_cast<std::size_t>(n));
  return points;
}

TEST_F(XPlanTest, CacherClipsPolygonsToTheVisibleSide) {
  XPlan xIsZero(XPoint3(), XVecteur3(1000, 0, 0));
  XPlan xBelow5(XPoint3(5, 0, 0), XVecteur3(-1000, 0, 0));
  std::vector<XPoint3> const square = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
  std::vector<XPoint3> const triangle = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}};
  // Ten visible corners followed by two hidden ones, which are not read.
  std::vector<XPoint3> twelve;
  // x runs from 1 to 10, so these corners are visible. If the two at x = -5 were read, the result
  // would gain crossing points at x = 0.
  for (int i = 0; i < 10; ++i) twelve.push_back({1.0 + i, i % 2 == 0 ? 0.0 : 1.0, 0});
  twelve.push_back({-5, 1, 0});
  twelve.push_back({-5, 0, 0});
  struct Case {
    char const* what;
    XPlan plane;
    std::vector<XPoint3> in, out;
  } const cases[] = {
      {"square", xIsZero, square, {{0, -1, 0}, {1, -1, 0}, {1, 1, 0}, {0, 1, 0}}},
      {"triangle", xBelow5, triangle, {{0, 0, 0}, {5, 0, 0}, {5, 5, 0}, {0, 10, 0}}},
      {"wholly hidden", XPlan(XPoint3(20, 0, 0), XVecteur3(1, 0, 0)), triangle, {}},
      {"wholly visible", XPlan(XPoint3(-20, 0, 0), XVecteur3(1, 0, 0)), triangle, triangle},
      {"corner in the plane", XPlan(XPoint3(10, 0, 0), XVecteur3(-1, 0, 0)), triangle, triangle},
      {"twelve points", xIsZero, twelve, std::vector<XPoint3>(twelve.begin(), twelve.begin() + 10)},
      {"no point", xIsZero, {}, {}},
  };
  for (Case const& c : cases) {
    std::vector<XPoint3> got = Clip(c.plane, c.in);
    ASSERT_EQ(got.size(), c.out.size()) << c.what;
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(Near3(got[i], c.out[i])) << c.what << " point " << i;
  }
  // A zig-zag whose every edge crosses: one crossing point per edge, 15 in all from 10 points.
  std::vector<XPoint3> zigzag;
  for (int i = 0; i < 10; ++i) zigzag.push_back({i % 2 == 0 ? 1.0 : -1.0, static_cast<double>(i), 0});
  // The 5 points at x = 1 stay, and the 10 edges, the closing one included, add a crossing each: 5
  // + 10 = 15.
  EXPECT_EQ(Clip(xIsZero, zigzag).size(), 15u);
}

}  // namespace
