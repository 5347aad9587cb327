// Frames and projection planes: axes, conversions world <-> plane coordinates and back.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/PlanProj.h"
#include "geometry/Triedre.h"
#include "geometry/GeometryTestSupport.h"

namespace {

using zun::test::AnomalyCodes;
using zun::test::GeometryTest;
using zun::test::Near2;
using zun::test::Near3;

// Checks that PlanProj derives its two in-plane axes from the normal, takes world points to plane
// coordinates and back, and answers comparisons and projections. Expected values are written out
// by hand, or obtained by a round trip through both forms of Converti. The fixture sets the
// tolerances and empties the anomaly log around each plane test; the Triedre test runs without it.
class PlanProjTest : public GeometryTest {};

TEST_F(PlanProjTest, AxesAndConversionsOfTypicalPlanes) {
  struct Case {
    char const* what;
    XPoint3 origin;
    XVecteur3 normal;
    // The axes are not unit vectors: Y is normal ^ X, so its length follows the normal's. Facing
    // down, (0, 0, -2) ^ (-1, 0, 0) gives (0, 2, 0).
    XVecteur3 x, y;
    XPoint3 p;
    XPoint2 uv;
  } const cases[] = {
      {"default", {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {3, 4, 5}, {3, 4}},
      {"facing -y", {0, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}, {2, 7, 9}, {2, 9}},
      {"facing down", {0, 0, 0}, {0, 0, -2}, {-1, 0, 0}, {0, 2, 0}, {1, 1, 0}, {-1, 1}},
      {"long normal", {0, 0, 0}, {0, -1000, 0}, {1000, 0, 0}, {0, 0, 1e6}, {2, 7, 9}, {2, 9}},
      {"moved origin", {10, 20, 30}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {99, 25, 28}, {5, -2}},
  };
  for (Case const& c : cases) {
    PlanProj plane;
    plane.Init(c.origin, c.normal);
    EXPECT_EQ(plane.GetNormal(), c.normal) << c.what;  // kept as given
    EXPECT_TRUE(Near3(plane.GetX(), c.x)) << c.what;
    EXPECT_TRUE(Near3(plane.GetY(), c.y)) << c.what;
    // Coordinates stay in model units whatever the axes' lengths: in the long normal case Y
    // measures 1e6, yet z = 9 gives v = 9.
    EXPECT_TRUE(Near2(plane.Converti(c.p), c.uv)) << c.what;
    // Back to 3D: the orthogonal projection of the point onto the plane.
    XPlan flat;
    plane.GetPlan(flat);
    EXPECT_TRUE(Near3(plane.Converti(c.uv), flat.Projette(c.p))) << c.what;
  }
}

TEST_F(PlanProjTest, TiltedPlaneRoundTrips) {
  PlanProj plane;
  plane.Init(XPoint3(120, -40, 15), XVecteur3(0.3, -2, 1.1));
  for (XPoint2 uv : {XPoint2(0, 0), XPoint2(1, 0), XPoint2(-250.5, 33), XPoint2(1e5, -7e4)}) {
    XPoint3 world = plane.Converti(uv);
    // Distance counts in thousandths of a model unit, so the bound of 1e-6 allows 1e-9 units of
    // rounding.
    EXPECT_TRUE(plane.Contient(world) || std::fabs(plane.Distance(world)) < 1e-6);
    EXPECT_TRUE(Near2(plane.Converti(world), uv, 1e-9 * (1 + std::fabs(uv.x) + std::fabs(uv.y))));
  }
  // A point off the plane comes back as its projection along the normal.
  XPoint3 off = plane.Converti(XPoint2(10, 20)) + XVecteur3(0.3, -2, 1.1) * 5;
  EXPECT_TRUE(Near2(plane.Converti(off), XPoint2(10, 20)));
  EXPECT_NEAR(plane.Distance(off), 5 * XVecteur3(0.3, -2, 1.1).Norme() * 1000, 1e-6);
  // The same plane from three of its points gives the same coordinates.
  PlanProj same;
  // The order matters: origin, a step along X, then one along Y give a normal on the same side,
  // since X ^ Y points along it.
  same.Init(plane.Converti(0, 0), plane.Converti(1, 0), plane.Converti(0, 1));
  EXPECT_TRUE(Near2(same.Converti(off), XPoint2(10, 20), 1e-9));
}

TEST_F(PlanProjTest, ComparisonsAndProjection) {
  PlanProj a;
  a.Init(XPoint3(0, 0, 0), XVecteur3(0, 0, 1));
  PlanProj moved;
  moved.Init(XPoint3(0, 0, 3), XVecteur3(0, 0, 2));
  PlanProj slid;
  slid.Init(XPoint3(7, -2, 0), XVecteur3(0, 0, -1));
  PlanProj wall;
  wall.Init(XPoint3(0, 0, 0), XVecteur3(1, 0, 0));
  EXPECT_FALSE(a.IsEgal(moved));
  // Neither the place of the origin within the plane nor the side the normal faces counts for
  // equality; only the shift of 3 along the normal does.
  EXPECT_TRUE(a.IsEgal(slid));
  EXPECT_TRUE(a.EstOrtho(wall));
  EXPECT_TRUE(a.EstParallele(moved));
  EXPECT_FALSE(a.EstVide());

  // Follows the direction until z = 0: (1, 2, 3) + 3 * (1, 0, -1) = (4, 2, 0). The overload below
  // takes a second point of the line instead of a direction.
  EXPECT_EQ(a.Projette(XPoint3(1, 2, 3), XVecteur3(1, 0, -1)), XPoint3(4, 2, 0));
  EXPECT_EQ(a.Projette(XPoint3(0, 0, 4), XPoint3(1, 1, 2)), XPoint3(2, 2, 0));
  EXPECT_TRUE(AnomalyCodes().empty());
  EXPECT_EQ(a.Projette(XPoint3(1, 2, 3), XVecteur3(1, 0, 0)), XPoint3(0, 0, 0));  // parallel
  EXPECT_EQ(AnomalyCodes(), (std::vector<int32_t>{440}));
  EXPECT_DOUBLE_EQ(a.Distance(XPoint3(5, 5, -2)), -2000);
}

TEST(TriedreTest, DefaultFrameConvertsAndExtracts) {
  Triedre t;
  // The default axes are Y, Z, X in that order, so Converti turns (1, 2, 3) into (2, 3, 1).
  EXPECT_EQ(t.GetAxe(0), XVecteur3(0, 1, 0));
  EXPECT_EQ(t.GetAxe(1), XVecteur3(0, 0, 1));
  EXPECT_EQ(t.GetAxe(2), XVecteur3(1, 0, 0));
  XVecteur3 k = t.Converti(XVecteur3(1, 2, 3));
  EXPECT_EQ(k, XVecteur3(2, 3, 1));
  EXPECT_EQ(t.Extrait(k), XVecteur3(1, 2, 3));
  EXPECT_EQ(t.Converti(XPoint3(1, 2, 3)), XPoint3(2, 3, 1));

  // Converti divides by the stored lengths; an orthonormal frame round-trips.
  XVecteur3 e1(1, 1, 0);
  XVecteur3 e2(-1, 1, 0);
  t.Init(e1, e2);
  XVecteur3 v(3, -4, 5);
  EXPECT_TRUE(Near3(t.Converti(v), XVecteur3(-1 / std::sqrt(2.0), -7 / std::sqrt(2.0), 5), 1e-12));
  e1.Normer(1);
  e2.Normer(1);
  t.Init(e1, e2);
  EXPECT_TRUE(Near3(t.Extrait(t.Converti(v)), v));
}

}  // namespace
