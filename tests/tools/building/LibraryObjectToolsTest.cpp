// The library object placing tools: the object each places from its clicks, the record it is
// built from, the preview that follows the cursor, the insertion point keys, and the library
// asked for at a click when the current entry has none.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "app/commands/TCommandZuN.h"
#include "database/BaseDD.h"
#include "database/BddListe.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/BlockTestSupport.h"
#include "model/ElementTestSupport.h"
#include "elements/objects/Accessoire.h"
#include "model/ElemBase.h"
#include "model/Historique.h"
#include "platform/framework/FileDialogs.h"
#include "platform/framework/TCommand.h"
#include "prefs/Acc3Param.h"
#include "prefs/PrefSnap.h"
#include "prefs/PreferenceDoc.h"
#include "support/NativeFile.h"
#include "support/TempFolder.h"
#include "support/TestDocument.h"
#include "tools/building/FoncPoseAcc.h"

namespace {

namespace fw = zun::framework;
using zun::test::DocumentWithView;
using zun::test::FormatMessage;

constexpr int32_t kUndo = 10101;

// The library document: one block 2000 by 500 by 1000.
void WriteLibrary(std::string const& path) {
  BaseDD lib;
  lib.IBaseDD(nullptr, 0, 1);
  zun::BlockCorners c = zun::test::AxisBox(XPoint3(1000, 2000, 0), XPoint3(3000, 2500, 1000));
  auto* block = new (lib.GetNouveau(sizeof(Bloc))) Bloc;
  block->IBloc(c.bas, c.haut, &lib, nullptr, 0);
  lib.AjouterElement(block, 0, 0);
  lib.Unlock();
  ASSERT_TRUE(zun::test::WriteNativeFile(lib, path));
}

class LibraryObjectToolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(d.initCode, 0);
    prefs()->fPrefSnap->History = 1;
    WriteLibrary(folder.File("Chair"));
  }
  void TearDown() override {
    fw::SetOpenDialog(nullptr);
    base()->Unlock();
  }

  PreferenceDoc* prefs() { return d.doc.GetPrefDoc(); }
  BaseDD* base() { return d.doc.GetBase(); }
  Acc3Param* param() { return prefs()->fAcc3Param; }
  Fonction* tool() { return d.doc.FonctionActive(); }
  FoncPoseAcc* placing() { return static_cast<FoncPoseAcc*>(tool()); }

  // The library becomes an entry of the 3D object list and the current entry.
  void UseLibrary() {
    BddListe* list = base()->GetAcc3Liste();
    std::string name = folder.File("Chair").substr(1);
    for (char& ch : name) ch = ch == '/' ? ':' : ch;
    auto* entry = new (list->GetNouveau(sizeof(ElemBddListe))) ElemBddListe;
    entry->IElemBddListe(name.c_str(), 2);
    uint32_t const n = list->AjouterNouveau();
    list->Unlock();
    param()->BibID.Set(n);
    ASSERT_NE(base()->GetAcc3Base(n), nullptr);
  }

  void Choose(short command) {
    ASSERT_TRUE(d.doc.DoMenuCommand(command));
    ASSERT_NE(tool(), nullptr);
    ASSERT_EQ(tool()->GetNumFonction(), static_cast<uint32_t>(command));
  }
  void Capture(XPoint3 const& p) {
    tool()->SetCapturePixel(CLongPoint_AC{static_cast<int32_t>(p.x / 1000), static_cast<int32_t>(p.y / 1000)});
    tool()->SetLastPntS(XPoint2(p.x, p.y), p, base(), nullptr);
  }
  void PointerAt(XPoint3 const& p) {
    Capture(p);
    XPoint3 at = p;
    tool()->Reticule(at);
    base()->Unlock();
  }
  void Click(XPoint3 const& p) {
    Capture(p);
    d.doc.DoTrackMouseBegin(p);
    d.doc.DoTrackMouseEnd(p);
    base()->Unlock();
  }
  void MoveAndClick(XPoint3 const& p) {
    PointerAt(p);
    Click(p);
  }

  std::vector<uint32_t> Objects() {
    base()->Unlock();
    std::vector<uint32_t> ids;
    for (uint32_t id = 1; id <= base()->GetNbElem(); ++id) {
      ElemBase* e = base()->ElementAt(id);
      if (e != nullptr && !e->Is(kElemDead) && e->GetType() == kTypeAccessoire3D) ids.push_back(id);
    }
    base()->Unlock();
    return ids;
  }

  // What is left in the room at the end of the element list: the object the preview drew there.
  struct Ghost {
    bool marked;
    uint32_t nx;
    uint32_t ny;
  };
  Ghost Preview() {
    auto const* ghost = static_cast<Accessoire3D const*>(base()->GetNouveau(sizeof(Accessoire3D)));
    Ghost const g{ghost->Is(kElemSimplified), ghost->GetNbRepX(), ghost->GetNbRepY()};
    base()->Unlock();
    return g;
  }

  zun::test::TempFolder folder;
  DocumentWithView<> d;
};

