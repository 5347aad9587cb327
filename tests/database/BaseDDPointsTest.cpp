#include <gtest/gtest.h>

#include <cstdint>

#include "database/BaseDD.h"
#include "database/BaseDDPick.h"
#include "drawing/Projection.h"
#include "drawing/TDessin.h"
#include "drawing/Viseur.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/BlockTestSupport.h"
#include "elements/blocks/Ouv.h"
#include "elements/curves/Cercle.h"
#include "elements/curves/Segment3.h"
#include "model/ElementTestSupport.h"

namespace zun::test {
namespace {

// A view through one projection; the working plane is the projection's.
class View : public TDessin {
 public:
  Projection* GetProj() override { return fProjection; }
  Projection* fProjection = nullptr;
};

// Looking down the z axis: plane coordinates are x and y.
class TopView : public View {
 public:
  TopView() {
    fTop.Init(XVecteur3(0, 0, 1), XPoint3());
    fProjection = &fTop;
  }
  void SetWorkingHeight(double z) { fTop.InitTravail(XPoint3(0, 0, z), XVecteur3(0, 0, 1)); }
  ProjectionAxo fTop;
};

// An axonometric view from above, in front and to the right.
class AxoView : public View {
 public:
  AxoView() {
    fAxo.Init(XVecteur3(1, -1, 1), XPoint3());
    fProjection = &fAxo;
  }
  ProjectionAxo fAxo;
};

// An eye 10000 above the origin looking down; the projection plane is z = 0.
class EyeView : public View {
 public:
  EyeView() {
    fEye.Init(XPoint3(0, 0, 10000), XPoint3());
    fProjection = &fEye;
  }
  ProjectionConique fEye;
};

class PointsTest : public ElementBase {
 protected:
  uint32_t AddWall(XPoint3 min, XPoint3 max) {
    BlockCorners box = AxisBox(min, max);
    return Add<Bloc>([&](Bloc& b) { b.IBloc(box.bas, box.haut, &base, nullptr, 0); });
  }
  uint32_t AddOpening(uint32_t wall, XPoint3 min, XPoint3 max) {
    BlockCorners box = AxisBox(min, max);
    uint32_t const id = Add<Ouv>([&](Ouv& o) { o.IOuv(box.bas, box.haut, &base, nullptr, 0, wall); });
    Get(wall)->MiseAJourFamille(0);
    base.Unlock();
    return id;
  }
  uint32_t AddSegment(XPoint3 a, XPoint3 b) {
    return Add<Segment3>([&](Segment3& s) { s.ISegment3(&a, &b, &base, nullptr); });
  }
  void Flag(uint32_t id, uint32_t mask, bool on) {
    Get(id)->SetFlag(mask, on);
    base.Unlock();
  }

  // Takes every element so far off the screen.
  void HideAll() {
    for (uint32_t id = 1; id <= base.GetNbElem(); ++id) Get(id)->FlagOFF(kElemOnScreen);
    base.Unlock();
  }

  struct Answer {
    bool found = false;
    XPoint3 p;
    uint32_t id = 0;
    short face = -7;
    short segment = -7;
    short index = -7;
  };
  Answer OnObj(View& view, XPoint3 click, double radius, ElemFilter filter = nullptr) {
    Answer a;
    a.found = base.GetPtOnObj(&click, &view, &a.p, &a.id, &a.face, &a.segment, radius, filter) != 0;
    EXPECT_FALSE(base.IsLocked());
    return a;
  }
  Answer OnOuv(View& view, XPoint3 click, bool option) {
    Answer a;
    a.found = base.GetPtOnOuv(&click, &view, &a.p, &a.id, &a.face, &a.segment, 50.0, option ? 1 : 0) != 0;
    EXPECT_FALSE(base.IsLocked());
    return a;
  }
  Answer OpeningPoint(View& view, XPoint3 click, double radius) {
    Answer a;
    a.found = base.GetPtOuv(&click, &view, &a.p, &a.id, &a.index, radius) != 0;
    EXPECT_FALSE(base.IsLocked());
    return a;
  }

