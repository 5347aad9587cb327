#include <gtest/gtest.h>

#include "elements/blocks/BlockGeometry.h"
#include "elements/blocks/BlockTestSupport.h"

namespace zun::test {
namespace {

// Two walls of equal width meeting at right angles around the origin, their ends overlapping: the
// first along +x, the second along +y. The outer sides are face 2 of the first (y = -10000) and
// face 0 of the second (x = -10000); both start faces (3) lie in the corner.
struct Corner {
  BlockCorners first = WallCorners(XPoint3(-10000, 0, 0), XPoint3(100000, 0, 0), kW, kH);
  BlockCorners second = WallCorners(XPoint3(0, -10000, 0), XPoint3(0, 100000, 0), kW, kH);
};

short Code(short reference, short end) { return static_cast<short>(reference * 256 + end); }

// Both walls end in the diagonal plane x = y.
void ExpectMitre(BlockCorners const& first, BlockCorners const& second) {
  EXPECT_TRUE(Near3(first.bas[3], XPoint3(-10000, -10000, 0), 1e-6));
  EXPECT_TRUE(Near3(first.bas[0], XPoint3(10000, 10000, 0), 1e-6));
  EXPECT_TRUE(Near3(first.haut[0], XPoint3(10000, 10000, kH), 1e-6));
  EXPECT_TRUE(Near3(second.bas[0], XPoint3(-10000, -10000, 0), 1e-6));
  EXPECT_TRUE(Near3(second.bas[3], XPoint3(10000, 10000, 0), 1e-6));
  EXPECT_TRUE(Near3(second.haut[3], XPoint3(10000, 10000, kH), 1e-6));
  // The far ends did not move.
  EXPECT_TRUE(Near3(first.bas[1], XPoint3(100000, 10000, 0), 1e-6));
  EXPECT_TRUE(Near3(second.bas[1], XPoint3(-10000, 100000, 0), 1e-6));
}

// Whichever side of the first wall is given as its reference, the corner is mitred on the same
// diagonal and the outer side (2) comes back; replayed with the returned codes, nothing moves.
TEST_F(BlockTest, RightAngleCornerIsMitredOnTheDiagonalWhicheverReferenceSide) {
  for (short reference : {short(2), short(0)}) {
    SCOPED_TRACE(testing::Message() << "reference face " << reference);
    Corner k;
    BlockGeometry first(k.first);
    BlockGeometry second(k.second);
    short c1 = Code(reference, 3);
    short c2 = Code(0, 3);
    ASSERT_EQ(JoinBlocksL(first, second, &c1, &c2), 1);
    EXPECT_EQ(c1, Code(2, 3));
    EXPECT_EQ(c2, Code(0, 3));
    ExpectMitre(k.first, k.second);
    EXPECT_TRUE(first.IsCoherent());
    EXPECT_TRUE(second.IsCoherent());

    BlockCorners before1 = k.first;
    BlockCorners before2 = k.second;
    ASSERT_EQ(JoinBlocksL(first, second, &c1, &c2), 1);
    EXPECT_EQ(c1, Code(2, 3));
    EXPECT_TRUE(SameCorners(k.first, before1, 1e-6));
    EXPECT_TRUE(SameCorners(k.second, before2, 1e-6));
  }
}

TEST_F(BlockTest, ButtingWallEndsOnTheOtherWallsFace) {
  // The second wall starts inside the first and is cut back onto the first's face 0 (y = 10000).
  BlockCorners along = WallCorners(XPoint3(0, 0, 0), XPoint3(100000, 0, 0), kW, kH);
  BlockCorners butting = WallCorners(XPoint3(50000, 0, 0), XPoint3(50000, 80000, 0), kW, kH);
  BlockCorners alongBefore = along;
  BlockGeometry target(along);
  BlockGeometry moved(butting);
  ASSERT_EQ(JoinBlocksT(moved, target, 3, 0), 1);
  XPlan face;
  target.GetPlan(face, 0);
  for (int i : {0, 3}) {
    EXPECT_NEAR(face.DistanceAlgebrique(butting.bas[i]), 0.0, 1e-6);
    EXPECT_NEAR(face.DistanceAlgebrique(butting.haut[i]), 0.0, 1e-6);
    EXPECT_NEAR(butting.bas[i].y, 10000, 1e-6);
  }
  EXPECT_TRUE(SameCorners(along, alongBefore, 0.0));
}

TEST_F(BlockTest, ParallelWallsDoNotJoin) {
  BlockCorners a = WallCorners(XPoint3(0, 0, 0), XPoint3(100000, 0, 0), kW, kH);
  BlockCorners b = WallCorners(XPoint3(0, 50000, 0), XPoint3(100000, 50000, 0), kW, kH);
  BlockCorners aBefore = a;
  BlockCorners bBefore = b;
  BlockGeometry ga(a);
  BlockGeometry gb(b);
  short c1 = Code(2, 3);
  short c2 = Code(0, 3);
  EXPECT_EQ(JoinBlocksL(ga, gb, &c1, &c2), 0);
  EXPECT_EQ(c1, Code(2, 3));
  EXPECT_EQ(c2, Code(0, 3));
  // T: the end face of one onto a side of the other, whose plane is parallel to the end face's
  // sliding edges.
  EXPECT_EQ(JoinBlocksT(ga, gb, 3, 2), 0);
  EXPECT_TRUE(SameCorners(a, aBefore, 0.0));
  EXPECT_TRUE(SameCorners(b, bBefore, 0.0));
}

}  // namespace
}  // namespace zun::test
