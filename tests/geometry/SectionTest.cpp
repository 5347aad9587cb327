// Plane sections of blocks and four-point facets: the crossing points, the tagged segments, and the
// dead band of the cutting plane.
#include <gtest/gtest.h>

#include <vector>

#include "elements/blocks/BlocGeo.h"
#include "geometry/GeometryTestSupport.h"
#include "geometry/PointFunctions.h"
#include "geometry/Section.h"

namespace {

using zun::test::AnomalyCodes;
using zun::test::GeometryTest;
using zun::test::Near3;

// Cuts a box, a block and single facets with planes and compares the segments made with
// hand-computed ones. Plane builds the Section, Cut runs it over the box's eight corners, and
// SameSegment compares the ends. Segments come in face order: side i stands between corners i and
// i + 1 (side 3 closes back to corner 0), 4 is the bottom and 5 the top. A face yields a segment
// only when the plane meets its outline in exactly two points, which explains most of the expected
// counts.
class SectionTest : public GeometryTest {
 protected:
  // An upright box [0, 100] x [0, 50] x [0, 30]; corner i of the top lies above corner i of the
  // bottom.
  XPoint3 fBottom[4] = {{0, 0, 0}, {100, 0, 0}, {100, 50, 0}, {0, 50, 0}};
  XPoint3 fTop[4] = {{0, 0, 30}, {100, 0, 30}, {100, 50, 30}, {0, 50, 30}};

  // The normal may have any length, zero included; the tests below pass both on purpose.
  static Section Plane(XPoint3 const& p, XVecteur3 const& n) {
    Section s;
    s.Init(p, n);
    return s;
  }

