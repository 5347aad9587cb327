// Lines, half-lines and segments: ends, nearest points, crossings and clipping by planes.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/XDroite.h"
#include "geometry/XPlan.h"
#include "hidden/Envelope.h"
#include "geometry/GeometryTestSupport.h"

namespace {

using zun::test::AnomalyCodes;
using zun::test::GeometryTest;
using zun::test::Near3;

// Checks lines whose extent is a pair of parameters along a direction, either end of which may be
// unbounded. For a segment the parameter is 0 at the left end and 1 at the right, and nearest
// points, crossings and clipping all answer in those terms or stay within them. Raccourci changes
// the line in place, keeping the part on the side the plane's normal points to. An emptied line is
// told by EstVide, so callers must ask it before using the ends.
class XDroiteTest : public GeometryTest {};

XDroite Segment(XPoint3 const& a, XPoint3 const& b) {
  XDroite d;
  d.InitFini(a, b);
  return d;
}

TEST_F(XDroiteTest, SegmentsAndHalfLines) {
  XDroite s = Segment({0, 0, 0}, {10, 0, 0});
  EXPECT_EQ(s.GetExtremG(), XPoint3(0, 0, 0));
  EXPECT_EQ(s.GetExtremD(), XPoint3(10, 0, 0));
  EXPECT_EQ(s.GetCentre(), XPoint3(5, 0, 0));
  EXPECT_TRUE(s.Contient(XPoint3(5, 0, 0)));
  EXPECT_FALSE(s.Contient(XPoint3(11, 0, 0)));
  // Contient has no tolerance across the line: 1e-9 beside it is already outside.
  EXPECT_FALSE(s.Contient(XPoint3(5, 1e-9, 0)));
  // GetCoef answers in fractions of the segment, -3 / 10 = -0.3, and GetPosition in model units,
  // -3. Neither stops at the ends.
  EXPECT_DOUBLE_EQ(s.GetCoef(XPoint3(-3, 0, 0)), -0.3);
  EXPECT_DOUBLE_EQ(s.GetPosition(XPoint3(-3, 0, 0)), -3);
  // The foot of the perpendicular is at x = 20, past the right end, so the end itself is returned.
  // Likewise the distance below is taken from the left end: 3 along and 4 across give 5.
  EXPECT_EQ(s.PlusProche(XPoint3(20, 4, 0)), XPoint3(10, 0, 0));
  EXPECT_DOUBLE_EQ(s.Distance(XPoint3(-3, 4, 0)), 5.0);

  XDroite h;
  h.InitFiniInfini(XPoint3(0, 0, 0), XPoint3(10, 0, 0));
  EXPECT_EQ(h.GetCentre(), XPoint3(10, 0, 0));  // the parameter held for the unbounded end
  EXPECT_EQ(h.PlusProche(XPoint3(-5, 3, 0)), XPoint3(0, 0, 0));
  EXPECT_EQ(h.PlusProche(XPoint3(50, 3, 0)), XPoint3(50, 0, 0));
  EXPECT_EQ(h.GetExtremD(), XPoint3(0, 0, 0));  // an unbounded end answers the origin

  XDroite line;
  line.Init(XPoint3(1, 1, 1), XPoint3(1, 1, 3));
  // The direction is scaled to length 1000 whatever the gap between the two points, here 2.
  EXPECT_EQ(line.GetDir(), XVecteur3(0, 0, 1000));
  EXPECT_EQ(line.GetCentre(), XPoint3(1, 1, 1));
  // Positions are in model units from the first point: z = 1 - 4 = -3.
  EXPECT_EQ(line.GetPointPosition(-4), XPoint3(1, 1, -3));
  EXPECT_TRUE(line.Contient(XPoint3(1, 1, -1e6)));
  EXPECT_TRUE(AnomalyCodes().empty());
}

TEST_F(XDroiteTest, EmptyLines) {
  XDroite s = Segment({0, 0, 0}, {10, 0, 0});
  EXPECT_FALSE(s.EstVide());
  s.SetNul();
  EXPECT_TRUE(s.EstVide());
  XDroite point = Segment({3, 3, 3}, {3, 3, 3});
  EXPECT_TRUE(point.EstVide());
  EXPECT_EQ(point.GetCoef(XPoint3(4, 4, 4)), 0.0);
  EXPECT_EQ(point.GetPosition(XPoint3(4, 4, 4)), 0.0);
  // Coincident ends leave no direction to measure along, so both calls answer 0 and record an
  // anomaly each, 3 for GetCoef and 4 for GetPosition.
  EXPECT_EQ(AnomalyCodes(), (std::vector<int32_t>{3, 4}));
  EXPECT_STREQ(gBilanPers.GetEntry(0).className, "XDroiteInfinie");
  XDroite none;
  EXPECT_TRUE(none.EstVide());
  // A line that was never set is unbounded at both ends and still empty, so unbounded ends do not
  // prove that there is a line.
  EXPECT_TRUE(none.IsInfiniD() && none.IsInfiniG());
}

TEST_F(XDroiteTest, CrossingsWithPlanesAtTheEnds) {
  XDroite s = Segment({0, 0, 0}, {10, 0, 0});
  struct Case {
    double x;  // the plane x = const
    bool within;
    // Fraction of the segment's length of 10: x = 10.0001 gives 1.00001, just beyond the right
    // end, while both ends themselves count as within.
    double t;
  } const cases[] = {{0, true, 0}, {10, true, 1}, {4, true, 0.4}, {10.0001, false, 1.00001}, {-1, false, -0.1}};
  for (Case const& c : cases) {
    XPlan plane(XPoint3(c.x, 0, 0), XVecteur3(1, 0, 0));
    // A value no row expects, so a parameter left unwritten shows up.
    double t = 99;
    EXPECT_EQ(s.Intersecte(plane, t), c.within) << c.x;
    EXPECT_NEAR(t, c.t, 1e-12) << c.x;  // written even beyond the ends
    XPoint3 q;
    EXPECT_EQ(s.Intersection(plane, q), c.within);
    if (c.within) {
      EXPECT_TRUE(Near3(q, XPoint3(c.x, 0, 0)));
    }
  }
  // Nearly parallel: the bounded line refuses at 1e-7 radian, the unbounded one still crosses.
  XPlan grazing(XPoint3(5, 1, 0), XVecteur3(1e-7, 1, 0));
  double t = 99;
  EXPECT_FALSE(s.Intersecte(grazing, t));
  // A refusal for parallelism leaves the parameter alone, unlike a crossing beyond the ends, so
  // false alone does not tell whether it was written.
  EXPECT_EQ(t, 99);
  // The qualified name reaches the base class version, which ignores the ends.
  EXPECT_TRUE(s.XDroiteInfinie::Intersecte(grazing, t));

  // Returns the crossing if it falls on the segment, else the nearer end, and the middle when the
  // plane is parallel.
  EXPECT_EQ(s.PlusProche(XPlan(XPoint3(4, 0, 0), XVecteur3(1, 1, 0))), XPoint3(4, 0, 0));
  EXPECT_EQ(s.PlusProche(XPlan(XPoint3(40, 0, 0), XVecteur3(1, 1, 0))), XPoint3(10, 0, 0));
  EXPECT_EQ(s.PlusProche(XPlan(XPoint3(0, 5, 0), XVecteur3(0, 1, 0))), XPoint3(5, 0, 0));  // parallel
}

TEST_F(XDroiteTest, NearestPointToAnotherLine) {
  XDroite s = Segment({0, 0, 0}, {10, 0, 0});
  XDroite other;
  other.Init(XPoint3(5, 5, 3), XVecteur3(0, 1, 0));
  XPoint3 q;
  EXPECT_TRUE(s.Intersection(other, q));  // the lines do not meet: the nearest point
  EXPECT_TRUE(Near3(q, XPoint3(5, 0, 0)));
  other.Init(XPoint3(20, 5, 0), XVecteur3(0, 1, 0));
  EXPECT_FALSE(s.Intersection(other, q));  // parameter 2, beyond the right end
  other.Init(XPoint3(0, 5, 0), XVecteur3(-3, 0, 0));
  // The opposite direction and its length of 3 do not matter for parallelism.
  EXPECT_TRUE(s.EstParallele(other));
  EXPECT_FALSE(s.Intersection(other, q));
}

TEST_F(XDroiteTest, LineOfTwoPlanesAndDistanceToAnEnvelope) {
  XDroite line;
  line.Init(XPlan(XPoint3(1, 0, 0), XVecteur3(1000, 0, 0)), XPlan(XPoint3(0, 2, 0), XVecteur3(0, 1000, 0)));
  EXPECT_TRUE(Near3(line.GetPoint(), XPoint3(1, 2, 0)));
  // The direction is the cross product of the two normals, scaled to 1000. Parallel planes, as in
  // the next Init, leave it empty.
  EXPECT_EQ(line.GetDir(), XVecteur3(0, 0, 1000));
  line.Init(XPlan(XPoint3(1, 0, 0), XVecteur3(1, 0, 0)), XPlan(XPoint3(5, 0, 0), XVecteur3(-2, 0, 0)));
  EXPECT_TRUE(line.GetDir().EstVide());

  XDroiteInfinie axis;
  axis.Init(XPoint3(), XVecteur3(1, 0, 0));
  Envelope e;
  e.InitMinMax(XPoint3(0, 5, -2), XPoint3(0, 5, 2));
  // The result is the distance to the envelope's centre less half its diagonal: 5 - 2 = 3. Below,
  // 5 - 7 is held at 0, so 0 does not prove that the line touches the envelope.
  EXPECT_DOUBLE_EQ(Distance(axis, e), 3.0);
  e.InitMinMax(XPoint3(0, 5, -7), XPoint3(0, 5, 7));
  EXPECT_EQ(Distance(axis, e), 0.0);
}

TEST_F(XDroiteTest, RaccourciKeepsTheVisiblePart) {
  struct Case {
    char const* what;
    XPlan plane;
    bool empty;
    // A left parameter above the right one is what marks the line empty. Wholly hidden, the left
    // end moves to the crossing at 20 / 10 = 2 and passes the right end at 1.
    double left, right;
  } const cases[] = {
      {"visible side x > 4", XPlan(XPoint3(4, 0, 0), XVecteur3(1000, 0, 0)), false, 0.4, 1},
      {"visible side x < 4", XPlan(XPoint3(4, 0, 0), XVecteur3(-1000, 0, 0)), false, 0, 0.4},
      {"crossing beyond the right end", XPlan(XPoint3(20, 0, 0), XVecteur3(-1000, 0, 0)), false, 0, 1},
      {"wholly hidden", XPlan(XPoint3(20, 0, 0), XVecteur3(1000, 0, 0)), true, 2, 1},
      {"parallel, origin hidden", XPlan(XPoint3(0, 1, 0), XVecteur3(0, 1000, 0)), true, 1, 0},
      {"parallel, origin in the plane", XPlan(XPoint3(0, 0, 0), XVecteur3(0, 0, 1000)), false, 0, 1},
      // The direction's product lies in the dead band without being 0: neither end moves.
      {"grazing", XPlan(XPoint3(4, 0, 0), XVecteur3(5e-8, 0, 1)), false, 0, 1},
  };
  for (Case const& c : cases) {
    // Built anew for each row, because Raccourci alters the line.
    XDroite s = Segment({0, 0, 0}, {10, 0, 0});
    s.Raccourci(c.plane);
    EXPECT_EQ(s.EstVide(), c.empty) << c.what;
    EXPECT_NEAR(s.GetLeftParameter(), c.left, 1e-12) << c.what;
    EXPECT_NEAR(s.GetRightParameter(), c.right, 1e-12) << c.what;
  }

  // Clipped by the six faces of a box, a line through it keeps the part inside.
  XDroite through;
  through.Init(XPoint3(-100, 5, 5), XPoint3(100, 5, 5));
  // The normals point into the box, so the visible side of every face is the inside.
  XPlan const faces[] = {{XPoint3(0, 0, 0), XVecteur3(1, 0, 0)},   {XPoint3(10, 0, 0), XVecteur3(-1, 0, 0)},
                         {XPoint3(0, 0, 0), XVecteur3(0, 1, 0)},   {XPoint3(0, 10, 0), XVecteur3(0, -1, 0)},
                         {XPoint3(0, 0, 0), XVecteur3(0, 0, 1)},   {XPoint3(0, 0, 10), XVecteur3(0, 0, -1)}};
  for (XPlan const& f : faces) through.Raccourci(f);
  ASSERT_FALSE(through.EstVide());
  EXPECT_TRUE(Near3(through.GetExtremG(), XPoint3(0, 5, 5)));
  EXPECT_TRUE(Near3(through.GetExtremD(), XPoint3(10, 5, 5)));
  XDroite outside;
  outside.Init(XPoint3(-100, 50, 5), XPoint3(100, 50, 5));
  // At y = 50 the line is parallel to the face at y = 10 and hidden by it. The two faces that
  // follow must not bring it back.
  for (XPlan const& f : faces) outside.Raccourci(f);
  EXPECT_TRUE(outside.EstVide());
}

}  // namespace
