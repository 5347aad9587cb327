// 2D points and vectors.
#include <gtest/gtest.h>

#include "geometry/PointFunctions.h"
#include "geometry/XPoint2.h"
#include "geometry/GeometryTestSupport.h"

namespace {

using zun::test::Near2;

// Checks 2D box widening, vector scaling and per-axis extremes on small values worked out by hand.
TEST(XPoint2Test, MAJLassoWidensTheBoxAxisByAxis) {
  XPoint2 mini(0, 0);
  XPoint2 maxi(0, 0);
  XPoint2(-1, 2).MAJLasso(mini, maxi);
  EXPECT_EQ(mini, XPoint2(-1, 0));
  EXPECT_EQ(maxi, XPoint2(0, 2));
  // Below mini on x: maxi is not looked at, even though it holds less than the point.
  XPoint2 badMini(5, 0);
  XPoint2 badMaxi(-5, 0);
  XPoint2(1, 0).MAJLasso(badMini, badMaxi);
  EXPECT_EQ(badMini.x, 1);
  EXPECT_EQ(badMaxi.x, -5);
}

TEST(XPoint2Test, ScalingCentresAndExtremes) {
  XVecteur2 v(3, 4);
  EXPECT_EQ(XVecteur2(3, 4).Normer(0).EstVide(), true);
  // (3, 4) is 5 long, so asking for a length of 10 doubles it.
  v.Normer(10);
  EXPECT_TRUE(Near2(XPoint2(v.x, v.y), XPoint2(6, 8)));
  XVecteur2 zero;
  EXPECT_TRUE(zero.Normer(10).EstVide());
  // Normer0 also clears negligible components: y = 1e-8 becomes exactly 0, while x comes out at
  // the requested length 1.
  XVecteur2 small(1, 1e-8);
  small.Normer0(1);
  EXPECT_EQ(small.y, 0.0);
  EXPECT_DOUBLE_EQ(small.x, 1.0);

  EXPECT_EQ(Milieu(XPoint2(0, 0), XPoint2(3, -1)), XPoint2(1.5, -0.5));
  EXPECT_EQ(Max(XPoint2(1, 5), XPoint2(2, -5)), XPoint2(2, 5));
  // Like Max, this works axis by axis, so the result (1, -5) is neither of its inputs.
  EXPECT_EQ(MinLasso(XPoint2(1, 5), XPoint2(2, -5)), XPoint2(1, -5));
  EXPECT_DOUBLE_EQ(Distance(XPoint2(1, 1), XPoint2(4, 5)), 5.0);
  XPoint2 p(1, 2);
  p += 0.5;
  EXPECT_EQ(p - 1.0, XPoint2(0.5, 1.5));
}

}  // namespace
