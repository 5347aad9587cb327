/*
 * Exercises the searches that turn a click into an element, a child or a corner point, together
 * with the filters and the walks over the list. FakeElem answers a distance and a box set by the
 * test, so each result depends on the search's own rules and not on geometry. A successful search
 * leaves the list locked because it hands out a pointer into it, and the caller unlocks after
 * reading; an empty result leaves it as it was. TearDown checks that the list ends unlocked, so a
 * forgotten or leaked lock fails the test.
 */
#include "database/BaseDDPick.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <new>
#include <utility>

#include "database/BaseDD.h"
#include "drawing/Projection.h"
#include "drawing/TDessin.h"
#include "model/ElemBase.h"
#include "model/ProcAction.h"

namespace {

// An element whose kind, box and distance to any point are set by the test.
class FakeElem : public ElemBase {
 public:
  // Declares the full size of the derived object, the same size that Add requests from the list.
  // The copy constructor states it again for the new object.
  FakeElem() { SetRoom(sizeof(FakeElem)); }
  FakeElem(FakeElem const& other) : ElemBase(other) { SetRoom(sizeof(FakeElem)); }
  FakeElem& operator=(FakeElem const&) = default;
  uint32_t GetType() const override { return fType; }
  short GetEncombrement(XPoint3* min, XPoint3* max) const override {
    // Answers 0 and leaves the outputs untouched, which makes the element invisible to a search
    // relying on the box.
    if (!fHasBox) return 0;
    *min = fMin;
    *max = fMax;
    return 1;
  }
  double DistPtElem(XPoint3*) override { return fDistance; }
  short GetPt(XPoint3* p, uint32_t i) const override {
    // Points are numbered from 0, and -1 tells the caller that the index is past the last one.
    if (i >= fNbPts) return -1;
    *p = fPts[i];
    return 0;
  }
  short DoExplosion(ProcAction&) const override {
    // The counter is static, so it sums over all the elements; a test must reset it before a run.
    ++gExploded;
    return 0;
  }

  uint32_t fType = kTypeSegment3;
  bool fHasBox = true;
  XPoint3 fMin{-1.0, -1.0, -1.0};
  XPoint3 fMax{1.0, 1.0, 1.0};
  double fDistance = 0.0;
  uint32_t fNbPts = 0;
  XPoint3 fPts[3];
  static inline int gExploded = 0;
};

// The mask passed to most searches, and the default flags of an added element. A search demands
// the whole mask, so losing one of its bits excludes the element.
constexpr uint32_t kShown = kElemDrawnOnScreen;

class PickTest : public ::testing::Test {
 protected:
  void SetUp() override { base.IBaseDD(nullptr, 0, 0); }
  void TearDown() override { EXPECT_FALSE(base.IsLocked()); }

  // Adds an element and answers its id; the list is left unlocked.
  uint32_t Add(uint32_t type, double distance, uint32_t flags = kShown) {
    // The object is constructed in room obtained from the list itself and then committed by
    // AjouterElement. The flags are set after that, and the id is read before the lock is
    // released.
    void* room = base.GetNouveau(sizeof(FakeElem));
    auto* element = new (room) FakeElem;
    element->IElemBase(&base, nullptr);
    element->fType = type;
    element->fDistance = distance;
    base.AjouterElement(element, 0, 0);
    element->SetFlags(flags);
    uint32_t const id = element->GetID();
    base.Unlock();
    return id;
  }
  // Leaves the list locked. A single Unlock is enough after several calls.
  FakeElem* At(uint32_t id) { return static_cast<FakeElem*>(base.ElementAt(id)); }
  // The id of a found element, releasing the lock the query left for the caller.
  uint32_t IdOf(ElemBase* found) {
    // Ids start at 1, so 0 can stand for "nothing found". In that case there is no lock to release
    // and Unlock is not called.
    if (found == nullptr) return 0;
    EXPECT_TRUE(base.IsLocked());
    uint32_t const id = found->GetID();
    base.Unlock();
    return id;
  }

