// Free functions on points: normals, centres, extremes, facet shape tests, and the anomalies that
// degenerate input leaves in the engine's log.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "geometry/PointFunctions.h"
#include "geometry/XPlan.h"
#include "geometry/GeometryTestSupport.h"

namespace {

using zun::test::AnomalyCodes;
using zun::test::GeometryTest;
using zun::test::Near3;

// Checks the free point functions and some XPlan calls on small facets with hand-computed answers,
// then on input too poor to have one. Sound input must leave the anomaly log empty, while
// degenerate input must return a neutral value and record one coded entry. The shape tests rely on
// the fixture's tolerances, a point tolerance of 2 and a plane thickness of 0.1, so other defaults
// there would change the expected rows.
class PointFunctionsTest : public GeometryTest {};

TEST_F(PointFunctionsTest, NormalsAndCentres) {
  EXPECT_EQ(GetNormal(XPoint3(0, 0, 0), XPoint3(1, 0, 0), XPoint3(0, 1, 0)), XVecteur3(0, 0, 1));
  // Swapping two points reverses the turn and with it the normal's side.
  EXPECT_EQ(GetNormal(XPoint3(0, 0, 0), XPoint3(0, 1, 0), XPoint3(1, 0, 0)), XVecteur3(0, 0, -1));
  XPoint3 const bent[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}};
  EXPECT_EQ(GetNormal(bent, 4), XVecteur3(0, 0, 1));  // the aligned first corner is skipped
  // The quadrilateral's normal is the cross product of its diagonals.
  XPoint3 const square[] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
  // Diagonals (10, 10, 0) ^ (-10, 10, 0) give 200, twice the 100 that GetNormal3 gets from the
  // first corner's two edges.
  EXPECT_EQ(GetNormal(square), XVecteur3(0, 0, 200));
  EXPECT_EQ(GetNormal3(square), XVecteur3(0, 0, 100));

  XPoint3 const triangle[] = {{0, 0, 0}, {3, 0, 0}, {0, 3, 0}};
  EXPECT_TRUE(Near3(Milieu(triangle, 3), XPoint3(1, 1, 0)));
  EXPECT_EQ(Milieu(triangle, 1), triangle[0]);
  EXPECT_EQ(Milieu(square), XPoint3(5, 5, 0));
  // The result lies a quarter of the way from the first point to the second.
  EXPECT_EQ(Coupe(XPoint3(0, 0, 0), XPoint3(8, -4, 2), 262144000), XPoint3(2, -1, 0.5));
  EXPECT_TRUE(IsAligne(XPoint3(0, 0, 0), XPoint3(0, 0, 0), XPoint3(1, 2, 3)));
  // IsAligne is exact, so 1e-9 off the line is enough to fail, while coincident points pass.
  // IsPresqueAligne forgives the same offset.
  EXPECT_FALSE(IsAligne(XPoint3(0, 0, 0), XPoint3(1, 0, 0), XPoint3(2, 1e-9, 0)));
  EXPECT_TRUE(IsPresqueAligne(XPoint3(0, 0, 0), XPoint3(1, 0, 0), XPoint3(2, 1e-9, 0)));

  // Works coordinate by coordinate, so the result (2, 5, 3) is none of the four points given.
  EXPECT_EQ(Max(XPoint3(1, 5, 0), XPoint3(2, -5, 0), XPoint3(0, 0, 3), XPoint3(-1, 0, -3)), XPoint3(2, 5, 3));
  EXPECT_EQ(MinLasso(square, 4), XPoint3(0, 0, 0));
  EXPECT_EQ(Max(square, 1), square[0]);
  EXPECT_TRUE(AnomalyCodes().empty());
}

