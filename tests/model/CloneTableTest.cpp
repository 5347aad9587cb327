/*
 * Checks how elements are duplicated, within one database or into another, and how links are
 * renumbered when dead elements are compacted away. Duplicate runs the copying sequence: a clone
 * table entry per source element, family marks, verification, room, copies, and last the links
 * between the copies. The table is a static of ElemBase that all these steps share; it maps an old
 * id to the id of its copy. The fixture's helpers build small families whose ids follow the order
 * of creation, so the tests can name the expected ids as plain numbers.
 */
#include <gtest/gtest.h>

#include <vector>

#include "database/BaseDD.h"
#include "model/ElemBase.h"
#include "model/ElemRelation.h"
#include "model/ElementTestSupport.h"
#include "model/Groupe.h"
#include "model/Historique.h"
#include "model/Table.h"
#include "model/TableCln.h"

namespace {

using zun::test::ElementBase;
using zun::test::ExpectNear;

// Copies the families of `selected` from `source` into `destination` the way the database
// drives it: entries, marks, verification, copies, then the links of the copies.
void Duplicate(BaseDD& source, BaseDD& destination, std::vector<uint32_t> const& selected) {
  uint32_t const count = source.GetNbElem();
  ElemBase::EmptyCloneTable();
  // ClnAjouter has to return i, since later steps use an element's id as the index of its entry.
  for (uint32_t i = 1; i <= count; ++i) ASSERT_EQ(ElemBase::ClnAjouter(), i);
  for (uint32_t id : selected) source.ElementAt(id)->ClnMarquerFamille();
  source.Unlock();
  // The argument is true only when copying within one database. There a T junction may keep a
  // mother that is not copied, because her id still names the same element.
  for (uint32_t i = 1; i <= count; ++i) source.ElementAt(i)->ClnVerifier(&source == &destination);
  // Room for every copy first: a list that is being read cannot grow.
  uint32_t copies = 0, room = 0;
  for (uint32_t i = 1; i <= count; ++i) {
    ElemBase* element = source.ElementAt(i);
    if (element->IsClnMarquer()) {
      ++copies;
      room += element->GetTaille() + 16;
    }
  }
  source.Unlock();
  if (copies != 0) {
    ASSERT_EQ(destination.AjouterPossible(copies), 0);
    ASSERT_NE(destination.GetNouveau(room), nullptr);
  }
  destination.Unlock();
  // New ids start at before + 1. The loop below stops at count, taken before copying, so a
  // database copied into itself does not copy its own copies.
  uint32_t const before = destination.GetNbElem();
  for (uint32_t i = 1; i <= count; ++i) {
    ElemBase* element = source.ElementAt(i);
    if (element->IsClnMarquer()) {
      EXPECT_EQ(element->Cln(&destination, 0), 0);
    }
    source.Unlock();
    destination.Unlock();
  }
  uint32_t const after = destination.GetNbElem();
  // Links are mapped only once the last copy exists, since a link may name an element with a
  // higher id. The brother chains wait for a second pass, when the copies have their final
  // parents.
  for (uint32_t i = before + 1; i <= after; ++i) destination.ElementAt(i)->ClnMajParent();
  for (uint32_t i = before + 1; i <= after; ++i) destination.ElementAt(i)->ClnMajFrere();
  destination.Unlock();
  // The table is unlocked but not emptied, so a test can still look up the copy each element got.
  ElemBase::UnlockCloneTable();
}

class CloneTableTest : public ElementBase {
 protected:
  CloneTableTest() { EXPECT_EQ(ElemBase::AtLaunch(), 0); }
  ~CloneTableTest() override { ElemBase::AtExit(); }

