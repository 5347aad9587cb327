/*
 * Exercises the selection commands of BaseDD: selecting all or related elements, moving them to a
 * layer, hiding, counting, deleting, breaking joins, grouping and ungrouping. Each test fills the
 * fixture's database with segments, walls, joins or openings, sets flag bits directly, runs a
 * command, then compares flags, ids, parent chains and the calls recorded by the view. Ids are
 * one-based positions in order of addition, so a command that compacts the list shifts the later
 * ids down, and expectations such as built - 1 rest on that. Get leaves the list locked, so a test
 * must unlock after reading before it can check that a command left the list unlocked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "app/document/TZunDoc.h"
#include "database/BaseDD.h"
#include "drawing/TDessin.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/BlockTestSupport.h"
#include "elements/blocks/Ouv.h"
#include "elements/curves/Segment3.h"
#include "model/ElemRelation.h"
#include "model/ElementTestSupport.h"
#include "model/Groupe.h"
#include "model/Historique.h"
#include "model/LCalque.h"
#include "prefs/ElemParam.h"
#include "prefs/PrefSnap.h"
#include "prefs/PreferenceDoc.h"

namespace {

using zun::test::ElementBase;

constexpr uint32_t kSeg2Points = 1200;

// A drawing context that draws through OpenGL: nothing may be erased in it.
class GLDessin : public TDessin {
 public:
  bool UseOpenGL() const override { return true; }
};

class SelectionTest : public ElementBase {
 protected:
  // BaseDD's buffer is static and shared, so it is opened only if nobody has done so yet, and
  // fOpened makes the destructor close only what this fixture opened. EXPECT is used because a
  // fatal ASSERT returns from the function, which a constructor does not allow.
  SelectionTest() {
    fDoc.SetDessin(&fView);
    if (BaseDD::gBuffer0Ptr == nullptr) {
      EXPECT_EQ(BaseDD::OpenBuffer(), 0);
      fOpened = true;
    }
  }
  ~SelectionTest() override {
    base.Unlock();
    if (fOpened) BaseDD::CloseBuffer();
  }

  // A document that gives nothing but its view.
  TZunDoc* Doc() { return &fDoc; }

  // A segment whose construction record ties its two ends to characteristic points of elements
  // (0: a free end at the stored position).
  uint32_t AddSegment(XPoint3 a, XPoint3 b, uint32_t named1 = 0, uint32_t named2 = 0) {
    // The first lambda builds the geometry; the second fills the construction record. The stored
    // ends and the record may disagree on purpose: a replay moves an end to the point its record
    // names, which is how the deletion tests detect that a replay took place.
    return Add<Segment3>([&](Segment3& s) { s.ISegment3(&a, &b, &base, nullptr); }, kSeg2Points, 2, 0,
                         [&](Historique& h) {
                           PntC p1, p2;
                           if (named1 != 0) {
                             // The record names the element by id and its point by index 1. The
                             // position a is stored beside them and need not match that point.
                             p1.Init(ePntCVertex, &a, named1, 1, 0, 0, nullptr, 0, 0);
                           } else {
                             p1.Init(&a);
                           }
                           if (named2 != 0) {
                             p2.Init(ePntCVertex, &b, named2, 1, 0, 0, nullptr, 0, 0);
                           } else {
                             p2.Init(&b);
                           }
                           // Points of a record are numbered from 1, so the first end is read back
                           // with GetPntCPtr(&point, 1).
                           h.SetPntC(p1, 1);
                           h.SetPntC(p2, 2);
                         });
  }
  // The y given here doubles as the segment's name in Drawn: y = 2 shows up as "seg2". Tests that
  // compare scripts therefore need distinct whole values.
  uint32_t AddSegment(double y, uint32_t named1 = 0, uint32_t named2 = 0) {
    return AddSegment(XPoint3(0, y, 0), XPoint3(1000, y, 0), named1, named2);
  }
  uint32_t AddWall(double y) {
    zun::BlockCorners c =
        zun::test::WallCorners(XPoint3(0, y, 0), XPoint3(zun::test::kL, y, 0), zun::test::kW, zun::test::kH);
    return Add<Bloc>([&](Bloc& b) {
      b.IBloc(&base, nullptr);
      b.SetPtBasHaut(c.bas, c.haut);
    });
  }
  // A join of kind Kind between two walls, linked into both chains.
  template <class Kind>
  uint32_t AddJoin(uint32_t father, uint32_t mother) {
    // The three kinds have differently named initialisers, and if constexpr compiles only the
    // branch for Kind. A kind that is neither RaccordT nor RaccordL falls into the last branch and
    // must offer IRaccord0.
    uint32_t const id = Add<Kind>([&](Kind& j) {
      if constexpr (std::is_same_v<Kind, RaccordT>) {
        j.IRaccordT(&base, nullptr, father, mother, 3, 0);
      } else if constexpr (std::is_same_v<Kind, RaccordL>) {
        j.IRaccordL(&base, nullptr, father, mother, 3, 3);
      } else {
        j.IRaccord0(&base, nullptr, father, mother, 3, 0);
      }
    });
    Relink(father);
    // A join may have a father only, with mother 0. Ids start at 1, so there is no element 0 to
    // relink.
    if (mother != 0) Relink(mother);
    return id;
  }
  uint32_t AddOpening(uint32_t wall) {
    uint32_t const id = Add<Ouv>([&](Ouv& o) { o.IOuv(&base, nullptr, 0, wall); });
    Relink(wall);
    return id;
  }
  // Initialising a child only gives it its parent ids; the parent's family is then updated here.
  // Chain and the commands that go through children depend on this step after each addition.
  void Relink(uint32_t parent) {
    base.ElementAt(parent)->MiseAJourFamille(0);
    base.Unlock();
  }

  void SetFlag(uint32_t id, uint32_t mask, bool on) {
    Get(id)->SetFlag(mask, on);
    base.Unlock();
  }
  // Sets the bits directly instead of through a command, so nothing is drawn and the recorded
  // script holds only what the tested command did. Earlier selections stay: ids are added, not
  // replaced.
  void Select(std::vector<uint32_t> const& ids) {
    for (uint32_t id : ids) SetFlag(id, kElemSelected, true);
  }
  bool Has(uint32_t id, uint32_t mask) {
    bool const has = Get(id)->Is(mask);
    base.Unlock();
    return has;
  }
  std::vector<uint32_t> Selected() {
    std::vector<uint32_t> ids;
    for (uint32_t i = 1; i <= base.GetNbElem(); ++i) {
      // kElemSelection covers more bits than kElemSelected, so this lists the elements that count
      // as selected, while Has(id, kElemSelected) reads the single bit. The ids come out in
      // ascending order, and expected lists must be written that way.
      if (Get(i)->Is(kElemSelection)) ids.push_back(i);
    }
    base.Unlock();
    return ids;
  }
  // kElemMark2 is a working mark of the related-element commands. Their tests use this to check
  // that no mark is left on any element, whether it was selected or not.
  bool AnyMarked() {
    bool marked = false;
    for (uint32_t i = 1; i <= base.GetNbElem(); ++i) marked = marked || Get(i)->Is(kElemMark2);
    base.Unlock();
    return marked;
  }

  // The view's calls reduced to the batch brackets, the write modes and the segments drawn (by
  // their first end's y, which tells the test's segments apart).
  std::vector<std::string> Drawn(TDessin const& view) {
    std::vector<std::string> script;
    for (zun::DrawCall const& call : view.Calls()) {
      if (call.op == "BeginDrawing" || call.op == "EndDrawing") {
        script.push_back(call.op);
      } else if (call.op == "SetWrMode") {
        // Any mode other than kWriteErase counts as "draw", so "draw" means a change of mode and
        // does not prove that something was drawn after it.
        script.push_back(call.values[0] == TDessin::kWriteErase ? "erase" : "draw");
      } else if (call.op == "DrawSegment3") {
        script.push_back("seg" + std::to_string(static_cast<int>(call.points[0].y)));
      }
    }
    return script;
  }

  // The document is given this view's address. Members are destroyed in reverse order of
  // declaration, so declaring the view first makes it outlive fDoc.
  TDessin fView;
  TZunDoc fDoc;
  bool fOpened = false;
};

using Script = std::vector<std::string>;
using Ids = std::vector<uint32_t>;

// ---------------------------------------------------------------- selecting everything

TEST_F(SelectionTest, SelectAllErasesSelectsAndRedrawsEachCandidateInOneBatch) {
  uint32_t const a = AddSegment(1), b = AddSegment(2), locked = AddSegment(3), already = AddSegment(4);
  SetFlag(locked, kElemSelectable, false);
  Select({already});
  // Clears the stale bit everywhere beforehand, so that finding it set afterwards can only come
  // from SelectAll, and finding it clear on the locked segment proves that one was passed over.
  for (uint32_t id : {a, b, locked, already}) SetFlag(id, kElemDisplayListStale, false);

  base.SelectAll(Doc());
  // The one already selected is a candidate too: its bit is left out of the test.
  EXPECT_EQ(Drawn(fView), (Script{"BeginDrawing", "erase", "seg1", "draw", "seg1", "erase", "seg2", "draw", "seg2",
                                   "erase", "seg4", "draw", "seg4", "EndDrawing"}));
  EXPECT_EQ(Selected(), (Ids{a, b, already}));
  EXPECT_TRUE(Has(a, kElemDisplayListStale));
  EXPECT_FALSE(Has(locked, kElemSelected));
  EXPECT_FALSE(Has(locked, kElemDisplayListStale));
  EXPECT_FALSE(base.IsLocked());
}

TEST_F(SelectionTest, DeselectAllBracketsOnlyWhenAskedAndDrawsNothingWithoutADocument) {
  uint32_t const a = AddSegment(1), b = AddSegment(2), c = AddSegment(3);
  Select({a, c});
  SetFlag(a, kElemDisplayListStale, false);

  // With 0 the command emits no batch brackets, which leaves them to the caller; with 1 it emits
  // its own pair.
  base.DeselectAll(Doc(), 0);
  EXPECT_EQ(Drawn(fView), (Script{"erase", "seg1", "draw", "seg1", "erase", "seg3", "draw", "seg3"}));
  EXPECT_TRUE(Selected().empty());
  EXPECT_TRUE(Has(a, kElemDisplayListStale));

  Select({b});
  // Calls accumulate in the view, so they are cleared before each further command whose script is
  // compared.
  fView.ClearCalls();
  base.DeselectAll(Doc(), 1);
  EXPECT_EQ(Drawn(fView), (Script{"BeginDrawing", "erase", "seg2", "draw", "seg2", "EndDrawing"}));

  Select({a, b});
  fView.ClearCalls();
  // Without a document there is no view to draw in, but the selected bits must still be cleared.
  base.DeselectAll(nullptr, 1);
  EXPECT_TRUE(fView.Calls().empty());
  EXPECT_TRUE(Selected().empty());
}

TEST_F(SelectionTest, AnOpenGLViewIsNeverErased) {
  GLDessin gl;
  fDoc.SetDessin(&gl);
  uint32_t const a = AddSegment(1);
  base.SelectAll(Doc());
  base.DeselectAll(Doc(), 1);
  // One pair of brackets comes from each command. Neither a write mode nor a segment appears
  // between them: the change shows only through the stale display list bit checked below.
  EXPECT_EQ(Drawn(gl), (Script{"BeginDrawing", "EndDrawing", "BeginDrawing", "EndDrawing"}));
  EXPECT_FALSE(Has(a, kElemSelected));
  EXPECT_TRUE(Has(a, kElemDisplayListStale));
}

TEST_F(SelectionTest, TheLockStateOnEntryIsKept) {
  uint32_t const a = AddSegment(1);
  Select({a});
  // Get locks the list and the pointer is kept across the four commands. A command that unlocked a
  // list it found locked would leave its caller with a pointer no longer protected; the same
  // address at the end shows the element was not moved.
  ElemBase* held = Get(a);
  EXPECT_EQ(base.GetNbSelection(1), 1u);
  base.SelectAll(Doc());
  base.Cacher();
  base.AnnulerCacher();
  EXPECT_TRUE(base.IsLocked());
  EXPECT_EQ(held, Get(a));
  base.Unlock();
}

// ---------------------------------------------------------------- related elements

TEST_F(SelectionTest, ConjointAddsTheOtherParentOfEachChildOnly) {
  uint32_t const a = AddWall(0), b = AddWall(100000), c = AddWall(200000), d = AddWall(300000);
  uint32_t const ab = AddJoin<RaccordT>(a, b);   // a is the father
  uint32_t const ca = AddJoin<RaccordL>(c, a);   // a is the mother
  uint32_t const bd = AddJoin<RaccordT>(b, d);   // one level further
  uint32_t const opening = AddOpening(a);        // one parent only
  Select({a});

  // From a, join ab leads to its mother b and join ca to its father c. The opening has no second
  // parent to offer, and bd hangs on b, which was not selected on entry, so d stays out. The joins
  // serve only as the way to the walls and are not selected themselves.
  base.SelectConjoint(Doc());
  EXPECT_EQ(Selected(), (Ids{a, b, c}));
  for (uint32_t id : {ab, ca, bd, opening, d}) EXPECT_FALSE(Has(id, kElemSelected)) << id;
  EXPECT_FALSE(AnyMarked());
  // One batch; each wall added erased once.
  Script const drawn = Drawn(fView);
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.front(), "BeginDrawing");
  EXPECT_EQ(drawn.back(), "EndDrawing");
  EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "erase"), 2);
}

TEST_F(SelectionTest, AntecedentsAreTheSelectableIndependentElementsTheRecordsName) {
  uint32_t const s1 = AddSegment(1), s2 = AddSegment(2), locked = AddSegment(3);
  uint32_t const built = AddSegment(4, s1, s2);
  uint32_t const onLocked = AddSegment(5, locked, 0);
  uint32_t const onBuilt = AddSegment(6, built, 0);
  SetFlag(locked, kElemSelectable, false);
  Select({built, onLocked});

  // The search goes from the selection to the elements its records name, not back. So built brings
  // in s1 and s2, onLocked names only an unselectable segment and adds nothing, and onBuilt stays
  // out although it names a selected element.
  base.SelectAntecedant(Doc());
  EXPECT_EQ(Selected(), (Ids{s1, s2, built, onLocked}));
  EXPECT_FALSE(Has(locked, kElemSelected));
  EXPECT_FALSE(Has(onBuilt, kElemSelected));
  EXPECT_FALSE(AnyMarked());
  EXPECT_EQ(Drawn(fView), (Script{"BeginDrawing", "erase", "seg1", "draw", "seg1", "erase", "seg2", "draw", "seg2",
                                   "EndDrawing"}));
}

TEST_F(SelectionTest, DependantsAreLaterElementsNamingTheSelectionOneLevelDeep) {
  // The first segment names the second before it exists: an earlier element is never added.
  uint32_t const earlier = AddSegment(1, 2, 0);
  // This segment gets id 2, the id that earlier already names in its record.
  uint32_t const root = AddSegment(2);
  uint32_t const dependant = AddSegment(3, 0, root);
  uint32_t const second = AddSegment(4, dependant, 0);
  uint32_t const hidden = AddSegment(5, root, 0);
  SetFlag(hidden, kElemNotHidden, false);
  Select({root});

  // Only dependant qualifies: second names dependant and not root, which is one level too far, and
  // hidden names root but has lost its kElemNotHidden bit.
  base.SelectDependant(Doc());
  EXPECT_EQ(Selected(), (Ids{root, dependant}));
  for (uint32_t id : {earlier, second, hidden}) EXPECT_FALSE(Has(id, kElemSelected)) << id;
  EXPECT_FALSE(AnyMarked());
  EXPECT_EQ(Drawn(fView), (Script{"BeginDrawing", "erase", "seg3", "draw", "seg3", "EndDrawing"}));
}

// ---------------------------------------------------------------- layers and hiding

TEST_F(SelectionTest, MovingToAHiddenLayerErasesAndDeselectsThroughTheLayer) {
  LCalque* layers = base.GetListeCalque();
  uint32_t const hiddenLayer = layers->AddECalque("cache");
  static_cast<ECalque*>(layers->GetElement(hiddenLayer))->SetState(ECalque::kCache);
  layers->Unlock();
  uint32_t const a = AddSegment(1), b = AddSegment(2), c = AddSegment(3);
  Select({a, c});

  EXPECT_EQ(base.Selection2Calque(Doc(), static_cast<unsigned short>(hiddenLayer), 0), 2u);
  // Each moved segment is erased and the write mode is put back, but no segment follows "draw"
  // because the new layer is not visible. Segment 2 was not selected and does not appear.
  EXPECT_EQ(Drawn(fView), (Script{"BeginDrawing", "erase", "seg1", "draw", "erase", "seg3", "draw", "EndDrawing"}));
  for (uint32_t id : {a, c}) {
    EXPECT_FALSE(Has(id, kElemSelected));
    EXPECT_FALSE(Has(id, kElemLayerVisible));
    EXPECT_EQ(Get(id)->GetStoredCalque(), hiddenLayer);
    base.Unlock();
  }
  EXPECT_NE(Get(b)->GetStoredCalque(), hiddenLayer);
  base.Unlock();
}

TEST_F(SelectionTest, MovingToAShownLayerDrawsNothingAndAMissingLayerMovesNothing) {
  uint32_t const wall = AddWall(0);
  uint32_t const opening = AddOpening(wall);
  Select({wall});

  // The last argument decides whether descendants follow. With 1 the opening moves to layer 2
  // along with its wall, yet the result is 1, since only the selected element is counted; with 0,
  // below, the wall goes back to layer 1 alone.
  EXPECT_EQ(base.Selection2Calque(Doc(), 2, 1), 1u);
  EXPECT_TRUE(fView.Calls().empty());
  EXPECT_TRUE(Has(wall, kElemSelected));
  EXPECT_EQ(Get(opening)->GetStoredCalque(), 2u);
  base.Unlock();

  EXPECT_EQ(base.Selection2Calque(Doc(), 1, 0), 1u);
  EXPECT_EQ(Get(wall)->GetStoredCalque(), 1u);
  EXPECT_EQ(Get(opening)->GetStoredCalque(), 2u);
  base.Unlock();

  LCalque* layers = base.GetListeCalque();
  uint32_t const deleted = layers->AddECalque("efface");
  EXPECT_EQ(static_cast<ECalque*>(layers->GetElement(deleted))->Effacer(), 1);
  layers->Unlock();
  // The refused numbers are zero, a layer that was deleted but had a valid number, the one just
  // past it, and one far beyond the list. Each must return 0 and leave the wall on layer 1.
  for (unsigned short missing : {0u, deleted, deleted + 1, 999u}) {
    EXPECT_EQ(base.Selection2Calque(Doc(), missing, 1), 0u) << missing;
    EXPECT_EQ(Get(wall)->GetStoredCalque(), 1u);
    base.Unlock();
  }
  EXPECT_FALSE(base.IsLocked());
}

TEST_F(SelectionTest, HiddenElementsKeepTheirSelectedBitButLeaveTheSelectionUntilShown) {
  uint32_t const a = AddSegment(1), b = AddSegment(2), c = AddSegment(3);
  Select({a, b});
  base.Cacher();
  EXPECT_FALSE(Has(a, kElemNotHidden));
  EXPECT_FALSE(Has(b, kElemNotHidden));
  EXPECT_TRUE(Has(c, kElemNotHidden));
  EXPECT_TRUE(Has(a, kElemSelected));
  EXPECT_EQ(base.GetNbSelection(1), 0u);

  // Hides c by its flag alone, without it ever being selected, to show that AnnulerCacher brings
  // back every hidden element and not just those hidden by the last Cacher.
  SetFlag(c, kElemNotHidden, false);
  base.AnnulerCacher();
  for (uint32_t id : {a, b, c}) EXPECT_TRUE(Has(id, kElemNotHidden)) << id;
  // The argument is the first id to count from. With ids 1 and 2 selected, starting at 1 gives 2,
  // starting at 2 gives 1 and starting at 3 gives 0.
  EXPECT_EQ(base.GetNbSelection(1), 2u);
  EXPECT_EQ(base.GetNbSelection(2), 1u);
  EXPECT_EQ(base.GetNbSelection(3), 0u);
}

// ---------------------------------------------------------------- counting

TEST_F(SelectionTest, FamiliesOfTheSelectionAreCountedWithTheirDescendants) {
  uint32_t const wall = AddWall(0);
  uint32_t const opening = AddOpening(wall);
  uint32_t const segment = AddSegment(1);
  uint32_t const other = AddSegment(2);
  EXPECT_EQ(base.GetNbSelectionFamille(), 0u);
  EXPECT_EQ(base.GetTailleSelection(), 0u);
  Select({wall, segment});
  uint32_t const expected = Get(wall)->GetTaille() + Get(opening)->GetTaille() + Get(segment)->GetTaille();
  // Checked to be above zero so that wrongly adding the unselected segment would change the total.
  // The count of 3 is the wall, its opening, which is not selected itself, and the segment.
  uint32_t const otherSize = Get(other)->GetTaille();
  base.Unlock();
  EXPECT_GT(otherSize, 0u);
  EXPECT_EQ(base.GetNbSelectionFamille(), 3u);
  EXPECT_EQ(base.GetTailleSelection(), expected);
  EXPECT_FALSE(base.IsLocked());
}

// ---------------------------------------------------------------- deleting

TEST_F(SelectionTest, DeletingStartsANewOperationOnlyWhenAsked) {
  struct Case {
    unsigned char newOperation;
    uint32_t advance;
  };
  for (Case const c : {Case{1, 1}, Case{0, 0}}) {
    // Empties the database so that the ids of each round start at 1 again. After the deletion the
    // surviving segment, added as 2, has become element 1.
    base.Vider();
    uint32_t const a = AddSegment(1);
    AddSegment(2);
    Select({a});
    uint32_t const before = base.GetNOFonc();
    base.Effacer(c.newOperation);
    EXPECT_EQ(base.GetNOFonc(), before + c.advance);
    ASSERT_EQ(base.GetNbElem(), 1u);
    EXPECT_EQ(Get(1)->GetDeces(), 0u);
    base.Unlock();
  }
}

TEST_F(SelectionTest, DeletingCompactsRenumbersRecordsAndReplaysThem) {
  uint32_t const doomed = AddSegment(1);
  uint32_t const kept = AddSegment(XPoint3(500, 7000, 0), XPoint3(900, 7000, 0));
  // Its first end stands on the kept segment's first point, but was stored somewhere else: only a
  // replay moves it there.
  uint32_t const built = AddSegment(XPoint3(-4000, -4000, 0), XPoint3(3000, 3000, 0), kept, 0);
  XPoint3 target;
  // Index 1 is the one AddSegment writes into the record, so this is the position the replay has
  // to give to the first end of built. It is copied out now because the deletion renumbers the
  // elements.
  Get(kept)->GetPt(&target, 1);
  base.Unlock();
  Select({doomed});

  base.Effacer(1);
  ASSERT_EQ(base.GetNbElem(), 2u);
  Historique* record = nullptr;
  ASSERT_EQ(Get(built - 1)->GetHistorique(&record), 0);
  PntC* point = nullptr;
  ASSERT_EQ(record->GetPntCPtr(&point, 1), 0);
  // Deleting element 1 turns kept from 2 into 1 and built from 3 into 2, so the id inside the
  // record must drop from 2 to 1 too. Otherwise built would name itself and the replay checked
  // next would go to the wrong point.
  EXPECT_EQ(point->GetId1(), kept - 1);
  zun::test::ExpectNear(Get<Segment3>(built - 1)->GetPt1(), target);
  base.Unlock();
}

TEST_F(SelectionTest, TheDocumentsAutomaticHistorySwitchGovernsTheReplay) {
  PreferenceDoc prefs;
  ASSERT_EQ(prefs.InitPreference(nullptr), 0);
  prefs.fPrefSnap->AutoHistory = 0;
  base.SetDocumentParams(&prefs);
  uint32_t const doomed = AddSegment(1);
  uint32_t const kept = AddSegment(XPoint3(500, 7000, 0), XPoint3(900, 7000, 0));
  uint32_t const built = AddSegment(XPoint3(-4000, -4000, 0), XPoint3(3000, 3000, 0), kept, 0);
  Select({doomed});
  base.Effacer(1);
  // With AutoHistory at 0 the record is not replayed, so the end keeps its stored position instead
  // of moving to the kept segment.
  zun::test::ExpectNear(Get<Segment3>(built - 1)->GetPt1(), XPoint3(-4000, -4000, 0));
  base.Unlock();
  // prefs is a local and ends before the fixture's database does, so the database must let go of
  // its address first.
  base.SetDocumentParams(nullptr);
}

TEST_F(SelectionTest, DeletingAWallTakesItsJoinsAndRelinksTheOtherWall) {
  uint32_t const doomed = AddWall(0);
  uint32_t const other = AddWall(100000);
  uint32_t const opening = AddOpening(other);
  AddJoin<RaccordT>(doomed, other);
  AddJoin<Raccord0>(other, doomed);
  AddOpening(doomed);
  ASSERT_EQ(Chain(other).size(), 3u);
  Select({doomed});

  // The doomed wall is the father of one join and the mother of the other, and both must go,
  // together with its own opening. Of six elements only the other wall and its opening remain,
  // renumbered 1 and 2, and the wall's chain must no longer hold the joins.
  base.Effacer(1);
  ASSERT_EQ(base.GetNbElem(), 2u);
  EXPECT_EQ(Chain(other - 1), (Ids{opening - 1}));
  EXPECT_EQ(Get(other - 1)->GetType(), kTypeBloc);
  base.Unlock();
}

TEST_F(SelectionTest, BreakingJoinsKillsOnlyJunctionChildren) {
  uint32_t const wall = AddWall(0);
  uint32_t const other = AddWall(100000);
  AddOpening(wall);
  AddJoin<RaccordT>(wall, other);
  AddJoin<RaccordL>(other, wall);
  AddJoin<Raccord0>(wall, 0);
  uint32_t const untouched = AddJoin<RaccordT>(other, 0);
  Select({wall});
  uint32_t const before = base.GetNOFonc();

  // Elements 4, 5 and 6 are the joins of the selected wall, as father, as mother and as only
  // parent. They go, while its opening 3 stays. The join of the other wall alone, element 7,
  // becomes 4, hence untouched - 3 below.
  base.EffaceLiaison();
  EXPECT_EQ(base.GetNOFonc(), before + 1);
  ASSERT_EQ(base.GetNbElem(), 4u);
  EXPECT_EQ(Get(3)->GetType(), kTypeOuv);
  EXPECT_EQ(Get(4)->GetType(), kTypeRaccordT);
  EXPECT_EQ(Get(4)->GetIDPere(), other);
  base.Unlock();
  EXPECT_EQ(Chain(wall), (Ids{3}));
  EXPECT_EQ(Chain(other), (Ids{untouched - 3}));
}

// ---------------------------------------------------------------- grouping

TEST_F(SelectionTest, OneSelectedElementMakesNoGroup) {
  uint32_t const a = AddSegment(1);
  AddSegment(2);
  Select({a});
  base.Grouper(nullptr, 1, 1, 1, 0);
  EXPECT_EQ(base.GetNbElem(), 2u);
  EXPECT_EQ(Selected(), (Ids{a}));
}

TEST_F(SelectionTest, TwoSelectedMakeAGroupOnTheParametersLayer) {
  LCalque* layers = base.GetListeCalque();
  uint32_t const third = layers->AddECalque("trois");
  layers->Unlock();
  // Fixed ids hold in each round because Vider empties the list and the four segments are added
  // again in the same order.
  uint32_t const a = 1, loose = 2, b = 3, last = 4;
  ElemParam param;
  param.Calque.Set(third);

  struct Case {
    unsigned char selectGroup;
    uint32_t first;
    Ids members;
  };
  // From a first id on, the elements before it stay out.
  for (Case const& c : {Case{1, 1, {a, b, last}}, Case{0, 2, {b, last}}}) {
    base.Vider();
    for (double y : {1, 2, 3, 4}) AddSegment(y);
    // Members on other layers than the parameters' one.
    base.ElementAt(b)->SetCalque(2);
    base.Unlock();
    Select({a, b, last});
    uint32_t const stamp = base.GetNOFonc();

    // Starting from id 2, the second case leaves out segment 1 although it is selected, so the
    // group holds only 3 and 4. Segment 2 stays loose in both cases because it is not selected.
    base.Grouper(&param, c.selectGroup, c.first, 1, 0);
    ASSERT_EQ(base.GetNbElem(), 5u);
    uint32_t const group = 5;
    EXPECT_EQ(base.GetNOFonc(), stamp + 1);
    EXPECT_EQ(Get(group)->GetType(), kTypeGroupe);
    EXPECT_EQ(Get(group)->GetStoredCalque(), third);
    EXPECT_EQ(Has(group, kElemSelected), c.selectGroup == 1);
    // The selected bit is masked out so that the check holds in both cases: the group has the
    // other bits a selection needs, whether or not it was asked to be selected.
    EXPECT_TRUE(Has(group, kElemSelection & ~kElemSelected));
    EXPECT_EQ(Chain(group), c.members);
    for (uint32_t id : c.members) {
      EXPECT_EQ(Get(id)->GetIDPere(), group);
      base.Unlock();
      // Members lose all three bits, so later commands reach them through the group and not one by
      // one.
      EXPECT_FALSE(Has(id, kElemSelected) || Has(id, kElemIndependent) || Has(id, kElemSelectable)) << id;
    }
    EXPECT_TRUE(Has(loose, kElemIndependent));
    EXPECT_FALSE(base.IsLocked());
  }
}

TEST_F(SelectionTest, GroupingEveryIndependentElementLeavesTheDeadOut) {
  uint32_t const a = AddSegment(1), dead = AddSegment(2), b = AddSegment(3);
  // Tuer marks the element dead but leaves it in the list with its id until a compaction, so
  // Grouper meets it and has to skip it.
  Get(dead)->Tuer(base.GetNOFonc());
  base.Unlock();
  AddJoin<Raccord0>(a, 0);  // not independent
  // Nothing is selected here: the last argument, 1, makes the command take the independent
  // elements instead. The new group is appended, which is why its id equals the element count.
  base.Grouper(nullptr, 0, 1, 0, 1);
  uint32_t const group = base.GetNbElem();
  EXPECT_EQ(Chain(group), (Ids{a, b}));
  // The compaction drops the dead one and the group's chain survives it.
  base.Compacter();
  // Dropping element 2 moves b from 3 to 2 and the group from 5 to 4, so the chain has to be
  // renumbered with them.
  EXPECT_EQ(Chain(group - 1), (Ids{a, b - 1}));
}

TEST_F(SelectionTest, UngroupingRestoresTheSelectionAndIndependence) {
  uint32_t const a = AddSegment(1), b = AddSegment(2), c = AddSegment(3);
  Select({a, c});
  base.Grouper(nullptr, 1, 1, 0, 0);
  ASSERT_EQ(base.GetNbElem(), 4u);
  // The group, element 4, replaces its members in the selection. Ungrouping reverses this: the
  // group goes, the members are selected again, and their parent and sibling links return to 0.
  EXPECT_EQ(Selected(), (Ids{4}));

  base.Degrouper();
  ASSERT_EQ(base.GetNbElem(), 3u);
  EXPECT_EQ(Selected(), (Ids{a, c}));
  for (uint32_t id : {a, c}) {
    EXPECT_EQ(Get(id)->GetIDPere(), 0u);
    EXPECT_EQ(Get(id)->GetIDFrereP(), 0u);
    base.Unlock();
    EXPECT_TRUE(Has(id, kElemOnScreen));
  }
  EXPECT_FALSE(Has(b, kElemSelected));
}

TEST_F(SelectionTest, UngroupingWithoutAGroupOnlyCompacts) {
  uint32_t const a = AddSegment(1), dead = AddSegment(2);
  AddSegment(3);
  Get(dead)->Tuer(base.GetNOFonc());
  base.Unlock();
  Select({a});
  uint32_t const stamp = base.GetNOFonc();
  // No group is selected, so nothing is dissolved and the operation number stays as it was, but
  // the dead segment is still dropped, leaving two of the three.
  base.Degrouper();
  EXPECT_EQ(base.GetNbElem(), 2u);
  EXPECT_EQ(Selected(), (Ids{a}));
  EXPECT_EQ(base.GetNOFonc(), stamp);
}

}  // namespace
