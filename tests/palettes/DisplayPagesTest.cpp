// The display, grid, snap, work-box and element-parameter pages, bound on pages built from their
// templates for a document that counts its redraws.
#include "palettes/DisplayPages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/document/TZunDoc.h"
#include "base/FourCC.h"
#include "database/BaseDD.h"
#include "model/ElemBase.h"
#include "palettes/PalZuN.h"
#include "palettes/TPictButton.h"
#include "platform/framework/FileDialogs.h"
#include "platform/framework/TDialogView.h"
#include "prefs/GreenParam.h"
#include "prefs/PrefAff.h"
#include "prefs/PrefSnap.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/Trame.h"
#include "prefs/dialogs/BControls.h"
#include "support/CoreApplication.h"

using zun::FourCC;

namespace {

// An element that answers the type code it is given.
class KindElement : public ElemBase {
 public:
  uint32_t GetType() const override { return fType; }
  uint32_t fType = 0;
};

class PageDoc : public TZunDoc {
 public:
  bool layout = false;
  std::vector<short> redraws;
  bool IsLayout() const override { return layout; }
  void Tracer(short level) override { redraws.push_back(level); }
};

// One element of every type the display page counts: both kinds of contour and of dimension.
const uint32_t kEveryType[] = {1, 6, 2, 3, 0xa, 0x1000000d, 0x2000000b, 0x1000010b, 0x10c, 0x1000020c, 5, 7,
                               0x10000004, 0x20000011};

struct Fixture {
  PageDoc doc;
  std::unique_ptr<TDialogWindow> page;
  explicit Fixture(short command, bool layout = false) {
    zun::test::EnsureGuiApplication();
    zun::palettes::InitUPalZuN();
    doc.layout = layout;
    EXPECT_EQ(doc.ITZunDoc(), 0);
    page = zun::framework::NewTemplateWindow(command, &doc);
    EXPECT_NE(page, nullptr) << command;
  }
  BaseDD& Base() { return *doc.GetBase(); }
  PreferenceDoc& Params() { return *doc.GetPrefDoc(); }
  uint32_t Add(uint32_t type) {
    void* place = Base().GetNouveau(sizeof(KindElement));
    auto* e = new (place) KindElement;
    e->SetTailleMax(sizeof(KindElement));
    e->SetTaille(sizeof(KindElement));
    e->IElemBase(&Base(), nullptr);
    e->fType = type;
    EXPECT_EQ(Base().AjouterElement(e, 0, 0), 0);
    uint32_t const id = e->GetID();
    Base().Unlock();
    return id;
  }
  uint32_t Flags(uint32_t id) {
    uint32_t const f = Base().ElementAt(id)->GetFlags();
    Base().Unlock();
    return f;
  }
  TDialogView* View(uint32_t id) { return page->FindSubView(id); }
  std::string Text(int row) { return View(static_cast<uint32_t>(10 * row + 3))->GetText(); }
  void Press(uint32_t id) {
    auto* button = dynamic_cast<TPictButton*>(View(id));
    ASSERT_NE(button, nullptr) << id;
    button->DoMouseDown(CLongPoint_AC{1, 1}, CLongPoint_AC{1, 1}, 1);
  }
};

// A drawing shows eleven rows, a layout twelve: the placed-drawings row and its labels are the
// layout's.
TEST(DisplayPage, ElevenRowsInADrawingTwelveInALayout) {
  for (bool const layout : {false, true}) {
    SCOPED_TRACE(layout);
    Fixture f(32100, layout);
    BindPrefAffichage(&f.doc, f.page.get());
    int rows = 0;
    for (int row = 1; row <= 12; ++row) rows += f.View(static_cast<uint32_t>(10 * row + 3))->IsShown() ? 1 : 0;
    EXPECT_EQ(rows, layout ? 12 : 11);
    for (uint32_t id : {FourCC("drat"), FourCC("dras"), 120u, 121u, 122u, 123u}) EXPECT_EQ(f.View(id)->IsShown(), layout);
    // The counts are filled when the page is bound.
    EXPECT_EQ(f.Text(1), "0 + 0 + 0 = 0");
  }
}

// 'hide' hides every element of the twelve rows, rooms and both dimension kinds included; each
// count text then shows its row all hidden, and 'full' brings them back.
TEST(DisplayPage, HideHidesEveryKindAndTheCountsSaySo) {
  Fixture f(32100, true);
  for (uint32_t type : kEveryType) f.Add(type);
  uint32_t const other = f.Add(0x99);  // a type no row counts
  BindPrefAffichage(&f.doc, f.page.get());
  EXPECT_EQ(f.Text(7), "2 + 0 + 0 = 2");
  f.Params().fPrefAff->AutoRedraw = 1;
  f.Press(FourCC("hide"));
  for (uint32_t id = 1; id <= std::size(kEveryType); ++id) EXPECT_EQ(f.Flags(id) & (kElemKindShown | kElemSimplified), 0u) << id;
  EXPECT_NE(f.Flags(other) & kElemKindShown, 0u);
  for (int row = 1; row <= 12; ++row) {
    std::string const all = row == 7 || row == 8 ? "2" : "1";
    EXPECT_EQ(f.Text(row), "0 + 0 + " + all + " = " + all) << row;
  }
  for (int32_t state : f.Params().fPrefAff->DisplayStates) EXPECT_EQ(state, 2);
  EXPECT_EQ(f.doc.redraws, (std::vector<short>{2}));
  f.Press(FourCC("simp"));
  EXPECT_EQ(f.Text(8), "0 + 2 + 0 = 2");
  f.Press(FourCC("full"));
  EXPECT_EQ(f.Text(12), "1 + 0 + 0 = 1");
}

// A row's buttons change the kinds of its row, matched by the low byte: the contour row also
// changes rooms, the dimension row both kinds of dimension; the other rows stay. The display
// modes of the record change only by the all-kinds buttons.
TEST(DisplayPage, RowButtonsMatchKindsByTheirLowByte) {
  Fixture f(32100);
  for (uint32_t type : kEveryType) f.Add(type);
  BindPrefAffichage(&f.doc, f.page.get());
  f.Params().fPrefAff->AutoRedraw = 0;
  struct Case {
    uint32_t button;
    std::vector<uint32_t> changed;  // ids, in the order of kEveryType
    uint32_t flags;
  };
  const Case cases[] = {
      {72, {7, 8}, 0},
      {81, {9, 10}, kElemKindShown | kElemSimplified},
      {12, {1}, 0},
      {70, {7, 8}, kElemKindShown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    std::vector<uint32_t> before;
    for (uint32_t id = 1; id <= std::size(kEveryType); ++id) before.push_back(f.Flags(id) & 0x2020);
    f.Press(c.button);
    for (uint32_t id = 1; id <= std::size(kEveryType); ++id) {
      bool const mine = std::find(c.changed.begin(), c.changed.end(), id) != c.changed.end();
      EXPECT_EQ(f.Flags(id) & 0x2020, mine ? c.flags : before[id - 1]) << id;
    }
  }
  EXPECT_EQ(f.Text(8), "0 + 2 + 0 = 2");
  for (int32_t state : f.Params().fPrefAff->DisplayStates) EXPECT_EQ(state, 0);
  EXPECT_TRUE(f.doc.redraws.empty()) << "automatic redraw is off";
}

// The count texts hold counts of a billion elements a kind and their sum beyond 32 bits.
TEST(DisplayPage, CountTextsHoldLargeCounts) {
  EXPECT_EQ(DisplayCountText(1000000000u, 1000000000u, 4294967295u), "1000000000 + 1000000000 + 4294967295 = 6294967295");
  DisplayCounts table;
  KindElement room;
  room.fType = 0x1000010b;
  room.FlagON(kElemKindShown | kElemSimplified);
  ActionCountElem(&room, &table);
  room.fType = 0x2000000c;  // not a dimension the page counts, though its low byte is
  ActionCountElem(&room, &table);
  EXPECT_EQ(table.n[6][1], 1u);
  EXPECT_EQ(table.n[7][0] + table.n[7][1] + table.n[7][2], 0u);
}

// The forced colour reaches the database at once; it redraws only when the drawing changes: the
// switch turned, or the colour changed while forcing is on.
TEST(DisplayPage, ForcedColourRedrawsOnlyWhenTheDrawingChanges) {
  Fixture f(32100);
  BindPrefAffichage(&f.doc, f.page.get());
  PrefAff& aff = *f.Params().fPrefAff;
  aff.AutoRedraw = 1;
  auto* colour = dynamic_cast<BColor*>(f.View(FourCC("coul")));
  ASSERT_NE(colour, nullptr);
  colour->UserPick(5);
  EXPECT_EQ(f.Base().GetOverrideColour(), aff.ForcedColour.Get());
  EXPECT_FALSE(f.Base().HasColourOverride());
  EXPECT_TRUE(f.doc.redraws.empty());
  f.View(FourCC("fcol"))->UserClick();
  EXPECT_TRUE(f.Base().HasColourOverride());
  EXPECT_EQ(f.doc.redraws.size(), 1u);
  colour->UserPick(7);
  EXPECT_EQ(f.Base().GetOverrideColour(), aff.ForcedColour.Get());
  EXPECT_EQ(f.doc.redraws.size(), 2u);
  EXPECT_TRUE(f.Base().IsModified());
}

// Grid kind 4 asks for the point file at once; a cancel still marks the grid's list for rebuilding
// and reads again the file named before.
TEST(GridPage, PointFileKindAsksForTheFileAndACancelReloads) {
  Fixture f(32101);
  Trame& grid = *f.Params().fTrame;
  std::string const path = testing::TempDir() + "grid-points.txt";
  std::FILE* file = std::fopen(path.c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fputs("0 0 0\n1000 0 0\n0 1000 0\n", file);
  std::fclose(file);
  grid.nomFichier = path;
  BindPrefGrid(&f.doc, f.page.get());
  EXPECT_EQ(f.View(FourCC("name"))->GetText(), "grid-points.txt");
  int asked = 0;
  zun::framework::SetOpenDialog([&](const zun::framework::OpenDialogParams&, std::string&) {
    ++asked;
    return false;
  });
  ASSERT_EQ(grid.points.GetNbElem(), 0u);
  f.View(FourCC("gri4"))->UserClick();
  zun::framework::SetOpenDialog(nullptr);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(grid.type, Trame::kFichierPoints);
  EXPECT_EQ(grid.nomFichier, path);
  EXPECT_EQ(grid.points.GetNbElem(), 3u);
  EXPECT_TRUE(f.Base().IsTrameChangedGL());
  // The other kinds only mark the list.
  f.View(FourCC("gri2"))->UserClick();
  EXPECT_EQ(grid.type, Trame::kTriangulaire);
  EXPECT_EQ(asked, 1);
  std::remove(path.c_str());
}

// The snap page shows each switch on its state button.
TEST(SnapPage, StateButtonsShowTheSwitches) {
  Fixture f(32102);
  PrefSnap& s = *f.Params().fPrefSnap;
  s.Snap = 1;
  s.XSnap = 0;
  s.VSnap = 1;
  s.History = 0;
  BindPrefSnap(&f.doc, f.page.get());
  auto pressed = [&](const char (&id)[5]) { return dynamic_cast<TPictButton*>(f.View(FourCC(id)))->IsEnfonce(); };
  EXPECT_TRUE(pressed("SNAP"));
  EXPECT_FALSE(pressed("SNPX"));
  EXPECT_TRUE(pressed("SNPV"));
  EXPECT_FALSE(pressed("HIST"));
  f.View(FourCC("flye"))->UserClick();
  EXPECT_EQ(s.SnapWhileMoving, 0);
}

// The work box page starts from the database's box; a corner typed reaches the database and
// redraws while the box is shown.
TEST(WorkBoxPage, EditsTheDatabasesBox) {
  Fixture f(32110);
  BaseDD::AnnexState& annex = f.Base().Annex();
  annex.workBox[0] = XPoint3(-10, -20, 0);
  annex.workBox[1] = XPoint3(100, 200, 300);
  annex.workBoxShown = 0;
  BindPrefSpecial(&f.doc, f.page.get());
  EXPECT_DOUBLE_EQ(f.Params().fBaseParam->yMax.Get(), 200);
  f.View(FourCC("bvis"))->UserClick();
  EXPECT_EQ(annex.workBoxShown, 1);
  EXPECT_EQ(f.doc.redraws, (std::vector<short>{2}));
  f.Params().fBaseParam->zMax.Set(450);
  ActionBoiteVal(f.View(FourCC("zMax")));
  EXPECT_DOUBLE_EQ(annex.workBox[1].z, 450);
  EXPECT_DOUBLE_EQ(annex.workBox[0].x, -10);
  EXPECT_EQ(f.doc.redraws.size(), 2u);
}

}  // namespace
