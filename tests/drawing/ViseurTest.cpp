/*
 * Checks the sight volume used to pick elements: whether points, segments, arcs, faces, boxes and
 * blocks fall inside it, which of their points lies nearest the sight line, and how deep and how
 * far aside they are. A sight is first given a kind, eye, target and width, then CalculMasque
 * makes it ready, and the queries come after that. Queries on a sight that is not ready still
 * answer, and leave a coded record in the global gBilanPers, which the fixture's Count reads back.
 * The projection tests go the other way round and start from a click, which the projection turns
 * into a ready sight.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "drawing/Projection.h"
#include "drawing/Viseur.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/BlockTestSupport.h"
#include "elements/curves/Cercle.h"
#include "elements/curves/Segment3.h"
#include "geometry/XPlan.h"
#include "base/BilanPers.h"
#include "hidden/Envelope.h"
#include "hidden/EqListe.h"
#include "model/ElementTestSupport.h"

namespace zun::test {
namespace {

class ViseurTest : public ::testing::Test {
 protected:
  // A parallel sight along z through (x, y, 0), the observer above.
  static Viseur Vertical(double width, double x = 0.0, double y = 0.0) {
    // The width is the half-side of the square section, not its full side: with 10, x = 9 is
    // inside and x = 11 is outside. CalculMasque has to come after the Set call, so the sight
    // handed back is ready for queries.
    Viseur sight;
    sight.SetAxoInfinie(XPoint3(x, y, 1000.0), XPoint3(x, y, 0.0), width);
    sight.CalculMasque();
    return sight;
  }
  // The eye is 1000 above the target, and the width is the half-side at the target. The section
  // grows in proportion to the distance from the eye: 5 at z = 500, 10 at z = 0, 20 at z = -1000.
  static Viseur Conic(double width) {
    Viseur sight;
    sight.SetConique(XPoint3(0.0, 0.0, 1000.0), XPoint3(), width);
    sight.CalculMasque();
    return sight;
  }
  // How many times the anomaly was recorded.
  static int32_t Count(int32_t code) {
    int32_t n = 0;
    // Adds up the counts of all entries with this code, so the total is the same whether repeats
    // share one entry or have one each.
    for (int32_t i = 0; i < gBilanPers.GetNbEntries(); ++i) {
      if (gBilanPers.GetEntry(i).code == code) n += gBilanPers.GetEntry(i).count;
    }
    return n;
  }

  EngineTolerances tolerances;
};

TEST_F(ViseurTest, ASightThatIsNotReadyFindsEverythingAndSaysSo) {
  Viseur sight;
  // CalculMasque is left out on purpose. The fallbacks are then a yes, even a million units aside,
  // and for the nearest point the plane's own point or the segment's first end.
  sight.SetAxoInfinie(XPoint3(0, 0, 1000), XPoint3(), 10.0);
  EXPECT_FALSE(sight.IsReady());
  EXPECT_TRUE(sight.IsInSight(XPoint3(1e6, 0, 0)));
  EXPECT_TRUE(sight.IsInSight(XPoint3(1e6, 0, 0), XPoint3(1e6, 1, 0)));
  XPlan const plane(XPoint3(7, 8, 9), XVecteur3(0, 0, 1));
  EXPECT_EQ(sight.GetPointProche(plane), XPoint3(7, 8, 9));
  EXPECT_EQ(sight.GetPointProche(XPoint3(1, 2, 3), XPoint3(4, 5, 6)), XPoint3(1, 2, 3));
  // Four queries were made and four codes are expected with one record each. They are read here,
  // before the second sight asks about a point again and could raise a count.
  EXPECT_EQ(Count(455), 1);
  EXPECT_EQ(Count(456), 1);
  EXPECT_EQ(Count(451), 1);
  EXPECT_EQ(Count(452), 1);

  // No kind was set, so CalculMasque has nothing to build and ends in kEchec. A failed sight
  // answers like one that was never computed: the point is in sight.
  Viseur unknown;
  unknown.CalculMasque();
  EXPECT_EQ(unknown.GetState(), Viseur::kEchec);
  EXPECT_TRUE(unknown.IsInSight(XPoint3(1e6, 0, 0)));
}

TEST_F(ViseurTest, WidthDefaultsToThePointTolerance) {
  Viseur sight;
  // Zero and negative widths are both replaced by 2.0, while a positive width such as 7.5 is kept
  // as given.
  for (double width : {0.0, -5.0}) {
    sight.SetPonctuel(XPoint3(1, 1, 1), width);
    EXPECT_EQ(sight.GetLargeur(), 2.0) << width;
  }
  sight.SetPonctuel(XPoint3(1, 1, 1), 7.5);
  EXPECT_EQ(sight.GetLargeur(), 7.5);
  EXPECT_EQ(sight.GetObs(), XPoint3());
}

TEST_F(ViseurTest, VolumesOfTheKinds) {
  struct Case {
    char const* name;
    Viseur sight;
    XPoint3 p;
    bool in;
  };
  Viseur point;
  point.SetPonctuel(XPoint3(0, 0, 1000), 10.0);
  point.CalculMasque();
  Viseur always;
  always.SetType(Viseur::kToujours);
  always.CalculMasque();
  Viseur never;
  never.SetType(Viseur::kJamais);
  never.CalculMasque();
  // The parallel volume has no end along the line, so even a point above the observer counts. The
  // conic one starts at the eye and widens: at z = -1000, 15 is within the half-side of 20 and 25
  // is not. The point sight is a cube around (0, 0, 1000): 991 is 9 away and inside, 1011 is 11
  // away and outside.
  Case const cases[] = {
      {"parallel, far below", Vertical(10), XPoint3(5, 5, -1000000), true},
      {"parallel, beside", Vertical(10), XPoint3(11, 0, 0), false},
      {"parallel, behind the observer", Vertical(10), XPoint3(0, 0, 1e6), true},
      // The pyramid is open beyond the target: its half-side at z = -1000 is 20.
      {"conic, beyond the target", Conic(10), XPoint3(15, 0, -1000), true},
      {"conic, outside the widened square", Conic(10), XPoint3(25, 0, -1000), false},
      {"conic, behind the eye", Conic(10), XPoint3(0, 0, 2000), false},
      {"point, inside the cube", point, XPoint3(9, -9, 991), true},
      {"point, beyond the cube", point, XPoint3(0, 0, 1011), false},
      {"always", always, XPoint3(1e9, 0, 0), true},
      {"never", never, XPoint3(), false},
  };
  for (Case const& c : cases) EXPECT_EQ(c.sight.IsInSight(c.p), c.in) << c.name;
}

TEST_F(ViseurTest, SegmentsCountWhenAnyPartIsInside) {
  Viseur const sight = Vertical(10);
  EXPECT_TRUE(sight.IsInSight(XPoint3(-100, 0, 0), XPoint3(100, 0, 0)));
  // Both ends outside different planes, the middle crossing the corner region outside.
  EXPECT_FALSE(sight.IsInSight(XPoint3(-100, 30, 0), XPoint3(30, -100, 0)));
  // This segment runs along x + y = -10 and passes through (-5, -5), inside the square. The one
  // before it runs along x + y = -70, while the nearest corner (-10, -10) has the sum -20, so it
  // misses although no single side has both its ends outside.
  EXPECT_TRUE(sight.IsInSight(XPoint3(-100, 90, 0), XPoint3(90, -100, 0)));
  EXPECT_FALSE(sight.IsInSight(XPoint3(20, -100, 0), XPoint3(20, 100, 0)));
  Viseur const conic = Conic(10);
  // At z = 1500 the segment is behind the eye, where the pyramid does not reach. At z = 500 its
  // middle lies on the axis.
  EXPECT_FALSE(conic.IsInSight(XPoint3(-100, 0, 1500), XPoint3(100, 0, 1500)));
  EXPECT_TRUE(conic.IsInSight(XPoint3(-100, 0, 500), XPoint3(100, 0, 500)));
}

TEST_F(ViseurTest, NearestPointDepthAndLateralDistanceOfASegment) {
  Viseur const sight = Vertical(10);
  XPoint3 const a(-100, 50, 0);
  XPoint3 const b(100, 50, 0);
  ExpectNear(sight.GetPointProche(a, b), XPoint3(0, 50, 0));
  EXPECT_NEAR(sight.DistanceLat(a, b), 50.0, 1e-9);
  // Depth is measured along the sight, from z = 1000 down to z = 0. The straight distance from the
  // observer to (0, 50, 0) would be about 1001.2.
  EXPECT_NEAR(sight.DistanceOeil(a, b), 1000.0, 1e-9);

  // A segment along the sight: its end nearer the eye, whichever end comes first.
  EXPECT_EQ(sight.GetPointProche(XPoint3(30, 0, -10), XPoint3(30, 0, 10)), XPoint3(30, 0, 10));
  EXPECT_EQ(sight.GetPointProche(XPoint3(30, 0, 10), XPoint3(30, 0, -10)), XPoint3(30, 0, 10));

  // Skew: the segment's point nearest the sight line, clamped to its ends.
  ExpectNear(sight.GetPointProche(XPoint3(20, -5, -300), XPoint3(40, 5, -300)), XPoint3(20, -5, -300));
}

TEST_F(ViseurTest, ConicDepthIsMeasuredFromTheEye) {
  Viseur const sight = Conic(10);
  XPoint3 const a(-100, 0, -1000);
  XPoint3 const b(100, 0, -1000);
  ExpectNear(sight.GetPointProche(a, b), XPoint3(0, 0, -1000));
  // The nearest point lies on the axis, 1000 below the target, which is itself 1000 below the eye:
  // depth 2000 and no lateral distance.
  EXPECT_NEAR(sight.DistanceOeil(a, b), 2000.0, 1e-9);
  EXPECT_NEAR(sight.DistanceLat(a, b), 0.0, 1e-9);
  // The half-line stops at the eye: a point behind it is measured from the eye itself.
  EXPECT_NEAR(sight.CalculeDistanceLat(XPoint3(30, 0, 1500)), std::hypot(30.0, 500.0), 1e-9);
}

// Arcs of the circle of centre (100, 0, 0) and radius 100 in the plane z = 0, which goes through
// the origin at angle pi.
Cercle Circle(XPoint3 start, XPoint3 middle, XPoint3 end, bool whole = false) {
  Cercle circle;
  circle.SetPDep(&start);
  circle.SetPInter(&middle);
  circle.SetPFin(&end);
  // With this flag set the circle is closed, and the three points then serve to fix its centre,
  // radius and plane, not where it stops.
  circle.SetFlag(Cercle::kCercleEntier, whole);
  return circle;
}

TEST_F(ViseurTest, AnArcIsInSightOnlyWhereItIsDrawn) {
  Viseur const sight = Vertical(10);
  Cercle const rightHalf = Circle(XPoint3(100, -100, 0), XPoint3(200, 0, 0), XPoint3(100, 100, 0));
  Cercle const wholeCircle = Circle(XPoint3(100, -100, 0), XPoint3(200, 0, 0), XPoint3(100, 100, 0), true);
  Cercle const leftHalf = Circle(XPoint3(100, 100, 0), XPoint3(0, 0, 0), XPoint3(100, -100, 0));
  // The right half and the whole circle are built from the same three points, so the flag alone
  // makes the difference here. The left half shares the ends but passes through (0, 0, 0), where
  // the sight stands.
  EXPECT_FALSE(sight.IsInSight(rightHalf));
  EXPECT_TRUE(sight.IsInSight(wholeCircle));
  EXPECT_TRUE(sight.IsInSight(leftHalf));
  ExpectNear(sight.GetPointProche(leftHalf), XPoint3(0, 0, 0), 1e-6);

  // Seen from a point inside the circle, the nearest point lies on the circle towards it.
  Viseur const inside = Vertical(10, 5.0, 0.0);
  ExpectNear(inside.GetPointProche(wholeCircle), XPoint3(0, 0, 0), 1e-6);
  // From (5, 0) the rim is 5 away at the origin and 195 away on the opposite side.
  EXPECT_NEAR(inside.DistanceLat(wholeCircle), 5.0, 1e-6);
  // Off the drawn arc, its nearer end.
  ExpectNear(inside.GetPointProche(rightHalf), XPoint3(100, -100, 0), 1e-6);
}

TEST_F(ViseurTest, AThinSightFindsTheRimOfAHugeCircle) {
  // A 10 km circle against a sight 2 units wide that grazes its rim: only an exact test sees it.
  double const r = 1e9;
  Cercle const huge = Circle(XPoint3(r, 0, 0), XPoint3(0, r, 0), XPoint3(-r, 0, 0), true);
  // With half-side 1 the section spans r - 0.5 to r + 1.5 and holds the rim at r. In the next line
  // it starts at r + 0.5 and misses by half a unit.
  EXPECT_TRUE(Vertical(1, r + 0.5, 0).IsInSight(huge));
  EXPECT_FALSE(Vertical(1, r + 1.5, 0).IsInSight(huge));
  double const c = std::cos(1.0) * r;
  double const s = std::sin(1.0) * r;
  // Away from the axes the section reaches down to s - 0.1, so the rim point (c, s) at angle 1 is
  // just inside.
  EXPECT_TRUE(Vertical(1, c, s + 0.9).IsInSight(huge));
}

TEST_F(ViseurTest, SegmentAndCircleElementsAnswerThroughTheSight) {
  Viseur sight = Vertical(10);
  Segment3 segment;
  XPoint3 a(-100, 4, -20);
  XPoint3 b(100, 4, -20);
  segment.SetPt1(&a);
  segment.SetPt2(&b);
  // The queries go through the base class reference, as a caller that does not know the element's
  // type would make them. The answers must match those the sight gives for the bare segment: depth
  // 1000 + 20, lateral distance 4.
  ElemBase& element = segment;
  EXPECT_TRUE(element.IsInSight(sight));
  ExpectNear(element.GetPointProche(sight), XPoint3(0, 4, -20));
  EXPECT_NEAR(element.DistanceOeil(sight), 1020.0, 1e-9);
  EXPECT_NEAR(element.DistanceLat(sight), 4.0, 1e-9);
}

// ---- projections

TEST_F(ViseurTest, ConicProjectionCarriesPointsThroughTheEye) {
  ProjectionConique view;
  view.Init(XPoint3(0, 0, 1000), XPoint3());
  EXPECT_EQ(view.GetType(), 3);
  EXPECT_TRUE(view.EstDeTypeConique());
  EXPECT_FALSE(view.EstDeTypeAxo());
  EXPECT_TRUE(view.GetObs().IsPoint());
  EXPECT_EQ(view.GetObs().GetPoint(), XPoint3(0, 0, 1000));
  EXPECT_EQ(view.DeplaceProj(XPoint3(30, 40, 0)), XPoint3(30, 40, 0));
  ExpectNear(view.DeplaceProj(XPoint3(15, 20, 500)), XPoint3(30, 40, 0));

  // A point level with the eye gives a ray parallel to the projection plane, which never meets it.
  // The target is returned instead and the case is recorded.
  EXPECT_EQ(view.DeplaceProj(XPoint3(50, 0, 1000)), view.GetCible());
  EXPECT_EQ(Count(443), 1);
  // The point is 0.0001 below the eye, so the exact ray would land at x = 10000000. The result is
  // held at 1000 and recorded under another code.
  XPoint3 const nearEye = view.DeplaceProj(XPoint3(1, 0, 999.9999));
  EXPECT_NEAR(nearEye.x, 1000.0, 1e-6);
  EXPECT_EQ(Count(930), 1);

  // A horizontal working plane 100 below the target: the click goes on through the eye.
  view.InitTravail(XPoint3(0, 0, -100), XVecteur3(0, 0, 1));
  // The click is 1000 below the eye and the working plane 1100 below it, so x and y grow by 1.1:
  // 30 becomes 33 and 40 becomes 44. The way back divides by the same factor.
  ExpectNear(view.Proj3ToTrav3(XPoint3(30, 40, 0)), XPoint3(33, 44, -100));
  ExpectNear(view.Trav3ToProj3(XPoint3(33, 44, -100)), XPoint3(30, 40, 0));
}

TEST_F(ViseurTest, ParallelProjectionKeepsAHorizontalFirstAxis) {
  ProjectionAxo view;
  view.Init(XPoint3(1000000, -1000000, 1100000), XPoint3(0, 0, 100000));
  EXPECT_EQ(view.GetType(), 6);
  EXPECT_TRUE(view.EstDeTypeAxo());
  EXPECT_TRUE(view.GetObs().IsVecteur());
  XPoint2 const target = view.Projette(XPoint3(0, 0, 100000));
  EXPECT_NEAR(target.x, 0.0, 1e-6);
  EXPECT_NEAR(target.y, 0.0, 1e-6);
  EXPECT_GT(view.Projette(XPoint3(0, 0, 200000)).y, 0.0);
  // The step (100, 100) is level and square to the horizontal viewing direction (1, -1), so it
  // runs along the first axis and leaves the projected y at 0.
  EXPECT_NEAR(view.Projette(XPoint3(100, 100, 100000)).y, 0.0, 1e-6);
}

TEST_F(ViseurTest, SightsThroughTheProjections) {
  ProjectionConique conic;
  conic.Init(XPoint3(0, 0, 1000), XPoint3());
  // The click is halfway between eye and projection plane, so its ray reaches that plane at twice
  // the offset, (30, 40, 0). The box passed along does not move the target of a conic sight.
  Viseur const cone = conic.GetViseurProj(XPoint3(15, 20, 500), 3.0, XPoint3(-1, -1, -1), XPoint3(1, 1, 1));
  EXPECT_TRUE(cone.IsReady());
  EXPECT_TRUE(cone.IsConique());
  EXPECT_EQ(cone.GetObs(), XPoint3(0, 0, 1000));
  ExpectNear(cone.GetCible(), XPoint3(30, 40, 0));

  ProjectionAxo top;
  top.Init(XPoint3(0, 0, 10), XPoint3());
  Viseur const far = top.GetViseurProj(XPoint3(3, 4, 77), 3.0);
  EXPECT_TRUE(far.IsAxoInfinie());
  ExpectNear(far.GetCible(), XPoint3(3, 4, 0));
  // Without a box to bound it, the observer is put extremely far up the viewing direction. The
  // click's own height of 77 is dropped, since the target lies in the projection plane.
  EXPECT_EQ(far.GetObs().z, 5e19);

  // Bounded by a box: the observer as far above the click as the click lies from the box's centre
  // plus the box's diagonal, the target as far below.
  Viseur const boxed = top.GetViseurProj(XPoint3(3, 4, 77), 3.0, XPoint3(-300, -400, 0), XPoint3(300, 400, 0));
  // The click is hypot(3, 4) = 5 from the box's centre and the diagonal of the 600 by 800 box is
  // 1000. The width of 3 then lets x run from 0 to 6, which leaves 7 out.
  double const reach = 5.0 + 1000.0;
  ExpectNear(boxed.GetObs(), XPoint3(3, 4, reach));
  ExpectNear(boxed.GetCible(), XPoint3(3, 4, -reach));
  EXPECT_TRUE(boxed.IsInSight(XPoint3(4, 5, -999)));
  EXPECT_FALSE(boxed.IsInSight(XPoint3(7, 4, 0)));
}


// ---- faces, boxes and blocks

TEST_F(ViseurTest, FacesAndBoxesAreInSightUnlessOneSideLeavesThemOut) {
  Viseur const sight = Vertical(10);
  struct Case {
    char const* name;
    XPoint3 face[4];
    bool in;
  };
  Case const cases[] = {
      {"crossed by the line", {{-50, -50, 0}, {50, -50, 0}, {50, 50, 0}, {-50, 50, 0}}, true},
      {"along the sight, touching it", {{5, -50, -100}, {5, 50, -100}, {5, 50, 100}, {5, -50, 100}}, true},
      {"beside the sight", {{20, -50, 0}, {120, -50, 0}, {120, 50, 0}, {20, 50, 0}}, false},
  };
  for (Case const& c : cases) EXPECT_EQ(sight.IsInSight(c.face), c.in) << c.name;

  Envelope box;
  box.InitMinMax(XPoint3(-5, -5, -5), XPoint3(5, 5, 5));
  EXPECT_TRUE(sight.IsInSight(box));
  box.InitMinMax(XPoint3(15, -5, -5), XPoint3(25, 5, 5));
  EXPECT_FALSE(sight.IsInSight(box));

  // The mask list answers like the planes.
  EqListe* mask = sight.GetMasque();
  ASSERT_NE(mask, nullptr);
  // The mask words its answer as visibility: a point inside the sight is kHidden, one outside is
  // kVisible.
  EXPECT_EQ(mask->ExactVoirP(XPoint3(5, 5, -1000000)), zun::kHidden);
  EXPECT_EQ(mask->ExactVoirP(XPoint3(11, 0, 0)), zun::kVisible);
  // The box and the face asked about are the two that the ready sight has just refused. Without a
  // mask both count as in sight, and the three calls leave one record for each of three codes.
  Viseur idle;
  EXPECT_EQ(idle.GetMasque(), nullptr);
  EXPECT_TRUE(idle.IsInSight(box));
  EXPECT_TRUE(idle.IsInSight(cases[2].face));
  EXPECT_EQ(Count(529), 1);
  EXPECT_EQ(Count(458), 1);
  EXPECT_EQ(Count(459), 1);
}

TEST_F(ViseurTest, APointSightOnTheOriginIsACube) {
  // Observer and target coincide here, so they give no viewing direction, yet the volume must
  // still close on its sides. The target contour comes out as a square across z.
  Viseur sight;
  sight.SetPonctuel(XPoint3(), 10.0);
  sight.CalculMasque();
  ASSERT_TRUE(sight.IsReady());
  EXPECT_TRUE(sight.IsInSight(XPoint3(9, -9, 9)));
  EXPECT_FALSE(sight.IsInSight(XPoint3(11, 0, 0)));
  EXPECT_FALSE(sight.IsInSight(XPoint3(0, 11, 0)));
  EXPECT_FALSE(sight.IsInSight(XPoint3(0, 0, -11)));
  EXPECT_FALSE(sight.IsInSight(XPoint3(0, 0, 11)));
  XPoint3 corners[4];
  sight.GetContourCible(corners);
  for (XPoint3 const& c : corners) {
    EXPECT_NEAR(std::fabs(c.x), 10.0, 1e-9);
    EXPECT_NEAR(std::fabs(c.y), 10.0, 1e-9);
  }
  // Depth from the point sight's observer, no lateral distance.
  EXPECT_EQ(sight.DistanceLat(XPoint3(5, 5, 5)), 0.0);
  Viseur far;
  far.SetPonctuel(XPoint3(300, 400, 0), 10.0);
  far.CalculMasque();
  EXPECT_NEAR(far.DistanceOeil(XPoint3(300, 400, 0)), 500.0, 1e-9);
}

TEST_F(ViseurTest, NearestPointOfAFace) {
  Viseur const sight = Vertical(10);
  struct Case {
    char const* name;
    XPoint3 face[4];
    XPoint3 expected;
  };
  // For the corner cases, the foot on the line of edge x = 20 is at y = 0, short of the edge's
  // start at 30, and the foot on edge y = 30 is at x = 0, short of 20. The corner is what remains,
  // whichever corner the list starts with.
  Case const cases[] = {
      {"seen straight on, crossed by the line", {{-50, -50, -7}, {50, -50, -7}, {50, 50, -7}, {-50, 50, -7}},
       XPoint3(0, 0, -7)},
      {"beside an edge: its foot on the edge", {{20, -50, 0}, {120, -50, 0}, {120, 50, 0}, {20, 50, 0}},
       XPoint3(20, 0, 0)},
      // The centre's foot falls beyond the corner (20, 30): outside both edges there.
      {"beyond a corner", {{20, 30, 0}, {120, 30, 0}, {120, 130, 0}, {20, 130, 0}}, XPoint3(20, 30, 0)},
      {"the same corner, the edges in another order", {{120, 130, 0}, {20, 130, 0}, {20, 30, 0}, {120, 30, 0}},
       XPoint3(20, 30, 0)},
  };
  for (Case const& c : cases) ExpectNear(sight.GetPointProche(c.face), c.expected, 1e-6);
}

TEST_F(ViseurTest, NearestPointDepthAndLateralDistanceOfABox) {
  Viseur const sight = Vertical(10);
  Envelope away;
  away.Init(XPoint3(300, 0, 0), 100.0);
  // The expected values rest on this radius: the nearest point is 300 - 100 = 200 from the line.
  ASSERT_NEAR(away.GetRayon(), 100.0, 1e-9);
  ExpectNear(sight.GetPointProche(away), XPoint3(200, 0, 0), 1e-9);
  EXPECT_NEAR(sight.DistanceLat(away), 200.0, 1e-9);
  Envelope crossed;
  crossed.InitMinMax(XPoint3(-20, -10, -400), XPoint3(40, 10, -200));
  ExpectNear(sight.GetPointProche(crossed), XPoint3(0, 0, -300), 1e-9);
  // The line crosses this box, and the depth is taken at the level of its centre, z = -300, not at
  // its top, which would give 1200.
  EXPECT_NEAR(sight.DistanceOeil(crossed), 1300.0, 1e-9);
  EXPECT_NEAR(sight.DistanceLat(crossed), 0.0, 1e-9);
}

TEST_F(ViseurTest, ABlockIsTriedOnItsBoxThenFaceByFace) {
  XPoint3 min(-100, -100, 0);
  XPoint3 max(100, 100, 300);
  Bloc block(min, max);
  block.Modified();
  Viseur const through = Vertical(10);
  EXPECT_TRUE(through.IsInSight(block));
  // Bottom and top tie on lateral distance with the line: the bottom comes first.
  ExpectNear(through.GetPointProche(block), XPoint3(0, 0, 0), 1e-6);
  // The tie is settled by face order, not by depth: the top at z = 300 is nearer the observer and
  // would give 700.
  EXPECT_NEAR(through.DistanceOeil(block), 1000.0, 1e-6);
  EXPECT_NEAR(through.DistanceLat(block), 0.0, 1e-9);
  EXPECT_TRUE(through.IsInSight(block, 0));
  EXPECT_FALSE(through.IsInSight(block, 1));

  // Beside the block: its box is out of the sight.
  Viseur const beside = Vertical(10, 150, 0);
  // The section runs from x = 140 to 160, while the block ends at x = 100.
  EXPECT_FALSE(beside.IsInSight(block));
  // The bottom and the side facing the sight tie at 50: the bottom comes first.
  ExpectNear(beside.GetPointProche(block), XPoint3(100, 0, 0), 1e-6);
  EXPECT_NEAR(beside.DistanceLat(block), 50.0, 1e-6);

  // A slanted wall is found by its faces wherever the sight crosses it.
  BlockCorners const slanted = WallCorners(XPoint3(0, 0, 0), XPoint3(1000, 1000, 0), 20, 300);
  Bloc wall;
  wall.SetPtBasHaut(slanted.bas, slanted.haut);
  wall.Modified();
  EXPECT_FALSE(Vertical(10, 2000, 100).IsInSight(wall));
  // The section around (500, 505) covers (500, 500), a point on the wall's diagonal line. The
  // sight at x = 2000 stands far past the wall's end.
  EXPECT_TRUE(Vertical(10, 500, 505).IsInSight(wall));
}

}  // namespace
}  // namespace zun::test