  BaseDD base;
  XPoint3 click{0.0, 0.0, 0.0};
};

TEST_F(PickTest, EmptyDatabaseFindsNothingAndEndsUnlocked) {
  EXPECT_EQ(base.ChercherUn(&click, 1.0, kShown, nullptr), nullptr);
  FakeElem stale;  // the out-parameters must be cleared, not left as they came
  ElemBase* first = &stale;
  ElemBase* second = &stale;
  base.ChercherDeuxSegCer(&click, &first, &second, 1.0, kShown);
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(base.ChercherEnfant(nullptr, &click, kTypeOuv, 1.0), nullptr);
  ProcAction visitor(1);
  EXPECT_EQ(base.Do(visitor), 0);
  // Has no result to check; TearDown verifies that it releases the list even when there is nothing
  // to walk.
  base.Isoler();
}

TEST_F(PickTest, ChercherUnTakesTheRadiusAndGivesTiesToTheHigherId) {
  Add(kTypeSegment3, 0.5);
  uint32_t const tied = Add(kTypeSegment3, 0.5);
  Add(kTypeSegment3, 0.7);
  // Ids 1 and 2 are both at 0.5 and the higher one wins, so an equal distance replaces the
  // candidate already held.
  EXPECT_EQ(IdOf(base.ChercherUn(&click, 1.0, kShown, nullptr)), tied);

  uint32_t const atRadius = Add(kTypeCercle, 1.0);
  // A distance equal to the radius is accepted. The circle filter is needed here because the
  // segments at 0.5 would otherwise be nearer.
  EXPECT_EQ(IdOf(base.ChercherUn(&click, 1.0, kShown, CercleSeul)), atRadius);
  EXPECT_EQ(base.ChercherUn(&click, 0.999, kShown, CercleSeul), nullptr);
}

TEST_F(PickTest, ChercherUnSkipsWhatFlagsFilterOrMissingBoxExclude) {
  Add(kTypeSegment3, 0.1, kShown & ~kElemOnScreen);  // not on screen
  uint32_t const noBox = Add(kTypeSegment3, 0.0);
  At(noBox)->fHasBox = false;
  base.Unlock();
  Add(kTypeBloc, 0.2);
  uint32_t const wanted = Add(kTypeSegment3, 0.3);
  // Id 1 at 0.1 fails the mask, id 2 at 0.0 has no box, and id 3 at 0.2 fails the filter. That
  // leaves id 4 at 0.3, the farthest of the four.
  EXPECT_EQ(IdOf(base.ChercherUn(&click, 1.0, kShown, SegmentSeul)), wanted);
  // Without the mask the hidden one is nearest; without the filter the wall beats the segment.
  EXPECT_EQ(IdOf(base.ChercherUn(&click, 1.0, 0, SegmentSeul)), 1u);
  EXPECT_EQ(IdOf(base.ChercherUn(&click, 1.0, kShown, nullptr)), 3u);
}

TEST_F(PickTest, ChercherUnBoxPrefilterKeepsItsBounds) {
  // The box spans [-1, 1] on each axis; the radius is 0.5, so a click reaches the distance test
  // up to 1.5 from the centre on every axis, bounds included.
  uint32_t const id = Add(kTypeSegment3, 0.0);
  // The element's distance is fixed at 0, so the box test alone decides. It works axis by axis:
  // (1.4, 1.4, 1.4) is about 2.42 from the centre and still passes.
  struct Case {
    XPoint3 click;
    bool found;
  } const cases[] = {
      {{1.4, 1.4, 1.4}, true},   {{1.5, -1.5, 1.5}, true}, {{1.5001, 0.0, 0.0}, false},
      {{0.0, -1.5001, 0.0}, false}, {{0.0, 0.0, 1.6}, false},
  };
  for (Case const& c : cases) {
    XPoint3 p = c.click;
    EXPECT_EQ(IdOf(base.ChercherUn(&p, 0.5, kShown, nullptr)), c.found ? id : 0u)
        << p.x << " " << p.y << " " << p.z;
  }
}

TEST_F(PickTest, ChercherDeuxSegCerIsStrictAndOrdersByDistance) {
  Add(kTypeSegment3, 0.6);
  uint32_t const nearest = Add(kTypeCercle, 0.2);
  Add(kTypeBloc, 0.0);                     // not a segment or circle
  uint32_t const second = Add(kTypeSegment3, 0.4);
  Add(kTypeSegment3, 1.0);                 // exactly at the radius: not taken
  ElemBase* a = nullptr;
  ElemBase* b = nullptr;
  // Both results are handed out under one lock, so both have to be read before the single Unlock.
  base.ChercherDeuxSegCer(&click, &a, &b, 1.0, kShown);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->GetID(), nearest);
  EXPECT_EQ(b->GetID(), second);
  base.Unlock();