TEST_F(PointFunctionsTest, DegenerateInputAnswersNeutralValuesAndRecordsItsCode) {
  XPoint3 const same[] = {{4, 4, 4}, {4, 4, 4}, {4, 4, 4}, {4, 4, 4}};
  XPoint3 const none[1] = {};
  struct Case {
    // Labels the failure messages, since all rows run through the same checks.
    char const* what;
    std::function<bool()> call;  // true when the answer is the neutral one
    int32_t code;
    char const* className;
  } const cases[] = {
      {"GetNormal of 2 points", [&] { return GetNormal(same, 2).EstVide(); }, 890, "Fonc. Pnt3"},
      {"GetNormal of coincident points", [&] { return GetNormal(same, 4).EstVide(); }, 891, "Fonc. Pnt3"},
      {"Milieu of 0 points", [&] { return Milieu(none, 0).EstVide(); }, 885, "Fonc. Pnt3"},
      {"Min of 0 points", [&] { return Min(none, 0).EstVide(); }, 886, "Fonc. Pnt3"},
      {"Max of 0 points", [&] { return Max(same, -1).EstVide(); }, 887, "Fonc. Pnt3"},
      {"MinLasso of 0 points", [&] { return MinLasso(none, 0).EstVide(); }, 888, "Fonc. Pnt3"},
      {"MaxLasso of 0 points", [&] { return MaxLasso(none, 0).EstVide(); }, 889, "Fonc. Pnt3"},
      {"self-crossing facet",
       [] { return LigneConcave(XPoint3(0, 0, 0), XPoint3(10, 10, 0), XPoint3(10, 0, 0), XPoint3(0, 10, 0)) == -1; },
       893, "Fonc. groupe XPnt3"},
      {"four-point plane", [] {
         // The fourth point lies off the plane of the first three. The anomaly is recorded, but
         // the plane is still built from those three, with its normal scaled to 1000.
         XPlan p;
         p.Init(XPoint3(0, 0, 0), XPoint3(1, 0, 0), XPoint3(0, 1, 0), XPoint3(9, 9, 9));
         return p.GetNormal() == XVecteur3(0, 0, 1000);
       }, 438, "XPlan"},
      {"crossing of a parallel line", [] {
         // A line that never meets the plane is answered with the plane's origin, not with the
         // null point.
         return XPlan(XPoint3(1, 2, 0), XVecteur3(0, 0, 1)).Intersection(XPoint3(0, 0, 5), XVecteur3(1, 0, 0)) ==
                XPoint3(1, 2, 0);
       }, 440, "XPlan"},
      {"distance to an empty plane", [] { return XPlan().Distance(XPoint3(1, 2, 3)) == 0.0; }, 864, "XPlan"},
      {"signed distance to an empty plane", [] { return XPlan().DistanceAlgebrique(XPoint3(1, 2, 3)) == 0.0; }, 865,
       "XPlan"},
      {"nearest point on a line without direction",
       [] { return XPoint3(1, 2, 3).PlusProcheD(XPoint3(), XVecteur3()) == XPoint3(1, 2, 3); }, 440, "XPlan"},
  };
  for (Case const& c : cases) {
    // Each row needs an empty log, because the checks below expect its entry at index 0 and no
    // other.
    gBilanPers.RAZGenerale();
    EXPECT_TRUE(c.call()) << c.what;
    // A second call from the same place counts again instead of adding an entry.
    c.call();
    // Stops the test here on a mismatch, as the lines below read entry 0.
    ASSERT_EQ(gBilanPers.GetNbEntries(), 1) << c.what;
    EXPECT_EQ(gBilanPers.GetEntry(0).code, c.code) << c.what;
    EXPECT_EQ(gBilanPers.GetEntry(0).count, 2) << c.what;
    EXPECT_STREQ(gBilanPers.GetEntry(0).className, c.className) << c.what;
    // Searching backwards from position 0 can match only at the start, so this tests that the
    // recorded path begins with geometry/.
    EXPECT_EQ(std::string(gBilanPers.GetEntry(0).file).rfind("geometry/", 0), 0u) << gBilanPers.GetEntry(0).file;
  }
}

TEST_F(PointFunctionsTest, ShapesOfFourPointFacets) {
  struct Case {
    char const* what;
    XPoint3 p[4];
    // Counts sides shorter than the point tolerance of 2, not diagonals: the tiny square's
    // diagonals measure about 1.41, yet it scores 4 and not 6.
    int32_t nearPairs;
    bool papillon;
    // 0 means convex, -1 self-crossing. The value is not the index of the hollow corner: the dart
    // hollow at corner 1 gives 1, the one hollow at corner 0 gives 2.
    int32_t concave;
    // One short side is tolerated, two are not. A corner raised by 0.05 stays within the plane
    // thickness of 0.1; one raised by 5 does not.
    bool coherent;
  } const cases[] = {
      {"square", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, 0, false, 0, true},
      {"bow tie", {{0, 0, 0}, {10, 10, 0}, {10, 0, 0}, {0, 10, 0}}, 0, true, -1, false},
      {"dart", {{0, 0, 0}, {20, 10, 0}, {40, 0, 0}, {20, 30, 0}}, 0, false, 1, false},
      {"dart the other way", {{20, 10, 0}, {40, 0, 0}, {20, 30, 0}, {0, 0, 0}}, 0, false, 2, false},
      {"tiny square", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 4, false, 0, false},
      {"one close pair", {{0, 0, 0}, {1, 0, 0}, {10, 10, 0}, {0, 10, 0}}, 1, false, 0, true},
      {"two close pairs", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 10, 0}}, 2, false, 0, false},
      {"warped", {{0, 0, 0}, {10, 0, 0}, {10, 10, 5}, {0, 10, 0}}, 0, false, 0, false},
      {"slightly warped", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0.05}, {0, 10, 0}}, 0, false, 0, true},
  };
  for (Case const& c : cases) {
    EXPECT_EQ(GetNombreProche(c.p), c.nearPairs) << c.what;
    EXPECT_EQ(EstPapillon(c.p[0], c.p[1], c.p[2], c.p[3]), c.papillon) << c.what;
    EXPECT_EQ(LigneConcave(c.p[0], c.p[1], c.p[2], c.p[3]), c.concave) << c.what;
    EXPECT_EQ(IsCoherent(c.p), c.coherent) << c.what;
  }
}

TEST_F(PointFunctionsTest, PlaneOfAPolygon) {
  XPoint3 const square[] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
  XPlan plan;
  // GetPlan puts the origin at the polygon's centre and scales the normal to length 1000, unlike
  // Init below.
  GetPlan(plan, square, 4);
  EXPECT_EQ(plan.GetOrigine(), XPoint3(5, 5, 0));
  EXPECT_EQ(plan.GetNormal(), XVecteur3(0, 0, 1000));
  plan.Init(square, 4);  // the raw normal, not scaled
  EXPECT_EQ(plan.GetNormal(), XVecteur3(0, 0, 100));
  // The first three points are aligned, so some plane holds them together with whatever the fourth
  // point is.
  EXPECT_TRUE(EstPresqueCoplanaire(XPoint3(0, 0, 0), XPoint3(1, 0, 0), XPoint3(2, 0, 0), XPoint3(5, 5, 5)));
}

}  // namespace
