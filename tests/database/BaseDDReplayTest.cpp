/*
 * Exercises how BaseDD rebuilds elements from the construction records stored with them. Each test
 * fills the fixture's base with elements and their records, changes a record, flag or link, then
 * replays one element, the whole base or a parent's children. Real segments show the effect on
 * geometry, while probe elements write their ids to a shared list that gives the order of replay.
 * Replay needs the database's buffer 0 open, and elements obtained through Get stay locked until
 * Unlock.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <vector>

#include "database/BaseDD.h"
#include "elements/actions/Action.h"
#include "elements/curves/Segment3.h"
#include "model/ElementTestSupport.h"
#include "model/Historique.h"

namespace {

// Function numbers written into the records; GetNumFonction reads them back.
constexpr uint32_t kSeg2Points = 1200;
constexpr uint32_t kJonctionT = 1210;
constexpr uint32_t kProbeTool = 1;

// The ids in the order their records were replayed.
std::vector<uint32_t> gReplayed;

// An element of any type code whose rebuild notes its id and resolves its first constrained point,
// so that a test sees both when it was replayed and what the elements it names looked like then.
template <uint32_t kType>
class Probe : public ElemBase {
 public:
  Probe() { SetRoom(sizeof(Probe)); }
  uint32_t GetType() const override { return kType; }
  // The record sits straight after the object's own fields.
  Historique* GetHistoriquePos() override { return HistoriqueApres(sizeof(Probe)); }
  short ExecuteHisto(Historique* h) override {
    // The id is noted before the point is resolved, so a replay that then fails still shows in the
    // list.
    gReplayed.push_back(GetID());
    return h->GetNbPntC() == 0 ? 0 : h->GetPt(&fSeen, 1, GetBase());
  }
  XPoint3 fSeen;
};

// A kind whose rebuild appends values after its own fields, so that it grows by 8 bytes a value;
// its construction record follows the values.
class Growing : public ElemBase {
 public:
  Growing() { SetRoom(sizeof(Growing)); }
  uint32_t GetType() const override { return 0x7777; }
  // The record's place depends on fCount: raising the count from 0 to 3 moves it 24 bytes further
  // on.
  Historique* GetHistoriquePos() override { return HistoriqueApres(sizeof(Growing) + 8 * fCount); }
  short ExecuteHisto(Historique* h) override {
    double added = 0.0;
    if (h->GetParam(&added, 1) != 0) return -1;
    uint32_t const first = fCount;
    fCount += static_cast<uint32_t>(added);
    // The new size must cover fields, values and the record behind them. Without room for all
    // three the rebuild fails before any value is written.
    if (sizeof(Growing) + 8 * fCount + h->GetTaille() > GetTailleMax()) return -1;
    SetTaille(static_cast<uint32_t>(sizeof(Growing) + 8 * fCount + h->GetTaille()));
    // The new values start where the record stood under the old count, so all that is needed from
    // h is read before this loop. Only the added slots are filled: going from 3 to 6 writes 103,
    // 104 and 105 and leaves the first three alone.
    for (uint32_t k = first; k < fCount; ++k) {
      double const value = 100.0 + k;
      std::memcpy(reinterpret_cast<unsigned char*>(this) + sizeof(Growing) + 8 * k, &value, 8);
    }
    return 0;
  }
  double Value(uint32_t k) const {
    double value = 0.0;
    std::memcpy(&value, reinterpret_cast<unsigned char const*>(this) + sizeof(Growing) + 8 * k, 8);
    return value;
  }
  uint32_t fCount = 0;
};

using Dimension = Probe<kTypeCotationL>;
using PlacedObject = Probe<kTypeAccessoire3D>;
using RoomPiece = Probe<kTypeContourPiece>;
using Ordinary = Probe<kTypeSegment3 | 0x100>;

// Keeps buffer 0 open for the length of a test and builds elements whose records can be replayed.
class ReplayTest : public zun::test::ElementBase {
 protected:
  ReplayTest() {
    // The list is global, so ids from an earlier test would otherwise remain in it.
    gReplayed.clear();
    // The buffer is shared by the whole program; fOpened remembers whether this fixture opened it,
    // so that the destructor closes only its own.
    if (BaseDD::gBuffer0Ptr == nullptr) {
      EXPECT_EQ(BaseDD::OpenBuffer(), 0);
      fOpened = true;
    }
  }
  ~ReplayTest() override {
    // Several tests end with an element still locked, and this releases it before the buffer is
    // closed.
    base.Unlock();
    if (fOpened) BaseDD::CloseBuffer();
  }

  uint32_t AddSegment(XPoint3 a, XPoint3 b) {
    return Add<Segment3>([&](Segment3& s) { s.ISegment3(&a, &b, &base, nullptr); }, kSeg2Points, 2, 0,
                         [&](Historique& h) {
                           // The record repeats the two ends as constrained points, numbered from
                           // 1, so an unchanged record rebuilds the same segment.
                           PntC p1, p2;
                           p1.Init(&a);
                           p2.Init(&b);
                           h.SetPntC(p1, 1);
                           h.SetPntC(p2, 2);
                         });
  }
  // A probe whose first constrained point is end `end` of element `named` (0 for no point).
  template <class Kind>
  uint32_t AddProbe(uint32_t named = 0, int32_t end = 1, uint32_t father = 0) {
    return Add<Kind>(
        [&](Kind& k) {
          k.IElemBase(&base, nullptr);
          k.SetIDPere(father);
        },
        kProbeTool, named != 0 ? 1 : 0, 0,
                     [&](Historique& h) {
                       // Without a named element the record is created with zero points, so there
                       // is no point 1 to set.
                       if (named == 0) return;
                       XPoint3 origin;
                       PntC p;
                       // The point refers to an element and one of its ends rather than to fixed
                       // coordinates, so it resolves to wherever that end is at replay time. End 1
                       // is a segment's second end.
                       p.Init(PntCType(4), &origin, named, end, 0, 0, nullptr, 0, 0);
                       h.SetPntC(p, 1);
                     });
  }
  // Moves the stored second end of a segment's record: its next replay follows.
  void MoveRecordedEnd(uint32_t segment, XPoint3 to) {
    Historique* record = nullptr;
    ASSERT_EQ(Get(segment)->GetHistorique(&record), 0);
    PntC* p = nullptr;
    ASSERT_EQ(record->GetPntCPtr(&p, 2), 0);
    // This edits the record in place and leaves the segment's own geometry as it was, so the two
    // disagree until a replay.
    p->SetPt(&to);
    base.Unlock();
  }
  XPoint3 SecondEnd(uint32_t segment) {
    // The point is copied out before the lock is released.
    XPoint3 const end = Get<Segment3>(segment)->GetPt2();
    base.Unlock();
    return end;
  }

  bool fOpened = false;
};

TEST_F(ReplayTest, DisabledReplayDoesNothing) {
  uint32_t const s = AddSegment({0, 0, 0}, {10, 0, 0});
  MoveRecordedEnd(s, {20, 0, 0});
  EXPECT_EQ(base.ExecuteAllHistorique(0), 0);
  zun::test::ExpectNear(SecondEnd(s), {10, 0, 0});
  EXPECT_EQ(base.ExecuteAllHistorique(1), 0);
  zun::test::ExpectNear(SecondEnd(s), {20, 0, 0});
  EXPECT_FALSE(base.IsLocked());
}

// Dependent kinds are rebuilt after what they stand on, even when they were made first.
TEST_F(ReplayTest, PassesRebuildMeasuresAfterTheirElements) {
  // Ids are given in order of creation: room 1, dimension 2, wall 3, face 4, placed 5, ordinary 6.
  // The expected replay order is 6, 5, 4, 1, 2, and the wall is absent because a real segment does
  // not write to the list.
  uint32_t const room = AddProbe<RoomPiece>();
  uint32_t const dimension = AddProbe<Dimension>(3);  // names the segment added next
  uint32_t const wall = AddSegment({0, 0, 0}, {10, 0, 0});
  uint32_t const face = AddProbe<Ordinary>();
  uint32_t const placed = AddProbe<PlacedObject>();
  uint32_t const ordinary = AddProbe<Ordinary>();
  ASSERT_EQ(wall, 3u);
  Get(face)->FlagON(kElemJunctionFace);
  base.Unlock();
  MoveRecordedEnd(wall, {0, 7, 0});

  EXPECT_EQ(base.ExecuteAllHistorique(1), 0);
  EXPECT_EQ(gReplayed, (std::vector<uint32_t>{ordinary, placed, face, room, dimension}));
  // The dimension saw the wall already rebuilt.
  zun::test::ExpectNear(Get<Dimension>(dimension)->fSeen, {0, 7, 0});
}

TEST_F(ReplayTest, DeadAndUnbornElementsAreLeftAsTheyAre) {
  uint32_t const current = AddProbe<Ordinary>();
  uint32_t const unborn = AddProbe<Ordinary>();
  uint32_t const stamped = AddProbe<Ordinary>();
  uint32_t const dead = AddProbe<Ordinary>();
  uint32_t const counter = base.GetNOFonc();
  Get(current)->SetNaissance(counter);
  // A birth one past the current counter means not yet born, whereas a birth equal to it, as for
  // the first probe, already counts as alive.
  Get(unborn)->SetNaissance(counter + 1);
  Get(stamped)->Tuer(counter);
  Get(stamped)->Ressuciter();  // alive again, but still carrying its death stamp
  Get(dead)->Tuer(counter);
  base.Unlock();
  ASSERT_NE(Get(stamped)->GetDeces(), 0u);
  base.Unlock();

  // Skipping an element is not an error: the call returns 0 and replays nothing.
  for (uint32_t id : {unborn, stamped, dead}) EXPECT_EQ(base.ExecuteHistorique(id), 0);
  EXPECT_TRUE(gReplayed.empty());
  EXPECT_EQ(base.ExecuteAllHistorique(1), 0);
  EXPECT_EQ(gReplayed, (std::vector<uint32_t>{current}));
  // Id 0 and an id beyond the last element are accepted in the same way.
  EXPECT_EQ(base.ExecuteHistorique(0), 0);
  EXPECT_EQ(base.ExecuteHistorique(999), 0);
}

TEST_F(ReplayTest, AGrowingElementKeepsItsRecordAtItsEndAndTheOthersTheirIds) {
  uint32_t const grown = Add<Growing>([&](Growing& g) { g.IElemBase(&base, nullptr); }, 4242, 0, 1,
                                      [](Historique& h) { h.SetParam(3.0, 1); });
  uint32_t const after = AddSegment({1, 2, 3}, {4, 5, 6});
  uint32_t const before = Get(grown)->GetTaille();
  base.Unlock();

  EXPECT_EQ(base.ExecuteHistorique(grown), 0);
  auto* g = Get<Growing>(grown);
  // The record asks for 3 values of 8 bytes, hence 24 more bytes, and the maximum size grows by
  // exactly as much.
  EXPECT_EQ(g->GetTaille(), before + 24);
  EXPECT_EQ(g->GetTailleMax(), before + 24);
  ASSERT_EQ(g->fCount, 3u);
  EXPECT_EQ(g->Value(0), 100.0);
  EXPECT_EQ(g->Value(2), 102.0);
  Historique* record = nullptr;
  ASSERT_EQ(g->GetHistorique(&record), 0);
  EXPECT_EQ(record->GetNumFonction(), 4242u);
  double param = 0.0;
  EXPECT_EQ(record->GetParam(&param, 1), 0);
  EXPECT_EQ(param, 3.0);
  EXPECT_GE(BaseDD::gStatBuf0Max, before + 24);
  base.Unlock();

  // The element stored after the grown one must still be reached by its id with its geometry
  // intact.
  EXPECT_EQ(Get(after)->GetID(), after);
  base.Unlock();
  zun::test::ExpectNear(SecondEnd(after), {4, 5, 6});
  EXPECT_EQ(base.ExecuteAllHistorique(1), 0);
  // Replaying is cumulative for this kind: the same record adds 3 values again, giving 6.
  EXPECT_EQ(Get<Growing>(grown)->fCount, 6u);
}

// A rebuild that a kind cannot do yet (an edit of an element its action does not know) fails:
// the failure is reported and the record stays for the next replay.
TEST_F(ReplayTest, AFailedRebuildKeepsTheElementAndItsRecord) {
  uint32_t const wall = AddProbe<Ordinary>();
  uint32_t const segment = AddSegment({0, 0, 0}, {10, 0, 0});
  // The action edits a probe, a type it has no rebuild for, which makes its replay fail.
  uint32_t const edit = Add<Action>([&](Action& a) { a.IAction(&base, nullptr, wall, segment); }, kJonctionT,
                                    0, 1, [](Historique& h) { h.SetParam(0.0, 1); });
  uint32_t const size = Get(edit)->GetTaille();
  base.Unlock();

  EXPECT_NE(base.ExecuteHistorique(edit), 0);
  // One failing element is enough for the replay of the whole base to report failure.
  EXPECT_NE(base.ExecuteAllHistorique(1), 0);
  ElemBase* action = Get(edit);
  EXPECT_TRUE(action->HasHistorique());
  EXPECT_EQ(action->GetTaille(), size);
  Historique* record = nullptr;
  ASSERT_EQ(action->GetHistorique(&record), 0);
  EXPECT_EQ(record->GetNumFonction(), kJonctionT);
}

TEST_F(ReplayTest, FaceMultifaceChildrenAreReplayedInTurn) {
  uint32_t const parent = AddProbe<Ordinary>();
  uint32_t const face1 = AddProbe<Probe<kTypeMultiFace>>(0, 1, parent);
  uint32_t const other = AddProbe<Ordinary>(0, 1, parent);
  uint32_t const face2 = AddProbe<Probe<kTypeMultiFace>>(0, 1, parent);
  AddProbe<Probe<kTypeMultiFace>>();  // not a child
  // The children form a chain: the parent names face1, which leads to other and then to face2. The
  // walk has to pass over the ordinary child to reach the second face.
  Get(parent)->SetIDFils(face1);
  Get(face1)->SetIDFrereP(other);
  Get(other)->SetIDFrereP(face2);
  base.Unlock();
  EXPECT_EQ(base.ExecuteAllEnfantMultiFaceHistorique(parent), 0);
  // Sorting leaves the order among the children open and checks only which ones were replayed,
  // each once.
  std::vector<uint32_t> sorted = gReplayed;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<uint32_t>{face1, face2}));
  EXPECT_EQ(base.ExecuteAllEnfantMultiFaceHistorique(0), 0);
}

TEST_F(ReplayTest, DroppingRecordsSelectedOrAll) {
  uint32_t const selected = AddSegment({0, 0, 0}, {10, 0, 0});
  uint32_t const unselected = AddSegment({0, 0, 0}, {0, 10, 0});
  Get(selected)->FlagON(kElemSelection);
  base.Unlock();

  // Only elements flagged as selected lose their record here; EffaceAllHist below ignores the
  // flag.
  base.EffaceHist();
  EXPECT_FALSE(base.IsLocked());
  EXPECT_FALSE(Get(selected)->HasHistorique());
  EXPECT_TRUE(Get(unselected)->HasHistorique());
  base.Unlock();
  base.EffaceAllHist();
  EXPECT_FALSE(Get(unselected)->HasHistorique());
  base.Unlock();
  // The segments still stand where they were.
  zun::test::ExpectNear(SecondEnd(unselected), {0, 10, 0});
}

}  // namespace