  // Equal distances: the lower id keeps first place.
  base.ChercherDeuxSegCer(&click, &a, &b, 0.3, kShown);
  EXPECT_EQ(IdOf(a), nearest);
  // At radius 0.3 only the circle at 0.2 qualifies. The second result is cleared, not left with
  // the value from the previous search.
  EXPECT_EQ(b, nullptr);
  At(second)->fDistance = 0.2;
  base.Unlock();
  base.ChercherDeuxSegCer(&click, &a, &b, 1.0, kShown);
  ASSERT_NE(b, nullptr);
  // Read b before passing a to IdOf, which unlocks the list.
  EXPECT_EQ(b->GetID(), second);
  EXPECT_EQ(IdOf(a), nearest);

  base.ChercherDeuxSegCer(&click, &a, &b, 0.1, kShown);
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(b, nullptr);
}

// Hangs four children on a wall and searches among them. The segment at distance 0 is passed over
// because its kind differs, yet the walk continues through it to reach the last child.
TEST_F(PickTest, ChercherEnfantIsStrictAndWalksOnlyTheKind) {
  uint32_t const wall = Add(kTypeBloc, 5.0);
  uint32_t const far = Add(kTypeOuv, 0.8);
  uint32_t const atRadius = Add(kTypeOuv, 1.0);
  uint32_t const other = Add(kTypeSegment3, 0.0);
  uint32_t const near = Add(kTypeOuv, 0.3);
  uint32_t const children[] = {far, atRadius, other, near};
  At(wall)->SetIDFils(far);
  for (size_t i = 0; i < 4; ++i) {
    At(children[i])->SetIDPere(wall);
    // The siblings form a chain starting from the parent's first child, and 0 ends it.
    At(children[i])->SetIDFrereP(i + 1 < 4 ? children[i + 1] : 0);
  }
  ElemBase* parent = At(wall);
  EXPECT_EQ(base.ChercherEnfant(parent, &click, kTypeOuv, 1.0)->GetID(), near);
  // The nearest opening lies exactly at 0.3, so with a strict comparison none is found. ChercherUn
  // would have accepted it.
  EXPECT_EQ(base.ChercherEnfant(parent, &click, kTypeOuv, 0.3), nullptr);
  EXPECT_TRUE(base.IsLocked());  // locked on entry: left for the caller
  At(near)->fDistance = 2.0;
  // The child exactly at the radius is not taken; the farther one below it is.
  EXPECT_EQ(base.ChercherEnfant(parent, &click, kTypeOuv, 1.0)->GetID(), far);
  base.Unlock();
}

TEST_F(PickTest, ChercherEnfantStopsOnAChildRing) {
  // The two children name each other as next sibling, so the chain has no 0 to end it. Both lie
  // beyond the radius, and the search has to notice the ring and return null instead of walking
  // round forever.
  uint32_t const wall = Add(kTypeBloc, 5.0);
  uint32_t const a = Add(kTypeOuv, 3.0);
  uint32_t const b = Add(kTypeOuv, 3.0);
  At(wall)->SetIDFils(a);
  At(a)->SetIDPere(wall);
  At(a)->SetIDFrereP(b);
  At(b)->SetIDPere(wall);
  At(b)->SetIDFrereP(a);
  ElemBase* parent = At(wall);
  EXPECT_EQ(base.ChercherEnfant(parent, &click, kTypeOuv, 1.0), nullptr);
  base.Unlock();
}