// Without a library for the current entry the command shows its message, asks for the 3D object
// palette and builds no tool.
TEST_F(LibraryObjectToolsTest, WithoutALibraryNoToolIsBuilt) {
  param()->BibID.Set(0);
  Fonction* const before = d.doc.FonctionResidente();
  EXPECT_EQ(d.doc.DoMenuChoice(FoncPoseAcc::kCmd), TZunDoc::kBlockHandledOtherwise);
  EXPECT_EQ(d.doc.FonctionResidente(), before);
  ASSERT_FALSE(d.line.texts.empty());
  EXPECT_EQ(d.line.texts.back(), FormatMessage(170));
  std::vector<const TCommand*> const posted = fw::PendingCommands(&d.doc);
  ASSERT_FALSE(posted.empty());
  auto const* open = dynamic_cast<const TCmdOpenPalette*>(posted.back());
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->GetPalette(), 1021u);
  d.doc.RunPostedCommands();
}

// Each tool places one object from its clicks, built from a record of its counts; one undo takes
// it away again.
TEST_F(LibraryObjectToolsTest, EachToolPlacesItsObjectAsOneUndoStep) {
  UseLibrary();
  struct Case {
    short command;
    std::vector<XPoint3> clicks;
    uint32_t nPoints;
    uint32_t nParams;
    bool row;
    bool grid;
  };
  Case const cases[] = {
      {1700, {{100000, 100000, 0}}, 4, 3, false, false},
      {1703, {{0, 0, 0}, {100000, 50000, 0}}, 3, 6, false, false},
      {1701, {{0, 0, 0}, {500000, 0, 0}}, 5, 4, true, false},
      {1709, {{0, 0, 0}, {500000, 0, 0}}, 5, 4, true, false},
      {1702, {{0, 0, 0}, {300000, 0, 0}, {300000, 200000, 0}}, 6, 5, true, true},
      {1704, {{0, 0, 0}, {200000, 0, 0}, {200000, 50000, 0}}, 4, 3, false, false},
      {1705, {{0, 0, 0}, {200000, 0, 0}, {200000, 50000, 0}}, 4, 3, false, false},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.command);
    Choose(c.command);
    for (XPoint3 const& p : c.clicks) MoveAndClick(p);
    std::vector<uint32_t> const objects = Objects();
    ASSERT_EQ(objects.size(), 1u);
    auto* object = static_cast<Accessoire3D*>(base()->ElementAt(objects[0]));
    EXPECT_EQ(object->GetBibID(), param()->BibID.Get());
    EXPECT_EQ(object->GetNbRepX() > 1, c.row);
    EXPECT_EQ(object->GetNbRepY() > 1, c.grid);
    ASSERT_TRUE(object->HasHistorique());
    Historique* h = object->GetHistoriquePos();
    EXPECT_EQ(h->GetNumFonction(), static_cast<uint32_t>(c.command));
    EXPECT_EQ(h->GetNbPntC(), c.nPoints);
    EXPECT_EQ(h->GetNbParam(), c.nParams);
    base()->Unlock();
    EXPECT_EQ(tool()->GetNbClic(), 0);
    ASSERT_TRUE(d.doc.DoMenuCommand(kUndo));
    EXPECT_TRUE(Objects().empty());
  }
}

