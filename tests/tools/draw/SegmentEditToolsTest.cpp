// Joining, stretching and trimming segments.
#include "tools/draw/FoncEditSeg.h"

#include <gtest/gtest.h>

#include <vector>

#include "elements/actions/Action.h"
#include "elements/curves/Segment3.h"
#include "model/Historique.h"
#include "platform/framework/ModifierState.h"
#include "tools/draw/DrawToolFixture.h"
#include "tools/draw/FoncCrSeg.h"

namespace {

using zun::framework::Modifiers;
using zun::framework::SetModifiers;

// The tests hold on to element ids, not pointers: a helper that reads an element copies what it
// needs and unlocks the base before it returns, so an id can be used across later clicks, replays
// and undos.
class SegmentEditToolsTest : public zun::test::DrawToolTest {
 protected:
  // The modifier state is set through a free function and belongs to no fixture, so a Shift left
  // held by one test would reach the next. It is released here because TearDown also runs after a
  // failed ASSERT.
  void TearDown() override {
    SetModifiers({});
    DrawToolTest::TearDown();
  }
  // Draws with the segment tool itself, which leaves that tool active: a caller chooses the tool
  // under test afterwards. The id returned is the last one listed, so this relies on Ids putting
  // the newest segment at the end; 0 means there is no segment at all.
  uint32_t Segment(XPoint3 a, XPoint3 b) {
    Choose(FoncCrSeg::kCmdSegment);
    Click(a.x, a.y, a.z);
    Click(b.x, b.y, b.z);
    auto const ids = Ids(kTypeSegment3);
    return ids.empty() ? 0 : ids.back();
  }
  struct Ends {
    XPoint3 a, b;
  };
  Ends EndsOf(uint32_t id) {
    auto* s = Get<Segment3>(id);
    // Both ends are copied while the element is locked; the pointer must not be used after the
    // Unlock below.
    Ends const ends{s->GetPt1(), s->GetPt2()};
    base()->Unlock();
    return ends;
  }
  void ExpectEnds(uint32_t id, XPoint3 a, XPoint3 b) {
    Ends const e = EndsOf(id);
    for (auto [got, want] : {std::pair{e.a, a}, std::pair{e.b, b}}) {
      EXPECT_NEAR(got.x, want.x, 1e-6);
      EXPECT_NEAR(got.y, want.y, 1e-6);
      EXPECT_NEAR(got.z, want.z, 1e-6);
    }
  }
  // A click that snapped onto element `id`.
  short ClickOn(uint32_t id, double x, double y, int32_t side = 0) {
    XPoint3 p(x, y, 0);
    PntC on;
    // Unlike a plain click, this point names the element it lies on and, through `side`, which of
    // its ends is meant: 0 for the first, 1 for the second.
    on.Init(ePntCOnElement, &p, id, side, 0, 0, nullptr, 0, 0);
    return ClickC(on, Pixel(x, y));
  }
};

TEST_F(SegmentEditToolsTest, ACornerJoinFollowsTheSegmentsWhenHistoriesReplay) {
  uint32_t const a = Segment({0, 0, 0}, {100000, 0, 0});
  uint32_t const b = Segment({150000, 50000, 0}, {150000, 200000, 0});
  Choose(FoncRaccordSeg::kCmdJonctionL);
  Click(90000, 0);
  EXPECT_EQ(static_cast<FoncRaccordSeg*>(tool())->GetId1(), a);
  Click(150000, 60000);
  // The line y = 0 of a and the line x = 150000 of b cross at (150000, 0). That lengthens a by
  // 50000 at its second end and b by 50000 at its first, while the far ends stay.
  ExpectEnds(a, {0, 0, 0}, {150000, 0, 0});
  ExpectEnds(b, {150000, 0, 0}, {150000, 200000, 0});
  ASSERT_EQ(Ids(kTypeAction).size(), 1u);

  // b moves 20 cm to the right through its record: the corner follows.
  auto* moved = Get<Segment3>(b);
  Historique* record = nullptr;
  ASSERT_EQ(moved->GetHistorique(&record), 0);
  // Points of a record are counted from 1. Both ends get the same shift, so b moves without
  // turning, and each is put back as a free point.
  for (uint32_t k : {1u, 2u}) {
    XPoint3 p;
    record->GetPt(&p, k, base());
    p.x += 20000;
    PntC free;
    free.Init(&p);
    record->SetPntC(free, k);
  }
  // The record was reached through the locked segment, so the lock is released before the replay
  // rebuilds the elements. Nothing in a's own record was edited: its end can only go from 150000
  // to 170000 if the join is replayed too.
  base()->Unlock();
  base()->ExecuteAllHistorique(1);
  ExpectEnds(a, {0, 0, 0}, {170000, 0, 0});
  ExpectEnds(b, {170000, 0, 0}, {170000, 200000, 0});

  // With the history switch off the segments change once and no action stays.
  base()->Vider();
  prefs()->fPrefSnap->History = 0;
  uint32_t const c = Segment({0, 0, 0}, {100000, 0, 0});
  uint32_t const e = Segment({150000, 50000, 0}, {150000, 200000, 0});
  Choose(FoncRaccordSeg::kCmdJonctionL);
  Click(90000, 0);
  Click(150000, 60000);
  ExpectEnds(c, {0, 0, 0}, {150000, 0, 0});
  ExpectEnds(e, {150000, 0, 0}, {150000, 200000, 0});
  EXPECT_TRUE(Ids(kTypeAction).empty());
}

TEST_F(SegmentEditToolsTest, JoinsThatCannotBeMadeLeaveTheSegmentsAsTheyAre) {
  uint32_t const a = Segment({0, 0, 0}, {100000, 0, 0});
  uint32_t const b = Segment({0, 50000, 0}, {100000, 50000, 0});
  struct Case {
    XPoint3 first, second;
    bool refused;
  };
  Case const cases[] = {
      {{90000, 0, 0}, {20000, 0, 0}, false},     // the same segment twice: no join
      {{90000, 0, 0}, {90000, 50000, 0}, true},  // parallels: their lines never meet
      {{500000, 500000, 0}, {}, true},           // nothing under the first pick
  };
  // The cases share the two segments without redrawing them, which works because each case must
  // leave them exactly as they were.
  for (Case const& c : cases) {
    Choose(FoncRaccordSeg::kCmdJonctionL);
    d.line.texts.clear();
    Click(c.first.x, c.first.y);
    // An empty second point stands for a case with a single click.
    if (!(c.second == XPoint3())) Click(c.second.x, c.second.y);
    EXPECT_EQ(Refused(), c.refused);
    auto* join = static_cast<FoncRaccordSeg*>(tool());
    // Both picks are back to 0 after a failed join, so the next click counts as a first pick
    // again.
    EXPECT_EQ(join->GetId1(), 0u);
    EXPECT_EQ(join->GetId2(), 0u);
    ExpectEnds(a, {0, 0, 0}, {100000, 0, 0});
    ExpectEnds(b, {0, 50000, 0}, {100000, 50000, 0});
    EXPECT_TRUE(Ids(kTypeAction).empty());
  }
}

TEST_F(SegmentEditToolsTest, WithShiftHeldEachPickedSegmentIsJoinedToTheSameWall) {
  // A wall 40 cm thick centred on y = 2 m; segments at mid-height below it.
  Choose(1000);
  Click(-50000, 200000);
  Click(150000, 200000);
  ASSERT_EQ(Ids(kTypeBloc).size(), 1u);
  double const z = 100000;
  std::vector<uint32_t> segments;
  for (double x : {0.0, 50000.0, 100000.0}) segments.push_back(Segment({x, 0, z}, {x, 100000, z}));
  Choose(FoncRaccordSeg::kCmdJonctionT);
  // The first T join takes two clicks, the segment and then the wall. Shift is pressed only
  // afterwards, so each later segment needs one click and reuses that wall.
  Click(0, 95000, z);
  Click(-20000, 200000, z);
  SetModifiers(Modifiers{false, true, false, false});
  Click(50000, 95000, z);
  Click(100000, 95000, z);
  for (size_t k = 0; k < segments.size(); ++k) {
    SCOPED_TRACE(k);
    // The near face lies at 200000 - 20000 = 180000. The picks at y = 95000 are close to the
    // second ends, at y = 100000, so those are the ends that move.
    double const x = 50000.0 * static_cast<double>(k);
    // The end nearest the pick stops on the wall's near face.
    ExpectEnds(segments[k], {x, 0, z}, {x, 180000, z});
  }
  EXPECT_EQ(Ids(kTypeAction).size(), 3u);
}

TEST_F(SegmentEditToolsTest, StretchesLengthenAlongTheLineOrMoveOneEndOrEveryEndThere) {
  struct Case {
    short command;
    XPoint3 to;
    XPoint3 firstEnd, secondEnd, neighbourStart;
  };
  // Lengthening keeps only the part of the second click that lies along the line, so (300000,
  // 20000) gives (300000, 0). The other two commands take the click as it is, and only the last
  // one also moves the neighbour's start.
  Case const cases[] = {
      // 2 m long, picked near its second end, the second click 1 m beyond it and aside.
      {FoncDeformerSeg::kCmdAllonger, {300000, 20000, 0}, {0, 0, 0}, {300000, 0, 0}, {200000, 0, 0}},
      {FoncDeformerSeg::kCmdDeplacerBout, {250000, 30000, 0}, {0, 0, 0}, {250000, 30000, 0}, {200000, 0, 0}},
      {FoncDeformerSeg::kCmdDeplacerSommet, {250000, 30000, 0}, {0, 0, 0}, {250000, 30000, 0}, {250000, 30000, 0}},
  };
  for (bool history : {true, false}) {
    for (Case const& c : cases) {
      // Command and history switch are packed into one number, the last digit being the switch.
      SCOPED_TRACE(c.command * 10 + history);
      base()->Vider();
      prefs()->fPrefSnap->History = history ? 1 : 0;
      uint32_t const s = Segment({0, 0, 0}, {200000, 0, 0});
      // A second segment of a polyline, sharing the corner.
      uint32_t const next = Segment({200000, 0, 0}, {200000, 100000, 0});
      Choose(c.command);
      Click(190000, 0);
      EXPECT_EQ(tool()->GetNbClicRequis(), 2);
      Click(c.to.x, c.to.y);
      ExpectEnds(s, c.firstEnd, c.secondEnd);
      ExpectEnds(next, c.neighbourStart, {200000, 100000, 0});
      // The geometry is the same with history on or off; the switch only decides whether an action
      // stays in the base to be replayed.
      EXPECT_EQ(Ids(kTypeAction).size(), history ? 1u : 0u);
      EXPECT_EQ(tool()->GetNbClicRequis(), 1);
      if (history) {
        // The stretch replays after the segment is rebuilt from its own record.
        base()->ExecuteAllHistorique(1);
        ExpectEnds(s, c.firstEnd, c.secondEnd);
      }
    }
  }
  // Nothing under the pick: message 158 and no failure.
  Choose(FoncDeformerSeg::kCmdAllonger);
  // Emptied first, so that the last text can only come from the click below.
  d.line.texts.clear();
  Click(900000, 900000);
  ASSERT_FALSE(d.line.texts.empty());
  EXPECT_EQ(d.line.texts.back(), zun::test::FormatMessage(FoncDeformerSeg::kMsgRienSousCurseur));
  EXPECT_EQ(tool()->GetNbClicRequis(), 1);
}

TEST_F(SegmentEditToolsTest, ATrimCutsTheMiddleOutAndJoinsThePiecesToTheClickedSegments) {
  uint32_t const a = Segment({0, -50000, 0}, {0, 50000, 0});
  uint32_t const b = Segment({100000, -50000, 0}, {100000, 50000, 0});
  uint32_t const s = Segment({-50000, 0, 0}, {150000, 0, 0});
  auto* cut = Get<Segment3>(s);
  // Values set by hand, so that the checks on the two pieces show that the look of the cut segment
  // is carried over.
  cut->SetTexture(3);
  cut->SetEpaisseur(2);
  cut->SetCouleur(5);
  uint32_t const layer = cut->GetCalque();
  base()->Unlock();
  Choose(FoncTrimT::kCmd);
  // Clicks snapped onto a (its first end to move) and b (its second).
  ClickOn(a, 0, 0, 0);
  d.line.texts.clear();
  ClickOn(b, 100000, 0, 1);
  EXPECT_FALSE(Refused());
  // The cut segment is only marked dead: its id still resolves, and undo can bring it back.
  EXPECT_TRUE(Get(s)->Is(kElemDead));
  base()->Unlock();
  auto const all = Ids(kTypeSegment3);
  // The dead segment is not listed, which leaves a, b and the two new pieces, in that order.
  ASSERT_EQ(all.size(), 4u);
  uint32_t const n1 = all[2], n2 = all[3];
  ExpectEnds(n1, {-50000, 0, 0}, {0, 0, 0});
  // Each piece runs from an outer end of the cut segment to the cut, so the second one points the
  // opposite way to the original.
  ExpectEnds(n2, {150000, 0, 0}, {100000, 0, 0});
  // The side given with each click picks the end that moves to the cut: a loses its part below y =
  // 0, b its part above.
  ExpectEnds(a, {0, 0, 0}, {0, 50000, 0});
  ExpectEnds(b, {100000, -50000, 0}, {100000, 0, 0});
  for (uint32_t piece : {n1, n2}) {
    auto* p = Get<Segment3>(piece);
    EXPECT_EQ(p->GetTexture(), 3);
    EXPECT_EQ(p->GetEpaisseur(), 2);
    EXPECT_EQ(p->GetCouleur(1), 5u);
    EXPECT_EQ(p->GetCalque(), layer);
    Historique* record = nullptr;
    // A non-zero result means there is no record: the pieces are plain segments.
    EXPECT_NE(p->GetHistorique(&record), 0);
    base()->Unlock();
  }
  // One undo removes both pieces and revives the cut segment, so three segments are listed again.
  Undo();
  EXPECT_EQ(Ids(kTypeSegment3).size(), 3u);
  ExpectEnds(s, {-50000, 0, 0}, {150000, 0, 0});

  // Clicks that snapped onto nothing: refused, nothing made.
  Choose(FoncTrimT::kCmd);
  Click(0, 0);
  d.line.texts.clear();
  Click(100000, 0);
  EXPECT_TRUE(Refused());
  EXPECT_EQ(Ids(kTypeSegment3).size(), 3u);
}

}  // namespace
