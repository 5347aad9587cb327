/*
 * Drives the circle and arc tools with clicks in model coordinates and checks the circles they
 * leave in the base. The tests choose a command, click, and then look up the new circle by its id
 * to compare its geometry and its record of the construction. Click counts show whether a tool has
 * started over, is waiting or has refused a pick. The tools read the circle preferences, so these
 * are set before a command is chosen. Elements and records are read between a lookup and the
 * matching Unlock.
 */
#include "tools/draw/FoncCrCercle.h"

#include <gtest/gtest.h>

#include <cmath>

#include "elements/curves/Cercle.h"
#include "elements/curves/Segment3.h"
#include "model/Historique.h"
#include "prefs/CercleParam.h"
#include "tools/draw/DrawToolFixture.h"
#include "tools/draw/FoncCrSeg.h"

namespace {

class CircleToolsTest : public zun::test::DrawToolTest {
 protected:
  // Plain copies of a circle's values, which stay usable after the base is unlocked.
  struct Shape {
    XPoint3 centre;
    double radius = 0.0;
    bool whole = false;
    XPoint3 start, end;
  };
  Shape Of(uint32_t id) {
    auto* circle = Get<Cercle>(id);
    Shape s;
    circle->GetCentre(&s.centre);
    s.radius = circle->GetRayon();
    s.whole = circle->Is(Cercle::kCercleEntier);
    circle->GetPDep(&s.start);
    circle->GetPFin(&s.end);
    base()->Unlock();
    return s;
  }
  static void ExpectNear(XPoint3 const& a, XPoint3 const& b) {
    EXPECT_NEAR(a.x, b.x, 1e-6);
    EXPECT_NEAR(a.y, b.y, 1e-6);
    EXPECT_NEAR(a.z, b.z, 1e-6);
  }
  // Draws a segment with the segment tool and returns the last id listed, or 0 if there is none.
  // It leaves that tool chosen, so the caller has to choose its own afterwards.
  uint32_t Segment(XPoint3 a, XPoint3 b) {
    Choose(FoncCrSeg::kCmdSegment);
    Click(a.x, a.y);
    Click(b.x, b.y);
    auto const ids = Ids(kTypeSegment3);
    return ids.empty() ? 0 : ids.back();
  }
};

TEST_F(CircleToolsTest, CentreToolsMakeTheParametersRadiusAndArcsBetweenItsAngles) {
  // The params count follows the command and not the shape: 1308 records three parameters even
  // when equal angles give a whole circle.
  struct Case {
    short command;
    double from, to;
    bool whole;
    uint32_t params;
  };
  Case const cases[] = {
      {1300, -90, 90, true, 1},   // a circle never looks at the angles
      {1308, -90, 90, false, 3},  // the half circle on the side of the first axis
      {1308, 30, 30, true, 3},    // equal angles: the whole circle
      {1308, 0, 360, true, 3},
  };
  for (Case const& c : cases) {
    // Joins command and start angle into one number that tells the rows apart: 1308 with 30 shows
    // as 1308030, and 1300 with -90 as 1299910.
    SCOPED_TRACE(c.command * 1000 + c.from);
    // Empties the base so that the single circle found below is the one this case made.
    base()->Vider();
    prefs()->fCercleParam->Rayon.Set(100000);
    prefs()->fCercleParam->AngleDebut.Set(c.from);
    prefs()->fCercleParam->AngleFin.Set(c.to);
    Choose(c.command);
    Click(50000, 20000);
    auto const ids = Ids(kTypeCercle);
    ASSERT_EQ(ids.size(), 1u);
    Shape const s = Of(ids[0]);
    ExpectNear(s.centre, {50000, 20000, 0});
    EXPECT_NEAR(s.radius, 100000, 1e-6);
    EXPECT_EQ(s.whole, c.whole);
    if (!c.whole) {
      // The angles -90 and 90 put the ends straight below and above the centre: 20000 - 100000 =
      // -80000 and 20000 + 100000 = 120000.
      ExpectNear(s.start, {50000, -80000, 0});
      ExpectNear(s.end, {50000, 120000, 0});
    }
    Historique* record = nullptr;
    ASSERT_EQ(Get(ids[0])->GetHistorique(&record), 0);
    EXPECT_EQ(record->GetNumFonction(), static_cast<uint32_t>(c.command));
    EXPECT_EQ(record->GetNbPntC(), 2u);
    EXPECT_EQ(record->GetNbParam(), c.params);
    XVecteur3 normal;
    record->GetVec(&normal, 1);
    // Only the direction of the normal matters here: it must point up the z axis, whatever its
    // length.
    EXPECT_GT(normal.z, 0);
    EXPECT_DOUBLE_EQ(normal.x, 0);
    EXPECT_DOUBLE_EQ(normal.y, 0);
    base()->Unlock();
    // The tool stays and starts over.
    EXPECT_EQ(tool()->GetNbClic(), 0);
  }
}

TEST_F(CircleToolsTest, ThreePointRecordsKeepTheThirdClickSecondAndReplayToTheSameCircle) {
  struct Case {
    short command;
    bool whole;
  };
  for (Case const c : {Case{1302, true}, Case{1307, false}}) {
    SCOPED_TRACE(c.command);
    base()->Vider();
    Choose(c.command);
    Click(100000, 0);
    Click(0, 100000);
    // Two clicks do not settle a circle, so nothing may be added before the third.
    EXPECT_TRUE(Ids(kTypeCercle).empty());
    Click(-100000, 0);
    auto const ids = Ids(kTypeCercle);
    ASSERT_EQ(ids.size(), 1u);
    Historique* record = nullptr;
    ASSERT_EQ(Get(ids[0])->GetHistorique(&record), 0);
    XPoint3 p1, p2, p3;
    record->GetPt(&p1, 1, base());
    record->GetPt(&p2, 2, base());
    record->GetPt(&p3, 3, base());
    base()->Unlock();
    ExpectNear(p1, {100000, 0, 0});
    // Point 2 of the record is the third click, and point 3 below is the second. A replay depends
    // on this order.
    ExpectNear(p2, {-100000, 0, 0});
    ExpectNear(p3, {0, 100000, 0});
    Shape const made = Of(ids[0]);
    ExpectNear(made.centre, {0, 0, 0});
    EXPECT_NEAR(made.radius, 100000, 1e-6);
    EXPECT_EQ(made.whole, c.whole);
    if (!c.whole) {
      // The arc from click 1 to click 2 through click 3.
      ExpectNear(made.start, {100000, 0, 0});
      // The arc ends at the second click although the record keeps that point third. From 0
      // degrees through 180 to 90, it takes the long way round, 270 degrees.
      ExpectNear(made.end, {0, 100000, 0});
    }
    // A replay rebuilds the circle the record describes, whatever its points had become.
    XPoint3 const away(7, 7, 7);
    // Spoils the start point in the stored circle, so the replay can only match the first shape by
    // working from the record.
    Get<Cercle>(ids[0])->SetPDep(&away);
    base()->Unlock();
    ASSERT_EQ(base()->ExecuteHistorique(ids[0]), 0);
    base()->Unlock();
    Shape const replayed = Of(ids[0]);
    ExpectNear(replayed.start, made.start);
    ExpectNear(replayed.end, made.end);
    EXPECT_NEAR(replayed.radius, made.radius, 1e-9);
  }
}

// All three points lie on y = 0, so no circle passes through them. The refusal also drops the
// clicks, and the tool waits for a first one again.
TEST_F(CircleToolsTest, CollinearClicksMakeNoArcAndShowMessage5) {
  Choose(1307);
  Click(0, 0);
  Click(100000, 0);
  Click(50000, 0);
  EXPECT_TRUE(Ids(kTypeCercle).empty());
  EXPECT_TRUE(Refused());
  EXPECT_EQ(tool()->GetNbClic(), 0);
}

TEST_F(CircleToolsTest, ConcentricCirclesKeepTheirCentreUntilTheLastPointIsClickedAgain) {
  Choose(1306);
  Click(0, 0);
  Click(10000, 0);
  Click(20000, 0);
  auto ids = Ids(kTypeCercle);
  // The first click is the centre and each later one adds a circle through it, so three clicks
  // give radii 10000 and 20000.
  ASSERT_EQ(ids.size(), 2u);
  for (uint32_t id : ids) ExpectNear(Of(id).centre, {0, 0, 0});
  EXPECT_NEAR(Of(ids[1]).radius, 20000, 1e-6);
  // The same point again ends the series without a circle; the next click is a new centre.
  Click(20000, 0);
  EXPECT_EQ(Ids(kTypeCercle).size(), 2u);
  EXPECT_EQ(tool()->GetNbClic(), 0);
  Click(50000, 0);
  Click(60000, 0);
  ids = Ids(kTypeCercle);
  ASSERT_EQ(ids.size(), 3u);
  ExpectNear(Of(ids[2]).centre, {50000, 0, 0});
  // Measured from the new centre: 60000 - 50000 = 10000. Against the old centre it would have been
  // 60000.
  EXPECT_NEAR(Of(ids[2]).radius, 10000, 1e-6);
}

TEST_F(CircleToolsTest, TangentToolsPickTheirElementsOrRefuseAndKeepWaiting) {
  // The two segments meet at (-200000, 0) in a right angle, which the two-element tool uses
  // further down.
  uint32_t const floor = Segment({-200000, 0, 0}, {200000, 0, 0});
  uint32_t const wall = Segment({-200000, 0, 0}, {-200000, 200000, 0});
  ASSERT_NE(floor, 0u);
  ASSERT_NE(wall, 0u);

  // One element: a pick beside everything is refused and asked again.
  Choose(1304);
  d.line.texts.clear();
  Click(900000, 900000);
  EXPECT_TRUE(Refused());
  // A refused pick leaves the required count at 1; the accepted one below raises it to 2, for the
  // point the circle passes through.
  EXPECT_EQ(tool()->GetNbClicRequis(), 1);
  Click(0, 0);
  EXPECT_EQ(tool()->GetNbClicRequis(), 2);
  // A circle touching y = 0 at the origin has its centre at (0, r). Passing through this point
  // requires 50000² + (50000 - r)² = r², so r = 50000.
  Click(50000, 50000);
  auto ids = Ids(kTypeCercle);
  ASSERT_EQ(ids.size(), 1u);
  // Tangent to the segment at (0, 0) and through (50000, 50000): centre (0, 50000).
  ExpectNear(Of(ids[0]).centre, {0, 50000, 0});
  Historique* record = nullptr;
  ASSERT_EQ(Get(ids[0])->GetHistorique(&record), 0);
  PntC* picked = nullptr;
  ASSERT_EQ(record->GetPntCPtr(&picked, 2), 0);
  EXPECT_EQ(picked->GetId1(), floor);
  base()->Unlock();
  EXPECT_EQ(tool()->GetNbClicRequis(), 1);

  // Two elements: both picks on one segment are refused, nothing picked.
  Choose(1305);
  d.line.texts.clear();
  Click(10000, 0);
  Click(50000, 0);
  EXPECT_TRUE(Refused());
  EXPECT_EQ(tool()->GetNbClicRequis(), 2);
  // The refusal also discards the first, valid pick, so both elements have to be clicked again.
  EXPECT_EQ(tool()->GetNbClic(), 0);
  Click(50000, 0);
  Click(-200000, 50000);
  EXPECT_EQ(tool()->GetNbClicRequis(), 3);
  Click(-100000, 100000);
  ids = Ids(kTypeCercle);
  // The base was not emptied, so the circle from the one-element tool is still there and the new
  // one is second.
  ASSERT_EQ(ids.size(), 2u);
  ASSERT_EQ(Get(ids[1])->GetHistorique(&record), 0);
  EXPECT_EQ(record->GetNbPntC(), 4u);
  PntC* first = nullptr;
  PntC* second = nullptr;
  record->GetPntCPtr(&first, 2);
  record->GetPntCPtr(&second, 3);
  EXPECT_EQ(first->GetId1(), floor);
  EXPECT_EQ(second->GetId1(), wall);
  base()->Unlock();
  // Tangent to both lines of the corner: its centre as far from each.
  Shape const s = Of(ids[1]);
  // The distance to the floor is the centre's y, and to the wall its x + 200000. Two circles
  // through the last click meet both, with radii near 58579 and 341421, and the test accepts
  // either.
  EXPECT_NEAR(s.centre.y, s.radius, 1e-3);
  EXPECT_NEAR(s.centre.x + 200000, s.radius, 1e-3);
}

}  // namespace
