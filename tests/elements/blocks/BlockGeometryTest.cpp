/*
 * Checks what BlockGeometry reports about a block: face planes and normals, characteristic points,
 * rounded dimensions, coherence and the position of a point against the block. The tests build
 * corners, wrap them in a BlockGeometry, sometimes with a placement, and compare the answers with
 * values worked out by hand. A placement shows which readers answer in placed coordinates and
 * which return the corners as stored. The coherence test also depends on the global anomaly log,
 * which has to be emptied before each row.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "elements/blocks/BlockGeometry.h"
#include "elements/blocks/BlockTestSupport.h"
#include "elements/blocks/BlockTopology.h"
#include "geometry/TMatrice4.h"

namespace zun::test {
namespace {

// A quarter turn about z and a shift: how a library document's walls come out at their insertion.
class QuarterTurnPlacement : public CornerPlacement {
 public:
  // The axes u, v, w and the origin q send (x, y, z) to (1000000 - y, x, z). The wall corner
  // (100000, 10000, 0) thus comes out at (990000, 100000, 0).
  QuarterTurnPlacement() {
    XVecteur3 u(0, 1, 0);
    XVecteur3 v(-1, 0, 0);
    XVecteur3 w(0, 0, 1);
    XPoint3 q(1000000, 0, 0);
    fMatrix.InitMatrice4(&u, &v, &w, &q);
  }
  void TransformePt(XPoint3* p) const override { fMatrix.Transforme(p, 1); }

 private:
  TMatrice4 fMatrix;
};

// Outward unit normals of the standard wall's faces in the wall's own coordinates.
XVecteur3 const kOutward[6] = {{0, 1, 0}, {1, 0, 0}, {0, -1, 0}, {-1, 0, 0}, {0, 0, -1}, {0, 0, 1}};

// The parameter is the corner order, true for clockwise. Deriving from BlockTest keeps the
// engine's tolerances in force for these tests too.
class BlockPlanes : public BlockTest, public ::testing::WithParamInterface<bool> {};

TEST_P(BlockPlanes, OutwardPlanesWhateverTheCornerOrder) {
  bool clockwise = GetParam();
  BlockCorners c = StandardWall(clockwise);
  BlockGeometry g(c);
  XPoint3 centre;
  // Point 26 is the middle of the block, so it must lie on the inner side of each of the six
  // planes.
  g.GetPt(&centre, 26);
  for (uint32_t f = 0; f < 6; ++f) {
    // Sides swap places in anticlockwise order: faces 0 and 2 are then on the other side.
    XVecteur3 expected = kOutward[f];
    if (!clockwise && (f == 0 || f == 2)) expected = -expected;
    EXPECT_TRUE(Near3(g.GetNormal(f), expected, 1e-12)) << "face " << f;

    XPlan plane;
    g.GetPlan(plane, f);
    // Plane normals have length 1000, whereas GetNormal gives unit vectors; code that mixes the
    // two must rescale.
    EXPECT_NEAR(plane.GetNormal().Norme(), 1000.0, 1e-9);
    EXPECT_EQ(plane.Sens(centre), -1) << "face " << f;
    XPoint3 contour[4];
    g.GetContourFace(static_cast<short>(f), contour);
    for (XPoint3 const& p : contour) EXPECT_NEAR(plane.Distance(p), 0.0, 1e-6) << "face " << f;

    // The raw normal follows the corner order: outward when clockwise, inward otherwise.
    XPoint3 origin;
    XVecteur3 raw;
    g.GetPlanCN(static_cast<short>(f), &origin, &raw);
    EXPECT_NEAR(raw.Norme(), 1000.0, 1e-9);
    XVecteur3 unit = raw;
    // Scaled on a copy, after the length of 1000 has been checked, so that the direction can be
    // compared with the unit vector.
    unit.Normer(1.0);
    EXPECT_TRUE(Near3(unit, clockwise ? expected : -expected, 1e-12)) << "face " << f;

    XPlan opposite;
    g.GetPlanOppose(opposite, f);
    XPlan direct;
    g.GetPlan(direct, static_cast<uint32_t>(BlockTopology::GetFaceOppose(static_cast<short>(f))));
    // A tolerance of 0.0 asks for the very same numbers from both ways of reaching the opposite
    // plane.
    EXPECT_TRUE(Near3(opposite.GetNormal(), direct.GetNormal(), 0.0));
  }
  EXPECT_EQ(g.GetLongeur(), kL);
  EXPECT_EQ(g.GetLargeur(), kW);
  EXPECT_EQ(g.GetHauteur(), kH);
}

INSTANTIATE_TEST_SUITE_P(CornerOrder, BlockPlanes, ::testing::Values(true, false),
                         [](auto const& info) { return info.param ? "Clockwise" : "Anticlockwise"; });

TEST_F(BlockTest, PlacementMovesWhatIsReadButNotWhatIsStored) {
  BlockCorners c = StandardWall();
  QuarterTurnPlacement placement;
  BlockGeometry g(c, &placement);

  // Normals turn with the placement: +x becomes +y, +y becomes -x.
  XVecteur3 const turned[6] = {{-1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, -1, 0}, {0, 0, -1}, {0, 0, 1}};
  for (uint32_t f = 0; f < 6; ++f) EXPECT_TRUE(Near3(g.GetNormal(f), turned[f], 1e-12)) << "face " << f;

  XPoint3 p;
  ASSERT_EQ(g.GetPt(&p, 1), 0);
  // Corner 1 read through the placement: x = 1000000 - 10000 and y = 100000. GetPtHaut and
  // GetPtBasHaut must agree with it.
  EXPECT_TRUE(Near3(p, XPoint3(1000000 - kW / 2, kL, 0), 1e-6));
  EXPECT_TRUE(Near3(g.GetPtHaut(1), XPoint3(1000000 - kW / 2, kL, kH), 1e-6));
  XPoint3 bottom[4];
  XPoint3 top[4];
  g.GetPtBasHaut(bottom, top);
  EXPECT_TRUE(Near3(bottom[1], XPoint3(1000000 - kW / 2, kL, 0), 1e-6));

  // Stored corners for the segment, contour and vertical readers.
  XPoint3 a;
  XPoint3 b;
  g.GetSegment(0, a, b);
  EXPECT_EQ(a, c.bas[0]);
  EXPECT_EQ(b, c.bas[1]);
  XPoint3 contour[4];
  g.GetContourFace(4, contour);
  EXPECT_EQ(contour[1], c.bas[1]);
  // The vertical is not a unit vector: its length is one plus four times the height, 1 + 4 *
  // 250000 = 1000001. The one keeps it from vanishing on a block without height.
  EXPECT_TRUE(Near3(g.GetVerticaleLocale(), XVecteur3(0, 0, 1 + 4 * kH), 0.0));

  EXPECT_EQ(g.GetLongeur(), kL);
  EXPECT_TRUE(g.IsCoherent());
}

TEST_F(BlockTest, CharacteristicPoints) {
  // An axis-aligned box with distinct sizes: x 0..400, y 0..200, z 0..100, corners clockwise.
  BlockCorners c = WallCorners(XPoint3(0, 100, 0), XPoint3(400, 100, 0), 200, 100);
  // Points 0 to 3 are the bottom corners and 4 to 7 the top ones; 8 + e is the middle of edge e,
  // 20 to 25 are face centres and 26 is the block's centre. The centre of side f is 21 + f, with
  // the bottom at 20 and the top at 25.
  BlockGeometry g(c);
  struct Row {
    uint32_t index;
    XPoint3 expected;
  };
  std::vector<Row> const rows = {
      {0, {0, 200, 0}},     {2, {400, 0, 0}},     {4, {0, 200, 100}},  {7, {0, 0, 100}},
      {8, {200, 200, 0}},   {11, {0, 100, 0}},    {12, {0, 200, 50}},  {14, {400, 0, 50}},
      {16, {200, 200, 100}}, {19, {0, 100, 100}}, {20, {200, 100, 0}}, {21, {200, 200, 50}},
      {22, {400, 100, 50}}, {23, {200, 0, 50}},   {24, {0, 100, 50}},  {25, {200, 100, 100}},
      {26, {200, 100, 50}},
  };
  for (Row const& r : rows) {
    XPoint3 p(9, 9, 9);
    EXPECT_EQ(g.GetPt(&p, r.index), 0);
    EXPECT_TRUE(Near3(p, r.expected, 0.0)) << "point " << r.index;
  }
  // The 9s show whether an output was written. For a bad index GetPt answers -1 and zeroes the
  // point, while GetPt8 answers -1 and leaves it alone.
  XPoint3 p(9, 9, 9);
  EXPECT_EQ(g.GetPt(&p, 27), -1);
  EXPECT_EQ(p, XPoint3(0, 0, 0));
  p.Init(9, 9, 9);
  EXPECT_EQ(g.GetPt8(&p, 8), -1);
  EXPECT_EQ(p, XPoint3(9, 9, 9));
  EXPECT_EQ(g.GetPt8(&p, 6), 0);
  EXPECT_EQ(p, c.haut[2]);

  XPoint3 a(9, 9, 9);
  XPoint3 b(9, 9, 9);
  g.GetSegment(12, a, b);
  EXPECT_EQ(a, XPoint3(9, 9, 9));
  XPoint3* pa = nullptr;
  XPoint3* pb = nullptr;
  // The index given comes back even when it names no edge, so only the untouched pointers tell the
  // failure.
  EXPECT_EQ(g.GetSegPt(&pa, &pb, 12), 12);
  EXPECT_EQ(pa, nullptr);
  EXPECT_EQ(g.GetSegPt(&pa, &pb, 7), 7);
  // The pointers lead into the caller's own corners, not to copies, so writing through them would
  // change the block.
  EXPECT_EQ(pa, &c.bas[3]);
  EXPECT_EQ(pb, &c.haut[3]);
  XPoint3 contour[4] = {a, a, a, a};
  g.GetContourFace(6, contour);
  EXPECT_EQ(contour[0], XPoint3(9, 9, 9));
  g.GetContourFace(5, contour);
  // The top contour runs backwards, from corner 3 to corner 0.
  EXPECT_EQ(contour[0], c.haut[3]);
  EXPECT_EQ(contour[3], c.haut[0]);
}

TEST_F(BlockTest, FreshBlockAndRoundedDimensions) {
  // With all corners at the origin the readers must still answer, with zeros and an upright
  // vertical; only the coherence test rejects the block.
  BlockCorners zero;
  BlockGeometry fresh(zero);
  XPoint3 p(1, 1, 1);
  for (uint32_t i = 0; i < 27; ++i) {
    fresh.GetPt(&p, i);
    EXPECT_EQ(p, XPoint3(0, 0, 0));
  }
  EXPECT_EQ(fresh.GetLongeur(), 0.0);
  EXPECT_EQ(fresh.GetHauteur(), 0.0);
  EXPECT_EQ(fresh.GetLargeur(), 0.0);
  EXPECT_TRUE(Near3(fresh.GetVerticaleLocale(), XVecteur3(0, 0, 1), 0.0));
  EXPECT_FALSE(fresh.IsCoherent());

  // Halves go to the even neighbour.
  struct Row {
    double length;
    double reported;
  };
  // 100000.5 and 100001.5 are exact in binary, so they are true halves: the first goes down to
  // 100000, the second up to 100002.
  for (Row r : {Row{100000.5, 100000}, Row{100001.5, 100002}, Row{100000.4, 100000}, Row{100000.6, 100001}}) {
    BlockCorners c = WallCorners(XPoint3(0, 0, 0), XPoint3(r.length, 0, 0), kW, kH);
    EXPECT_EQ(BlockGeometry(c).GetLongeur(), r.reported) << r.length;
  }
}

TEST_F(BlockTest, CoherenceRecordsTheFirstFailureOnly) {
  struct Row {
    const char* name;
    void (*damage)(BlockCorners&);
    bool coherent;
    std::vector<int32_t> anomalies;
  };
  std::vector<Row> const rows = {
      {"sound wall", [](BlockCorners&) {}, true, {}},
      {"coordinate beyond 1e20", [](BlockCorners& c) { c.haut[2].x = 1e21; }, false, {}},
      {"first two bottom corners together, top twisted too",
       [](BlockCorners& c) {
         // Two faults at once: the single code 552 shows that the check stops at the bottom and
         // does not go on to the top.
         c.bas[1] = c.bas[0];
         c.haut[3].y += 50000;
       },
       false,
       {552}},
      {"top corners together", [](BlockCorners& c) { c.haut[2] = c.haut[1]; }, false, {553}},
      {"flat block",
       [](BlockCorners& c) {
         for (int i = 0; i < 4; ++i) c.haut[i] = c.bas[i];
       },
       false,
       {554}},
      {"bottom not flat", [](BlockCorners& c) { c.bas[2].z += 500; }, false, {555}},
      {"bow-tie bottom", [](BlockCorners& c) { std::swap(c.bas[1], c.bas[2]); }, false, {544, 556}},
      {"top not flat", [](BlockCorners& c) { c.haut[3].z += 500; }, false, {557}},
      {"side twisted", [](BlockCorners& c) { c.haut[1].y += 5000; }, false, {559}},
      {"bow-tie top", [](BlockCorners& c) { std::swap(c.haut[1], c.haut[2]); }, false, {544, 558}},
      {"end sides crossing",
       [](BlockCorners& c) {
         // The far end now leans back from x = 100000 at the base to -50000 at the top, and cuts
         // the start face x = 0 two thirds of the way up.
         c.haut[1].x = -kL / 2;
         c.haut[2].x = -kL / 2;
       },
       false,
       {544, 560}},
  };
  for (Row const& r : rows) {
    // The log is global and keeps growing, so without this the codes of earlier rows would be
    // counted in this one.
    gBilanPers.RAZGenerale();
    BlockCorners c = StandardWall();
    r.damage(c);
    EXPECT_EQ(BlockGeometry(c).IsCoherent(), r.coherent) << r.name;
    EXPECT_EQ(AnomalyCodes(), r.anomalies) << r.name;
  }
}

TEST_F(BlockTest, VoirOfPointsAgainstTheBlock) {
  BlockCorners c = StandardWall();
  QuarterTurnPlacement placement;
  // Voir reads stored corners: the placement changes nothing.
  for (CornerPlacement const* pl : {static_cast<CornerPlacement const*>(nullptr),
                                    static_cast<CornerPlacement const*>(&placement)}) {
    // The casts in the list give both entries one type, which a braced range needs.
    BlockGeometry g(c, pl);
    EXPECT_EQ(g.Voir(XPoint3(kL / 2, 0, kH / 2), 1.0), kHidden);
    EXPECT_EQ(g.Voir(XPoint3(kL / 2, kW / 2, kH / 2), 1.0), kPartial);
    // The last argument is a margin around the faces: 0.5 outside still counts as on the face, 5
    // outside does not.
    EXPECT_EQ(g.Voir(XPoint3(kL / 2, kW / 2 + 0.5, kH / 2), 1.0), kPartial);
    EXPECT_EQ(g.Voir(XPoint3(kL / 2, kW / 2 + 5, kH / 2), 1.0), kVisible);
    EXPECT_EQ(g.Voir(XPoint3(-5000, 0, 0), 1.0), kVisible);
  }
}

}  // namespace
}  // namespace zun::test
