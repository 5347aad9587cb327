/*
 * Drives the segment-drawing commands through a test document with a view and checks what they
 * leave in its database. A menu command chooses the tool, clicks reach it through the document's
 * mouse tracking, and the segments, join actions and history records are then read back.
 * Preferences decide on records, parallel copies and fixed length, so a test sets them before it
 * clicks. Elements read back stay locked while they are checked, and the lock is released before
 * the base is emptied or an undo or redo runs.
 */
#include "tools/draw/FoncCrSeg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "database/BaseDD.h"
#include "elements/curves/Cercle.h"
#include "elements/curves/Segment3.h"
#include "model/ElemBase.h"
#include "model/Historique.h"
#include "prefs/PrefSnap.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/RaccordParam.h"
#include "prefs/SegParam.h"
#include "support/TestDocument.h"

namespace {

using zun::test::DocumentWithView;

// Borrowed pointers, in order of id, so a segment made earlier comes first. The base owns the
// elements, and the pointers hold only while it stays locked.
struct Found {
  std::vector<ElemBase*> segments;
  std::vector<ElemBase*> actions;
};

class SegmentToolsTest : public ::testing::Test {
 protected:
  // The document must have started properly before its preferences are touched; a failed ASSERT
  // here keeps the test body from running. Records are switched on for segments and for joins, and
  // a test that wants none turns them off itself.
  void SetUp() override {
    ASSERT_EQ(d.initCode, 0);
    prefs()->fPrefSnap->History = 1;
    prefs()->fRaccordParam->AvecHistorique = 1;
  }
  // Releases what the last call of Elements left locked.
  void TearDown() override { base()->Unlock(); }

  PreferenceDoc* prefs() { return d.doc.GetPrefDoc(); }
  BaseDD* base() { return d.doc.GetBase(); }

  // A click as the view delivers it: the capture, then the press and the release at its pixel.
  void Click(double x, double y) {
    Fonction* tool = d.doc.FonctionActive();
    ASSERT_NE(tool, nullptr);
    XPoint3 const p(x, y, 0.0);
    // One pixel stands for 1000 drawing units, so (30000, 40000) is pixel (30, 40), and points
    // less than 1000 apart can fall on the same pixel.
    tool->SetCapturePixel(CLongPoint_AC{static_cast<int32_t>(x / 1000), static_cast<int32_t>(y / 1000)});
    // The press and the release carry only the point. The pixel, the plan position and the base
    // reach the tool through these two calls, so they have to come first.
    tool->SetLastPntS(XPoint2(x, y), p, base(), nullptr);
    d.doc.DoTrackMouseBegin(p);
    d.doc.DoTrackMouseEnd(p);
  }

  // The live segments and actions of the database, locked until TearDown or the next Unlock.
  Found Elements() {
    // Drops the locks of the call before, so pointers from an earlier result must not be used once
    // this is called again.
    base()->Unlock();
    Found found;
    // Ids start at 1 and the count is itself a valid id, hence the inclusive bound. An id that
    // gives no element is skipped.
    for (uint32_t id = 1; id <= base()->GetNbElem(); ++id) {
      ElemBase* e = base()->ElementAt(id);
      if (e == nullptr) continue;
      if (e->GetType() == kTypeSegment3) found.segments.push_back(e);
      if (e->GetType() == kTypeAction) found.actions.push_back(e);
    }
    return found;
  }

  // Takes only elements known to be segments, since the cast is unchecked. z is not compared: the
  // clicks here are all made at z = 0.
  static void ExpectEnds(ElemBase* e, XPoint3 a, XPoint3 b) {
    auto* s = static_cast<Segment3*>(e);
    EXPECT_NEAR(s->GetPt1().x, a.x, 1e-6);
    EXPECT_NEAR(s->GetPt1().y, a.y, 1e-6);
    EXPECT_NEAR(s->GetPt2().x, b.x, 1e-6);
    EXPECT_NEAR(s->GetPt2().y, b.y, 1e-6);
  }

