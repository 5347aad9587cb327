/*
 * Exercises what happens to a set of selected elements when it is duplicated in place, sent to a
 * second database, moved and repeated, or passed through the shared copy-and-paste base. The
 * fixture fills a database with walls, openings, junctions and segments, and its helpers read
 * results back as ids, types, chains and points. Ids are positions counted from 1, so the expected
 * numbers below follow from the order in which elements are added, copies coming after what the
 * target already held. Elements are reached through pointers into a locked list, so each access is
 * paired with an Unlock before the next operation that may move it. Several tests cap allocations
 * to check that a refused copy leaves source and target as they were.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "database/BaseDD.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/BlockTestSupport.h"
#include "elements/blocks/Ouv.h"
#include "elements/curves/Segment3.h"
#include "geometry/TMatrice4.h"
#include "model/DFlag.h"
#include "model/ElemRelation.h"
#include "model/Groupe.h"
#include "model/ElementTestSupport.h"
#include "model/Historique.h"
#include "model/LCalque.h"
#include "platform/Memory.h"

namespace {

using zun::test::ElementBase;
using zun::test::ExpectNear;

// First argument of the construction records made here, each of which has room for two points.
constexpr uint32_t kSeg2Points = 1200;

// Refuses every allocation above `bytes` for the life of the object.
class AllocationLimit {
 public:
  // The cap is set through a free function, so it binds all code that allocates in the scope, the
  // test's own included. Keep the scope down to the calls that are meant to fail.
  explicit AllocationLimit(std::size_t bytes) { zun::platform::SetAllocationLimitForTests(bytes); }
  // Goes back to no limit at all, not to the previous one: an inner limit would lift an outer one
  // when it ends.
  ~AllocationLimit() { zun::platform::SetAllocationLimitForTests(zun::platform::kNoAllocationLimit); }
  // A copy's destructor would lift the limit while the first object is still in scope.
  AllocationLimit(AllocationLimit const&) = delete;
  AllocationLimit& operator=(AllocationLimit const&) = delete;
};

// Fixture with the static tables of ElemBase and the copy-and-paste base ready, around the
// database `base` it inherits. The helpers that return values unlock the list before they return,
// so their results can be kept across later calls.
class DuplicateTest : public ElementBase {
 protected:
  // The copy-and-paste base is static and may already exist, so BaseDD is launched only when its
  // pointer is null.
  DuplicateTest() {
    EXPECT_EQ(ElemBase::AtLaunch(), 0);
    if (BaseDD::gPressePapier == nullptr) {
      EXPECT_EQ(BaseDD::AtLaunch(), 0);
      fLaunched = true;
    }
  }
  // Undoes the launches in reverse order, BaseDD before ElemBase, and leaves the copy-and-paste
  // base alone if this fixture did not create it.
  ~DuplicateTest() override {
    if (fLaunched) BaseDD::AtExit();
    ElemBase::AtExit();
  }

  // Sets the bit directly, whatever the element is, so a test can also mark an element that a
  // normal selection would refuse.
  static void Select(BaseDD& in, uint32_t id) {
    in.ElementAt(id)->FlagON(kElemSelected);
    in.Unlock();
  }
  // The points are taken by value because ISegment3 wants their addresses. Returns the new id.
  uint32_t AddSegment(XPoint3 a, XPoint3 b, bool selected = false) {
    uint32_t const id = Add<Segment3>([&](Segment3& s) { s.ISegment3(&a, &b, &base, nullptr); });
    if (selected) Select(base, id);
    return id;
  }
  uint32_t AddWall(XPoint3 start, XPoint3 end, bool selected = false) {
    zun::BlockCorners c = zun::test::WallCorners(start, end, zun::test::kW, zun::test::kH);
    uint32_t const id = Add<Bloc>([&](Bloc& b) { b.IBloc(c.bas, c.haut, &base, nullptr, 0); });
    if (selected) Select(base, id);
    return id;
  }
  // The opening runs from x = 40000 to 60000 along y = 0, so the wall given must lie on the x axis
  // and cover that stretch. The wall is then relinked so that its chain includes the opening.
  uint32_t AddOpening(uint32_t wall) {
    zun::BlockCorners c =
        zun::test::WallCorners(XPoint3(40000, 0, 0), XPoint3(60000, 0, 0), zun::test::kW, 200000);
    uint32_t const id = Add<Ouv>([&](Ouv& o) { o.IOuv(c.bas, c.haut, &base, nullptr, 0, wall); });
    Relink(wall);
    return id;
  }
  // The father is the wall that butts, the mother the wall it butts against. The junction belongs
  // to both chains, so both parents are relinked.
  uint32_t AddTee(uint32_t father, uint32_t mother) {
    uint32_t const id = Add<RaccordT>([&](RaccordT& r) { r.IRaccordT(&base, nullptr, father, mother, 3, 0); });
    Relink(father);
    Relink(mother);
    return id;
  }
  // Rebuilds the parent's chain from the ids its children hold. Needed after a child is added,
  // before a test reads the chain or copies the family.
  void Relink(uint32_t parent) {
    base.ElementAt(parent)->MiseAJourFamille(0);
    base.Unlock();
  }

  // Ids come out in ascending order. A single Unlock is enough for the whole loop: locks are not
  // counted per ElementAt, as the Transformer test confirms by finding the base unlocked after
  // this call on three elements.
  static std::vector<uint32_t> Selected(BaseDD& in) {
    std::vector<uint32_t> ids;
    for (uint32_t i = 1; i <= in.GetNbElem(); ++i) {
      if (in.ElementAt(i)->Is(kElemSelected)) ids.push_back(i);
    }
    in.Unlock();
    return ids;
  }
  static std::vector<uint32_t> Types(BaseDD& in) {
    std::vector<uint32_t> types;
    for (uint32_t i = 1; i <= in.GetNbElem(); ++i) types.push_back(in.ElementAt(i)->GetType());
    in.Unlock();
    return types;
  }
  static XPoint3 Start(BaseDD& in, uint32_t id) {
    XPoint3 p;
    in.ElementAt(id)->GetPt(&p, 0);
    in.Unlock();
    return p;
  }
  // Gives the name rather than the number, since the same layer can have different numbers in two
  // databases. The result is empty when the number names no layer.
  static std::string LayerName(BaseDD& in, uint32_t id) {
    LCalque* layers = in.GetListeCalque();
    char name[zun::kNameBufferSize] = {};
    // Read before the Unlock, since the element may move afterwards. The layer list has a lock of
    // its own.
    uint32_t const layer = in.ElementAt(id)->GetCalque();
    in.Unlock();
    if (ElemListe* record = layers->GetElement(layer)) record->GetName(name);
    layers->Unlock();
    return name;
  }

  // Every family link and every id a construction record names stays inside the database, and
  // every child lies in the chain of each parent it names.
  static void ExpectClosed(BaseDD& in) {
    uint32_t const count = in.GetNbElem();
    for (uint32_t i = 1; i <= count; ++i) {
      SCOPED_TRACE(testing::Message() << "element " << i);
      ElemBase* e = in.ElementAt(i);
      // 0 means no relative and passes; only an id beyond the count is a dangling link.
      for (uint32_t link : {e->GetIDPere(), e->GetIDMere(), e->GetIDFils(), e->GetIDFrereP(), e->GetIDFrereM()}) {
        EXPECT_LE(link, count);
      }
      Historique* record = nullptr;
      // A non-zero result means the element has no construction record, which is normal for most
      // elements here.
      if (e->GetHistorique(&record) == 0) {
        for (uint32_t k = 1; k <= record->GetNbPntC(); ++k) {
          PntC* point = nullptr;
          // A failed ASSERT leaves only this helper; the calling test goes on.
          ASSERT_EQ(record->GetPntCPtr(&point, k), 0);
          EXPECT_LE(point->GetId1(), count);
          EXPECT_LE(point->GetId2(), count);
        }
      }
      // Both parents are copied out before the Unlock, because Chain does its own locking and the
      // element pointer must not be used after it.
      uint32_t const father = e->GetIDPere();
      uint32_t const mother = e->GetIDMere();
      in.Unlock();
      for (uint32_t parent : {father, mother}) {
        // No parent means no chain to search. A parent beyond the count was already reported by
        // the link check, and following it would read an element that does not exist.
        if (parent == 0 || parent > count) continue;
        std::vector<uint32_t> const chain = Chain(in, parent);
        EXPECT_NE(std::find(chain.begin(), chain.end(), i), chain.end()) << "missing from the chain of " << parent;
      }
    }
  }

  // True only when this fixture launched BaseDD, and so has to close it.
  bool fLaunched = false;
  zun::test::EngineTolerances tolerances;
};

// ---------------------------------------------------------------- families

TEST_F(DuplicateTest, AWallIsCopiedInPlaceWithItsOpeningAndTheCopiesBecomeTheSelection) {
  uint32_t const wall = AddWall({0, 0, 0}, {100000, 0, 0}, true);
  uint32_t const opening = AddOpening(wall);
  // Not independent: an opening is never selected on its own, so it is not copied alone.
  Select(base, opening);

  // Wall and opening are 1 and 2, so their copies are 3 and 4 in the same order. Had the opening's
  // own bit counted, there would be a further copy of it.
  ASSERT_EQ(base.Dupliquer(&base), 0);
  ASSERT_EQ(base.GetNbElem(), 4u);
  EXPECT_EQ(Types(base), (std::vector<uint32_t>{kTypeBloc, kTypeOuv, kTypeBloc, kTypeOuv}));
  EXPECT_EQ(Chain(base, 3), (std::vector<uint32_t>{4}));
  // The original keeps just its own opening: the copied one hangs under the copied wall, not under
  // wall 1.
  EXPECT_EQ(Chain(base, wall), (std::vector<uint32_t>{opening}));
  EXPECT_EQ(base.ElementAt(4)->GetIDPere(), 3u);
  // The original wall left the selection with a stale display list; the opening's own bit is
  // not the wall's business.
  EXPECT_FALSE(base.ElementAt(wall)->Is(kElemSelected));
  EXPECT_TRUE(base.ElementAt(wall)->Is(kElemDisplayListStale));
  EXPECT_TRUE(base.ElementAt(3)->Is(kElemSelection));
  base.Unlock();
  ExpectClosed(base);
  EXPECT_FALSE(base.IsLocked());
  // This table is static, shared by all databases, so a lock left on it would outlast this test.
  EXPECT_FALSE(ElemBase::gCloneTable->IsLocked());
}

TEST_F(DuplicateTest, AnOpeningWhoseWallIsNotSelectedIsNotCopied) {
  uint32_t const wall = AddWall({0, 0, 0}, {100000, 0, 0});
  uint32_t const opening = AddOpening(wall);
  // Made independent as well as selected, so the only thing left to hold it back is that its wall
  // is not copied.
  base.ElementAt(opening)->FlagON(kElemSelected | kElemIndependent);
  base.Unlock();
  ASSERT_EQ(base.Dupliquer(&base), 0);
  EXPECT_EQ(base.GetNbElem(), 2u);
}

TEST_F(DuplicateTest, ATJunctionFollowsItsSelectedFatherOnlyWithinItsOwnDatabase) {
  uint32_t const butting = AddWall({50000, 0, 0}, {50000, 80000, 0}, true);
  uint32_t const along = AddWall({0, 0, 0}, {100000, 0, 0});
  uint32_t const tee = AddTee(butting, along);

  BaseDD other;
  other.IBaseDD(nullptr, 0, 1);
  // Into another database the junction would need a mother that is not there, so the wall goes
  // alone. The source selection survives this call, which is why the next one can copy the same
  // wall again.
  ASSERT_EQ(base.Dupliquer(&other), 0);
  EXPECT_EQ(Types(other), (std::vector<uint32_t>{kTypeBloc}));
  ExpectClosed(other);

  // The butting wall, the wall along and the junction are 1, 2 and 3; the copied wall becomes 4
  // and the copied junction 5.
  ASSERT_EQ(base.Dupliquer(&base), 0);
  ASSERT_EQ(base.GetNbElem(), 5u);
  EXPECT_EQ(base.ElementAt(5)->GetType(), kTypeRaccordT);
  EXPECT_EQ(base.ElementAt(5)->GetIDPere(), 4u);
  // The mother was not copied: the copy is butted against the same wall.
  EXPECT_EQ(base.ElementAt(5)->GetIDMere(), along);
  base.Unlock();
  EXPECT_EQ(Chain(base, along), (std::vector<uint32_t>{tee, 5}));
  EXPECT_EQ(Chain(base, 4), (std::vector<uint32_t>{5}));
  ExpectClosed(base);
}

TEST_F(DuplicateTest, ACopyIntoAnotherDatabaseNeverNamesAnElementOutsideTheCopies) {
  // Ids in the source: reference 1, wall 2, opening 3, side 4, junctions 5 and 6 between side and
  // wall, far 7, junction 8 between far and wall, built 9. Only 2, 7 and 9 are selected.
  uint32_t const reference = AddSegment({0, 0, 0}, {1000, 500, 0});
  uint32_t const wall = AddWall({0, 0, 0}, {100000, 0, 0}, true);
  AddOpening(wall);
  uint32_t const side = AddWall({50000, 0, 0}, {50000, 80000, 0});
  AddTee(side, wall);
  AddTee(wall, side);
  uint32_t const far = AddWall({100000, 0, 0}, {100000, 80000, 0}, true);
  AddTee(far, wall);
  // A segment built on a vertex of a segment that stays behind.
  XPoint3 stale(7, 7, 7);
  uint32_t const built = Add<Segment3>(
      [&](Segment3& s) { s.ISegment3(&stale, &stale, &base, nullptr); }, kSeg2Points, 2, 0, [&](Historique& h) {
        PntC point;
        // Vertex 1 is the second end of the reference, (1000, 500, 0). The record is given the
        // position (7, 7, 7) instead, so a copy that merely kept the stored point would be caught
        // below.
        point.Init(ePntCVertex, &stale, reference, 1, 0, 0, nullptr, 0, 0);
        h.SetPntC(point, 1);
        XPoint3 free(3000, 0, 0);
        point.Init(&free);
        h.SetPntC(point, 2);
      });
  Select(base, built);

  BaseDD other;
  other.IBaseDD(nullptr, 0, 1);
  XPoint3 earlier(1, 2, 3);
  XPoint3 earlierEnd(4, 5, 6);
  // The target already holds one element, so a copied id has to be translated: source elements 2,
  // 3, 7, 8 and 9 arrive as 2, 3, 4, 5 and 6.
  auto* first = new (other.GetNouveau(sizeof(Segment3))) Segment3;
  first->ISegment3(&earlier, &earlierEnd, &other, nullptr);
  ASSERT_EQ(other.AjouterElement(first, 0, 0), 0);
  other.Unlock();

  ASSERT_EQ(base.Dupliquer(&other), 0);
  // Both walls with the opening and the junction between them; the junctions with the wall
  // left behind stay behind.
  EXPECT_EQ(Types(other), (std::vector<uint32_t>{kTypeSegment3, kTypeBloc, kTypeOuv, kTypeBloc, kTypeRaccordT,
                                                 kTypeSegment3}));
  ExpectClosed(other);
  // The copied junction names the copies of far (4) and wall (2), not 7 and 2 as in the source.
  EXPECT_EQ(other.ElementAt(5)->GetIDPere(), 4u);
  EXPECT_EQ(other.ElementAt(5)->GetIDMere(), 2u);
  other.Unlock();
  EXPECT_EQ(Chain(other, 2), (std::vector<uint32_t>{3, 5}));

  // The point on the segment left behind is free where that vertex was.
  Historique* record = nullptr;
  ASSERT_EQ(other.ElementAt(6)->GetHistorique(&record), 0);
  PntC* point = nullptr;
  ASSERT_EQ(record->GetPntCPtr(&point, 1), 0);
  EXPECT_EQ(point->GetType(), ePntCFree);
  EXPECT_EQ(point->GetId1(), 0u);
  XPoint3 at;
  // Resolved against the target database, so the position must not depend on anything in the
  // source.
  EXPECT_EQ(point->GetPt(&at, &other), 0);
  other.Unlock();
  ExpectNear(at, XPoint3(1000, 500, 0));
  // Still the one use by the original segment; the copy in the other database adds none.
  EXPECT_EQ(base.ElementAt(reference)->GetNbUtilisation(), 1u);
  base.Unlock();
}

TEST_F(DuplicateTest, ACopyBringsItsLayerAndNoOtherIntoTheCopyAndPasteBase) {
  LCalque* layers = base.GetListeCalque();
  uint32_t const walls = layers->AddECalque("Murs");
  // Any number above 1 cannot be right in the copy-and-paste base, which ends up with a single
  // layer, so the number has to be translated.
  ASSERT_GT(walls, 2u);
  uint32_t const wall = AddWall({0, 0, 0}, {100000, 0, 0}, true);
  AddOpening(wall);
  base.ElementAt(wall)->SetCalque(walls);
  base.Unlock();

  base.Copier();
  BaseDD& clipboard = *BaseDD::gPressePapier;
  ASSERT_EQ(clipboard.GetNbElem(), 2u);
  // The base's layers were emptied first: only the wall's layer is there, and the opening, which
  // takes its wall's layer, brought no other.
  EXPECT_EQ(clipboard.GetListeCalque()->GetNbElem(), 1u);
  EXPECT_EQ(LayerName(clipboard, 1), "Murs");
  EXPECT_EQ(LayerName(clipboard, 2), "Murs");

  // Pasted into a database that has the layer already, the copy finds it by name.
  BaseDD other;
  other.IBaseDD(nullptr, 0, 1);
  // Added first so that the existing \"Murs\" is not the first added layer here, as it is in the
  // source: a match by number would find the wrong one.
  uint32_t const there = other.GetListeCalque()->AddECalque("Autre");
  other.GetListeCalque()->AddECalque("Murs");
  other.Coller(nullptr);
  ASSERT_EQ(other.GetNbElem(), 2u);
  EXPECT_EQ(other.GetListeCalque()->GetNbElem(), there + 1);
  EXPECT_EQ(LayerName(other, 1), "Murs");
}

// ---------------------------------------------------------------- moving and repeating

TEST_F(DuplicateTest, TransformerMovesTheSelectionAndRepeatsItCountMinusOneTimes) {
  struct Case {
    uint32_t count;
    std::vector<double> starts;  // x of each segment's start, in id order
    std::vector<uint32_t> selected;
  };
  // Counts 0 and 1 both just move the segment from 0 to 500. With 2 the original stays at 0 and
  // its copy goes to 500; with 3 that copy is copied in turn and moved to 1000. Only the last one
  // stays selected.
  for (Case const& c : std::vector<Case>{
           {0, {500}, {1}},
           {1, {500}, {1}},
           {2, {0, 500}, {2}},
           {3, {0, 500, 1000}, {3}},
       }) {
    SCOPED_TRACE(testing::Message() << "count " << c.count);
    // Empties the database so that ids start from 1 again in each case.
    base.Vider();
    AddSegment({0, 0, 0}, {100, 0, 0}, true);
    TMatrice4 step;
    step.InitTranslate(500, 0, 0);
    ASSERT_EQ(base.Transformer(step, c.count), 0);
    ASSERT_EQ(base.GetNbElem(), c.starts.size());
    for (uint32_t i = 1; i <= base.GetNbElem(); ++i) ExpectNear(Start(base, i), XPoint3(c.starts[i - 1], 0, 0));
    EXPECT_EQ(Selected(base), c.selected);
    EXPECT_FALSE(base.IsLocked());
  }
}

// An element built from its record moves its record; the database of a document rebuilds it at
// once, any other database leaves that to its next replay.
TEST_F(DuplicateTest, TransformerRebuildsMovedRecordsOnlyInADocumentsDatabase) {
  // Declared outside the loop so that the address given to IBaseDD outlives the databases.
  int document = 0;
  for (bool inDocument : {false, true}) {
    SCOPED_TRACE(inDocument ? "in a document" : "alone");
    BaseDD in;
    in.IBaseDD(inDocument ? &document : nullptr, 0, 1);
    XPoint3 a(0, 0, 0), b(100, 0, 0);
    // The construction record is stored within the element, so the room, the maximum size and the
    // size all cover the segment plus a record for two points before GetNewHistorique is called.
    void* room = in.GetNouveau(static_cast<uint32_t>(sizeof(Segment3)) + Historique::Taille(2, 0));
    auto* segment = new (room) Segment3;
    segment->SetTailleMax(sizeof(Segment3) + Historique::Taille(2, 0));
    segment->SetTaille(sizeof(Segment3) + Historique::Taille(2, 0));
    segment->ISegment3(&a, &b, &in, nullptr);
    Historique* record = nullptr;
    ASSERT_EQ(segment->GetNewHistorique(&record, kSeg2Points, 2, 0), 0);
    PntC point;
    point.Init(&a);
    record->SetPntC(point, 1);
    point.Init(&b);
    record->SetPntC(point, 2);
    segment->FlagON(kElemSelected);
    ASSERT_EQ(in.AjouterElement(segment, 0, 0), 0);
    in.Unlock();
    TMatrice4 step;
    step.InitTranslate(500, 0, 0);
    ASSERT_EQ(in.Transformer(step, 1), 0);
    // Alone, only the record has moved and the segment still starts at 0. The replay below brings
    // it to 500, and leaves the document's segment at 500, not 1000: the move is applied once.
    ExpectNear(Start(in, 1), XPoint3(inDocument ? 500 : 0, 0, 0));
    EXPECT_EQ(in.ExecuteAllHistorique(1), 0);
    ExpectNear(Start(in, 1), XPoint3(500, 0, 0));
  }
}

TEST_F(DuplicateTest, ATargetThatCannotGrowTakesNothing) {
  uint32_t const wall = AddWall({0, 0, 0}, {100000, 0, 0}, true);
  AddOpening(wall);
  for (uint32_t i = 0; i < 150; ++i) AddSegment({0, 0, 0}, {100.0 + i, 0, 0}, true);
  uint32_t const count = base.GetNbElem();
  // Everything is selected: a copy needs as many bytes again as the list holds, more than the
  // room a list keeps ahead, so the list itself must grow too.
  ASSERT_EQ(base.GetTailleSelection(), base.GetTailleData());
  ASSERT_GT(base.GetTailleData(), 20000u);
  BaseDD other;
  other.IBaseDD(nullptr, 0, 1);
  // Index room is there: only the bytes are refused.
  ASSERT_EQ(other.AjouterPossible(count), 0);
  {
    AllocationLimit limit(1);
    EXPECT_EQ(base.Dupliquer(&other), -1);
    EXPECT_EQ(base.Dupliquer(&base), -1);
    TMatrice4 step;
    step.InitTranslate(500, 0, 0);
    // A count of 3 needs two copies. Their refusal must also cancel the move, hence the last
    // segment is still expected at 0.
    EXPECT_EQ(base.Transformer(step, 3), -1);
  }
  EXPECT_EQ(other.GetNbElem(), 0u);
  EXPECT_EQ(base.GetNbElem(), count);
  EXPECT_EQ(Selected(base).size(), count - 1);  // all but the opening
  ExpectNear(Start(base, count), XPoint3(0, 0, 0));
  EXPECT_FALSE(base.IsLocked());
}

// A selection larger than a list hands out at once is still copied; when the target cannot grow
// half way, the copies made so far are taken back.
TEST_F(DuplicateTest, ASelectionLargerThanOneRoomRequestIsCopiedWholeOrNotAtAll) {
  if (zun::platform::MovingBlocks()) GTEST_SKIP() << "moving tens of megabytes at every unlock";
  // Six groups of 2,000,000 bytes make 12,000,000, which the ASSERT below checks is more than the
  // largest single room request.
  constexpr uint32_t kRoom = 2000000;
  constexpr uint32_t kCount = 6;
  uint32_t const head = AddSegment({0, 0, 0}, {100, 0, 0}, true);
  XPoint3 origin;
  // Both points rest on the same vertex of the first segment, which gives that segment two uses.
  uint32_t const built = Add<Segment3>(
      [&](Segment3& s) { s.ISegment3(&origin, &origin, &base, nullptr); }, kSeg2Points, 2, 0, [&](Historique& h) {
        PntC point;
        point.Init(ePntCVertex, &origin, head, 1, 0, 0, nullptr, 0, 0);
        h.SetPntC(point, 1);
        h.SetPntC(point, 2);
      });
  Select(base, built);
  for (uint32_t i = 0; i < kCount; ++i) {
    auto* group = new (base.GetNouveau(kRoom)) Groupe;
    group->IElemBase(&base, nullptr);
    group->SetTailleMax(kRoom);
    // The group counts its whole room as its size, so that a copy has to carry all of it.
    group->SetTaille(kRoom);
    group->FlagON(kElemSelected);
    ASSERT_EQ(base.AjouterElement(group, 0, 0), 0);
    base.Unlock();
  }
  uint32_t const count = base.GetNbElem();
  ASSERT_GT(base.GetTailleSelection(), Liste::kTailleMaxElement);

  BaseDD other;
  other.IBaseDD(nullptr, 0, 1);
  {
    // Enough for the first room, not for the target to grow again before the last copy.
    AllocationLimit limit(15000000);
    EXPECT_EQ(base.Dupliquer(&other), -1);
  }
  EXPECT_EQ(other.GetNbElem(), 0u);
  // The layer list is checked too: a copy that was taken back must not leave layers behind.
  EXPECT_EQ(other.GetListeCalque()->GetNbElem(), 2u);

  ASSERT_EQ(base.Dupliquer(&other), 0);
  ASSERT_EQ(other.GetNbElem(), count);
  // The copies name each other.
  EXPECT_EQ(other.ElementAt(1)->GetNbUtilisation(), 2u);
  other.Unlock();
  ASSERT_EQ(base.Dupliquer(&base), 0);
  EXPECT_EQ(base.GetNbElem(), 2 * count);
  // Half of the elements: the copies are selected and the originals no longer are.
  EXPECT_EQ(Selected(base).size(), count);
}

// ---------------------------------------------------------------- the copy-and-paste base

TEST_F(DuplicateTest, CopyWithNothingSelectedEmptiesTheBaseAndAnEmptyBasePastesNothing) {
  AddSegment({0, 0, 0}, {100, 0, 0}, true);
  base.Copier();
  ASSERT_EQ(BaseDD::gPressePapier->GetNbElem(), 1u);
  // The copy-and-paste base still holds the segment at this point, so the next Copier must empty
  // it although it has nothing to put in.
  base.ElementAt(1)->FlagOFF(kElemSelected);
  base.Unlock();
  base.Copier();
  EXPECT_EQ(BaseDD::gPressePapier->GetNbElem(), 0u);
  base.Coller(nullptr);
  EXPECT_EQ(base.GetNbElem(), 1u);
  EXPECT_TRUE(Selected(base).empty());
}

TEST_F(DuplicateTest, PastingTwiceGivesTwoSetsTheFirstDeselectedByTheSecond) {
  uint32_t const wall = AddWall({0, 0, 0}, {100000, 0, 0}, true);
  AddOpening(wall);
  base.Copier();
  BaseDD other;
  other.IBaseDD(nullptr, 0, 1);
  other.Coller(nullptr);
  // The opening came along as 2 but stays unselected, as it does when a wall is duplicated.
  EXPECT_EQ(Selected(other), (std::vector<uint32_t>{1}));
  other.Coller(nullptr);
  ASSERT_EQ(other.GetNbElem(), 4u);
  EXPECT_EQ(Selected(other), (std::vector<uint32_t>{3}));
  EXPECT_EQ(Chain(other, 1), (std::vector<uint32_t>{2}));
  EXPECT_EQ(Chain(other, 3), (std::vector<uint32_t>{4}));
  ExpectClosed(other);
  // Pasting leaves the base as it was.
  EXPECT_EQ(BaseDD::gPressePapier->GetNbElem(), 2u);
}

TEST_F(DuplicateTest, CutDeletesWithoutANewOperationAndOnlyOnceTheCopyIsMade) {
  AddSegment({0, 0, 0}, {100, 0, 0});
  AddSegment({0, 0, 0}, {200, 0, 0}, true);
  // GetNOFonc is compared before and after, so that the cut stays part of the current operation.
  uint32_t const counter = base.GetNOFonc();
  base.Couper();
  EXPECT_EQ(base.GetNOFonc(), counter);
  ASSERT_EQ(base.GetNbElem(), 1u);
  // The second segment is gone and the first keeps id 1.
  ExpectNear(Start(base, 1), XPoint3(0, 0, 0));
  ASSERT_EQ(BaseDD::gPressePapier->GetNbElem(), 1u);
  XPoint3 end;
  // Both segments start at the origin; only the end point, x = 200, tells which one was copied.
  BaseDD::gPressePapier->ElementAt(1)->GetPt(&end, 1);
  BaseDD::gPressePapier->Unlock();
  ExpectNear(end, XPoint3(200, 0, 0));

  // A cut whose copy cannot be made deletes nothing.
  Select(base, 1);
  {
    AllocationLimit limit(1);
    base.Couper();
  }
  EXPECT_EQ(base.GetNbElem(), 1u);
  EXPECT_EQ(Selected(base), (std::vector<uint32_t>{1}));
  // The base is emptied before the copy is attempted, so a failed cut keeps the selection but
  // loses what was copied earlier.
  EXPECT_EQ(BaseDD::gPressePapier->GetNbElem(), 0u);
}

// ---------------------------------------------------------------- a moving copy, per-element actions

TEST_F(DuplicateTest, AMovingCopyIsAByteCopyAtTheEndThatIsNotCommitted) {
  AddSegment({0, 0, 0}, {100, 0, 0});
  uint32_t const id = AddSegment({1, 2, 3}, {4, 5, 6});
  ElemBase* copy = nullptr;
  // On success the base stays locked, because the returned pointer lies inside its list; the
  // caller has to unlock it when done.
  ASSERT_EQ(base.CreerDupliquer(id, &copy), 0);
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(base.IsLocked());
  EXPECT_EQ(base.GetNbElem(), 2u);
  EXPECT_EQ(copy->GetType(), kTypeSegment3);
  XPoint3 p;
  copy->GetPt(&p, 1);
  ExpectNear(p, XPoint3(4, 5, 6));
  // The bytes sit just past the committed data, so they are only provisional: the count and the
  // data size do not include them.
  EXPECT_EQ(copy, static_cast<void*>(base.OffsetToElemListePtr(base.GetTailleData())));
  base.Unlock();
  // The earlier copy was never counted, so 3 names nothing. Failure sets the pointer to null and
  // leaves no lock behind.
  EXPECT_EQ(base.CreerDupliquer(3, &copy), -1);
  EXPECT_EQ(copy, nullptr);
  EXPECT_FALSE(base.IsLocked());

  // A caller holding an element keeps it where it is: no room is made by moving the list.
  ElemBase* held = base.ElementAt(1);
  // The result is not checked, since the call may or may not find room. What matters is that the
  // held pointer stays valid either way.
  base.CreerDupliquer(id, &copy);
  EXPECT_EQ(held, base.ElementAt(1));
  EXPECT_TRUE(base.IsLocked());
  base.Unlock();
}

TEST_F(DuplicateTest, LayerAndDrawingActionsChangeOnlySelectedElements) {
  uint32_t walls = base.GetListeCalque()->AddECalque("Murs");
  uint32_t const chosen = AddSegment({0, 0, 0}, {100, 0, 0}, true);
  uint32_t const left = AddSegment({0, 0, 0}, {200, 0, 0});
  // Put on layer 1 so that an unwanted change to the other layer would show.
  base.ElementAt(left)->SetCalque(1);
  base.Unlock();
  DFlag drawings;
  drawings.SetON(7);
  // The second argument must point to the type the action expects: a layer number here, a DFlag
  // for the drawing action.
  base.DoToAll(BaseDD::ActionSetCalque, &walls);
  base.DoToAll(BaseDD::ActionSetDFlag, &drawings);
  base.Unlock();
  EXPECT_EQ(base.ElementAt(chosen)->GetCalque(), walls);
  EXPECT_EQ(base.ElementAt(left)->GetCalque(), 1u);
  EXPECT_TRUE(base.ElementAt(chosen)->GetDrawingFlag() == drawings);
  EXPECT_FALSE(base.ElementAt(left)->GetDrawingFlag() == drawings);
  base.Unlock();
}

// ---------------------------------------------------------------- placement

TEST_F(DuplicateTest, LengthsKeepTheirSignUnderAScaling) {
  TMatrice4 scaling;
  scaling.InitScale(2, 2, 2);
  base.SetMatrice(&scaling, nullptr);
  // With the matrix switched off the length is unchanged although a scaling is set. Switched on, 5
  // becomes 10 and -5 becomes -10, where a result taken as a distance would lose the sign.
  for (bool used : {false, true}) {
    base.SetUseMatrice(used ? 1 : 0);
    for (double length : {5.0, -5.0}) {
      double l = length;
      base.TransformeLongueur(&l);
      EXPECT_DOUBLE_EQ(l, used ? 2 * length : length);
    }
  }
}

}  // namespace
