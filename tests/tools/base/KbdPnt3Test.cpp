#include <gtest/gtest.h>

#include <cmath>

#include "tools/base/KbdPnt3.h"

namespace {

constexpr double kPi = 3.141592653589793;

// A horizontal working plane at height 300 and a grid turned by 90 degrees: plane x runs along the
// model's y axis, plane y against its x axis.
PlanProj Plane() {
  PlanProj plane;
  plane.Init(XPoint3(0, 0, 300), XVecteur3(0, 0, 1000));
  return plane;
}

void ExpectPoint(XPoint3 const& p, double x, double y, double z) {
  EXPECT_NEAR(p.x, x, 1e-6);
  EXPECT_NEAR(p.y, y, 1e-6);
  EXPECT_NEAR(p.z, z, 1e-6);
}

TEST(KbdPnt3, TheFourFormsShowOnePointAndEachEditMovesTheOthers) {
  PlanProj const plane = Plane();
  // The model axes of the plane as the plane converts them.
  XPoint2 const ex = plane.Converti(XPoint3(1, 0, 300));
  XPoint2 const ey = plane.Converti(XPoint3(0, 1, 300));
  XPoint2 const o = plane.Converti(XPoint3(0, 0, 300));
  double const g = kPi / 2;
  KbdPnt3 k;
  XPoint3 const last(1000, 2000, 300);
  EXPECT_EQ(k.Init(XPoint3(4000, 6000, 300), last, 0, plane, g), 0);
  EXPECT_EQ(k.GetMode(), 0);
  ExpectPoint(k.GetPoint(), 3000, 4000, 0);
  EXPECT_NEAR(k.distance.Get(), 5000, 1e-6);
  EXPECT_NEAR(k.distanceH.Get(), 5000, 1e-6);
  EXPECT_NEAR(k.azimut.Get(), std::atan2(4000, 3000), 1e-9);
  EXPECT_NEAR(k.anglePolaire.Get(), kPi / 2, 1e-9);
  EXPECT_NEAR(k.planRayon.Get(), 5000, 1e-6);
  // The plane coordinates of the offset, turned into the grid's axes (x' = y, y' = -x at 90).
  double const u = 3000 * (ex.x - o.x) + 4000 * (ey.x - o.x);
  double const v = 3000 * (ex.y - o.y) + 4000 * (ey.y - o.y);
  EXPECT_NEAR(k.planX.Get(), v, 1e-6);
  EXPECT_NEAR(k.planY.Get(), -u, 1e-6);
  EXPECT_NEAR(k.planZ.Get(), 0, 1e-9);

  // Plane x alone, along the grid's first axis: at 90 degrees that is the plane's second axis.
  k.planX.Set(2000);
  k.planY.Set(0);
  EXPECT_EQ(k.TrvRectToOther(), 0);
  XPoint3 const along = plane.Converti(XPoint2(0, 2000));
  XPoint3 const base = plane.Converti(XPoint2(0, 0));
  ExpectPoint(k.GetPoint(), along.x - base.x, along.y - base.y, 0);
  EXPECT_NEAR(k.planRayon.Get(), 2000, 1e-6);
  EXPECT_NEAR(k.planAngle.Get(), 0, 1e-9);

  // Radius and angle: the typed values stay as typed.
  k.planRayon.Set(1000);
  k.planAngle.Set(kPi / 2);
  EXPECT_EQ(k.TrvPolToOther(), 0);
  EXPECT_NEAR(k.planX.Get(), 0, 1e-9);
  EXPECT_NEAR(k.planY.Get(), 1000, 1e-9);
  EXPECT_DOUBLE_EQ(k.planRayon.Get(), 1000);
  EXPECT_DOUBLE_EQ(k.planAngle.Get(), kPi / 2);
  EXPECT_NEAR(k.distance.Get(), 1000, 1e-6);

  // A new distance keeps the direction from the last click.
  k.x.Set(300);
  k.y.Set(400);
  k.z.Set(0);
  k.RectToOther();
  k.distance.Set(1000);
  EXPECT_EQ(k.SphToOther(), 0);
  ExpectPoint(k.GetPoint(), 600, 800, 0);
  EXPECT_NEAR(k.planRayon.Get(), 1000, 1e-6);
}

TEST(KbdPnt3, ModesAddOrTakeTheOriginAndTinyValuesBecomeZero) {
  PlanProj const plane = Plane();
  KbdPnt3 k;
  XPoint3 const last(1000, 2000, 300);
  k.Init(XPoint3(1000.0004, 5000, 300), last, 0, plane, 0);
  // Relative: below 0.001 is 0.
  ExpectPoint(k.GetPoint(), 0, 3000, 0);
  EXPECT_EQ(k.x.Get(), 0.0);
  // Absolute: the clicked point's model coordinates, and back.
  EXPECT_EQ(k.SetMode(1), 1);
  ExpectPoint(k.GetPoint(), 1000, 5000, 300);
  k.SetMode(0);
  ExpectPoint(k.GetPoint(), 0, 3000, 0);
  // The conversion does not look at the mode it leaves: absolute twice adds the origin twice.
  k.SetMode(1);
  k.SetMode(1);
  ExpectPoint(k.GetPoint(), 2000, 7000, 600);
  // Absolute plane coordinates measure from the plane's origin; the height above the plane.
  k.x.Set(0);
  k.y.Set(0);
  k.z.Set(800);
  k.RectToOther();
  EXPECT_NEAR(k.planZ.Get(), 500, 1e-9);
  EXPECT_NEAR(k.planX.Get(), 0, 1e-9);
}

TEST(KbdPnt3, AtTheLastClickEveryLengthIsZeroAndTheAnglesKeepTheirValues) {
  PlanProj const plane = Plane();
  KbdPnt3 k;
  k.Init(XPoint3(100, 100, 300), XPoint3(0, 0, 300), 0, plane, 0);
  double const azimuth = k.azimut.Get();
  double const polar = k.anglePolaire.Get();
  double const planeAngle = k.planAngle.Get();
  XPoint3 const last(7000, -3000, 300);
  EXPECT_EQ(k.Init(last, last, 0, plane, 0), -1);
  ExpectPoint(k.GetPoint(), 0, 0, 0);
  EXPECT_EQ(k.distance.Get(), 0.0);
  EXPECT_EQ(k.planRayon.Get(), 0.0);
  EXPECT_EQ(k.azimut.Get(), azimuth);
  EXPECT_EQ(k.anglePolaire.Get(), polar);
  EXPECT_EQ(k.planAngle.Get(), planeAngle);
  // Plane coordinates of zero give the angle 0.
  k.TrvRectToOther();
  EXPECT_EQ(k.planAngle.Get(), 0.0);
}

TEST(KbdPnt3, TurningByTheGridAngle) {
  struct Row {
    double angle, x, y, tx, ty;
  } const rows[] = {{0, 3, 4, 3, 4}, {kPi / 2, 3, 4, 4, -3}, {-kPi / 2, 3, 4, -4, 3}, {kPi, 1, 0, -1, 0}};
  for (Row const& r : rows) {
    XPoint3 p(r.x, r.y, 7);
    Tourne(p, r.angle);
    ExpectPoint(p, r.tx, r.ty, 7);
  }
}

}  // namespace