// Tries each filter on each kind, so an extra kind accepted fails just as a missing one does. A
// filter answers 0 to accept, the reverse of a boolean.
TEST(ElemFilterTest, EachFilterAcceptsExactlyItsKinds) {
  uint32_t const types[] = {kTypeBloc,     kTypeSegment3,    kTypeAccessoire3D, kTypeOuv,
                            kTypeCercle,   kTypeCotationL,   kTypeCotationA,    kTypeTexte,
                            kTypeContour,  kTypeContourPiece, kTypeAccessoire2D, kTypeGroupe};
  struct Row {
    char const* name;
    ElemFilter filter;
    std::initializer_list<uint32_t> accepted;
  } const rows[] = {
      {"BlocSeul", BlocSeul, {kTypeBloc}},
      {"ContourSeul", ContourSeul, {kTypeContour, kTypeContourPiece}},
      {"ContourPieceSeul", ContourPieceSeul, {kTypeContourPiece}},
      {"Acc2DSeul", Acc2DSeul, {kTypeAccessoire2D}},
      {"CercleSeul", CercleSeul, {kTypeCercle}},
      {"SegmentSeul", SegmentSeul, {kTypeSegment3}},
      {"SegmentBlocCercle", SegmentBlocCercle, {kTypeSegment3, kTypeBloc, kTypeCercle}},
      {"SegmentOuCercle", SegmentOuCercle, {kTypeSegment3, kTypeCercle}},
      {"ElementAvecPlan", ElementAvecPlan,
       {kTypeBloc, kTypeTexte, kTypeCercle, kTypeCotationL, kTypeCotationA, kTypeContour}},
      {"UneCotation", UneCotation, {kTypeCotationL, kTypeCotationA}},
      {"UneCotationL", UneCotationL, {kTypeCotationL}},
      {"Acc3DSeul", Acc3DSeul, {kTypeAccessoire3D}},
  };
  FakeElem element;
  element.SetFlags(kShown);
  for (Row const& row : rows) {
    for (uint32_t type : types) {
      element.fType = type;
      bool const accepted = std::find(row.accepted.begin(), row.accepted.end(), type) != row.accepted.end();
      EXPECT_EQ(row.filter(&element) == 0, accepted) << row.name << " type 0x" << std::hex << type;
    }
  }
  element.fType = kTypeAccessoire3D;
  element.SetFlags(0x80000000u);  // a door or window frame
  // The same kind was accepted in the loop above with other flags, so the refusal here comes from
  // the flags alone.
  EXPECT_NE(Acc3DSeul(&element), 0);
}

// An opening passes with no flags and with a father. The other kinds need to be shown and to have
// no father; being selected does not matter.
TEST(ElemFilterTest, VisibleTakesOpeningsAlwaysAndOthersOnlyShownWithoutFather) {
  FakeElem element;
  struct Case {
    uint32_t type;
    uint32_t flags;
    uint32_t father;
    bool accepted;
  } const cases[] = {
      {kTypeOuv, 0, 3, true},
      {kTypeSegment3, kShown, 0, true},
      {kTypeSegment3, kShown, 3, false},
      {kTypeSegment3, kShown & ~kElemNotHidden, 0, false},
      {kTypeBloc, kShown | kElemSelected, 0, true},
  };
  for (Case const& c : cases) {
    element.fType = c.type;
    element.SetFlags(c.flags);
    element.SetIDPere(c.father);
    EXPECT_EQ(Visible(&element) == 0, c.accepted) << c.type << " " << c.flags;
  }
}

// Isoler hides just the element that is displayable, unselected and without father or mother. The
// other four each miss one of these conditions and keep their state.
TEST_F(PickTest, IsolerHidesOnlyLoneUnselectedDisplayables) {
  uint32_t const lone = Add(kTypeSegment3, 0.0, kElemDisplayable);
  uint32_t const selected = Add(kTypeSegment3, 0.0, kElemDisplayable | kElemSelected);
  uint32_t const child = Add(kTypeSegment3, 0.0, kElemDisplayable);
  uint32_t const mothered = Add(kTypeSegment3, 0.0, kElemDisplayable);
  uint32_t const notShown = Add(kTypeSegment3, 0.0, kElemDisplayable & ~kElemLayerVisible);
  At(child)->SetIDPere(lone);
  At(mothered)->SetIDMere(lone);
  base.Unlock();
  base.Isoler();
  EXPECT_FALSE(base.IsLocked());
  EXPECT_FALSE(At(lone)->Is(kElemNotHidden));
  for (uint32_t id : {selected, child, mothered}) EXPECT_TRUE(At(id)->Is(kElemNotHidden)) << id;
  // Compares the whole flag word, so an element that was not shown must come through without any
  // bit changed.
  EXPECT_EQ(At(notShown)->GetFlags(), kElemDisplayable & ~kElemLayerVisible);
  base.Unlock();
}

