// Points and vectors: per-axis closeness, scaling, clean-up, limiting and the tolerant angle tests.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geometry/PointFunctions.h"
#include "geometry/XPoint3.h"
#include "geometry/XVecteur3.h"
#include "geometry/GeometryTestSupport.h"

namespace {

using zun::test::GeometryTest;
using zun::test::Near3;

// Checks 3D points and vectors, above all where exact and tolerant answers part. The closeness
// tests depend on one tolerance held by PVX and shared by all points, so they set it before
// comparing. The vector tests work through scaling, clean-up and splitting along directions, and
// set exact tests beside the nearly parallel, nearly orthogonal and small-angle ones. The zero
// vector keeps coming back, as it has no direction and each operation needs a defined answer for
// it.
class PointToleranceTest : public GeometryTest {};

TEST_F(PointToleranceTest, ClosenessIsABoxPerAxisNotADistance) {
  struct Case {
    double epsilon;
    XPoint3 a, b;
    bool close;
  } const cases[] = {
      {2.0, {0, 0, 0}, {2, 2, 2}, true},  // 3.46 apart, yet within 2 on every axis
      {2.0, {0, 0, 0}, {1.5, 0, 0}, true},
      {2.0, {0, 0, 0}, {2.5, 0, 0}, false},
      {2.0, {0, 0, 0}, {0, 0, -2.5}, false},
      {2.0, {10, 10, 10}, {12, 8, 10}, true},
      {2.0, {0, 0, 0}, {2.5, 0.1, 0.1}, false},  // one axis out is enough
      {1.0, {0, 0, 0}, {2, 0, 0}, false},        // the tolerance before the engine starts
      {1.0, {0, 0, 0}, {1, -1, 1}, true},
      {0.0, {1, 2, 3}, {1, 2, 3}, true},
  };
  for (Case const& c : cases) {
    PVX::InitEpsilon(c.epsilon);
    EXPECT_EQ(c.a.EstProcheDe(c.b), c.close) << "epsilon " << c.epsilon;
    EXPECT_EQ(c.a.EstLoinDe(c.b), !c.close);
  }
}

TEST_F(PointToleranceTest, InitEpsilonRefusesNegativeTolerances) {
  // A negative tolerance becomes 0, not its magnitude.
  PVX::InitEpsilon(-3);
  EXPECT_EQ(PVX::GetEpsilon(), 0.0);
  PVX::InitEpsilon(2);
  EXPECT_EQ(PVX::GetEpsilon(), 2.0);
}

TEST(XPoint3Test, EqualityIsExactAndCoherenceBoundsAreInclusive) {
  EXPECT_FALSE(XPoint3(1, 2, 3) == XPoint3(1, 2, 3.0000001));
  EXPECT_TRUE(XPoint3(1, 2, 3) != XPoint3(1, 2, 3.0000001));
  EXPECT_TRUE(XPoint3(1, 2, 3) == XPoint3(1, 2, 3));
  EXPECT_TRUE(XPoint3(1e20, 0, -1e20).IsCoherent());
  EXPECT_FALSE(XPoint3(1.0000001e20, 0, 0).IsCoherent());
  // One NaN coordinate is enough to make the point incoherent, even with x and z in range.
  EXPECT_FALSE(XPoint3(0, std::numeric_limits<double>::quiet_NaN(), 0).IsCoherent());
}

TEST(XVecteur3Test, NormerDiminuerClean0AndLimiter) {
  // Diminuer scales to length 1000: (0, 3, 4) is 5 long and is multiplied by 200. Limiter bounds
  // the largest component but need not reach the bound: with a limit of 3, (4, 2, 0) is halved to
  // (2, 1, 0), not scaled by 3/4.
  struct Case {
    char const* what;
    XVecteur3 in;
    // The vector is passed by value, so operations that change the vector they are called on, such
    // as Normer, work on a copy and leave the table row alone.
    XVecteur3 (*op)(XVecteur3);
    XVecteur3 out;
  } const cases[] = {
      {"Normer(5) of zero", {0, 0, 0}, [](XVecteur3 v) { return v.Normer(5); }, {0, 0, 0}},
      {"Normer(0)", {1, 0, 0}, [](XVecteur3 v) { return v.Normer(0); }, {0, 0, 0}},
      {"Normer(-2) reverses", {3, 0, 0}, [](XVecteur3 v) { return v.Normer(-2); }, {-2, 0, 0}},
      {"Diminuer", {0, 3, 4}, [](XVecteur3 v) { return v.Diminuer(); }, {0, 600, 800}},
      {"Clean0 keeps exactly 1e-6", {1e-7, -1e-6, 0.5}, [](XVecteur3 v) { return v.Clean0(); }, {0, -1e-6, 0.5}},
      {"Normer0", {1, 1e-9, 0}, [](XVecteur3 v) { return v.Normer0(1); }, {1, 0, 0}},
      {"Limiter(1)", {4, 2, 0}, [](XVecteur3 v) { return v.Limiter(1); }, {1, 0.5, 0}},
      {"Limiter(3)", {4, 2, 0}, [](XVecteur3 v) { return v.Limiter(3); }, {2, 1, 0}},
      {"Limiter(1) of a short vector", {0.5, 0, 0}, [](XVecteur3 v) { return v.Limiter(1); }, {0.5, 0, 0}},
      {"Limiter(0)", {4, 2, 1}, [](XVecteur3 v) { return v.Limiter(0); }, {0, 0, 0}},
      {"PrdReduit by one half", {10, -4, 2}, [](XVecteur3 v) { return v.PrdReduit(524288000); }, {5, -2, 1}},
  };
  for (Case const& c : cases) EXPECT_TRUE(Near3(c.op(c.in), c.out, 1e-12)) << c.what;
}

TEST(XVecteur3Test, DivisionByZeroFollowsFloatingPointRules) {
  XVecteur3 v(1, 0, -1);
  v /= 0.0;
  EXPECT_EQ(v.x, std::numeric_limits<double>::infinity());
  EXPECT_TRUE(std::isnan(v.y));
  EXPECT_EQ(v.z, -std::numeric_limits<double>::infinity());
}

TEST(XVecteur3Test, NearlyParallelNearlyOrthogonalAndSameSense) {
  // EstDeMemeSens goes by w's component on v's largest axis, not by the scalar product: (5, 1, 0)
  // with (0.002, -9, 0) is true although the product is about -9, and (1, 1, 0) with (-1, 5, 0) is
  // false although it is 4. A small band around 0 doesn't count, so 0.0005 fails where 0.002
  // passes.
  struct Case {
    XVecteur3 v, w;
    bool parallel, ortho, sameSense;
  } const cases[] = {
      {{1, 0, 0}, {-1, 0, 0}, true, false, false},
      {{1, 0, 0}, {1, 1e-5, 0}, false, false, true},
      {{1, 0, 0}, {1e-7, 1, 0}, false, true, false},  // w.x inside the dead band
      {{1, 0, 0}, {1e-5, 1, 0}, false, false, false},
      {{0, 0, 0}, {3, -1, 2}, true, true, true},  // a zero vector goes with everything
      {{5, 1, 0}, {0.0005, 9, 0}, false, false, false},  // inside the dead band on v's main axis
      {{5, 1, 0}, {0.002, -9, 0}, false, false, true},
      {{1, 1, 0}, {-1, 5, 0}, false, false, false},  // a tie between x and y goes to x
      {{1, 2, 2}, {0, 1, -1}, false, true, true},    // a tie between y and z goes to y
      {{0, 1, 2}, {0, 5, -1}, false, false, false},
  };
  for (Case const& c : cases) {
    EXPECT_EQ(c.v.EstPresqueParallele(c.w), c.parallel) << c.v.x << "," << c.v.y << " / " << c.w.x << "," << c.w.y;
    EXPECT_EQ(c.v.EstPresqueOrtho(c.w), c.ortho) << c.v.x << "," << c.v.y << " / " << c.w.x << "," << c.w.y;
    EXPECT_EQ(c.v.EstDeMemeSens(c.w), c.sameSense) << c.v.x << "," << c.v.y << " / " << c.w.x << "," << c.w.y;
  }
}

TEST(XVecteur3Test, AngleWhoseCosineRoundsPastOneCountsAsSmall) {
  // (1, 1, 1) with itself: 3 / (sqrt 3 * sqrt 3) rounds to just above 1, and acos gives no number.
  XVecteur3 v(1, 1, 1);
  ASSERT_TRUE(std::isnan(v.Angle(v)));
  // With a zero tolerance only that rule can answer true: an exact angle of 0 is not below 0.
  EXPECT_TRUE(v.EstPetitAngle(v, 0.0));
  EXPECT_FALSE(XVecteur3(1, 0, 0).EstPetitAngle(XVecteur3(2, 0, 0), 0.0));
  EXPECT_TRUE(XVecteur3(1, 0, 0).EstPetitAngle(XVecteur3(2, 0, 0), 1e-9));
  // Opposite directions fold onto parallel ones.
  EXPECT_TRUE(XVecteur3(0, 2, 0).EstPetitAngle(XVecteur3(1e-4, -1, 0), 1e-3));
  // Once reversed, the second vector is about 0.01 off the first, ten times the tolerance.
  EXPECT_FALSE(XVecteur3(0, 2, 0).EstPetitAngle(XVecteur3(1e-2, -1, 0), 1e-3));
}

TEST(XVecteur3Test, ExactTestsOfTheZeroVector) {
  XVecteur3 zero;
  XVecteur3 w(3, -4, 12);
  EXPECT_TRUE(zero.EstParallele(w));
  EXPECT_TRUE(zero.EstOrtho(w));
  EXPECT_EQ(zero.Angle(w), 0.0);
  EXPECT_TRUE(zero.EstDeMemeSens(w));
  EXPECT_TRUE(w.EstDeMemeSens(zero));
  EXPECT_TRUE(w == 13.0);  // compared with a length
  // The exact test has no dead band: a y of 1e-300 is enough to refuse.
  EXPECT_FALSE(XVecteur3(1, 0, 0).EstParallele(XVecteur3(1, 1e-300, 0)));
  EXPECT_TRUE(XVecteur3(0, 0, 1e-10).EstPresqueVide());
  EXPECT_FALSE(XVecteur3(0, 0, 2e-9).EstPresqueVide());
}

TEST(XVecteur3Test, OrthogonalAndComponents) {
  // With x = 0 the quarter turn is made in the yz plane, and in the next case in the xy plane.
  // Both results have product 0 with their vector: -6 + 6 and 2 - 2.
  EXPECT_EQ(XVecteur3(0, 2, 3).GetOrtho(), XVecteur3(0, -3, 2));
  EXPECT_EQ(XVecteur3(1, 2, 3).GetOrtho(), XVecteur3(2, -1, 0));

  XVecteur3 v(3, 4, 0);
  // The component is counted in lengths of the direction, not in model units: 6 / 4 = 1.5, and 1.5
  // * 2 = 3 is v.x.
  EXPECT_DOUBLE_EQ(v.GetComposantLineaire(XVecteur3(2, 0, 0)), 1.5);
  EXPECT_EQ(v.GetComposantLineaire(XVecteur3()), 0.0);
  XVecteur3 along;
  v.GetComposant(XVecteur3(0, 0.5, 0), along);
  EXPECT_TRUE(Near3(along, XVecteur3(0, 4, 0)));
  EXPECT_DOUBLE_EQ(v.GetComposant(XVecteur3(2, 0, 0)), 1.5);
  EXPECT_EQ(v.GetComposant(XVecteur3()), 0.0);
  v.GetComposant(XVecteur3(), along);
  EXPECT_TRUE(along.EstVide());

  XVecteur3 out1;
  XVecteur3 out2;
  // The two directions aren't orthogonal, so plain projections would not add up: -1 * (1, 0, 0) +
  // 3 * (1, 1, 0) = (2, 3, 0).
  XVecteur3(2, 3, 0).GetComposant(XVecteur3(1, 0, 0), XVecteur3(1, 1, 0), out1, out2);
  EXPECT_TRUE(Near3(out1, XVecteur3(-1, 0, 0)));
  EXPECT_TRUE(Near3(out2, XVecteur3(3, 3, 0)));
  // Parallel directions: the first takes a's whole length.
  XVecteur3(2, 3, 0).GetComposant(XVecteur3(1, 0, 0), XVecteur3(2, 0, 0), out1, out2);
  EXPECT_EQ(out1, XVecteur3(1, 0, 0));
  // The second part is the remainder, so both still add up to (2, 3, 0).
  EXPECT_EQ(out2, XVecteur3(1, 3, 0));
}

}  // namespace