  // The fixture is built anew for each test, so preferences and elements changed by one test do
  // not reach the next.
  DocumentWithView<> d;
};

TEST_F(SegmentToolsTest, TwoClicksMakeOneSegmentWithItsRecordOrWithoutWhenHistoryIsOff) {
  for (unsigned char history : {1, 0}) {
    SCOPED_TRACE(static_cast<int>(history));
    base()->Unlock();
    base()->Vider();
    prefs()->fPrefSnap->History = history;
    ASSERT_TRUE(d.doc.DoMenuCommand(FoncCrSeg::kCmdSegment));
    ASSERT_NE(d.doc.FonctionResidente(), nullptr);
    EXPECT_EQ(d.doc.FonctionActive()->GetNumFonction(), 1200u);
    Click(0, 0);
    EXPECT_TRUE(Elements().segments.empty());
    Click(30000, 40000);
    Found f = Elements();
    ASSERT_EQ(f.segments.size(), 1u);
    ExpectEnds(f.segments[0], {0, 0, 0}, {30000, 40000, 0});
    Historique* record = nullptr;
    // A record counts as present only if the call succeeds and also gives a pointer.
    bool const hasRecord = f.segments[0]->GetHistorique(&record) == 0 && record != nullptr;
    EXPECT_EQ(hasRecord, history != 0);
    if (hasRecord) {
      EXPECT_EQ(record->GetNumFonction(), 1200u);
      EXPECT_EQ(record->GetNbPntC(), 2u);
      XPoint3 p;
      record->GetPt(&p, 2, base());
      EXPECT_NEAR(p.x, 30000, 1e-9);
      // The record is stored in the segment's own block, so the size grows by a record of two
      // points and no parameters, and falls back to the bare segment without one.
      EXPECT_EQ(f.segments[0]->GetTaille(), sizeof(Segment3) + Historique::Taille(2, 0));
    } else {
      EXPECT_EQ(f.segments[0]->GetTaille(), sizeof(Segment3));
    }
    // The tool starts over: the next click is a first click again.
    EXPECT_EQ(d.doc.FonctionActive()->GetNbClic(), 0);
  }
}

TEST_F(SegmentToolsTest, ParallelCopiesLieOnTheChosenSideAndShareOneUndoStep) {
  struct Case {
    int32_t side;
    short command;
    uint32_t count;
    std::vector<double> offsets;  // along -y for a segment drawn along +x in the plan
  };
  // w = d x N points to -y for a segment along +x with the plane's normal +z.
  Case const cases[] = {
      {2, 1200, 3, {10000, 0, -10000}},
      {3, 1200, 3, {0, -10000, -20000}},
      {1, 1200, 3, {0, 10000, 20000}},
      {3, 1207, 1, {-10000}},
  };
  // The step is 10000 and the offsets are compared as y. With three copies, side 2 spreads them
  // around the clicked line (10000, 0, -10000), while sides 3 and 1 start on it and go one way.
  // Command 1207 with a count of 1 leaves the clicked line empty and draws one step away, at
  // -10000.
  for (Case const& c : cases) {
    SCOPED_TRACE(c.side * 10000 + c.command);
    base()->Unlock();
    base()->Vider();
    prefs()->fSegParam->Justification = c.side;
    prefs()->fSegParam->Nombre.Set(c.count);
    prefs()->fSegParam->Pas.Set(10000.0);
    ASSERT_TRUE(d.doc.DoMenuCommand(c.command));
    Click(0, 0);
    Click(50000, 0);
    Found f = Elements();
    ASSERT_EQ(f.segments.size(), c.offsets.size());
    for (size_t i = 0; i < c.offsets.size(); ++i) {
      ExpectEnds(f.segments[i], {0, c.offsets[i], 0}, {50000, c.offsets[i], 0});
      Historique* record = nullptr;
      ASSERT_EQ(f.segments[i]->GetHistorique(&record), 0);
      // Every copy is recorded as a plain segment, 1200, even when command 1207 made it.
      EXPECT_EQ(record->GetNumFonction(), 1200u);
    }
    base()->Unlock();
    // A single undo has to take away all the copies together.
    ASSERT_TRUE(d.doc.DoMenuCommand(10101));
    EXPECT_TRUE(Elements().segments.empty());
  }
}

TEST_F(SegmentToolsTest, FixedLengthRunsFromTheFirstClickOrIsCentredOnTheMiddle) {
  struct Case {
    short command;
    XPoint3 a, b;
  };
  // Both cases click at x = 0 and x = 30000 with a length of 10000. The first runs from 0 to
  // 10000, the second click giving only the direction. The other is centred on the middle, 15000,
  // and reaches 5000 to each side: 10000 to 20000.
  Case const cases[] = {
      {1205, {0, 0, 0}, {10000, 0, 0}},
      {1206, {10000, 0, 0}, {20000, 0, 0}},
  };
  prefs()->fSegParam->Longueur.Set(10000.0);
  for (Case const& c : cases) {
    SCOPED_TRACE(c.command);
    base()->Unlock();
    base()->Vider();
    ASSERT_TRUE(d.doc.DoMenuCommand(c.command));
    Click(0, 0);
    Click(30000, 0);
    Found f = Elements();
    ASSERT_EQ(f.segments.size(), 1u);
    ExpectEnds(f.segments[0], c.a, c.b);
    Historique* record = nullptr;
    ASSERT_EQ(f.segments[0]->GetHistorique(&record), 0);
    EXPECT_EQ(record->GetNumFonction(), static_cast<uint32_t>(c.command));
    // The record keeps the length as its first parameter, beside the clicked points.
    double length = 0;
    EXPECT_EQ(record->GetParam(&length, 1), 0);
    EXPECT_DOUBLE_EQ(length, 10000.0);
  }
}

TEST_F(SegmentToolsTest, EqualClicksMakeNothingAndReportTheFailure) {
  ASSERT_TRUE(d.doc.DoMenuCommand(FoncCrSeg::kCmdSegment));
  auto* tool = static_cast<FoncCrSeg*>(d.doc.FonctionActive());
  PntC a, b;
  XPoint3 p(5000, 5000, 0);
  a.Init(&p);
  b.Init(&p);
  // Calls the building step directly, without the click handling. Two points at the same place
  // give no segment, and the result is 0 instead of an id.
  EXPECT_EQ(tool->TraiterSegment(&a, &b, 1), 0u);
  EXPECT_TRUE(Elements().segments.empty());
}

TEST_F(SegmentToolsTest, AChainEndedOnItsLastPointMakesJoinedSegmentsThatOneUndoRemoves) {
  ASSERT_TRUE(d.doc.DoMenuCommand(FoncCrSeg::kCmdChaine));
  XPoint3 const pts[] = {{0, 0, 0}, {40000, 0, 0}, {40000, 30000, 0}, {0, 30000, 0}};
  for (XPoint3 const& p : pts) Click(p.x, p.y);
  // The points are only collected while the chain is open; the base gets its segments when the
  // chain ends.
  EXPECT_TRUE(Elements().segments.empty());
  // Repeating the last point ends the chain without adding a vertex: four points give three
  // segments, and one action for each of the two inner corners. Nothing joins the last point to
  // the first.
  Click(pts[3].x, pts[3].y);
  Found f = Elements();
  ASSERT_EQ(f.segments.size(), 3u);
  EXPECT_EQ(f.actions.size(), 2u);
  for (size_t i = 0; i < 3; ++i) ExpectEnds(f.segments[i], pts[i], pts[i + 1]);
  base()->Unlock();
  ASSERT_TRUE(base()->IsUndoable());
  ASSERT_TRUE(d.doc.DoMenuCommand(10101));
  f = Elements();
  EXPECT_TRUE(f.segments.empty());
  EXPECT_TRUE(f.actions.empty());
  base()->Unlock();
  ASSERT_TRUE(base()->IsRedoable());
  // Redo must bring back the join actions as well as the segments.
  ASSERT_TRUE(d.doc.DoMenuCommand(10102));
  f = Elements();
  EXPECT_EQ(f.segments.size(), 3u);
  EXPECT_EQ(f.actions.size(), 2u);
}

TEST_F(SegmentToolsTest, ReplacingTheChainToolBuildsAnOpenChainOfTwoOrMorePoints) {
  struct Case {
    int clicks;
    size_t segments;
  };
  for (Case c : {Case{3, 2}, Case{1, 0}}) {
    SCOPED_TRACE(c.clicks);
    base()->Unlock();
    base()->Vider();
    ASSERT_TRUE(d.doc.DoMenuCommand(FoncCrSeg::kCmdChaine));
    // The points zigzag, (0, 0), (20000, 20000), (40000, 0), so no click repeats the one before it
    // and ends the chain by itself.
    for (int i = 0; i < c.clicks; ++i) Click(i * 20000.0, (i % 2) * 20000.0);
    // Choosing another tool is what finishes the chain: three points leave two segments, and a
    // lone point leaves nothing.
    ASSERT_TRUE(d.doc.DoMenuCommand(FoncCrSeg::kCmdSegment));
    EXPECT_EQ(Elements().segments.size(), c.segments);
  }
}

// A whole circle of centre (0, 0, 0) and radius r that picks can find.
uint32_t AddCircle(BaseDD& base, double r) {
  // The three points describe the upper half of the circle; the whole-circle flag set further down
  // turns the arc into a full one.
  XPoint3 start(r, 0, 0), middle(0, r, 0), end(-r, 0, 0);
  // The circle is built in place inside memory given by the base, and its sizes are set before it
  // is initialised and added.
  void* place = base.GetNouveau(sizeof(Cercle));
  auto* circle = new (place) Cercle;
  circle->SetTailleMax(sizeof(Cercle));
  circle->SetTaille(sizeof(Cercle));
  circle->ICercle(&start, &end, &middle, &base, nullptr);
  circle->FlagON(0x7E0 | Cercle::kCercleEntier);
  EXPECT_EQ(base.AjouterElement(circle, 0, 0), 0);
  // Read after the element is added and before the unlock, since the pointer is not to be used
  // later.
  uint32_t const id = circle->GetID();
  base.Unlock();
  return id;
}

TEST_F(SegmentToolsTest, TangentToolPicksACircleThenDrawsFromTheNextClickToTheNearerTangentPoint) {
  uint32_t const circle = AddCircle(*base(), 100000);
  ASSERT_TRUE(d.doc.DoMenuCommand(FoncCrSeg::kCmdTangente));
  Fonction* const tool = d.doc.FonctionActive();
  // A first click far from every circle: message 5, and the tool still waits for a circle.
  d.line.texts.clear();
  Click(900000, 900000);
  EXPECT_EQ(tool->GetNbClicRequis(), 1);
  EXPECT_EQ(tool->GetNbClic(), 0);
  ASSERT_FALSE(d.line.texts.empty());
  EXPECT_EQ(d.line.texts.back(), zun::test::FormatMessage(Fonction::kMsgActionFailed));
  // On the circle near (1, 0): of the two tangents from (0, 2), the one on that side.
  Click(100000, 0);
  EXPECT_EQ(tool->GetNbClicRequis(), 2);
  Click(0, 200000);
  Found f = Elements();
  ASSERT_EQ(f.segments.size(), 1u);
  // With radius 100000 and a point 200000 from the centre, the tangent points have y = 100000² /
  // 200000 = 50000 and x = ±50000√3, about ±86603. The pick at x = 100000 selects the positive
  // one. The segment starts at the tangent point and ends at the click.
  ExpectEnds(f.segments[0], {50000 * std::sqrt(3.0), 50000, 0}, {0, 200000, 0});
  Historique* record = nullptr;
  ASSERT_EQ(f.segments[0]->GetHistorique(&record), 0);
  EXPECT_EQ(record->GetNumFonction(), 1204u);
  PntC* reference = nullptr;
  ASSERT_EQ(record->GetPntCPtr(&reference, 1), 0);
  // The first point of the record names the circle by its id, not just by a position.
  EXPECT_EQ(reference->GetId1(), circle);
  // Back to picking a circle.
  EXPECT_EQ(tool->GetNbClicRequis(), 1);
  EXPECT_EQ(tool->GetNbClic(), 0);
}

TEST_F(SegmentToolsTest, PerpendicularAndParallelToolsDrawAgainstOnePickedSegmentUntilReplaced) {
  struct Case {
    short command;
    XPoint3 firstEnd, secondEnd;
  };
  // Against the segment (0, 0)-(100000, 0): clicks (20000, 10000) then (50000, 60000), and
  // (70000, 10000) then (10000, 50000).
  Case const cases[] = {
      {FoncCrSeg::kCmdPerpendiculaire, {20000, 60000, 0}, {70000, 50000, 0}},
      {FoncCrSeg::kCmdParallele, {50000, 10000, 0}, {10000, 10000, 0}},
  };
  // The second click of a pair gives only the length along the imposed direction. From (20000,
  // 10000), a click at (50000, 60000) ends the perpendicular at (20000, 60000) and the parallel at
  // (50000, 10000).
  for (Case const& c : cases) {
    SCOPED_TRACE(c.command);
    base()->Unlock();
    base()->Vider();
    ASSERT_TRUE(d.doc.DoMenuCommand(FoncCrSeg::kCmdSegment));
    Click(0, 0);
    Click(100000, 0);
    ASSERT_TRUE(d.doc.DoMenuCommand(c.command));
    // This one pick of the reference serves both pairs of clicks that follow.
    Click(50000, 0);
    Click(20000, 10000);
    Click(50000, 60000);
    Click(70000, 10000);
    Click(10000, 50000);
    Found f = Elements();
    // The reference segment comes first in the list, so the two results are at 1 and 2.
    ASSERT_EQ(f.segments.size(), 3u);
    ExpectEnds(f.segments[1], {20000, 10000, 0}, c.firstEnd);
    ExpectEnds(f.segments[2], {70000, 10000, 0}, c.secondEnd);
    Historique* record = nullptr;
    ASSERT_EQ(f.segments[1]->GetHistorique(&record), 0);
    EXPECT_EQ(record->GetNumFonction(), static_cast<uint32_t>(c.command));
    // One point more than the record of a plain segment, which holds two.
    EXPECT_EQ(record->GetNbPntC(), 3u);
  }
}

}  // namespace