// The record of one object: its size vectors follow the scale factors, the parameters the angle,
// insertion point and vertical switch; without the history switch the object keeps none.
TEST_F(LibraryObjectToolsTest, TheRecordCarriesTheObjectParameters) {
  UseLibrary();
  param()->DilatationX.Set(2.0);
  param()->Angle.Set(30.0);
  param()->PtInsertion.Set(26);
  Choose(FoncPoseAcc::kCmd);
  MoveAndClick(XPoint3(100000, 100000, 0));
  std::vector<uint32_t> objects = Objects();
  ASSERT_EQ(objects.size(), 1u);
  auto* object = static_cast<Accessoire3D*>(base()->ElementAt(objects[0]));
  EXPECT_EQ(object->GetInsertPtType(), 26);
  Historique* h = object->GetHistoriquePos();
  double angle = 0, insertion = 0;
  h->GetParam(&angle, 1);
  h->GetParam(&insertion, 2);
  EXPECT_EQ(angle, 30000);
  EXPECT_EQ(insertion, 26);
  XVecteur3 x;
  ASSERT_EQ(h->GetVec(&x, 2), 0);
  EXPECT_NEAR(x.Norme(), 2000, 1e-9);
  base()->Unlock();

  prefs()->fPrefSnap->History = 0;
  MoveAndClick(XPoint3(300000, 100000, 0));
  objects = Objects();
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_FALSE(base()->ElementAt(objects[1])->HasHistorique());
  base()->Unlock();
}

// A steps the insertion point through its 28 kinds and back to the start; a steps back; a kind
// outside the cycle stays.
TEST_F(LibraryObjectToolsTest, TheInsertionPointKeys) {
  UseLibrary();
  Choose(FoncPoseAcc::kCmd);
  short const start = param()->PtInsertion.Get();
  std::vector<short> seen;
  for (int i = 0; i < FoncPoseAcc::kNbInsertions; ++i) {
    tool()->SwapParam1();
    seen.push_back(param()->PtInsertion.Get());
  }
  EXPECT_EQ(param()->PtInsertion.Get(), start);
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end());
  EXPECT_EQ(seen.front(), -1);
  EXPECT_EQ(seen.back(), 26);
  tool()->SwapParam1();
  tool()->SwapParam2();
  EXPECT_EQ(param()->PtInsertion.Get(), start);
  param()->PtInsertion.Set(-1);
  tool()->SwapParam2();
  EXPECT_EQ(param()->PtInsertion.Get(), 25);
  param()->PtInsertion.Set(40);
  tool()->SwapParam1();
  EXPECT_EQ(param()->PtInsertion.Get(), 40);
}

// Exploding objects from the Edit menu (9994) leaves, for a placed object, the library's block in
// its place; a selected wall stays as it was; one undo brings the object back.
TEST_F(LibraryObjectToolsTest, ExplodingFromTheMenuReplacesAnObjectByItsLibrarysBlock) {
  UseLibrary();
  Choose(1700);
  MoveAndClick(XPoint3(100000, 100000, 0));
  ASSERT_EQ(Objects().size(), 1u);
  Choose(1000);
  Click(XPoint3(0, 500000, 0));
  Click(XPoint3(300000, 500000, 0));
  // Each live block's extent: lower and upper corners.
  auto blocks = [&] {
    std::vector<std::pair<XPoint3, XPoint3>> boxes;
    for (uint32_t id = 1; id <= base()->GetNbElem(); ++id) {
      ElemBase* e = base()->ElementAt(id);
      if (e != nullptr && !e->Is(kElemDead) && e->GetType() == kTypeBloc) {
        XPoint3 lo, hi;
        e->GetEncombrement(&lo, &hi);
        boxes.emplace_back(lo, hi);
      }
      base()->Unlock();
    }
    std::sort(boxes.begin(), boxes.end(), [](auto const& a, auto const& b) { return a.first.y < b.first.y; });
    return boxes;
  };
  auto const before = blocks();
  ASSERT_EQ(before.size(), 1u);
  ASSERT_TRUE(d.doc.DoMenuCommand(110));
  ASSERT_TRUE(d.doc.DoMenuCommand(9994));
  EXPECT_TRUE(Objects().empty());
  auto const after = blocks();
  ASSERT_EQ(after.size(), 2u);
  // The wall as it was.
  zun::test::ExpectNear(after[1].first, before[0].first, 1e-6);
  zun::test::ExpectNear(after[1].second, before[0].second, 1e-6);
  // The library block where the object put it: at the click, 2000 by 500 by 1000.
  XPoint3 const lo = after[0].first, hi = after[0].second;
  EXPECT_NEAR(hi.x - lo.x + hi.y - lo.y, 2500, 1e-6);
  EXPECT_NEAR(hi.z - lo.z, 1000, 1e-6);
  EXPECT_LT((XPoint3((lo.x + hi.x) / 2, (lo.y + hi.y) / 2, 0) - XPoint3(100000, 100000, 0)).Norme(), 3000);
  ASSERT_TRUE(d.doc.DoMenuCommand(kUndo));
  EXPECT_EQ(Objects().size(), 1u);
  EXPECT_EQ(blocks().size(), 1u);
}