  // Cuts the box; the segments made.
  std::vector<ElemSec> Cut(Section const& s, uint32_t id = 7) const {
    // Six is one segment per face of the box, the room Coupe insists on even when it makes fewer.
    ElemSec out[6];
    int32_t const n = s.Coupe(fBottom, fTop, id, out, 6);
    return std::vector<ElemSec>(out, out + n);
  }
};

::testing::AssertionResult SameSegment(ElemSec const& s, XPoint3 const& a, XPoint3 const& b) {
  // The ends may come in either order, because the direction of a segment depends on how its face
  // is walked and is not part of what these tests promise.
  if ((Near3(s.first, a) && Near3(s.second, b)) || (Near3(s.first, b) && Near3(s.second, a))) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "(" << s.first.x << ", " << s.first.y << ", " << s.first.z << ")-("
                                       << s.second.x << ", " << s.second.y << ", " << s.second.z << ")";
}

TEST_F(SectionTest, SegmentsStartUnsetAndCarryTheirTags) {
  ElemSec s;
  EXPECT_EQ(s.first, XPoint3(0, 0, 0));
  EXPECT_EQ(s.second, XPoint3(0, 0, 0));
  EXPECT_EQ(s.id, 0u);
  // A face of -1 marks a segment that was never filled, since 0 is a real side. Init without
  // arguments brings this state back.
  EXPECT_EQ(s.face, -1);
  s.Init(XPoint3(1, 2, 3), XPoint3(4, 5, 6), 12, 3);
  EXPECT_EQ(s.second, XPoint3(4, 5, 6));
  EXPECT_EQ(s.id, 12u);
  EXPECT_EQ(s.face, 3);
  s.Init();
  EXPECT_EQ(s.first, XPoint3(0, 0, 0));
  EXPECT_EQ(s.id, 0u);
  EXPECT_EQ(s.face, -1);
}

TEST_F(SectionTest, ThePlaneMeasuresTrueDistances) {
  // The normal's length of 250 must not show in the results: the section answers 3 model units,
  // its plane 3000, as that plane counts in thousandths.
  Section const s = Plane(XPoint3(0, 0, 10), XVecteur3(0, 0, 250));
  EXPECT_DOUBLE_EQ(s * XPoint3(5, 5, 13), 3.0);
  EXPECT_DOUBLE_EQ(s.GetPlan() * XPoint3(5, 5, 13), 3000.0);
  // The dead band is 0.001 model units on either side.
  EXPECT_EQ(s.Sens(XPoint3(0, 0, 10.0005)), 0);
  EXPECT_EQ(s.Sens(XPoint3(0, 0, 9.9995)), 0);
  EXPECT_EQ(s.Sens(XPoint3(0, 0, 10.002)), 1);
  EXPECT_EQ(s.Sens(XPoint3(0, 0, 9.998)), -1);
}

TEST_F(SectionTest, MidHeightCutsTheFourSidesThroughTheirVerticalEdges) {
  std::vector<ElemSec> const segments = Cut(Plane(XPoint3(3, 3, 15), XVecteur3(0, 0, 1)));
  // Stops here on a wrong count, because the loop indexes four segments.
  ASSERT_EQ(segments.size(), 4u);
  for (short i = 0; i < 4; ++i) {
    EXPECT_EQ(segments[i].face, i);
    EXPECT_EQ(segments[i].id, 7u);
    // Halfway up the box, each crossing is the middle of a vertical edge, so side i runs from the
    // middle of edge i to that of the next. The bottom and top lie wholly on one side and give
    // nothing.
    XPoint3 const a = Milieu(fBottom[i], fTop[i]);
    XPoint3 const b = Milieu(fBottom[(i + 1) % 4], fTop[(i + 1) % 4]);
    EXPECT_TRUE(SameSegment(segments[i], a, b)) << "face " << i;
  }
  EXPECT_TRUE(AnomalyCodes().empty());
}

TEST_F(SectionTest, TheBottomPlaneGivesTheBottomEdgesAsSideSegments) {
  // Facing down or up, and a hair off the face within the dead band: the same four edges.
  for (XPoint3 const origin : {XPoint3(0, 0, 0), XPoint3(40, 40, 0.0005)}) {
    for (double up : {1.0, -1.0}) {
      std::vector<ElemSec> const segments = Cut(Plane(origin, XVecteur3(0, 0, up)));
      ASSERT_EQ(segments.size(), 4u);
      for (short i = 0; i < 4; ++i) {
        // All four bottom corners are in the plane, so that face has four crossings instead of
        // two, while each side has just its two lower corners.
        EXPECT_EQ(segments[i].face, i);  // never face 4: the bottom lies in the plane whole
        EXPECT_TRUE(SameSegment(segments[i], fBottom[i], fBottom[(i + 1) % 4])) << "face " << i;
      }
    }
  }
}

TEST_F(SectionTest, VerticalCutCrossesTheLongSidesTopAndBottom) {
  std::vector<ElemSec> const segments = Cut(Plane(XPoint3(25, 0, 0), XVecteur3(-2, 0, 0)), 3);
  ASSERT_EQ(segments.size(), 4u);
  std::vector<short> faces;
  for (ElemSec const& s : segments) faces.push_back(s.face);
  // Sides 1 and 3, at x = 100 and x = 0, are parallel to the cut at x = 25 and so are absent; the
  // tags keep their face numbers instead of being renumbered.
  EXPECT_EQ(faces, (std::vector<short>{0, 2, 4, 5}));
  EXPECT_TRUE(SameSegment(segments[0], XPoint3(25, 0, 0), XPoint3(25, 0, 30)));
  EXPECT_TRUE(SameSegment(segments[1], XPoint3(25, 50, 0), XPoint3(25, 50, 30)));
  EXPECT_TRUE(SameSegment(segments[2], XPoint3(25, 0, 0), XPoint3(25, 50, 0)));
  EXPECT_TRUE(SameSegment(segments[3], XPoint3(25, 0, 30), XPoint3(25, 50, 30)));
  EXPECT_EQ(segments[3].id, 3u);
}

TEST_F(SectionTest, PlanesThatMissOrOnlyTouchGiveNothing) {
  struct Case {
    const char* what;
    XPoint3 p;
    XVecteur3 n;
  };
  std::vector<Case> const cases = {
      {"above", {0, 0, 31}, {0, 0, 1}},
      {"beside", {-1, 0, 0}, {1, 0, 0}},
      {"one corner", {0, 0, 0}, {1, 1, 1}},
      {"one top corner", {100, 50, 30}, {1, 1, 1}},
      {"an empty normal", {50, 25, 15}, {0, 0, 0}},
  };
  for (Case const& k : cases) {
    EXPECT_TRUE(Cut(Plane(k.p, k.n)).empty()) << k.what;
  }
}

TEST_F(SectionTest, AVerticalEdgeInThePlaneIsSharedByItsTwoSides) {
  // The diagonal plane through vertical edges 0 and 2: each side at one of them cuts into that edge
  // alone, the bottom and top along their diagonals.
  std::vector<ElemSec> const segments = Cut(Plane(XPoint3(0, 0, 0), XVecteur3(50, -100, 0)));
  ASSERT_EQ(segments.size(), 6u);
  for (short i = 0; i < 6; ++i) EXPECT_EQ(segments[i].face, i);
  // Sides 0 and 3 both return edge 0, and sides 1 and 2 both return edge 2. Duplicates are not
  // merged, so whoever collects segments must expect them.
  EXPECT_TRUE(SameSegment(segments[0], fBottom[0], fTop[0]));
  EXPECT_TRUE(SameSegment(segments[1], fBottom[2], fTop[2]));
  EXPECT_TRUE(SameSegment(segments[2], fBottom[2], fTop[2]));
  EXPECT_TRUE(SameSegment(segments[3], fBottom[0], fTop[0]));
  EXPECT_TRUE(SameSegment(segments[4], fBottom[0], fBottom[2]));
  EXPECT_TRUE(SameSegment(segments[5], fTop[0], fTop[2]));
}

TEST_F(SectionTest, TooLittleRoomCutsNothing) {
  Section const s = Plane(XPoint3(0, 0, 15), XVecteur3(0, 0, 1));
  ElemSec out[6];
  out[0].Init(XPoint3(1, 1, 1), XPoint3(2, 2, 2), 99, 9);
  // Five places would hold the four segments of this cut, but Coupe asks for six before it starts.
  // It returns 0 and leaves the array untouched, as the marks 99 and 9 show.
  EXPECT_EQ(s.Coupe(fBottom, fTop, 7, out, 5), 0);
  EXPECT_EQ(out[0].id, 99u);
  EXPECT_EQ(out[0].face, 9);
  EXPECT_EQ(s.Coupe(fBottom, fTop, 7, out, 6), 4);
}

TEST_F(SectionTest, BlocksAreCutOnTheirCornersAndTaggedWithTheirId) {
  BlocGeo block;
  block.SetPtBasHaut(fBottom, fTop);
  block.SetID(42);
  Section const s = Plane(XPoint3(0, 0, 15), XVecteur3(0, 0, 1));
  XPoint3 bottom[4];
  XPoint3 top[4];
  // The corners are read back from the block and not reused from the fixture, so the cut also
  // checks that the block keeps their order.
  block.GetPtBasHaut(bottom, top);
  ElemSec out[6];
  ASSERT_EQ(s.Coupe(bottom, top, block.GetID(), out, 6), 4);
  for (short i = 0; i < 4; ++i) {
    EXPECT_EQ(out[i].id, 42u);
    EXPECT_EQ(out[i].face, i);
  }
  EXPECT_TRUE(SameSegment(out[1], XPoint3(100, 0, 15), XPoint3(100, 50, 15)));
  EXPECT_EQ(s.Coupe(bottom, top, block.GetID(), out, 5), 0);
}

TEST_F(SectionTest, PolygonCrossings) {
  XPoint3 const square[4] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
  struct Case {
    const char* what;
    XPoint3 p;
    XVecteur3 n;
    // Points are expected in the order met when walking the polygon from its first vertex, so the
    // comparison below is by index.
    std::vector<XPoint3> points;
  };
  std::vector<Case> const cases = {
      {"across two edges", {4, 0, 0}, {1, 0, 0}, {{4, 0, 0}, {4, 10, 0}}},
      {"through two opposite corners", {0, 0, 0}, {1, -1, 0}, {{0, 0, 0}, {10, 10, 0}}},
      // A vertex in the plane comes once, by itself, not again as the end of an edge.
      {"through one corner and an edge", {0, 0, 0}, {1, -2, 0}, {{0, 0, 0}, {10, 5, 0}}},
      {"along an edge", {0, 10, 0}, {0, 1, 0}, {{10, 10, 0}, {0, 10, 0}}},
      {"the polygon's own plane", {0, 0, 0}, {0, 0, 1}, {square[0], square[1], square[2], square[3]}},
      {"touching a corner", {10, 10, 0}, {1, 1, 0}, {{10, 10, 0}}},
      {"missing", {20, 0, 0}, {1, 0, 0}, {}},
  };
  for (Case const& k : cases) {
    SCOPED_TRACE(k.what);
    Section const s = Plane(k.p, k.n);
    // This overload is told no room, so the array must fit the worst case here: the polygon in its
    // own plane returns all four vertices.
    XPoint3 out[4];
    int32_t const n = s.Coupe(4, square, out);
    ASSERT_EQ(n, static_cast<int32_t>(k.points.size()));
    for (int32_t i = 0; i < n; ++i) EXPECT_TRUE(Near3(out[i], k.points[i])) << "point " << i;

    // A facet makes a segment only from exactly two crossings.
    ElemSec segment;
    // Id 5 and face 2 are arbitrary tags, chosen to differ from the unset values 0 and -1.
    int32_t const made = s.Coupe(square, segment, 5, 2);
    EXPECT_EQ(made, n == 2 ? 1 : 0);
    if (made == 1) {
      EXPECT_EQ(segment.first, out[0]);
      EXPECT_EQ(segment.second, out[1]);
      EXPECT_EQ(segment.id, 5u);
      EXPECT_EQ(segment.face, 2);
    } else {
      EXPECT_EQ(segment.face, -1);  // left as it was
    }
  }
  XPoint3 none[1];
  // A polygon without vertices has no crossings, even with a valid plane.
  EXPECT_EQ(Plane(XPoint3(), XVecteur3(1, 0, 0)).Coupe(0, square, none), 0);
}

}  // namespace
