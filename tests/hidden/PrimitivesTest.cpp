// The engine's segment, circle, envelope, four-point face and face outline functions.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "geometry/GeometryTestSupport.h"
#include "geometry/XPlan.h"
#include "hidden/CoupSeg.h"
#include "hidden/Envelope.h"
#include "hidden/FoncPlan.h"
#include "hidden/PCercle.h"
#include "hidden/PFace4.h"
#include "hidden/PSeg.h"

namespace {

using zun::test::AnomalyCodes;
using zun::test::Near3;
// One whole turn in the integer units of the arc limits. The expected middles below fix it at
// 1048576000, so E / 4 is 262144000 and E / 8 is 131072000.
constexpr int32_t E = CoupSeg::kFin;

// Several tests compare the complete list of anomaly codes, so they rely on that list being empty
// when each test starts.
class PrimitivesTest : public zun::test::GeometryTest {};

TEST_F(PrimitivesTest, CircleAxesAndAngles) {
  PCercle c;
  c.Init(XPoint3(0, 0, 0), XVecteur3(0, 0, 1), 100);
  // Angles start at the horizontal radius and turn towards the vertical one. With the axis along
  // +z this is clockwise seen from above, so a quarter turn from (100, 0, 0) lands on (0, -100,
  // 0).
  EXPECT_TRUE(Near3(c.GetVertic(), XVecteur3(0, -100, 0)));
  EXPECT_TRUE(Near3(c.GetHoriz(), XVecteur3(100, 0, 0)));
  EXPECT_TRUE(Near3(c.GetPoint(0), XPoint3(100, 0, 0)));
  EXPECT_TRUE(Near3(c.GetPoint(std::numbers::pi / 2), XPoint3(0, -100, 0), 1e-9));
  // The exact comparison pins the conversion to integer units: half a turn is expected one unit
  // below E / 2, which is 524288000.
  EXPECT_EQ(PCercle::GetCoeff(std::numbers::pi), 524287999);

  PCercle three;
  ASSERT_TRUE(three.Init(XPoint3(1, 0, 0), XPoint3(0, 1, 0), XPoint3(-1, 0, 0)));
  // The angles follow the order of the three points, here anticlockwise seen from above. Since
  // angles run clockwise about the axis, the axis has to point down, and the second point then
  // lies at a quarter turn.
  EXPECT_TRUE(Near3(three.GetAxe(), XVecteur3(0, 0, -1)));
  EXPECT_TRUE(Near3(three.GetCentre(), XPoint3(0, 0, 0)));
  EXPECT_TRUE(Near3(three.GetPoint(0), XPoint3(1, 0, 0)));
  EXPECT_TRUE(Near3(three.GetPoint(std::numbers::pi / 2), XPoint3(0, 1, 0)));
  EXPECT_NEAR(three.GetAngle(XPoint3(0, 1, 0)), std::numbers::pi / 2, 1e-12);
  // The point is 5 off the plane of the circle, yet its angle is that of its projection (0, -1,
  // 0).
  EXPECT_NEAR(three.GetAngle(XPoint3(0, -1, 5)), 3 * std::numbers::pi / 2, 1e-12);

  PCercle aligned;
  // Aligned points define no circle: the call answers false and leaves an empty circle whose
  // centre is the first point given.
  EXPECT_FALSE(aligned.Init(XPoint3(1, 2, 3), XPoint3(2, 2, 3), XPoint3(5, 2, 3)));
  EXPECT_TRUE(aligned.EstVide());
  EXPECT_EQ(aligned.GetCentre(), XPoint3(1, 2, 3));
}

TEST_F(PrimitivesTest, ArcsMiddlesAndNearestPoints) {
  PCercle c;
  c.Init(XPoint3(0, 0, 0), XVecteur3(0, 0, 1), 100);
  // The outer arc runs from a2 through angle 0 to a1, so its middle is the mean of the limits plus
  // half a turn, brought back into one turn. The first case gives 500000000 + 524288000 =
  // 1024288000. The second gives 750000000 + 524288000 = 1274288000, less 1048576000, hence
  // 225712000.
  struct Case {
    int32_t a1, a2, middle;
  } const outer[] = {{100000000, 900000000, 1024288000}, {600000000, 900000000, 225712000}};
  for (Case const& k : outer) {
    c.SetArcExterne(k.a1, k.a2);
    EXPECT_TRUE(Near3(c.GetMilieuArc(), c.GetPointCoeff(k.middle)));
  }
  c.SetArcExterne(100000000, 900000000);
  // 150000000 falls in the part left out by the outer arc, so the nearer limit answers: 100000000
  // is 50000000 away, while 900000000 is almost 300000000 away even through angle 0. The next
  // point, at 950000000, is on the arc and is its own nearest point.
  EXPECT_TRUE(Near3(c.GetProche(c.GetPointCoeff(150000000)), c.GetPointCoeff(100000000)));
  EXPECT_TRUE(Near3(c.GetProche(c.GetPointCoeff(950000000)), c.GetPointCoeff(950000000), 1e-6));

  // The middle point decides inner or outer arc with the same limits.
  PCercle arc;
  arc.Init(XPoint3(0, 0, 0), XVecteur3(0, 0, 1), 100);
  // The middle point is the second argument here, while InitArc below takes it last. The first
  // point is at E / 4 and the last at 0, but the limits come out in increasing order. The middle
  // at E / 8 lies between them, which selects the inner arc.
  arc.SetCoupe(XPoint3(0, -100, 0), XPoint3(70.710678, -70.710678, 0), XPoint3(100, 0, 0));
  EXPECT_EQ(arc.GetType(), PCercle::kArcInterne);
  EXPECT_EQ(arc.GetAngle1(), 0);
  EXPECT_NEAR(arc.GetAngle2(), E / 4, 1);
  // This middle point is diametrically opposite the previous one, at 5 * E / 8. It is outside the
  // limits 0 and E / 4, so the outer arc is chosen while the limits stay the same.
  arc.SetCoupe(XPoint3(0, -100, 0), XPoint3(-70.710678, 70.710678, 0), XPoint3(100, 0, 0));
  EXPECT_EQ(arc.GetType(), PCercle::kArcExterne);
  EXPECT_EQ(arc.GetAngle1(), 0);
  EXPECT_NEAR(arc.GetAngle2(), E / 4, 1);
  PCercle through;
  ASSERT_TRUE(through.InitArc(XPoint3(100, 0, 0), XPoint3(0, 100, 0), XPoint3(70.710678, 70.710678, 0)));
  EXPECT_TRUE(Near3(through.GetMilieuArc(), XPoint3(70.710678, 70.710678, 0), 1e-4));
  // Identical end points give no arc to choose: the circle becomes whole and code 784 is recorded.
  arc.SetCoupe(XPoint3(100, 0, 0), XPoint3(0, 100, 0), XPoint3(100, 0, 0));
  EXPECT_EQ(arc.GetType(), PCercle::kEntier);
  EXPECT_EQ(AnomalyCodes(), std::vector<int32_t>{784});
}

TEST_F(PrimitivesTest, CircleAgainstPlanes) {
  PCercle c;
  c.Init(XPoint3(0, 0, 0), XVecteur3(0, 0, 1), 100);
  XPoint3 pts[2];
  EXPECT_EQ(c.CoupeEntier(XPlan(XPoint3(0, 0, 50), XVecteur3(0, 0, 1)), pts), 0);  // parallel
  EXPECT_EQ(c.CoupeEntier(XPlan(XPoint3(100, 0, 0), XVecteur3(1, 0, 0)), pts), 1);  // tangent
  EXPECT_TRUE(Near3(pts[0], XPoint3(100, 0, 0)));
  CoupSegE cs;
  c.Coupe(XPlan(XPoint3(100, 0, 0), XVecteur3(-1, 0, 0)), cs);  // tangent, centre visible
  EXPECT_EQ(cs.VisibleGlobal(), zun::kVisible);
  EXPECT_EQ(c.CoupeEntier(XPlan(XPoint3(0, 0, 0), XVecteur3(1, 0, 0)), pts), 2);
  // Visible for x > 0: the quarter turns either side of angle 0.
  c.Coupe(XPlan(XPoint3(0, 0, 0), XVecteur3(1, 0, 0)), cs);
  // The visible half spans angle 0, where the integer range starts and ends, so it is stored as
  // two pieces with four limits instead of one piece with two: 0 to 262144000, then from 786432000
  // onwards.
  ASSERT_EQ(cs.GetNbCoupure(), 4);
  EXPECT_EQ(cs.GetCoupure(0), 0);
  EXPECT_NEAR(cs.GetCoupure(1), E / 4, 2);
  EXPECT_NEAR(cs.GetCoupure(2), 3 * (E / 4), 2);
  EXPECT_EQ(c.Voir(XPlan(XPoint3(0, 0, 0), XVecteur3(1, 0, 0))), zun::kPartial);
  // A short arc on the visible side: not wholly visible as a whole circle would be, so partial.
  c.SetArcInterne(E / 8, E / 8 + 1000);
  EXPECT_EQ(c.Voir(XPlan(XPoint3(0, 0, 0), XVecteur3(1, 0, 0))), zun::kPartial);
  // The arc begins near (70.7, -70.7, 0). With the normal reversed the visible side is x < 0, so
  // the whole arc is hidden.
  EXPECT_EQ(c.Voir(XPlan(XPoint3(0, 0, 0), XVecteur3(-1, 0, 0))), zun::kHidden);
  EXPECT_EQ(c.Voir(XPlan(XPoint3(500, 0, 0), XVecteur3(1, 0, 0))), zun::kHidden);
}

TEST_F(PrimitivesTest, SegmentNearestPoint) {
  PSeg s;
  s.Init(XPoint3(0, 0, 0), XPoint3(100, 0, 0));
  // The projection is clamped to the segment: beyond an end, the exact end point is returned.
  EXPECT_EQ(s.GetProche(XPoint3(150, 0, 0)), XPoint3(100, 0, 0));
  EXPECT_TRUE(Near3(s.GetProche(XPoint3(50, 30, 0)), XPoint3(50, 0, 0)));
  EXPECT_EQ(s.GetProche(XPoint3(-5, 3, 0)), XPoint3(0, 0, 0));
  PSeg point;
  // A segment that was not initialised still answers, with the origin.
  EXPECT_EQ(point.GetProche(XPoint3(5, 5, 5)), XPoint3(0, 0, 0));
}

TEST_F(PrimitivesTest, EnvelopeStateAlgebra) {
  Envelope e;
  e.Ajoute(XPoint3(0, 0, 0));
  EXPECT_TRUE(e.EstPoint());
  e.Ajoute(XPoint3(200, 0, 0));
  EXPECT_EQ(e.GetCentre(), XPoint3(100, 0, 0));
  EXPECT_EQ(e.GetDemiDiagonale(), XVecteur3(100, 0, 0));
  // The radius is the length of the half diagonal: points 200 apart give 100.
  EXPECT_EQ(e.GetRayon(), 100.0);

  Envelope full, fresh, empty, box;
  full.InitPleine();
  empty.InitVide();
  box.InitMinMax(XPoint3(0, 0, 0), XPoint3(1, 1, 1));
  // A full envelope absorbs whatever it is joined with, in either order, while fresh and empty
  // ones leave a box unchanged. A fresh envelope joined with an empty one becomes empty.
  Envelope t = full;
  t.Ajoute(box);
  EXPECT_TRUE(t.EstPleine());
  t = box;
  t.Ajoute(full);
  EXPECT_TRUE(t.EstPleine());
  t = box;
  t.Ajoute(fresh);
  EXPECT_EQ(t.GetMax(), box.GetMax());
  t.Ajoute(empty);
  EXPECT_TRUE(t.EstVolume());
  t = fresh;
  t.Ajoute(empty);
  EXPECT_TRUE(t.EstVide());
  // An empty envelope has radius -1, but full and fresh ones both give 0, so the radius alone
  // cannot tell those two apart.
  EXPECT_EQ(t.GetRayon(), -1.0);
  EXPECT_EQ(full.GetRayon(), 0.0);
  EXPECT_EQ(fresh.GetRayon(), 0.0);

  Envelope ball;
  ball.Init(XPoint3(0, 0, 0), 100.0);
  // The radius given is kept as it is. A cube of half side 100 would have a half diagonal of about
  // 173.2.
  EXPECT_EQ(ball.GetRayon(), 100.0);

  Envelope flat;
  flat.InitMinMax(XPoint3(0, 0, 0), XPoint3(100, 100, 0));
  // Only the flat direction is thickened, by 1000 on each side. The half sizes become 50, 50 and
  // 1000, for a radius of about 1002.5.
  flat.Gonfle();
  EXPECT_EQ(flat.GetMin().z, -1000.0);
  EXPECT_EQ(flat.GetMax().z, 1000.0);
  EXPECT_DOUBLE_EQ(flat.GetRayon(), std::sqrt(50.0 * 50 + 50 * 50 + 1000 * 1000));

  XPoint3 bas[4], haut[4];
  box.GetBasHaut(bas, haut);
  // Both faces number their corners alike: index 2 is opposite the corner of least x and y, and
  // index 3 has least x and greatest y.
  EXPECT_EQ(bas[2], XPoint3(1, 1, 0));
  EXPECT_EQ(haut[3], XPoint3(0, 1, 1));
}

TEST_F(PrimitivesTest, EnvelopeSideOfAPlaneInTheCodeStates) {
  Envelope box;
  box.InitMinMax(XPoint3(0, 0, 0), XPoint3(100, 100, 100));
  Envelope full, fresh;
  full.InitPleine();
  XPlan const plane(XPoint3(0, 0, 0), XVecteur3(0, 0, 1));
  // The states that are not boxes have fixed answers: a full envelope is partial, because it
  // reaches both sides, and a fresh one is hidden.
  EXPECT_EQ(full.VisibleGlobal(plane), zun::kPartial);
  EXPECT_EQ(fresh.VisibleGlobal(plane), zun::kHidden);
  EXPECT_EQ(full.VisibleCentral(plane), zun::kPartial);
  // The box has a face lying in the plane and its centre at z = 50, and it counts as visible.
  EXPECT_EQ(box.VisibleCentral(plane), zun::kVisible);
}

TEST_F(PrimitivesTest, FourPointFaceShapes) {
  PFace4 square;
  square.Init(XPoint3(0, 0, 0), XPoint3(1, 0, 0), XPoint3(1, 1, 0), XPoint3(0, 1, 0));
  EXPECT_EQ(square.GetNormal(), XVecteur3(0, 0, 1));
  EXPECT_DOUBLE_EQ(square.GetAire(), 1.0);
  EXPECT_EQ(square.CoinConcave(), -1);
  EXPECT_FALSE(square.EstPapillon());

  // Convexity and coherence need faces larger than the point tolerance of 2.
  PFace4 big;
  big.Init(XPoint3(0, 0, 0), XPoint3(100, 0, 0), XPoint3(100, 100, 0), XPoint3(0, 100, 0));
  EXPECT_TRUE(big.EstConvexe());
  EXPECT_TRUE(big.IsCoherent());
  // The measure equals base area times height over three: 10000 * 30 / 3 = 100000.
  EXPECT_DOUBLE_EQ(big.GetMesureVolumePyramide(XPoint3(50, 50, 30)), 100000.0);

  PFace4 butterfly;
  // Sides 0-1 and 2-3 cross at (0.5, 0.5, 0). CoinConcave answers -2 for such a face, distinct
  // from the -1 of a face without a re-entrant corner. After the repair, point 1 is the former
  // point 2.
  butterfly.Init(XPoint3(0, 0, 0), XPoint3(1, 1, 0), XPoint3(1, 0, 0), XPoint3(0, 1, 0));
  EXPECT_TRUE(butterfly.EstPapillon());
  EXPECT_EQ(butterfly.CoinConcave(), -2);
  EXPECT_EQ(AnomalyCodes(), std::vector<int32_t>{544});
  EXPECT_EQ(butterfly.EnlevePapillon(), 1);
  EXPECT_FALSE(butterfly.EstPapillon());
  EXPECT_EQ(butterfly.GetPoint(1), XPoint3(1, 0, 0));

  PFace4 dart;
  // Corner 1 is re-entrant: it lies inside the triangle of the other three. It is therefore also
  // inside the parallelogram they span, whose fourth corner is (20, -30, 0).
  dart.Init(XPoint3(0, 0, 0), XPoint3(20, 10, 0), XPoint3(40, 0, 0), XPoint3(20, 30, 0));
  EXPECT_EQ(dart.CoinConcave(), 1);
  EXPECT_EQ(dart.CoinInterne(), 1);
  // The corner facing a re-entrant one lies beyond it, outside the parallelogram of the others.
  PFace4 notch;
  notch.Init(XPoint3(0, 0, 0), XPoint3(100, 0, 0), XPoint3(40, 40, 0), XPoint3(0, 100, 0));
  EXPECT_EQ(notch.CoinInterne(), 2);
  EXPECT_FALSE(dart.EstConvexe());

  PFace4 close;
  close.Init(XPoint3(0, 0, 0), XPoint3(1, 0, 0), XPoint3(1, 1, 0), XPoint3(0, 1, 0));
  // The sides of length 1 are below the point tolerance, and corner 0 is the one reported.
  EXPECT_EQ(close.GetPresqueConfondu(), 0);
  PFace4 edge;
  edge.Init(XPoint3(0, 0, 0), XPoint3(10, 0, 0), XPoint3(20, 0, 0), XPoint3(30, 0, 0));
  EXPECT_TRUE(edge.IsAplati());
  EXPECT_EQ(edge.GetNormal(), XVecteur3(0, 0, 0));
}

TEST_F(PrimitivesTest, FourPointFaceBuildersAndStrips) {
  PFace4 f;
  EXPECT_FALSE(f.Init3Test(XPoint3(0, 0, 0), XPoint3(10, 0, 0), XPoint3(20, 0, 0)));
  // The refused face has its fourth corner at the first point, not at the parallelogram corner p0
  // + p2 - p1, which would be (10, 0, 0). The accepted face below does use that formula and gets
  // (0, 10, 0).
  EXPECT_EQ(f.GetPoint(3), XPoint3(0, 0, 0));
  EXPECT_TRUE(f.Init3Test(XPoint3(0, 0, 0), XPoint3(10, 0, 0), XPoint3(10, 10, 0)));
  EXPECT_EQ(f.GetPoint(3), XPoint3(0, 10, 0));

  f.InitCentre(XPoint3(0, 0, 0), XVecteur3(0, 0, 1), 5.0);
  for (int i = 0; i < 4; ++i) {
    // Absolute values are compared because the order and starting corner of the face are left
    // open; 5 is half the side.
    EXPECT_NEAR(std::fabs(f.GetPoint(i).x), 5.0, 1e-12);
    EXPECT_NEAR(std::fabs(f.GetPoint(i).y), 5.0, 1e-12);
  }
  XPoint3 const pts[5] = {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {10, 30, 0}, {5, 5, 0}};
  XPlan const ground(XPoint3(0, 0, 0), XVecteur3(0, 0, 1));
  EXPECT_TRUE(f.InitFaceEnglobante(ground, pts, 4));  // three aligned: still boxed
  // Only the first four points are passed; they span 20 by 30, hence 600.
  EXPECT_NEAR(f.GetAire(), 600.0, 1e-9);
  XPoint3 const line[4] = {{0, 0, 0}, {0, 10, 0}, {0, 20, 0}, {0, 5, 0}};
  EXPECT_FALSE(f.InitFaceEnglobante(ground, line, 4));
  EXPECT_FALSE(f.InitFaceEnglobante(ground, pts, 0));
  EXPECT_EQ(AnomalyCodes(), std::vector<int32_t>{442});

  PFace4 strip;
  strip.Init(XPoint3(0, 0, 0), XPoint3(0, 30, 0), XPoint3(100, 30, 0), XPoint3(100, 0, 0));
  // The count fits the whole quotient plus one: 100 / 50 gives 3 and 99 / 50 gives 2, so an exact
  // multiple takes one strip more.
  EXPECT_EQ(strip.GetNbSousFaceV(50), 3);
  PFace4 shorter;
  shorter.Init(XPoint3(0, 0, 0), XPoint3(0, 30, 0), XPoint3(99, 30, 0), XPoint3(99, 0, 0));
  EXPECT_EQ(shorter.GetNbSousFaceV(50), 2);
  PFace4 odd;
  // Coordinates such as 0.1 and 100.7 have no exact binary form, so the exact comparisons below
  // require the outer strips to reuse the corners of the face without rounding. V strips are
  // numbered from side 2-3 towards side 0-1, and H strips end at side 0-3.
  odd.Init(XPoint3(0.1, 0, 0), XPoint3(0.3, 30, 0), XPoint3(100.7, 30, 0), XPoint3(100.9, 0, 0));
  PFace4 part;
  for (int i = 0; i < 7; ++i) {
    odd.GetSousFaceV(part, i, 7);
    if (i == 0) {
      EXPECT_EQ(part.GetPoint(2), odd.GetPoint(2));
      EXPECT_EQ(part.GetPoint(3), odd.GetPoint(3));
    }
    if (i == 6) {
      EXPECT_EQ(part.GetPoint(0), odd.GetPoint(0));
      EXPECT_EQ(part.GetPoint(1), odd.GetPoint(1));
    }
    odd.GetSousFaceH(part, i, 7);
    if (i == 6) {
      EXPECT_EQ(part.GetPoint(0), odd.GetPoint(0));
      EXPECT_EQ(part.GetPoint(3), odd.GetPoint(3));
    }
  }
}

TEST_F(PrimitivesTest, OutlineCrossingsAndFlatFaces) {
  XPoint3 const square[4] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
  XPoint3 out[4];
  ASSERT_TRUE(GetBipointContour(XPlan(XPoint3(5, 0, 0), XVecteur3(1, 0, 0)), out, square, 4));
  EXPECT_TRUE(Near3(out[0], XPoint3(5, 0, 0)));
  EXPECT_TRUE(Near3(out[1], XPoint3(5, 10, 0)));
  // The plane contains the side x = 0, and the two ends of that side are returned.
  ASSERT_TRUE(GetBipointContour(XPlan(XPoint3(0, 0, 0), XVecteur3(1, 0, 0)), out, square, 4));
  EXPECT_EQ(out[0], XPoint3(0, 0, 0));
  EXPECT_EQ(out[1], XPoint3(0, 10, 0));
  EXPECT_FALSE(GetBipointContour(XPlan(XPoint3(20, 0, 0), XVecteur3(1, 0, 0)), out, square, 4));
  // The outline lies entirely in the plane, so there is no single pair of crossing points and the
  // answer is false.
  EXPECT_FALSE(GetBipointContour(XPlan(XPoint3(0, 0, 0), XVecteur3(0, 0, 1)), out, square, 4));
  // The same plane succeeded with four points, so it is the count of 9 that is refused.
  EXPECT_FALSE(GetBipointContour(XPlan(XPoint3(5, 0, 0), XVecteur3(1, 0, 0)), out, square, 9));

  // The points are aligned but out of order, so the extremes, 0 and 20, have to be found by
  // position along the line.
  XPoint3 const row[4] = {{0, 0, 0}, {10, 0, 0}, {5, 0, 0}, {20, 0, 0}};
  ASSERT_TRUE(GetFaceAplatie(out, row, 4));
  EXPECT_EQ(out[0], XPoint3(0, 0, 0));
  EXPECT_EQ(out[1], XPoint3(20, 0, 0));
  XPoint3 const bent[3] = {{0, 0, 0}, {10, 0, 0}, {5, 5, 0}};
  EXPECT_FALSE(GetFaceAplatie(out, bent, 3));
  EXPECT_FALSE(GetFaceAplatie(out, bent, 1));
  EXPECT_EQ(AnomalyCodes(), std::vector<int32_t>{860});
}

TEST_F(PrimitivesTest, OutlineEnclosingFaces) {
  XPlan const ground(XPoint3(0, 0, 0), XVecteur3(0, 0, 1));
  XPoint3 out[4];
  XPoint3 const dart[4] = {{0, 0, 0}, {20, 10, 0}, {40, 0, 0}, {20, 30, 0}};
  ASSERT_TRUE(GetFaceEnglobante(ground, out, dart, 4));
  // The re-entrant corner (20, 10, 0) is dropped and the other three are completed to a
  // parallelogram: (0, 0, 0) + (40, 0, 0) - (20, 30, 0) = (20, -30, 0).
  XPoint3 const expected[4] = {{20, 30, 0}, {0, 0, 0}, {20, -30, 0}, {40, 0, 0}};
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(Near3(out[i], expected[i])) << i;
  XPoint3 const square[4] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
  ASSERT_TRUE(GetFaceEnglobante(ground, out, square, 4));
  // A square already encloses itself and comes back with the same corners in the same order.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], square[i]);
  XPoint3 const column[5] = {{3, 0, 0}, {3, 10, 0}, {3, 20, 0}, {3, 5, 0}, {3, 7, 0}};
  // All five points have x = 3, so they enclose no area and no face is built.
  EXPECT_FALSE(GetFaceEnglobante(ground, out, column, 5));
  XPoint3 const spread[5] = {{0, 0, 0}, {30, 0, 0}, {10, 20, 0}, {5, 5, 0}, {-10, 3, 0}};
  EXPECT_TRUE(GetFaceEnglobante(ground, out, spread, 5));
  EXPECT_FALSE(GetFaceEnglobante(ground, out, spread, 0));
  EXPECT_EQ(AnomalyCodes(), std::vector<int32_t>{442});
}

}  // namespace