  // Zero means no father or no mother. Only the child's own fields are set here; Relink brings the
  // parent's chain up to date.
  uint32_t AddGroup(uint32_t father = 0, uint32_t mother = 0) {
    return Add<Groupe>([&](Groupe& g) {
      g.IElemBase(&base, nullptr);
      g.SetIDPere(father);
      g.SetIDMere(mother);
    });
  }
  void Relink(uint32_t parent) {
    base.ElementAt(parent)->MiseAJourFamille(0);
    base.Unlock();
  }
  PntC Point(BaseDD& in, uint32_t id, uint32_t k) {
    Historique* record = nullptr;
    PntC* point = nullptr;
    EXPECT_EQ(in.ElementAt(id)->GetHistorique(&record), 0);
    EXPECT_EQ(record->GetPntCPtr(&point, k), 0);
    // Copied out before Unlock, because the pointer leads into the record of the element being
    // held.
    PntC const copy = *point;
    in.Unlock();
    return copy;
  }
};

TEST_F(CloneTableTest, EntriesAreTwelveZeroBytesAndOnlyMarkedEntriesGiveNewIds) {
  ASSERT_NE(ElemBase::gCloneTable, nullptr);
  EXPECT_EQ(ElemBase::gCloneTable->GetTailleElem(), 12u);
  EXPECT_EQ(ElemBase::ClnAjouter(), 1u);
  EXPECT_EQ(ElemBase::ClnAjouter(), 2u);
  CloneEntry entry;
  ASSERT_TRUE(zun::ReadCloneEntry(ElemBase::gCloneTable, 1, &entry));
  EXPECT_EQ(entry.mark, 0u);
  EXPECT_EQ(entry.newId, 0u);
  EXPECT_EQ(entry.reserve, 0u);
  // Entry 1 is marked and gives its new id 7. Entry 2 holds 9 but is unmarked, so it gives 0, just
  // like an id without an entry.
  ASSERT_TRUE(zun::WriteCloneEntry(ElemBase::gCloneTable, 1, CloneEntry{1, 7, 0}));
  ASSERT_TRUE(zun::WriteCloneEntry(ElemBase::gCloneTable, 2, CloneEntry{0, 9, 0}));
  EXPECT_EQ(ElemBase::GetNewPntCID(1), 7u);
  EXPECT_EQ(ElemBase::GetNewPntCID(2), 0u);  // not marked
  EXPECT_EQ(ElemBase::GetNewPntCID(3), 0u);  // no entry
  EXPECT_EQ(ElemBase::GetNewPntCID(0), 0u);
  EXPECT_FALSE(ElemBase::gCloneTable->IsLocked());
  ElemBase::EmptyCloneTable();
  EXPECT_EQ(ElemBase::gCloneTable->GetNbElem(), 0u);
}

// The ids are wall 1, other 2, opening 3 and tee 4. Selecting the wall takes 1, 3 and 4 along, and
// their copies become 5, 6 and 7.
TEST_F(CloneTableTest, DuplicatingAFamilyRemapsParentsChainsAndConstructionPoints) {
  uint32_t const wall = AddGroup();
  uint32_t const other = AddGroup();
  XPoint3 const onOther(3, 4, 5);
  XPoint3 const onWall(1, 0, 0);
  XVecteur3 const up(0, 0, 1);
  uint32_t const opening = Add<Groupe>(
      [&](Groupe& g) {
        g.IElemBase(&base, nullptr);
        g.SetIDPere(wall);
      },
      1234, 3, 0, [&](Historique& h) {
        PntC point;
        XPoint3 p = onOther;
        point.Init(ePntCOnElement, &p, other, 2, 0, 0, nullptr, 0, 0);
        h.SetPntC(point, 1);
        p = onWall;
        point.Init(ePntCOnElement, &p, wall, 1, 0, 0, nullptr, 0, 0);
        h.SetPntC(point, 2);
        XVecteur3 v = up;
        point.Init(&v);
        h.SetPntC(point, 3);
      });
  // A T junction of the wall with an unselected wall: it may follow its father alone.
  uint32_t const tee = Add<RaccordT>([&](RaccordT& r) { r.IRaccordT(&base, nullptr, wall, other, 2, 0); });
  Relink(wall);
  Relink(other);
  // The opening's first point lies on other and counts as one use. Copying must leave this at 1,
  // because the copied point is detached from other.
  EXPECT_EQ(base.ElementAt(other)->GetNbUtilisation(), 1u);
  base.Unlock();

  Duplicate(base, base, {wall});
  ASSERT_EQ(base.GetNbElem(), 7u);
  uint32_t const wallCopy = 5, openingCopy = 6, teeCopy = 7;
  CloneEntry entry;
  ASSERT_TRUE(zun::ReadCloneEntry(ElemBase::gCloneTable, opening, &entry));
  EXPECT_EQ(entry.newId, openingCopy);
  ASSERT_TRUE(zun::ReadCloneEntry(ElemBase::gCloneTable, tee, &entry));
  EXPECT_EQ(entry.newId, teeCopy);

  EXPECT_EQ(base.ElementAt(openingCopy)->GetIDPere(), wallCopy);
  EXPECT_EQ(base.ElementAt(teeCopy)->GetIDPere(), wallCopy);
  EXPECT_EQ(base.ElementAt(teeCopy)->GetIDMere(), other);  // the mother was not copied
  EXPECT_EQ(base.ElementAt(wallCopy)->GetBase(), &base);
  base.Unlock();
  EXPECT_EQ(Chain(base, wallCopy), (std::vector<uint32_t>{openingCopy, teeCopy}));
  EXPECT_EQ(Chain(base, wall), (std::vector<uint32_t>{opening, tee}));
  EXPECT_EQ(Chain(base, other), (std::vector<uint32_t>{tee, teeCopy}));

  // The point on the element that stayed behind is free where it was; the point on the wall
  // follows the copy; the vector is left alone.
  PntC const freed = Point(base, openingCopy, 1);
  EXPECT_EQ(freed.GetType(), ePntCFree);
  EXPECT_EQ(freed.GetId1(), 0u);
  XPoint3 at;
  EXPECT_EQ(freed.GetPt(&at, &base), 0);
  ExpectNear(at, onOther);
  PntC const followed = Point(base, openingCopy, 2);
  EXPECT_EQ(followed.GetType(), ePntCOnElement);
  EXPECT_EQ(followed.GetId1(), wallCopy);
  EXPECT_TRUE(Point(base, openingCopy, 3).IsVecteur());
  // The copy's record names the wall's copy, which counts it; the element left behind does not.
  EXPECT_EQ(base.ElementAt(wallCopy)->GetNbUtilisation(), 1u);
  EXPECT_EQ(base.ElementAt(other)->GetNbUtilisation(), 1u);
  base.Unlock();
}

TEST_F(CloneTableTest, AChildWhoseParentIsNotCopiedStaysBehind) {
  uint32_t const wall = AddGroup();
  uint32_t const other = AddGroup();
  uint32_t const opening = AddGroup(wall);
  uint32_t const tee = Add<RaccordT>([&](RaccordT& r) { r.IRaccordT(&base, nullptr, wall, other, 2, 0); });
  Relink(wall);
  Relink(other);

  // An opening alone: its father is not marked.
  Duplicate(base, base, {opening});
  // Being selected is not enough for the opening: it is left out and only the four originals
  // remain.
  EXPECT_EQ(base.GetNbElem(), 4u);

  // Into another database the junction's leniency does not hold: it would name a stranger.
  BaseDD target;
  target.IBaseDD(nullptr, 0, 1);
  Duplicate(base, target, {wall});
  ASSERT_EQ(target.GetNbElem(), 2u);
  EXPECT_EQ(target.ElementAt(2)->GetIDPere(), 1u);
  EXPECT_EQ(target.ElementAt(1)->GetBase(), &target);
  target.Unlock();
  EXPECT_EQ(Chain(target, 1), (std::vector<uint32_t>{2}));
  CloneEntry entry;
  ASSERT_TRUE(zun::ReadCloneEntry(ElemBase::gCloneTable, tee, &entry));
  // The tee belongs to the wall's family, yet its entry ends unmarked and without a new id, so no
  // link can be mapped to it.
  EXPECT_EQ(entry.mark, 0u);
  EXPECT_EQ(entry.newId, 0u);
}

// The ids are head 1 and child 2, with copies 3 and 4. The child's copy loses its record but still
// gets the copied head as its father.
TEST_F(CloneTableTest, ACopiedRecordThatCannotBeResolvedIsDroppedAndTheCopyKeepsItsOwnFields) {
  uint32_t const head = AddGroup();
  XPoint3 origin;
  // A group has no characteristic points: the vertex cannot be resolved.
  uint32_t const child = Add<Groupe>(
      [&](Groupe& g) {
        g.IElemBase(&base, nullptr);
        g.SetIDPere(head);
      },
      1234, 1, 2, [&](Historique& h) {
        PntC point;
        point.Init(ePntCVertex, &origin, head, 0, 0, 0, nullptr, 0, 0);
        h.SetPntC(point, 1);
      });
  Relink(head);

  Duplicate(base, base, {head});
  ASSERT_EQ(base.GetNbElem(), 4u);
  ElemBase* copy = base.ElementAt(4);
  EXPECT_FALSE(copy->HasHistorique());
  // Without the record the copy is just an aligned Groupe, and the copied head counts no use,
  // while the originals keep both record and count.
  EXPECT_EQ(copy->GetTaille(), zun::AlignRecordSize(sizeof(Groupe)));
  EXPECT_EQ(copy->GetIDPere(), 3u);
  EXPECT_EQ(base.ElementAt(3)->GetNbUtilisation(), 0u);
  EXPECT_TRUE(base.ElementAt(child)->HasHistorique());
  EXPECT_EQ(base.ElementAt(head)->GetNbUtilisation(), 1u);
  base.Unlock();
}

// The ids 1 to 4 are wall, gone, first and second. Removing 2 moves first to 2 and second to 3,
// and the stored links have to move with them.
TEST_F(CloneTableTest, CompactionRenumbersChildAndBrotherLinks) {
  uint32_t const wall = AddGroup();
  uint32_t const gone = AddGroup();
  uint32_t const first = AddGroup(wall, gone);
  uint32_t const second = AddGroup(wall);
  Relink(wall);
  Relink(gone);
  base.ElementAt(gone)->Tuer(5);
  base.Unlock();
  EXPECT_EQ(Chain(base, wall), (std::vector<uint32_t>{first, second}));
  EXPECT_GT(base.Compacter(), 0);
  ASSERT_EQ(base.GetNbElem(), 3u);
  EXPECT_EQ(base.ElementAt(1)->GetIDFils(), 2u);
  EXPECT_EQ(base.ElementAt(2)->GetIDPere(), 1u);
  // The removed element was the mother of first, so this link becomes 0 and does not pass to
  // whatever takes over id 2.
  EXPECT_EQ(base.ElementAt(2)->GetIDMere(), 0u);
  EXPECT_EQ(base.ElementAt(2)->GetIDFrereP(), 3u);
  EXPECT_EQ(base.ElementAt(3)->GetID(), 3u);
  base.Unlock();
  EXPECT_EQ(Chain(base, 1), (std::vector<uint32_t>{2, 3}));
}

}  // namespace
