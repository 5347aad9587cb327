// The library swapping tools: the next entry of the list or of the same folder, wrapping at the
// ends and backwards with Option, one undo step per swap; and a frame swapped through its opening.
#include <gtest/gtest.h>

#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "database/BaseDD.h"
#include "database/BddListe.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/BlockTestSupport.h"
#include "elements/blocks/Ouv.h"
#include "elements/objects/Accessoire.h"
#include "model/ElemBase.h"
#include "platform/framework/ModifierState.h"
#include "prefs/Acc3Param.h"
#include "prefs/PrefSnap.h"
#include "prefs/PreferenceDoc.h"
#include "support/NativeFile.h"
#include "support/TempFolder.h"
#include "support/TestDocument.h"
#include "tools/building/FoncPermuteAcc.h"

namespace {

namespace fw = zun::framework;
using zun::test::DocumentWithView;

constexpr int32_t kUndo = 10101;

// A library document of one block 2000 by 500 by 1000 at the origin.
void WriteLibrary(std::string const& path) {
  BaseDD lib;
  lib.IBaseDD(nullptr, 0, 1);
  zun::BlockCorners c = zun::test::AxisBox(XPoint3(0, 0, 0), XPoint3(2000, 500, 1000));
  auto* block = new (lib.GetNouveau(sizeof(Bloc))) Bloc;
  block->IBloc(c.bas, c.haut, &lib, nullptr, 0);
  lib.AjouterElement(block, 0, 0);
  lib.Unlock();
  ASSERT_TRUE(zun::test::WriteNativeFile(lib, path));
}

class LibrarySwapToolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(d.initCode, 0);
    prefs()->fPrefSnap->History = 1;
    std::filesystem::create_directories(folder.File("a"));
    std::filesystem::create_directories(folder.File("b"));
    // Display order: a/Chair, a/Table, b/Lamp, a/Vase.
    for (const char* name : {"a/Chair", "a/Table", "b/Lamp", "a/Vase"}) {
      WriteLibrary(folder.File(name));
      AddEntry(folder.File(name));
    }
  }
  void TearDown() override {
    fw::SetModifiers({});
    base()->Unlock();
  }

  PreferenceDoc* prefs() { return d.doc.GetPrefDoc(); }
  BaseDD* base() { return d.doc.GetBase(); }

  void AddEntry(std::string const& path) {
    BddListe* list = base()->GetAcc3Liste();
    std::string name = path.substr(1);
    for (char& ch : name) ch = ch == '/' ? ':' : ch;
    auto* entry = new (list->GetNouveau(sizeof(ElemBddListe))) ElemBddListe;
    entry->IElemBddListe(name.c_str(), 2);
    list->AjouterNouveau();
    list->Unlock();
  }
  // The id of the entry at display position k.
  uint32_t EntryAt(uint32_t k) {
    BddListe* list = base()->GetAcc3Liste();
    uint32_t const id = list->GetElementTrier(k)->GetID();
    list->Unlock();
    return id;
  }
  // An object of entry `entry` placed by the single-object tool at (100000, 100000).
  uint32_t Place(uint32_t entry) {
    prefs()->fAcc3Param->BibID.Set(entry);
    Choose(1700);
    Click(XPoint3(100000, 100000, 0));
    base()->Unlock();
    for (uint32_t id = base()->GetNbElem(); id >= 1; --id) {
      ElemBase* e = base()->ElementAt(id);
      bool const found = e != nullptr && !e->Is(kElemDead) && e->GetType() == kTypeAccessoire3D;
      base()->Unlock();
      if (found) return id;
    }
    return 0;
  }
  void Choose(short command) {
    ASSERT_TRUE(d.doc.DoMenuCommand(command));
    ASSERT_NE(d.doc.FonctionActive(), nullptr);
  }
  void Click(XPoint3 const& p) {
    Fonction* tool = d.doc.FonctionActive();
    tool->SetCapturePixel(CLongPoint_AC{static_cast<int32_t>(p.x / 1000), static_cast<int32_t>(p.y / 1000)});
    tool->SetLastPntS(XPoint2(p.x, p.y), p, base(), nullptr);
    XPoint3 at = p;
    tool->Reticule(at);
    base()->Unlock();
    d.doc.DoTrackMouseBegin(p);
    d.doc.DoTrackMouseEnd(p);
    base()->Unlock();
  }
  uint32_t EntryOf(uint32_t id) {
    uint32_t const entry = static_cast<Accessoire3D*>(base()->ElementAt(id))->GetBibID();
    base()->Unlock();
    return entry;
  }

  zun::test::TempFolder folder;
  DocumentWithView<> d;
};

// The entry each step reaches from each position, forwards and backwards, in the list and in the
// folder.
TEST_F(LibrarySwapToolsTest, NextEntryWrapsAndKeepsToTheFolder) {
  struct Case {
    uint32_t from;  // display positions
    bool backwards;
    bool sameFolder;
    uint32_t to;
  } const cases[] = {
      {1, false, false, 2}, {4, false, false, 1}, {1, true, false, 4}, {3, true, false, 2},
      {2, false, true, 4},  {4, false, true, 1},  {1, true, true, 4},  {3, false, true, 3},  // alone in b
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << (c.backwards ? " back" : "") << (c.sameFolder ? " folder" : ""));
    EXPECT_EQ(zun::NextLibraryEntry(base()->GetAcc3Liste(), EntryAt(c.from), c.backwards, c.sameFolder),
              EntryAt(c.to));
  }
  // An entry no longer displayed steps from past the end.
  EXPECT_EQ(zun::NextLibraryEntry(base()->GetAcc3Liste(), 99, false, false), EntryAt(1));
  EXPECT_EQ(zun::NextLibraryEntry(base()->GetAcc3Liste(), 99, true, false), EntryAt(4));
}

