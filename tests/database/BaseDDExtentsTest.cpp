/*
 * Checks the box a BaseDD reports around its elements, when that box is recomputed, which elements
 * count towards it, and the totals and library databases it reaches through its lists. The element
 * tests add segments to the fixture's shared database, switch flag bits with Change, then read the
 * box through Box or recompute it with CalculEncombrement. Calls that hand out an element pointer
 * leave the list locked until Unlock, so several tests end by checking that no lock is left
 * behind. The last tests cover library entries, first with no lists or empty ones, then with a
 * library document saved to disk.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "database/BaseDD.h"
#include "database/BddListe.h"
#include "base/FileHead.h"
#include "base/TZunFile.h"
#include "elements/curves/Segment3.h"
#include "model/ElementTestSupport.h"
#include "model/LCalque.h"
#include "support/TempFolder.h"
#include "support/NativeFile.h"
#include "support/LibraryEntry.h"

namespace {

using zun::FourCC;
using zun::test::ElementBase;

void ExpectPoint(XPoint3 const& p, double x, double y, double z) {
  EXPECT_DOUBLE_EQ(p.x, x);
  EXPECT_DOUBLE_EQ(p.y, y);
  EXPECT_DOUBLE_EQ(p.z, z);
}

class BaseDDExtentsTest : public ElementBase {
 protected:
  // The undo setting is fixed at construction, so a test that needs undo derives a fixture passing
  // 1.
  explicit BaseDDExtentsTest(unsigned char withUndo = 0) : ElementBase(withUndo) {}
  uint32_t AddSegment(XPoint3 a, XPoint3 b) {
    // ISegment3 takes addresses; a and b are by-value parameters so that callers can pass
    // temporaries.
    return Add<Segment3>([&](Segment3& s) { s.ISegment3(&a, &b, &base, nullptr); });
  }
  // The return value must be 1 even for an empty database, so it does not tell whether a box was
  // found; CalculEncombrement does.
  void Box(XPoint3* min, XPoint3* max) { EXPECT_EQ(base.GetEncombrement(min, max), 1); }
};

TEST_F(BaseDDExtentsTest, EmptyDatabaseGivesTheZeroBoxAndNoElementBox) {
  // The corners start at 1 so that the zeros expected below prove they were written.
  XPoint3 min(1, 1, 1);
  XPoint3 max(1, 1, 1);
  Box(&min, &max);
  ExpectPoint(min, 0, 0, 0);
  ExpectPoint(max, 0, 0, 0);
  EXPECT_FALSE(base.CalculEncombrement(0));
  EXPECT_FALSE(base.IsLocked());
}

TEST_F(BaseDDExtentsTest, BoxIsCachedUntilTheListChanges) {
  uint32_t const first = AddSegment(XPoint3(1, 2, 3), XPoint3(4, 6, 8));
  XPoint3 min;
  XPoint3 max;
  Box(&min, &max);
  ExpectPoint(min, 1, 2, 3);
  ExpectPoint(max, 4, 6, 8);

  // A flag change is not a change of the list: the cached box stands.
  Change(first, kElemNotHidden, false);
  // The only segment is now hidden, yet its box still comes back because nothing was added since
  // the last call.
  Box(&min, &max);
  ExpectPoint(max, 4, 6, 8);

  // Adding an element is: the box is that of the only visible element now.
  AddSegment(XPoint3(-5, 0, 0), XPoint3(-1, 1, 1));
  // Had the first segment still counted, max would be (4, 6, 8) instead of (-1, 1, 1).
  Box(&min, &max);
  ExpectPoint(min, -5, 0, 0);
  ExpectPoint(max, -1, 1, 1);
  EXPECT_FALSE(base.IsLocked());
}

class BaseDDUndoExtentsTest : public BaseDDExtentsTest {
 protected:
  BaseDDUndoExtentsTest() : BaseDDExtentsTest(1) {}
};

// Undo and redo swap the elements but keep the list's modification count: the box is that of the
// elements swapped in all the same.
TEST_F(BaseDDUndoExtentsTest, UndoAndRedoGiveTheBoxOfTheElementsTheyBring) {
  AddSegment(XPoint3(0, 0, 0), XPoint3(1, 1, 1));
  XPoint3 min;
  XPoint3 max;
  Box(&min, &max);
  // ReserveData comes before the second segment is added, so that Undo returns to the list holding
  // the first one alone.
  ASSERT_EQ(base.ReserveData(), 0);
  AddSegment(XPoint3(-5, 0, 0), XPoint3(10, 10, 10));
  Box(&min, &max);
  ExpectPoint(min, -5, 0, 0);
  ExpectPoint(max, 10, 10, 10);

  base.Undo(nullptr);
  Box(&min, &max);
  ExpectPoint(min, 0, 0, 0);
  ExpectPoint(max, 1, 1, 1);
  base.Redo(nullptr);
  Box(&min, &max);
  ExpectPoint(min, -5, 0, 0);
  ExpectPoint(max, 10, 10, 10);
  EXPECT_FALSE(base.IsLocked());
}

TEST_F(BaseDDExtentsTest, OnlyDisplayableElementsThatAreNotJunctionFacesWidenTheBox) {
  AddSegment(XPoint3(0, 0, 0), XPoint3(1, 1, 1));
  struct Case {
    const char* what;
    uint32_t mask;
    bool on;
  };
  // The first five cases clear a bit an element needs in order to count; the last sets a bit that
  // excludes it.
  std::vector<Case> const cases = {
      {"hidden", kElemNotHidden, false},      {"on a hidden layer", kElemLayerVisible, false},
      {"in a hidden drawing", kElemInShownDrawing, false}, {"dead", kElemAlive, false},
      {"kind hidden", kElemKindShown, false},  {"junction face", kElemJunctionFace, true},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    uint32_t const id = AddSegment(XPoint3(-10, -10, -10), XPoint3(10, 10, 10));
    Change(id, c.mask, c.on);
    // True because the first segment still gives a box, even though the one added for this case is
    // left out.
    EXPECT_TRUE(base.CalculEncombrement(0));
    XPoint3 min;
    XPoint3 max;
    Box(&min, &max);
    ExpectPoint(min, 0, 0, 0);
    ExpectPoint(max, 1, 1, 1);
    // The cases share one database, so each ends by taking its segment out of play whatever bit it
    // changed.
    Change(id, kElemAlive, false);
  }
}

TEST_F(BaseDDExtentsTest, ForcedRecomputationLeavesEveryExtentStale) {
  uint32_t const shown = AddSegment(XPoint3(0, 0, 0), XPoint3(2, 2, 2));
  uint32_t const junction = AddSegment(XPoint3(5, 5, 5), XPoint3(6, 6, 6));
  uint32_t const hidden = AddSegment(XPoint3(7, 7, 7), XPoint3(8, 8, 8));
  Change(junction, kElemJunctionFace, true);
  Change(hidden, kElemNotHidden, false);
  // An ordinary computation runs first and the stale bits are cleared after it, so any bit found
  // set below comes from the forced call.
  base.CalculEncombrement(0);
  for (uint32_t id : {shown, junction, hidden}) Change(id, kElemExtentStale, false);

  EXPECT_TRUE(base.CalculEncombrement(1));
  EXPECT_NE(Flags(shown) & kElemExtentStale, 0u);
  // A junction face is marked stale although it never widens the box; the hidden segment is passed
  // over altogether.
  EXPECT_NE(Flags(junction) & kElemExtentStale, 0u);
  EXPECT_EQ(Flags(hidden) & kElemExtentStale, 0u);
}

TEST_F(BaseDDExtentsTest, ScreenClippingWithoutADrawingMarksDisplayableElementsWithABox) {
  uint32_t const shown = AddSegment(XPoint3(0, 0, 0), XPoint3(1, 0, 0));
  uint32_t const hidden = AddSegment(XPoint3(0, 0, 0), XPoint3(0, 1, 0));
  Change(hidden, kElemNotHidden, false);
  // The bit is set beforehand so that the walk has to clear it, not merely leave it unset.
  Change(hidden, kElemOnScreen, true);

  base.UpdateScreenClipping(nullptr, 0);
  EXPECT_NE(Flags(shown) & kElemOnScreen, 0u);
  EXPECT_EQ(Flags(hidden) & kElemOnScreen, 0u);
  EXPECT_FALSE(base.IsLocked());

  // A caller's lock survives the walk.
  base.GetElement(1);
  base.UpdateScreenClipping(nullptr, 0);
  EXPECT_TRUE(base.IsLocked());
  base.Unlock();
}

TEST_F(BaseDDExtentsTest, LayerTotalsSumTheRecordSizesOfTheirElements) {
  LCalque* layers = base.GetListeCalque();
  ASSERT_NE(layers, nullptr);
  uint32_t const third = layers->AddECalque("Third");
  // A new database already has two layers, so the added one gets number 3.
  ASSERT_EQ(third, 3u);
  uint32_t expected = 0;
  for (int k = 0; k < 3; ++k) {
    uint32_t const id = AddSegment(XPoint3(0, 0, k), XPoint3(1, 0, k));
    ElemBase* element = Get(id);
    element->SetCalque(third);
    // The size is read while the list is still locked by Get, and the lock is released before the
    // next segment is added.
    expected += element->GetTaille();
    base.Unlock();
  }
  // An element on a layer that has no record is not counted anywhere.
  uint32_t const stray = AddSegment(XPoint3(0, 0, 0), XPoint3(1, 1, 1));
  Get(stray)->SetCalque(99);
  base.Unlock();
  // A stale total from before is replaced, not added to.
  static_cast<ECalque*>(layers->GetElement(1))->SetUse(12345);
  layers->Unlock();

  EXPECT_EQ(base.MAJListeCalque(), 1);
  std::vector<uint32_t> totals;
  for (uint32_t k = 1; k <= layers->GetNbElem(); ++k) {
    totals.push_back(static_cast<ECalque*>(layers->GetElement(k))->GetUse());
  }
  // One Unlock is enough after three GetElement calls: the lock is a state, not a count.
  layers->Unlock();
  // Layer 1 falls from 12345 to 0, and the size of the stray element on layer 99 appears in no
  // total.
  EXPECT_EQ(totals, (std::vector<uint32_t>{0, 0, expected}));
  EXPECT_GT(expected, 0u);
  EXPECT_FALSE(layers->IsLocked());
  EXPECT_FALSE(base.IsLocked());
}

TEST(BaseDDExtentsListsTest, DatabaseWithoutDocumentListsHasNoLayersAndNoLibraries) {
  BaseDD base;
  base.IBaseDD(nullptr, 0, 0);
  EXPECT_EQ(base.MAJListeCalque(), 0);
  EXPECT_EQ(base.GetAcc3Base(1), nullptr);
  EXPECT_EQ(base.GetHuiBase(1), nullptr);
  EXPECT_EQ(base.GetAcc2Base(1), nullptr);
  // Nothing to compare here: the call only has to return when there are no lists to walk.
  base.SetAccListeVisibleClip();
}

TEST(BaseDDExtentsListsTest, EntriesOutsideTheLibraryListsHaveNoDatabase) {
  BaseDD base;
  base.IBaseDD(nullptr, 0, 1);
  // The lists exist but are empty. Entries are numbered from 1, so 0 lies below the range and 1
  // and 7 beyond its end.
  for (uint32_t n : {0u, 1u, 7u}) {
    EXPECT_EQ(base.GetAcc3Base(n), nullptr);
    EXPECT_EQ(base.GetHuiBase(n), nullptr);
    EXPECT_EQ(base.GetAcc2Base(n), nullptr);
  }
}

// A library document of two segments, loaded through a frame library entry of a document.
class LibraryEntryTest : public ElementBase {
 protected:
  void SetUp() override {
    std::string const path = folder.File("frame");
    {
      // The inner scope destroys the library once it is written, so the tests reach it only
      // through the file.
      BaseDD library;
      library.IBaseDD(nullptr, 0, 1);
      for (double z : {0.0, 1.0}) {
        XPoint3 a(0, 0, z);
        XPoint3 b(1, 1, z);
        // The segment is built directly in room obtained from the library, and is initialised
        // before AjouterElement puts it in the list.
        void* room = library.GetNouveau(sizeof(Segment3));
        auto* segment = new (room) Segment3;
        segment->ISegment3(&a, &b, &library, nullptr);
        library.AjouterElement(segment, 0, 0);
        library.Unlock();
      }
      ASSERT_TRUE(zun::test::WriteNativeFile(library, path));
    }
    // The stored full name in the colon form.
    ASSERT_EQ(zun::test::AddLibraryEntry(base.GetHuiListe(), path), 1u);
  }

  zun::test::TempFolder folder;
};

TEST_F(LibraryEntryTest, EntryGivesItsLoadedDatabaseWhoseElementsAreAllMarkedOnScreen) {
  // The path was added to one list only, so entry 1 has no database in the other two, and entry 2
  // is past the end.
  EXPECT_EQ(base.GetAcc3Base(1), nullptr);
  EXPECT_EQ(base.GetAcc2Base(1), nullptr);
  EXPECT_EQ(base.GetHuiBase(2), nullptr);
  BaseDD* library = base.GetHuiBase(1);
  ASSERT_NE(library, nullptr);
  ASSERT_EQ(library->GetNbElem(), 2u);
  // Cleared first, so that the bits found below can only have been set by SetAccListeVisibleClip.
  for (uint32_t id : {1u, 2u}) library->ElementAt(id)->FlagOFF(kElemOnScreen);
  library->Unlock();

  base.SetAccListeVisibleClip();
  for (uint32_t id : {1u, 2u}) {
    EXPECT_NE(library->ElementAt(id)->GetFlags() & kElemOnScreen, 0u);
    library->Unlock();
  }
  EXPECT_FALSE(base.GetHuiListe()->IsLocked());
}

}  // namespace
