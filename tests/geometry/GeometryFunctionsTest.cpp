// Geometry functions: boxes, plane equations, circle and line crossings, distances, angles at a
// vertex, circle centres and frames of a normal.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/GeometryFunctions.h"
#include "geometry/GeometryTestSupport.h"
#include "geometry/PointFunctions.h"

namespace {

using zun::test::AnomalyCodes;
using zun::test::GeometryTest;
using zun::test::Near2;
using zun::test::Near3;

constexpr double kPi = TAngle::kPi;

class GeometryFunctionsTest : public GeometryTest {};

TEST_F(GeometryFunctionsTest, RectanglesAndBoxes) {
  Rect2 r;
  EXPECT_EQ(r.xMin, 0.0);
  EXPECT_EQ(r.yMax, 0.0);
  XPoint2 a(10, -5);
  XPoint2 b(-3, 7);
  r.IRect2(&a, &b);
  EXPECT_EQ(r.xMin, -3.0);
  EXPECT_EQ(r.yMin, -5.0);
  EXPECT_EQ(r.xMax, 10.0);
  EXPECT_EQ(r.yMax, 7.0);
  XPoint2 c(12, 0);
  r.AddPnt2(&c);
  EXPECT_EQ(r.xMax, 12.0);
  EXPECT_EQ(r.xMin, -3.0);

  // 15 wide, 12 high: the inset crosses both axes and each minimum lands on its maximum.
  r.InsetRect2(10, 10);
  EXPECT_EQ(r.xMin, 2.0);
  EXPECT_EQ(r.xMax, 2.0);
  EXPECT_EQ(r.yMin, -3.0);
  EXPECT_EQ(r.yMax, -3.0);
  r.InsetRect2(-1, -2);  // a negative inset widens
  EXPECT_EQ(r.xMin, 1.0);
  EXPECT_EQ(r.xMax, 3.0);
  EXPECT_EQ(r.yMin, -5.0);
  EXPECT_EQ(r.yMax, -1.0);

  Parallelepipede box;
  EXPECT_EQ(box.mini, XPoint3(0, 0, 0));
  EXPECT_EQ(box.maxi, XPoint3(0, 0, 0));
  XPoint3 p(5, -1, 3);
  XPoint3 q(1, 4, -2);
  box.Init(&p, &q);
  EXPECT_EQ(box.mini, XPoint3(1, -1, -2));
  EXPECT_EQ(box.maxi, XPoint3(5, 4, 3));
  XPoint3 far(-7, 2, 9);
  box.AddPnt3(&far);
  EXPECT_EQ(box.mini, XPoint3(-7, -1, -2));
  EXPECT_EQ(box.maxi, XPoint3(5, 4, 9));

  EXPECT_DOUBLE_EQ(hypothenuse(3, -4), 5.0);
}

TEST_F(GeometryFunctionsTest, PlaneEquationAndLineCrossing) {
  XPoint3 p1(0, 0, 10);
  XPoint3 p2(1, 0, 10);
  XPoint3 p3(0, 1, 10);
  double a = 0, b = 0, c = 0, d = 0;
  EquationPlan(&p1, &p2, &p3, &a, &b, &c, &d);
  EXPECT_EQ(a, 0.0);
  EXPECT_EQ(b, 0.0);
  EXPECT_EQ(c, 1.0);
  EXPECT_EQ(d, 10.0);

  struct Case {
    XPoint3 from, to;
    short result;
    XPoint3 crossing;
  };
  // The plane z = 10; t is the crossing's parameter from `from` towards `to`.
  std::vector<Case> const cases = {
      {{0, 0, 0}, {0, 0, 5}, 1, {0, 0, 10}},    // t = 2
      {{3, 4, 10}, {3, 4, 20}, 1, {3, 4, 10}},  // t = 0
      {{0, 0, 20}, {0, 0, 40}, 2, {0, 0, 10}},  // t = -0.5
      {{0, 0, 20}, {0, 0, 30}, 3, {0, 0, 10}},  // t = -1
      {{1, 2, 30}, {1, 2, 35}, 3, {1, 2, 10}},  // t = -4
  };
  for (Case const& k : cases) {
    XPoint3 out(-1, -1, -1);
    EXPECT_EQ(IntersectionDroitePlan(&k.from, &k.to, &p1, &p2, &p3, &out), k.result);
    EXPECT_TRUE(Near3(out, k.crossing));
  }
  XPoint3 const along1(0, 0, 0);
  XPoint3 const along2(5, 5, 0);
  XPoint3 untouched(-1, -1, -1);
  EXPECT_EQ(IntersectionDroitePlan(&along1, &along2, &p1, &p2, &p3, &untouched), 0);
  EXPECT_EQ(untouched, XPoint3(-1, -1, -1));
}

TEST_F(GeometryFunctionsTest, DistancesToLinesAndPlanes) {
  XPoint3 a(0, 0, 0);
  XPoint3 b(10, 0, 0);
  XPoint3 q(-20, 3, 4);
  EXPECT_DOUBLE_EQ(DisPtDroite(&a, &b, &q), 5.0);  // the line is unbounded
  EXPECT_DOUBLE_EQ(DisPtDroite(&a, &a, &q), std::sqrt(425.0));

  XPoint3 c(0, 10, 0);
  XPoint3 high(3, 3, -7);
  EXPECT_DOUBLE_EQ(DisPtPlan(&a, &b, &c, &high), 7.0);
  XPoint3 t1(0, 0, 0), t2(10, 0, 10), t3(0, 10, 10);  // the plane z = x + y
  XPoint3 off(0, 0, 3);
  EXPECT_NEAR(DisPtPlan(&t1, &t2, &t3, &off), 3.0 / std::sqrt(3.0), 1e-12);
  // Aligned points span no plane: the distance is to their line, or to the one point they make.
  XPoint3 mid(5, 0, 0);
  EXPECT_DOUBLE_EQ(DisPtPlan(&a, &mid, &b, &q), 5.0);
  EXPECT_DOUBLE_EQ(DisPtPlan(&a, &a, &b, &q), 5.0);
  EXPECT_DOUBLE_EQ(DisPtPlan(&a, &a, &a, &q), std::sqrt(425.0));

  // 2D: whole units, truncated.
  XPoint2 const a2(0, 0), b2(10, 0), q2(-4, 3.9), r2(3, -4);
  EXPECT_EQ(DisPtDroite(&a2, &b2, &q2), 3);
  EXPECT_EQ(DisPtDroite(&b2, &a2, &r2), 4);
  EXPECT_EQ(DisPtDroite(&a2, &a2, &r2), 5);
  XPoint2 const d2(10, 10), e2(3, 0);
  EXPECT_EQ(DisPtDroite(&a2, &d2, &e2), 2);  // 3 / sqrt 2 = 2.12
}

TEST_F(GeometryFunctionsTest, CircleCircleCrossings) {
  XVecteur3 const up(0, 0, 1);
  struct Case {
    const char* what;
    XPoint3 c1;
    double r1;
    XPoint3 c2;
    double r2;
    std::vector<XPoint3> points;
  };
  std::vector<Case> const cases = {
      {"outer tangent", {0, 0, 0}, 6, {10, 0, 0}, 4, {{6, 0, 0}}},
      {"outer tangent, small circle first", {10, 0, 0}, 4, {0, 0, 0}, 6, {{6, 0, 0}}},
      {"inner tangent", {0, 0, 0}, 6, {2, 0, 0}, 4, {{6, 0, 0}}},
      {"two crossings", {0, 0, 0}, 5, {8, 0, 0}, 5, {{4, 3, 0}, {4, -3, 0}}},
      {"two crossings, larger second", {6, 0, 0}, 2 * std::sqrt(2.0), {0, 0, 0}, std::sqrt(20.0), {{4, 2, 0}, {4, -2, 0}}},
      {"concentric, equal radii", {1, 1, 0}, 5, {1, 1, 0}, 5, {}},
      {"apart", {0, 0, 0}, 5, {20, 0, 0}, 5, {}},
      {"one inside the other", {0, 0, 0}, 10, {1, 0, 0}, 2, {}},
      // Tangent within the tolerance but not exactly: the tangent point twice, never NaN.
      {"nearly outer tangent", {0, 0, 0}, 6, {10 + 1e-6, 0, 0}, 4, {{6, 0, 0}, {6, 0, 0}}},
      {"nearly inner tangent", {0, 0, 0}, 6, {2 - 1e-6, 0, 0}, 4, {{6, 0, 0}, {6, 0, 0}}},
  };
  for (Case const& k : cases) {
    SCOPED_TRACE(k.what);
    XPoint3 out[2] = {XPoint3(-1, -1, -1), XPoint3(-1, -1, -1)};
    short const count = IntersectionCercleCercle(k.c1, k.r1, up, k.c2, k.r2, out);
    ASSERT_EQ(count, static_cast<short>(k.points.size()));
    for (short i = 0; i < count; ++i) EXPECT_TRUE(Near3(out[i], k.points[i], 1e-6)) << "point " << i;
  }
}

TEST_F(GeometryFunctionsTest, LineCircleCrossingsInWholeUnits) {
  struct Case {
    const char* what;
    XPoint2 a, b, c;
    double r;
    std::vector<XPoint2> points;
  };
  std::vector<Case> const cases = {
      {"vertical x = 3", {3, -10}, {3, 10}, {0, 0}, 5, {{3, 4}, {3, -4}}},
      {"vertical tangent", {5, 0}, {5, 1}, {0, 0}, 5, {{5, 0}}},
      {"vertical miss", {6, 0}, {6, 1}, {0, 0}, 5, {}},
      {"nearly vertical", {3, -10}, {3 + 1e-7, 10}, {0, 0}, 5, {{3, 4}, {3, -4}}},
      {"horizontal, larger x first", {-10, 3}, {10, 3}, {0, 0}, 5, {{4, 3}, {-4, 3}}},
      {"truncated towards zero", {-10, 3}, {10, 3}, {0.5, 0}, 5, {{4, 3}, {-3, 3}}},
      {"slanted", {0, -5}, {5, 0}, {0, 0}, 5, {{5, 0}, {0, -5}}},
      {"horizontal tangent", {-10, 5}, {10, 5}, {0, 0}, 5, {{0, 5}}},
      // Missing by less than one unit (or by one truncated unit) still touches.
      {"grazing", {-10, 5.4}, {10, 5.4}, {0, 0}, 5, {{0, 5}}},
      {"grazing by one unit", {-10, 6.5}, {10, 6.5}, {0, 0}, 5, {{0, 6}}},
      {"miss", {-10, 7.2}, {10, 7.2}, {0, 0}, 5, {}},
  };
  for (Case const& k : cases) {
    SCOPED_TRACE(k.what);
    XPoint2 out[2] = {XPoint2(-1, -1), XPoint2(-1, -1)};
    short const count = IntersectionCercleDroite(&k.a, &k.b, &k.c, k.r, out);
    ASSERT_EQ(count, static_cast<short>(k.points.size()));
    for (short i = 0; i < count; ++i) EXPECT_TRUE(Near2(out[i], k.points[i], 0.0)) << "point " << i;
  }
}

TEST_F(GeometryFunctionsTest, LineLineCrossings) {
  struct Case {
    const char* what;
    XPoint2 a, b, c, d;
    short result;
    XPoint2 crossing;
  };
  std::vector<Case> const cases = {
      {"both segments", {0, 0}, {10, 10}, {0, 10}, {10, 0}, 11, {5, 5}},
      {"on ab only", {0, 0}, {10, 0}, {5, 20}, {5, 30}, 1, {5, 0}},
      {"on cd only", {0, 0}, {10, 0}, {20, -5}, {20, 5}, 10, {20, 0}},
      {"on neither", {0, 0}, {10, 0}, {20, 5}, {20, 15}, 0, {20, 0}},
      {"past an end, within 0.1", {0, 0}, {10, 0}, {10.04, -5}, {10.04, 5}, 11, {10.04, 0}},
      {"parallel", {0, 0}, {10, 0}, {0, 5}, {10, 5}, 99, {-1, -1}},
      {"nearly parallel", {0, 0}, {1000, 1000}, {0, 10}, {1000, 1005}, 99, {-1, -1}},
      {"degenerate first line", {3, 3}, {3, 3}, {0, 0}, {10, 0}, 99, {-1, -1}},
      {"crossing beyond the 32-bit range", {0, 0}, {10000, 0}, {0, 10000}, {10000, 9999.99}, 99, {-1, -1}},
  };
  for (Case const& k : cases) {
    SCOPED_TRACE(k.what);
    XPoint2 out(-1, -1);
    EXPECT_EQ(IntDroit(&k.a, &k.b, &k.c, &k.d, &out), k.result);
    EXPECT_TRUE(Near2(out, k.crossing, 1e-6));
  }
  // The coefficient form: the line x + y = 4.
  XPoint2 const a(0, 0), b(10, 0);
  XPoint2 out;
  EXPECT_EQ(IntDroit(&a, &b, 1.0, 1.0, 4.0, &out), 1);
  EXPECT_TRUE(Near2(out, XPoint2(4, 0)));
}

TEST_F(GeometryFunctionsTest, SignedAngleAtAVertex) {
  struct Case {
    XPoint2 a, c;
    double angle;
  };
  XPoint2 const v(1, 1);  // rays are taken from v
  std::vector<Case> const cases = {
      {{2, 1}, {1, 2}, kPi / 2},    {{1, 2}, {2, 1}, -kPi / 2},   {{2, 1}, {0, 1}, kPi},
      {{2, 1}, {3, 3}, kPi / 4},    {{2, 1}, {0, 0}, -3 * kPi / 4}, {{0, 1}, {2, 1}, kPi},
      {{0, 1}, {0, 2}, -kPi / 4},   {{2, 1}, {5, 1}, 0.0},
  };
  for (Case const& k : cases) {
    double out = 99;
    EXPECT_EQ(Angle(&k.a, &v, &k.c, &out), 0);
    EXPECT_NEAR(out, k.angle, 1e-12) << "a (" << k.a.x << ", " << k.a.y << "), c (" << k.c.x << ", " << k.c.y << ")";
  }
  double untouched = 99;
  XPoint2 const c(3, 4);
  EXPECT_EQ(Angle(&v, &v, &c, &untouched), -1);
  EXPECT_EQ(Angle(&c, &v, &v, &untouched), -1);
  EXPECT_EQ(untouched, 99.0);
}

TEST_F(GeometryFunctionsTest, TurnBetweenDirectionsIn2D) {
  XPoint2 const v(0, 0), east(1, 0), north(0, 1), west(-1, 0), south(0, -3);
  EXPECT_NEAR(Angle3Pt(&east, &v, &north).GetAngleRadian(), kPi / 2, 1e-12);
  EXPECT_NEAR(Angle3Pt(&north, &v, &east).GetAngleRadian(), -kPi / 2, 1e-12);
  EXPECT_NEAR(Angle3Pt(&south, &v, &north).GetAngleRadian(), -kPi, 1e-12);  // [-pi, pi)
  EXPECT_NEAR(Angle3Pt(&north, &v, &west).GetAngleRadian(), kPi / 2, 1e-12);
  EXPECT_NEAR(Angle3Pt(&west, &v, &south).GetAngleRadian(), kPi / 2, 1e-12);  // across the cut
  EXPECT_NEAR(Angle3Pt(&v, &v, &north).GetAngleRadian(), kPi / 2, 1e-12);   // zero ray: direction 0
}

TEST_F(GeometryFunctionsTest, UnsignedAngleAtAVertexIn3D) {
  struct Case {
    const char* what;
    XPoint3 a, c;
    double degrees;
  };
  XPoint3 const v(10, 20, 30);
  std::vector<Case> const cases = {
      {"collinear, v between", {0, 20, 30}, {25, 20, 30}, 180},
      {"collinear, same way", {20, 20, 30}, {25, 20, 30}, 0},
      {"right angle, tilted plane", {11, 21, 30}, {10, 20, 31}, 90},
      {"clockwise seen from +z is still positive", {10, 21, 30}, {11, 20, 30}, 90},
      {"obtuse", {11, 20, 30}, {9, 21, 30}, 135},
      {"zero ray", {10, 20, 30}, {11, 20, 30}, 0},
      // Nearly opposite rays: rounding must not turn 180 into -180.
      {"nearly opposite", {11, 20, 30}, {-990, 20 + 4e-15, 30}, 180},
  };
  for (Case const& k : cases) {
    SCOPED_TRACE(k.what);
    EXPECT_NEAR(Angle3Pt(&k.a, &v, &k.c).GetAngleDegres(), k.degrees, 1e-9);
  }

  XPoint3 const a(11, 20, 30), c(10, 21, 30);  // a ^ c points up
  XVecteur3 const up(0, 0, 1), down(0, 0, -1);
  EXPECT_NEAR(Angle3Pt(&a, &v, &c, &up).GetAngleDegres(), 90, 1e-9);
  EXPECT_NEAR(Angle3Pt(&a, &v, &c, &down).GetAngleDegres(), -90, 1e-9);
  EXPECT_NEAR(Angle3Pt(&c, &v, &a, &up).GetAngleDegres(), -90, 1e-9);
  XPoint3 const behind(0, 20, 30), ahead(25, 20, 30);
  EXPECT_NEAR(Angle3Pt(&behind, &v, &ahead, &down).GetAngleDegres(), 180, 1e-9);
  EXPECT_TRUE(AnomalyCodes().empty());
}

TEST_F(GeometryFunctionsTest, CentreOfACircleThroughThreePoints) {
  struct Case {
    const char* what;
    XPoint3 p1, p2, p3;
    short result;
    XPoint3 centre;
  };
  std::vector<Case> const cases = {
      {"horizontal", {0, 0, 0}, {10, 0, 0}, {0, 10, 0}, 1, {5, 5, 0}},
      {"vertical plane", {0, 7, 0}, {0, 7, 10}, {10, 7, 10}, 1, {5, 7, 5}},
      {"tilted plane", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 1, {1.0 / 3, 1.0 / 3, 1.0 / 3}},
      {"collinear", {0, 0, 0}, {5, 5, 5}, {10, 10, 10}, 0, {-1, -1, -1}},
      {"two coincide", {0, 0, 0}, {0, 0, 0}, {10, 0, 0}, 0, {-1, -1, -1}},
      {"first and last coincide", {0, 0, 0}, {10, 0, 0}, {0, 0, 0}, 0, {-1, -1, -1}},
  };
  for (Case const& k : cases) {
    SCOPED_TRACE(k.what);
    XPoint3 centre(-1, -1, -1);
    EXPECT_EQ(CentreCercle3Pt(&k.p1, &k.p2, &k.p3, &centre), k.result);
    EXPECT_TRUE(Near3(centre, k.centre, 1e-9));
    if (k.result == 1) {
      EXPECT_NEAR(Distance(centre, k.p1), Distance(centre, k.p2), 1e-9);
      EXPECT_NEAR(Distance(centre, k.p1), Distance(centre, k.p3), 1e-9);
    }
  }
}

::testing::AssertionResult RightHandedUnitFrame(XVecteur3 const& x, XVecteur3 const& y, XVecteur3 const& z) {
  for (XVecteur3 const* axis : {&x, &y, &z}) {
    if (std::fabs(axis->Norme() - 1.0) > 1e-12) return ::testing::AssertionFailure() << "an axis is not unit";
  }
  if (std::fabs(x * y) > 1e-12 || std::fabs(y * z) > 1e-12 || std::fabs(z * x) > 1e-12) {
    return ::testing::AssertionFailure() << "axes are not orthogonal";
  }
  if (!Near3(x ^ y, z, 1e-12)) return ::testing::AssertionFailure() << "not right-handed";
  return ::testing::AssertionSuccess();
}

TEST_F(GeometryFunctionsTest, FramesFromANormal) {
  struct Case {
    const char* what;
    XVecteur3 n, x, y, z;
  };
  std::vector<Case> const own = {
      {"down", {0, 0, -1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {"up, long", {0, 0, 1000}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {"zero", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {"nearly up", {1e-6, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {"east", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
      {"north, long", {0, 500, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
  };
  for (Case const& k : own) {
    SCOPED_TRACE(k.what);
    XVecteur3 x, y, z;
    GetRepere(k.n, x, y, z);
    EXPECT_TRUE(Near3(x, k.x, 1e-12));
    EXPECT_TRUE(Near3(y, k.y, 1e-12));
    EXPECT_TRUE(Near3(z, k.z, 1e-12));
  }
  XVecteur3 x, y, z;
  XVecteur3 const tilted(3, -4, 12);
  GetRepere(tilted, x, y, z);
  EXPECT_TRUE(RightHandedUnitFrame(x, y, z));
  EXPECT_TRUE(Near3(z, XVecteur3(3.0 / 13, -4.0 / 13, 12.0 / 13), 1e-12));
  EXPECT_EQ(x.z, 0.0);  // horizontal

  std::vector<Case> const acad = {
      {"up", {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {"down", {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
      {"east", {2, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
      {"north", {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
  };
  for (Case const& k : acad) {
    SCOPED_TRACE(k.what);
    GetRepereACAD(k.n, x, y, z);
    EXPECT_TRUE(Near3(x, k.x, 1e-12));
    EXPECT_TRUE(Near3(y, k.y, 1e-12));
    EXPECT_TRUE(Near3(z, k.z, 1e-12));
  }
  // Either side of the 1/64 bound the rule switches its world axis; both frames stay orthonormal.
  for (double lean : {0.0156, 0.0157}) {
    GetRepereACAD(XVecteur3(lean, 0, 1), x, y, z);
    EXPECT_TRUE(RightHandedUnitFrame(x, y, z));
  }
  GetRepereACAD(XVecteur3(0.0156, 0, 1), x, y, z);
  EXPECT_EQ(x.y, 0.0);  // Y ^ n stays in the x-z plane
  GetRepereACAD(XVecteur3(0.0157, 0, 1), x, y, z);
  EXPECT_EQ(x.z, 0.0);  // Z ^ n is horizontal
}

}  // namespace