// 1707 steps the clicked object to the next entry and wraps; Option steps back; each swap is
// one undo step that gives back the entry alone.
TEST_F(LibrarySwapToolsTest, ClickedObjectStepsAndEachSwapIsOneUndoStep) {
  uint32_t const object = Place(EntryAt(4));
  ASSERT_NE(object, 0u);
  Choose(FoncPermuteAcc::kCmd);
  Click(XPoint3(101000, 100200, 0));
  EXPECT_EQ(EntryOf(object), EntryAt(1));
  Click(XPoint3(101000, 100200, 0));
  EXPECT_EQ(EntryOf(object), EntryAt(2));
  fw::SetModifiers({.option = true});
  Click(XPoint3(101000, 100200, 0));
  EXPECT_EQ(EntryOf(object), EntryAt(1));
  fw::SetModifiers({});
  ASSERT_TRUE(d.doc.DoMenuCommand(kUndo));
  EXPECT_EQ(EntryOf(object), EntryAt(2));
  ASSERT_TRUE(d.doc.DoMenuCommand(kUndo));
  EXPECT_EQ(EntryOf(object), EntryAt(1));
  ASSERT_TRUE(d.doc.DoMenuCommand(kUndo));
  EXPECT_EQ(EntryOf(object), EntryAt(4));
}

// 1706 keeps to the object's folder; nothing under the click changes nothing.
TEST_F(LibrarySwapToolsTest, SameFolderSwapAndAMissedClick) {
  uint32_t const object = Place(EntryAt(2));
  ASSERT_NE(object, 0u);
  Choose(FoncPermuteAcc::kCmdMemeDossier);
  Click(XPoint3(101000, 100200, 0));
  EXPECT_EQ(EntryOf(object), EntryAt(4));
  int32_t const undos = base()->GetUndoCount();
  Click(XPoint3(900000, 900000, 0));
  EXPECT_EQ(EntryOf(object), EntryAt(4));
  EXPECT_EQ(base()->GetUndoCount(), undos);
  ASSERT_FALSE(d.line.texts.empty());
  EXPECT_EQ(d.line.texts.back(), zun::test::FormatMessage(FoncPermuteAcc::kMsgRienSousCurseur));
}

// 1756 steps the frame of the clicked opening through the frame list; a click on an opening
// without a frame says so and changes nothing.
TEST_F(LibrarySwapToolsTest, FrameOfTheClickedOpeningSteps) {
  BddListe* frames = base()->GetHuiListe();
  for (const char* name : {"a/Chair", "a/Table"}) {
    std::string stored = folder.File(name).substr(1);
    for (char& ch : stored) ch = ch == '/' ? ':' : ch;
    auto* entry = new (frames->GetNouveau(sizeof(ElemBddListe))) ElemBddListe;
    entry->IElemBddListe(stored.c_str(), 2);
    frames->AjouterNouveau();
    frames->Unlock();
  }
  auto add = [&](ElemBase* e) {
    e->FlagON(kElemDrawnOnScreen | kElemSelection);
    base()->AjouterElement(e, 0, 0);
    uint32_t const id = e->GetID();
    base()->Unlock();
    return id;
  };
  auto* wall = new (base()->GetNouveau(sizeof(Bloc))) Bloc;
  zun::BlockCorners w = zun::test::AxisBox(XPoint3(0, 0, 0), XPoint3(400000, 20000, 250000));
  wall->IBloc(w.bas, w.haut, base(), nullptr, 0);
  uint32_t const wallId = add(wall);
  auto opening = [&](double x) {
    auto* o = new (base()->GetNouveau(sizeof(Ouv))) Ouv;
    zun::BlockCorners c = zun::test::AxisBox(XPoint3(x, 0, 0), XPoint3(x + 90000, 20000, 210000));
    o->IOuv(c.bas, c.haut, base(), nullptr, 0, wallId);
    return add(o);
  };
  uint32_t const withFrame = opening(50000);
  uint32_t const bare = opening(250000);
  auto* frame = new (base()->GetNouveau(sizeof(Accessoire3D))) Accessoire3D;
  frame->IAccessoire(base(), nullptr, 1);
  frame->FlagON(Accessoire3D::kHuisserie);
  uint32_t const frameId = add(frame);
  base()->ElementAt(frameId)->SetIDPere(withFrame);
  base()->ElementAt(withFrame)->SetIDFils(frameId);
  base()->Unlock();

  Choose(FoncPermuteHui::kCmd);
  Click(XPoint3(95000, 10000, 100000));
  EXPECT_EQ(EntryOf(frameId), 2u);
  Click(XPoint3(95000, 10000, 100000));
  EXPECT_EQ(EntryOf(frameId), 1u);
  Click(XPoint3(295000, 10000, 100000));
  ASSERT_FALSE(d.line.texts.empty());
  EXPECT_EQ(d.line.texts.back(), zun::test::FormatMessage(FoncPermuteHui::kMsgPasHuisserie));
  EXPECT_EQ(EntryOf(frameId), 1u);
  (void)bare;
}

}  // namespace