// Two clicks at one point give the two-point tool no direction: nothing is placed.
TEST_F(LibraryObjectToolsTest, TwoEqualClicksPlaceNothing) {
  UseLibrary();
  Choose(1703);
  MoveAndClick(XPoint3(100000, 100000, 0));
  MoveAndClick(XPoint3(100000, 100000, 0));
  EXPECT_TRUE(Objects().empty());
  EXPECT_EQ(placing()->CalculNewAcc(placing()->GetPntC(1)), nullptr);
  base()->Unlock();
  EXPECT_TRUE(Objects().empty());
}

// What follows the cursor: the grid tool shows a row after its first click and the grid after
// its second; the stretched object is drawn with its own pens, the others as rubber bands; the
// document gains nothing.
TEST_F(LibraryObjectToolsTest, ThePreviewFollowsTheLastClick) {
  UseLibrary();
  uint32_t const elements = base()->GetNbElem();
  Choose(1702);
  Click(XPoint3(0, 0, 0));
  PointerAt(XPoint3(300000, 0, 0));
  Ghost g = Preview();
  EXPECT_TRUE(g.marked);
  EXPECT_GT(g.nx, 1u);
  EXPECT_EQ(g.ny, 1u);
  Click(XPoint3(300000, 0, 0));
  PointerAt(XPoint3(300000, 200000, 0));
  g = Preview();
  EXPECT_TRUE(g.marked);
  EXPECT_GT(g.nx, 1u);
  EXPECT_GT(g.ny, 1u);

  Choose(1704);
  Click(XPoint3(0, 0, 0));
  Click(XPoint3(200000, 0, 0));
  PointerAt(XPoint3(200000, 50000, 0));
  EXPECT_FALSE(Preview().marked);

  Choose(1700);
  PointerAt(XPoint3(50000, 50000, 0));
  EXPECT_TRUE(Preview().marked);
  EXPECT_EQ(base()->GetNbElem(), elements);
  EXPECT_TRUE(Objects().empty());
}

// An entry that went while the tool was in use: moving the pointer asks for nothing; the click
// asks for a library through the open dialog, and places the object once one is given.
TEST_F(LibraryObjectToolsTest, AMissingLibraryIsAskedForAtTheClickOnly) {
  UseLibrary();
  Choose(FoncPoseAcc::kCmd);
  param()->BibID.Set(9);
  int asked = 0;
  std::string answer;
  fw::SetOpenDialog([&](fw::OpenDialogParams const&, std::string& path) {
    ++asked;
    path = answer;
    return !answer.empty();
  });
  PointerAt(XPoint3(100000, 100000, 0));
  EXPECT_EQ(asked, 0);
  Click(XPoint3(100000, 100000, 0));
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(Objects().empty());
  EXPECT_EQ(param()->BibID.Get(), 0u);

  // A file that is no document is not kept as an entry.
  {
    FILE* junk = std::fopen(folder.File("Notes").c_str(), "w");
    ASSERT_NE(junk, nullptr);
    std::fputs("not a drawing", junk);
    std::fclose(junk);
  }
  uint32_t const entries = base()->GetAcc3Liste()->GetNbElem();
  answer = folder.File("Notes");
  param()->BibID.Set(9);
  Click(XPoint3(100000, 100000, 0));
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(Objects().empty());
  EXPECT_EQ(base()->GetAcc3Liste()->GetNbElem(), entries);

  answer = folder.File("Chair");
  param()->BibID.Set(9);
  Click(XPoint3(100000, 100000, 0));
  EXPECT_EQ(asked, 3);
  ASSERT_EQ(Objects().size(), 1u);
  EXPECT_EQ(param()->BibID.Get(), 1u);  // the file is the entry that names it already
}

}  // namespace