  EngineTolerances tolerances;
};

// ---- the point under the pick sight

TEST_F(PointsTest, AWallIsFoundWhereTheSightFirstEntersIt) {
  TopView top;
  uint32_t const slab = AddWall(XPoint3(0, 0, 0), XPoint3(1000, 1000, 100));
  Answer const a = OnObj(top, XPoint3(500, 400, 0), 10.0);
  ASSERT_TRUE(a.found);
  ExpectNear(a.p, XPoint3(500, 400, 100), 1e-6);
  EXPECT_EQ(a.id, slab);

  // Hidden walls and walls the filter rejects are not looked at.
  auto const noWalls = +[](ElemBase* e) -> unsigned char { return e->GetType() == kTypeBloc ? 1 : 0; };
  EXPECT_FALSE(OnObj(top, XPoint3(500, 400, 0), 10.0, noWalls).found);
  Flag(slab, kElemOnScreen, false);
  EXPECT_FALSE(OnObj(top, XPoint3(500, 400, 0), 10.0).found);
  EXPECT_FALSE(OnObj(top, XPoint3(5000, 400, 0), 10.0).found);
}

// A click on a wall, in plan and in axonometry: the pick sight through the view holds the wall, its
// nearest point lies on the sight line (the bottom in plan, where the bottom and top faces tie and
// the bottom comes first; the top face in axonometry, whose centre was clicked), the depth is that
// point's distance from the sight's observer, and the database picks the wall where the sight
// enters it.
TEST_F(PointsTest, AClickOnAWallPicksItInPlanAndInAxonometry) {
  uint32_t const id = AddWall(XPoint3(0, 0, 0), XPoint3(1000, 200, 3000));
  XPoint3 min;
  XPoint3 max;
  base.GetEncombrement(&min, &max);
  XPoint3 const click(500, 100, 3000);
  TopView top;
  AxoView axo;
  struct Case {
    char const* name;
    View* view;
    XPoint3 nearest;
  } const cases[] = {
      {"plan", &top, XPoint3(500, 100, 0)},
      {"axonometry", &axo, XPoint3(500, 100, 3000)},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    Viseur const sight = c.view->GetProj()->GetViseurProj(click, 10.0, min, max);
    ASSERT_TRUE(sight.IsReady());
    Bloc const& wall = *Get<Bloc>(id);
    EXPECT_TRUE(sight.IsInSight(wall));
    XPoint3 const p = sight.GetPointProche(wall);
    ExpectNear(p, c.nearest, 1e-6);
    EXPECT_NEAR(sight.DistanceLat(wall), 0.0, 1e-6);
    EXPECT_NEAR(sight.DistanceOeil(wall), (p - sight.GetObs()).Norme(), 1e-6);
    // Well beside the wall the sight holds nothing of it.
    Viseur const beside = c.view->GetProj()->GetViseurProj(XPoint3(500, 5000, 3000), 10.0, min, max);
    EXPECT_FALSE(beside.IsInSight(wall));
    base.Unlock();

    Answer const a = OnObj(*c.view, click, 10.0);
    ASSERT_TRUE(a.found);
    EXPECT_EQ(a.id, id);
    ExpectNear(a.p, click, 1e-6);
  }
}

TEST_F(PointsTest, InAConicViewNothingBehindTheEyeIsTaken) {
  EyeView eye;
  // A slab above the eye only: the line of sight meets it behind the eye.
  uint32_t const above = AddWall(XPoint3(-1000, -1000, 20000), XPoint3(1000, 1000, 20100));
  EXPECT_FALSE(OnObj(eye, XPoint3(), 50.0).found);
  // The eye inside a thick slab: its lower face, ahead, not its upper one, behind.
  uint32_t const around = AddWall(XPoint3(-1000, -1000, 9000), XPoint3(1000, 1000, 11000));
  Answer const a = OnObj(eye, XPoint3(), 50.0);
  ASSERT_TRUE(a.found);
  EXPECT_EQ(a.id, around);
  ExpectNear(a.p, XPoint3(0, 0, 9000), 1e-6);
  EXPECT_NE(a.id, above);
}

TEST_F(PointsTest, WallsCompeteByDepthSegmentsByTheAngleTheyAreSeenUnder) {
  // Seen from the eye at 10000: a slab whose top is 10100 away, a segment 40 off the sight behind
  // it (depth 10500) and one in front of it (depth 10000).
  struct Case {
    char const* name;
    bool segmentFirst;
    double segmentZ;
    bool wallWins;
  };
  Case const cases[] = {
      {"wall first, segment behind it", false, -500, false},
      {"segment first, wall nearer", true, -500, true},
      {"segment first, wall farther", true, 0, false},
      {"wall first, segment in front", false, 0, false},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    HideAll();
    EyeView eye;
    uint32_t segment = 0;
    uint32_t slab = 0;
    XPoint3 const from(-1000, 40, c.segmentZ);
    XPoint3 const to(1000, 40, c.segmentZ);
    if (c.segmentFirst) segment = AddSegment(from, to);
    slab = AddWall(XPoint3(-1000, -1000, -200), XPoint3(1000, 1000, -100));
    if (!c.segmentFirst) segment = AddSegment(from, to);
    Answer const a = OnObj(eye, XPoint3(), 50.0);
    ASSERT_TRUE(a.found);
    if (c.wallWins) {
      EXPECT_EQ(a.id, slab);
      ExpectNear(a.p, XPoint3(0, 0, -100), 1e-6);
    } else {
      EXPECT_EQ(a.id, segment);
      ExpectNear(a.p, XPoint3(0, 40, c.segmentZ), 1e-6);
      EXPECT_EQ(a.face, 0);
      EXPECT_EQ(a.segment, 0);
    }
  }
}

TEST_F(PointsTest, ALateralDistanceEqualToTheRadiusIsNotTaken) {
  TopView top;
  uint32_t const segment = AddSegment(XPoint3(-100, 50, 0), XPoint3(100, 50, 0));
  EXPECT_FALSE(OnObj(top, XPoint3(), 50.0).found);
  Answer const a = OnObj(top, XPoint3(), 50.001);
  ASSERT_TRUE(a.found);
  EXPECT_EQ(a.id, segment);
  ExpectNear(a.p, XPoint3(0, 50, 0), 1e-9);
}

TEST_F(PointsTest, OfTwoSegmentsTheOneSeenUnderTheSmallerAngleWins) {
  // Nearer to the sight but also nearer to the eye: 20 off at depth 5000 is a wider angle than
  // 30 off at depth 10000.
  for (bool nearFirst : {true, false}) {
    SCOPED_TRACE(nearFirst ? "near first" : "far first");
    HideAll();
    EyeView eye;
    XPoint3 const nearA(-100, 20, 5000);
    XPoint3 const nearB(100, 20, 5000);
    uint32_t const near1 = nearFirst ? AddSegment(nearA, nearB) : 0;
    uint32_t const far = AddSegment(XPoint3(-100, 30, 0), XPoint3(100, 30, 0));
    uint32_t const near2 = nearFirst ? 0 : AddSegment(nearA, nearB);
    Answer const a = OnObj(eye, XPoint3(), 50.0);
    ASSERT_TRUE(a.found);
    EXPECT_EQ(a.id, far);
    EXPECT_NE(a.id, near1 + near2);
  }
}

TEST_F(PointsTest, ACircleIsFoundWhereItsRimCrossesTheSight) {
  TopView top;
  XPoint3 start(100, -100, 0);
  XPoint3 middle(0, 0, 0);
  XPoint3 end(100, 100, 0);
  uint32_t const circle = Add<Cercle>([&](Cercle& c) { c.ICercle(&start, &end, &middle, &base, nullptr); });
  // Far off the sight, it gives the model a box, so that the eye stands well away.
  AddSegment(XPoint3(-5000, 3000, -1000), XPoint3(5000, 3000, 1000));
  Answer const a = OnObj(top, XPoint3(3, 0, 0), 10.0);
  ASSERT_TRUE(a.found);
  EXPECT_EQ(a.id, circle);
  ExpectNear(a.p, XPoint3(0, 0, 0), 1e-6);
  EXPECT_FALSE(OnObj(top, XPoint3(-30, 0, 0), 10.0).found);
}

TEST_F(PointsTest, WithoutWallsThereIsNoOpeningToFind) {
  TopView top;
  AddSegment(XPoint3(-100, 0, 0), XPoint3(100, 0, 0));
  EXPECT_FALSE(OnOuv(top, XPoint3(), false).found);
  EXPECT_FALSE(OnOuv(top, XPoint3(), true).found);
  EXPECT_FALSE(OpeningPoint(top, XPoint3(100, 0, 0), 50).found);
}

// ---- where the line of sight enters an opening

class OpeningsTest : public PointsTest {
 protected:
  // A tall wall seen from above, with openings stacked in it at the same place in plan.
  OpeningsTest() { wall = AddWall(XPoint3(0, 0, 0), XPoint3(1000, 200, 3000)); }
  uint32_t Stacked(double low, double high) { return AddOpening(wall, XPoint3(400, 0, low), XPoint3(600, 200, high)); }