TEST_F(PickTest, DoExplodesAcceptedElementsForExplosionKindsOnly) {
  Add(kTypeSegment3, 0.0);
  Add(kTypeCercle, 0.0);
  // Kinds 1 and 2 explode both elements. Kind 4 explodes none, and Do still answers 0.
  for (auto [kind, expected] : {std::pair{1, 2}, {2, 2}, {4, 0}}) {
    FakeElem::gExploded = 0;
    ProcAction visitor(kind);
    EXPECT_EQ(base.Do(visitor), 0);
    EXPECT_EQ(FakeElem::gExploded, expected) << kind;
    EXPECT_FALSE(base.IsLocked());
  }
}

// A top view: sight along -z, the plane's coordinates are the model's x and y.
class TopView : public ProjectionAxo {
 public:
  TopView() { Init(XPoint3(0.0, 0.0, 1.0), XPoint3()); }
};

// Replaces the context's projection with the top view, so ChercherPt measures in the model's x and
// y.
class TopDrawing : public TDessin {
 public:
  Projection* GetProj() override { return &fView; }
  TopView fView;
};

TEST_F(PickTest, ChercherPtMeasuresTheCityBlockDistanceInTheView) {
  // A tall box standing far below the working plane, whose corners lie deep behind it.
  uint32_t const id = Add(kTypeBloc, 0.0);
  FakeElem* wall = At(id);
  wall->fMin = XPoint3(-1.0, -1.0, -120.0);
  wall->fMax = XPoint3(1.0, 1.0, -80.0);
  wall->fNbPts = 3;
  wall->fPts[0] = XPoint3(0.636, 0.636, -100.0);  // Euclidean 0.9, city-block 1.272
  wall->fPts[1] = XPoint3(0.6, -0.3, -100.0);     // city-block 0.9
  wall->fPts[2] = XPoint3(-0.3, 0.6, -90.0);      // the same distance, later: loses the tie
  base.Unlock();
  TopDrawing drawing;
  XPoint3 found;
  uint32_t foundId = 0;
  short index = -1;
  ASSERT_TRUE(base.ChercherPt(&click, &drawing, &found, &foundId, &index, 1.0));
  // Depth does not enter the distance: the corner is 100 below the click, yet counts as 0.6 + 0.3
  // = 0.9. On a tie the earlier corner is kept, unlike ChercherUn, where the later element wins.
  EXPECT_EQ(found, XPoint3(0.6, -0.3, -100.0));
  EXPECT_EQ(foundId, id);
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(base.IsLocked());

  // Only the first corner within 1.0 by the Euclidean measure: not found.
  At(id)->fNbPts = 1;
  base.Unlock();
  EXPECT_FALSE(base.ChercherPt(&click, &drawing, &found, &foundId, &index, 1.0));
  // On failure the output point receives the click itself, so it does not keep the corner found by
  // the previous search.
  EXPECT_EQ(found, click);
  // A sight line missing the element's extent never examines it.
  XPoint3 aside(200.0, 0.0, 0.0);
  // The corner would be about 200 away in the view, well within the radius of 1000, so the refusal
  // comes from the extent and not from the distance.
  EXPECT_FALSE(base.ChercherPt(&aside, &drawing, &found, &foundId, &index, 1000.0));
  // A context without a projection picks nothing.
  TDessin noView;
  // The context's own projection is kept aside and put back after the null case, before noView is
  // destroyed.
  Projection* own = noView.GetProj();
  noView.SetProj(nullptr);
  EXPECT_FALSE(base.ChercherPt(&click, &noView, &found, &foundId, &index, 1000.0));
  noView.SetProj(own);
}

}  // namespace
