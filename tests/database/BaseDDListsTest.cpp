/*
 * Covers the lists a BaseDD carries besides its elements, and how they behave under undo, cloning,
 * compaction and style copying. The second argument of IBaseDD decides whether there is an undo
 * ring and the third whether the document lists exist, so each test picks the combination it
 * needs. Elements are mostly added through AddGroup, and states are compared by element birth
 * numbers. A list read through GetElement or ElementAt is unlocked once the reading is done.
 */
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "database/BaseDD.h"
#include "model/DFlag.h"
#include "model/ElemCoupe.h"
#include "model/ElemD.h"
#include "model/EnvironnementTrv.h"
#include "model/Groupe.h"
#include "model/Historique.h"
#include "model/LCalque.h"
#include "model/StyleCotation.h"
#include "model/StyleHachure.h"
#include "model/StyleTexte.h"
#include "support/AddGroup.h"

namespace {

using zun::test::AddGroup;

// Copies the name into a string before unlocking, so the result does not depend on the entry
// staying in place.
std::string NameOf(Liste* list, uint32_t id) {
  char name[zun::kNameBufferSize] = {};
  std::string out = list->GetElement(id)->GetName(name);
  list->Unlock();
  return out;
}

TEST(BaseDDListsTest, NewDocumentDatabaseHasTheBuiltInEntries) {
  BaseDD base;
  EXPECT_EQ(base.IBaseDD(nullptr, 1, 1), 0);
  ASSERT_NE(base.GetListeStyleTxt(), nullptr);
  EXPECT_EQ(base.GetListeCalque()->GetNbElem(), 2u);
  EXPECT_EQ(base.GetListeStyleTxt()->GetNbElem(), 8u);
  EXPECT_EQ(base.GetListeStyleCot()->GetNbElem(), 9u);
  EXPECT_EQ(base.GetListeHachure()->GetNbElem(), 3u);
  ASSERT_EQ(base.GetCoupeListe()->GetNbElem(), 1u);
  EXPECT_EQ(NameOf(base.GetCoupeListe(), 1), "Standard");
  EXPECT_EQ(base.GetDrawingListe()->GetNbElem(), 0u);
  EXPECT_EQ(base.GetListeEnvTrv()->GetNbElem(), 0u);
  EXPECT_EQ(base.GetReglageCalque()->GetNbElem(), 0u);
  EXPECT_NE(base.GetAcc3Liste(), nullptr);
  EXPECT_NE(base.GetHuiListe(), nullptr);
  EXPECT_NE(base.GetAcc2Liste(), nullptr);
  EXPECT_EQ(NameOf(base.GetListeStyleTxt(), 4), "Times  5\"");
  EXPECT_EQ(NameOf(base.GetListeStyleTxt(), 6), "Times 10\"");
  EXPECT_EQ(NameOf(base.GetListeStyleCot(), 9), "Angle");
  EXPECT_EQ(NameOf(base.GetListeHachure(), 2), "Solid Fill 1");
  // The operation counter starts at 1, not 0; five changes later in the undo test it reads 6.
  EXPECT_EQ(base.GetNOFonc(), 1u);
  EXPECT_EQ(base.GetUndoCount(), 0);
  EXPECT_EQ(base.GetRedoCount(), 0);
  EXPECT_FALSE(base.IsModified());

  // An embedded drawing's database has none of them.
  BaseDD bare;
  EXPECT_EQ(bare.IBaseDD(nullptr, 0, 0), 0);
  EXPECT_EQ(bare.GetListeStyleTxt(), nullptr);
  EXPECT_EQ(bare.GetCoupeListe(), nullptr);
  EXPECT_FALSE(bare.IsModified());
}

TEST(BaseDDListsTest, ModifiedStateGathersTheDocumentLists) {
  BaseDD base;
  base.IBaseDD(nullptr, 0, 1);
  base.GetListeStyleTxt()->Modified(1);
  base.GetListeCalque()->Modified(1);
  // A style list alone makes the document modified, and the element list takes the flag.
  EXPECT_TRUE(base.IsModified());
  // The qualified call bypasses the override and reads the element list's own flag. It comes
  // second because the override's call above is what passes the style list's state to it.
  EXPECT_TRUE(base.Liste::IsModified());
  base.Modified(1);
  EXPECT_TRUE(base.GetListeCalque()->IsModified());
  base.Modified(0);
  // Clearing on the database reaches the attached lists too, otherwise the next IsModified would
  // gather their flags again.
  EXPECT_FALSE(base.GetListeCalque()->IsModified());
  EXPECT_FALSE(base.GetListeStyleTxt()->IsModified());
  EXPECT_FALSE(base.IsModified());
}

TEST(BaseDDListsTest, CommitsAddUsesToTheElementsAConstructionRecordNames) {
  BaseDD base;
  base.IBaseDD(nullptr, 0, 1);
  for (int k = 0; k < 3; ++k) AddGroup(base, 0);
  // The construction record lives behind the object in the same allocation, so the size is that of
  // a Groupe plus a record for two points.
  uint32_t const size = static_cast<uint32_t>(sizeof(Groupe)) + Historique::Taille(2, 0);
  void* room = base.GetNouveau(size);
  auto* group = new (room) Groupe;
  group->IElemBase(&base, nullptr);
  group->SetTailleMax(size);
  group->SetTaille(size);
  Historique* record = nullptr;
  ASSERT_EQ(group->GetNewHistorique(&record, 1, 2, 0), 0);
  PntC* point = nullptr;
  record->GetPntCPtr(&point, 1);
  // Point 1 names element 3 twice and point 2 names 0 and 1. An id of 0 refers to no element, so
  // the uses expected are 2 for element 3, 1 for element 1 and 0 for element 2.
  point->SetId1(3);
  point->SetId2(3);
  record->GetPntCPtr(&point, 2);
  point->SetId1(0);
  point->SetId2(1);
  base.AjouterElement(group, 0, 0);
  base.Unlock();
  EXPECT_EQ(base.ElementAt(3)->GetNbUtilisation(), 2u);
  EXPECT_EQ(base.ElementAt(1)->GetNbUtilisation(), 1u);
  EXPECT_EQ(base.ElementAt(2)->GetNbUtilisation(), 0u);
  base.Unlock();
}

// The state of the element list as the ids of its elements' births.
std::vector<uint32_t> Births(BaseDD& base) {
  std::vector<uint32_t> out;
  for (uint32_t id = 1; id <= base.GetNbElem(); ++id) {
    ElemBase* element = base.ElementAt(id);
    // Also checks that elements brought back by undo or redo point to this database.
    EXPECT_EQ(element->GetBase(), &base);
    out.push_back(element->GetNaissance());
  }
  base.Unlock();
  return out;
}

TEST(BaseDDListsTest, UndoRingKeepsTheLastFourStatesAndOnlyTheElements) {
  BaseDD base;
  base.IBaseDD(nullptr, 1, 1);
  // states[k] holds the births after k changes, starting with the empty list at 0.
  std::vector<std::vector<uint32_t>> states{Births(base)};
  for (int change = 0; change < 5; ++change) {
    AddGroup(base, 1);
    states.push_back(Births(base));
  }
  EXPECT_EQ(base.GetNOFonc(), 6u);
  EXPECT_EQ(base.GetUndoCount(), 4);
  uint32_t const layer = base.GetListeCalque()->AddECalque("After");
  for (int step = 1; step <= 4; ++step) {
    ASSERT_TRUE(base.IsUndoable()) << step;
    base.Undo(nullptr);
    // Step 1 returns to states[4] and step 4 to states[1]. With room for four undos after five
    // changes, the empty states[0] can no longer be reached.
    EXPECT_EQ(Births(base), states[5 - step]) << step;
  }
  EXPECT_FALSE(base.IsUndoable());
  EXPECT_EQ(base.GetRedoCount(), 4);
  // The lists and the counter are not part of undo.
  EXPECT_EQ(base.GetListeCalque()->GetNbElem(), layer);
  EXPECT_EQ(base.GetNOFonc(), 6u);

  base.Redo(nullptr);
  EXPECT_EQ(Births(base), states[2]);
  base.Redo(nullptr);
  EXPECT_EQ(Births(base), states[3]);
  // A new change drops what could still be redone.
  AddGroup(base, 1);
  EXPECT_FALSE(base.IsRedoable());
  EXPECT_EQ(base.GetRedoCount(), 0);
  base.Undo(nullptr);
  // The added group replaced states 4 and 5 as the follower of state 3, so one undo lands on state
  // 3 again.
  EXPECT_EQ(Births(base), states[3]);
}

TEST(BaseDDListsTest, DatabaseWithoutRingTakesNoSnapshot) {
  BaseDD clipboard;
  clipboard.IBaseDD(nullptr, 0, 1);
  AddGroup(clipboard, 0);
  // ReserveData reports -1 when there is no ring, and Undo then leaves the element in place.
  EXPECT_EQ(clipboard.ReserveData(), -1);
  EXPECT_FALSE(clipboard.IsUndoable());
  clipboard.Undo(nullptr);
  EXPECT_EQ(clipboard.GetNbElem(), 1u);
}

TEST(BaseDDListsTest, ClipboardDatabaseLivesFromLaunchToExit) {
  // AtLaunch creates the shared clipboard and buffer; AtExit has to follow, and sets both pointers
  // back to null.
  ASSERT_EQ(BaseDD::AtLaunch(), 0);
  ASSERT_NE(BaseDD::gPressePapier, nullptr);
  EXPECT_NE(BaseDD::gPressePapier->GetListeStyleTxt(), nullptr);
  EXPECT_EQ(BaseDD::gPressePapier->ReserveData(), -1);
  EXPECT_NE(BaseDD::gBuffer0Ptr, nullptr);
  BaseDD::AtExit();
  EXPECT_EQ(BaseDD::gPressePapier, nullptr);
  EXPECT_EQ(BaseDD::gBuffer0Ptr, nullptr);
}

TEST(BaseDDListsTest, CloneCopiesTheElementsAndEveryListBothHave) {
  BaseDD source;
  source.IBaseDD(nullptr, 0, 1);
  AddGroup(source, 1);
  source.GetListeCalque()->AddECalque("Third");
  BaseDD copy;
  copy.IBaseDD(nullptr, 0, 1);
  EXPECT_EQ(source.LClone(&copy), 0);
  EXPECT_EQ(copy.GetNbElem(), 1u);
  // Both databases begin with two built-in layers. The result is 3 and not 5, so cloning replaces
  // the target's layers instead of appending to them.
  EXPECT_EQ(copy.GetListeCalque()->GetNbElem(), 3u);
  EXPECT_EQ(NameOf(copy.GetListeCalque(), 3), "Third");
  Liste plain;
  plain.IListe(0, nullptr, 10);
  // A plain Liste is refused as a target, although it is a list too, because it is not a database.
  EXPECT_EQ(source.LClone(&plain), -1);
}

TEST(BaseDDListsTest, CompactingALibraryDropsTheDrawingsNoElementBelongsTo) {
  BaseDD base;
  base.IBaseDD(nullptr, 0, 1);
  // Supplies the first drawing; the database starts without one, and "Second" then makes two.
  base.DoPostCreate();
  char name[32] = "Second";
  base.GetDrawingListe()->AddDListe(name, nullptr);
  ASSERT_EQ(base.GetDrawingListe()->GetNbElem(), 2u);
  uint32_t const id = AddGroup(base, 0);
  DFlag onlySecond;
  // The element belongs to drawing 2 and not to drawing 1, so compaction may give up drawing 1
  // only.
  onlySecond.SetOFF(1);
  onlySecond.SetON(2);
  base.ElementAt(id)->SetDrawingFlags(onlySecond);
  base.Unlock();
  base.CompacteListe();
  EXPECT_TRUE(base.GetDrawingListe()->GetElement(1)->EstEffacable());
  EXPECT_FALSE(base.GetDrawingListe()->GetElement(2)->EstEffacable());
  base.GetDrawingListe()->Unlock();

  base.ElementAt(id)->SetDrawingFlags(DFlag());
  base.ElementAt(id)->GetDrawingFlagPtr()->SetOFF(1);
  base.Unlock();
  base.CompacteListe();
  // Accepts either outcome for the unused drawing: removed from the list or still there and marked
  // erasable.
  EXPECT_TRUE(base.GetDrawingListe()->GetElement(2) == nullptr ||
              base.GetDrawingListe()->GetElement(2)->EstEffacable());
  base.GetDrawingListe()->Unlock();
}

TEST(BaseDDListsTest, DimensionStyleCopiedBetweenDatabasesIsFoundByName) {
  BaseDD source;
  source.IBaseDD(nullptr, 0, 1);
  BaseDD target;
  target.IBaseDD(nullptr, 0, 1);
  // Style 3 already exists in the target under the same name, so its id is returned and the count
  // stays at 9. Id 10 is past the last source style and gives 0; copying within one database gives
  // the id back.
  EXPECT_EQ(target.CopyStyleCotationFromBase(&source, 3), 3u);
  EXPECT_EQ(target.GetListeStyleCot()->GetNbElem(), 9u);
  EXPECT_EQ(target.CopyStyleCotationFromBase(&source, 10), 0u);
  EXPECT_EQ(source.CopyStyleCotationFromBase(&source, 9), 9u);
}

}  // namespace