  uint32_t wall = 0;
  TopView top;
};

TEST_F(OpeningsTest, TheOpeningTheSightEntersFirstWins) {
  EXPECT_FALSE(OnOuv(top, XPoint3(500, 100, 0), false).found);
  uint32_t const lower = Stacked(1000, 1500);
  uint32_t const upper = Stacked(2000, 2345.25);
  Answer const a = OnOuv(top, XPoint3(500, 100, 0), false);
  ASSERT_TRUE(a.found);
  EXPECT_EQ(a.id, upper);
  // Exact: the depth along a line that starts far out in a parallel view keeps its precision.
  EXPECT_NEAR(a.p.z, 2345.25, 1e-6);
  EXPECT_NEAR(a.p.x, 500, 1e-9);
  EXPECT_NEAR(a.p.y, 100, 1e-9);
  EXPECT_FALSE(OnOuv(top, XPoint3(800, 100, 0), false).found);

  // Openings that cannot be selected, or whose wall is hidden, are not looked at.
  Flag(upper, kElemSelectable, false);
  EXPECT_EQ(OnOuv(top, XPoint3(500, 100, 0), false).id, lower);
  Flag(wall, kElemOnScreen, false);
  EXPECT_FALSE(OnOuv(top, XPoint3(500, 100, 0), false).found);
}

TEST_F(OpeningsTest, WithTheOptionKeyTheOpeningHoldingTheClickWins) {
  uint32_t const upper = Stacked(2000, 2500);
  uint32_t const lower = Stacked(1000, 1500);
  top.SetWorkingHeight(1200);
  XPoint3 const click(500, 100, 1200);
  EXPECT_EQ(OnOuv(top, click, false).id, upper);
  Answer const a = OnOuv(top, click, true);
  ASSERT_TRUE(a.found);
  EXPECT_EQ(a.id, lower);
  // Each crossing of the winning opening is taken in turn: the last one stays.
  EXPECT_NEAR(a.p.z, 1000, 1e-9);

  // Away from any opening's block the key changes nothing.
  top.SetWorkingHeight(1700);
  EXPECT_EQ(OnOuv(top, XPoint3(500, 100, 1700), true).id, upper);
}

TEST_F(OpeningsTest, WithTheOptionKeyAnEarlierOpeningHoldingTheClickWinsAtOnce) {
  uint32_t const inner = AddOpening(wall, XPoint3(450, 0, 1100), XPoint3(550, 200, 1300));
  Stacked(2000, 2500);
  uint32_t const lower = Stacked(1000, 1500);
  top.SetWorkingHeight(1200);
  Answer const a = OnOuv(top, XPoint3(500, 100, 1200), true);
  ASSERT_TRUE(a.found);
  EXPECT_EQ(a.id, inner);
  EXPECT_NE(a.id, lower);
}

TEST_F(OpeningsTest, InAConicViewOpeningsBehindTheEyeAreNotSeen) {
  uint32_t const opening = Stacked(1000, 1500);
  EyeView eye;
  // Looking down from 10000, through the opening's column.
  Answer const a = OnOuv(eye, XPoint3(500, 100, 0), false);
  ASSERT_TRUE(a.found);
  EXPECT_EQ(a.id, opening);
  ExpectNear(a.p, XPoint3(500 * 0.85, 100 * 0.85, 1500), 1e-6);
  // An eye inside the opening's block: only the crossing ahead.
  ProjectionConique inside;
  inside.Init(XPoint3(500, 100, 1200), XPoint3(500, 100, 0));
  eye.fProjection = &inside;
  Answer const b = OnOuv(eye, XPoint3(500, 100, 0), false);
  ASSERT_TRUE(b.found);
  ExpectNear(b.p, XPoint3(500, 100, 1000), 1e-6);
}

// ---- characteristic points of openings

TEST_F(OpeningsTest, TheOpeningPointNearestInTheViewByCityBlockMeasure) {
  EXPECT_FALSE(OpeningPoint(top, XPoint3(400, 0, 0), 50).found);
  uint32_t const first = AddOpening(wall, XPoint3(100, 0, 1000), XPoint3(300, 200, 2000));
  // A second wall just beside, its opening's corner 10 along x from the click; the first
  // opening's corner is nearer as the crow flies (6, 6) but farther by city blocks.
  uint32_t const other = AddWall(XPoint3(316, 6, 0), XPoint3(1000, 206, 3000));
  uint32_t const second = AddOpening(other, XPoint3(316, 6, 1000), XPoint3(500, 206, 2000));
  Answer const a = OpeningPoint(top, XPoint3(306, 6, 0), 50);
  ASSERT_TRUE(a.found);
  EXPECT_EQ(a.id, second);
  // The bottom, top and middle of the vertical edge look the same from above: the first counted
  // wins.
  EXPECT_EQ(a.p, XPoint3(316, 6, 1000));
  EXPECT_EQ(a.index, 0);
  // Strictly within the radius.
  EXPECT_FALSE(OpeningPoint(top, XPoint3(306, 6, 0), 10).found);

  Flag(second, kElemSelectable, false);
  Answer const b = OpeningPoint(top, XPoint3(306, 6, 0), 50);
  ASSERT_TRUE(b.found);
  EXPECT_EQ(b.id, first);
  EXPECT_EQ(b.p, XPoint3(300, 0, 1000));
  EXPECT_EQ(b.index, 1);
  Flag(wall, kElemOnScreen, false);
  EXPECT_FALSE(OpeningPoint(top, XPoint3(306, 6, 0), 50).found);
}

}  // namespace
}  // namespace zun::test
