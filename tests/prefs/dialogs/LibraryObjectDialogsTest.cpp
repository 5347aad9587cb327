// The library object dialogs with scripted users: which repetition and step fields a 3D object
// shows by its construction record, sizes rebuilt through the record in one undo step, clamped
// repetitions; and the placed-drawing dialog's recomputation, print ratios and PDF controls.
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>

#include "base/BDate.h"
#include "base/FourCC.h"
#include "database/BaseDD.h"
#include "database/BddListe.h"
#include "drawing/DessinSystem.h"
#include "drawing/TDessin.h"
#include "elements/curves/Segment3.h"
#include "elements/objects/Accessoire.h"
#include "model/ElemD.h"
#include "model/ELBDD.h"
#include "model/ElementTestSupport.h"
#include "model/Historique.h"
#include "prefs/dialogs/DialogScript.h"
#include "prefs/dialogs/LibraryObjectDialogs.h"
#include "support/NativeFile.h"
#include "support/TempFolder.h"
#include "support/LibraryEntry.h"

namespace zun::test {
namespace {

// A length as the user types it, and as a length field shows it, in the current unit.
double Typed(const char* text) {
  ELBDD v;
  std::string copy(text);
  v.SetStr(copy.data());
  return v.Get();
}
std::string Shown(double length) {
  ELBDD v(length);
  char text[EVStr::kBufferSize] = {};
  v.Get(text);
  return text;
}

PntC VectorPoint(XVecteur3 v) {
  PntC p;
  p.Init(&v);
  return p;
}

class LibraryObjectDialogsTest : public ElementBase {
 protected:
  LibraryObjectDialogsTest() : ElementBase(1) { document.base = &base; }

  // A 3D object; with `tool` it carries that tool's record: origin, second point, then the three
  // axis vectors from point `firstVector`, and the steps as parameters 4 and 5.
  uint32_t AddObject(uint32_t tool, uint32_t firstVector = 0) {
    auto init = [&](Accessoire3D& a) {
      a.IAccessoire(&base, nullptr, 1);
      a.SetAxes(XVecteur3(1000, 0, 0), XVecteur3(0, 1000, 0), XVecteur3(0, 0, 1000));
      a.SetRepetitions(XVecteur3(500, 0, 0), 3, XVecteur3(), 1);
    };
    if (tool == 0) return Add<Accessoire3D>(init);
    return Add<Accessoire3D>(init, tool, firstVector + 2, 5, [&](Historique& h) {
      XPoint3 origin(0, 0, 0), end(6000, 0, 0), corner(6000, 3000, 0);
      PntC p;
      p.Init(&origin);
      h.SetPntC(p, 1);
      p.Init(&end);
      h.SetPntC(p, 2);
      if (firstVector > 3) {
        p.Init(&corner);
        h.SetPntC(p, 3);
      }
      if (firstVector > 0) {
        h.SetPntC(VectorPoint(XVecteur3(1000, 0, 0)), firstVector);
        h.SetPntC(VectorPoint(XVecteur3(0, 1000, 0)), firstVector + 1);
        h.SetPntC(VectorPoint(XVecteur3(0, 0, 1000)), firstVector + 2);
      }
      h.SetParam(0, 1);
      h.SetParam(0, 3);
      h.SetParam(1500, 4);
      h.SetParam(700, 5);
    });
  }
  short EditObject(uint32_t id) {
    short const answer = Get<Accessoire3D>(id)->Edit(document.Doc());
    base.Unlock();
    return answer;
  }

  FakeDocument document;
  DialogScript user;
};

// Which repetition and step fields (and labels) each kind of object shows, and the step values
// a record gives them.
TEST_F(LibraryObjectDialogsTest, RepetitionAndStepFieldsFollowTheRecord) {
  struct Case {
    uint32_t tool;
    uint32_t firstVector;
    bool repx, repy, pasx, pasy;
    double stepX;  // 0: not checked
    double stepY;
  } const cases[] = {
      {0, 0, true, false, true, false, 500, 0},  // no record, no Y step
      {1700, 2, false, false, false, false, 0, 0},
      {1701, 3, false, false, true, false, 1500, 0},
      {1709, 3, false, false, true, false, 1500, 0},
      {1702, 4, false, false, true, true, 1500, 700},
      {1703, 3, false, false, true, true, 500, 0},  // another tool: the vectors' lengths
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.tool);
    uint32_t const id = AddObject(c.tool, c.firstVector);
    std::string stepX, stepY;
    bool shown[4] = {};
    bool labels[4] = {};
    user.Then(
        [&](TDialogWindow& w) {
          uint32_t const ids[4] = {FourCC("repx"), FourCC("repy"), FourCC("pasx"), FourCC("pasy")};
          for (int k = 0; k < 4; ++k) shown[k] = View(w, ids[k]).IsShown();
          uint32_t const label[4] = {FourCC("stax"), FourCC("stay"), FourCC("stas"), FourCC("stac")};
          for (int k = 0; k < 4; ++k) labels[k] = View(w, label[k]).IsShown();
          stepX = View(w, FourCC("pasx")).GetText();
          stepY = View(w, FourCC("pasy")).GetText();
        },
        kCancel);
    EXPECT_EQ(EditObject(id), 0);
    EXPECT_EQ(shown[0], c.repx);
    EXPECT_EQ(shown[1], c.repy);
    EXPECT_EQ(shown[2], c.pasx);
    EXPECT_EQ(shown[3], c.pasy);
    EXPECT_EQ(labels[0], c.repx || c.pasx);
    EXPECT_EQ(labels[1], c.repy || c.pasy);
    EXPECT_EQ(labels[2], c.pasx || c.pasy);
    EXPECT_EQ(labels[3], c.repx || c.repy);
    if (c.stepX != 0) {
      EXPECT_EQ(stepX, Shown(c.stepX));
    }
    if (c.stepY != 0) {
      EXPECT_EQ(stepY, Shown(c.stepY));
    }
  }
}

// Size factor 2 along X on an object placed along a line: the record's vectors 3 to 5 take the
// new sizes, the object is rebuilt from them, and the whole edit is one undo step.
TEST_F(LibraryObjectDialogsTest, SizeGoesThroughTheRecordInOneUndoStep) {
  uint32_t const id = AddObject(1701, 3);
  int32_t const before = base.GetUndoCount();
  user.Then(
      [](TDialogWindow& w) {
        View(w, FourCC("prox")).UserType("2");
        View(w, FourCC("pasx")).UserType("2000");
        View(w, FourCC("refe")).UserType("42");
      },
      kOk);
  EXPECT_EQ(EditObject(id), 1);
  EXPECT_EQ(base.GetUndoCount(), before + 1);
  auto* a = Get<Accessoire3D>(id);
  EXPECT_EQ(a->GetReference(), 42);
  EXPECT_NEAR(a->GetVecL().Norme(), 2000.0, 1e-9);
  EXPECT_NEAR(a->GetVecW().Norme(), 1000.0, 1e-9);
  Historique* h = nullptr;
  ASSERT_EQ(a->GetHistorique(&h), 0);
  XVecteur3 v;
  ASSERT_EQ(h->GetVec(&v, 3), 0);
  EXPECT_NEAR(v.Norme(), 2000.0, 1e-9);
  ASSERT_EQ(h->GetVec(&v, 5), 0);
  EXPECT_NEAR(v.Norme(), 1000.0, 1e-9);
  double step = 0.0;
  ASSERT_EQ(h->GetParam(&step, 4), 0);
  EXPECT_EQ(step, Typed("2000"));
  // Rebuilt: the X step runs along the line of the record at the new spacing.
  EXPECT_NEAR(a->GetPasX().Norme(), Typed("2000"), 1e-6);
  EXPECT_GT(a->GetPasX().x, 0.0);
  base.Unlock();
}

// Without a record: typed counts are held to 1-1000 (and the object's own bound), a positive step
// rescales the step vector, a step of 0 leaves it; the switches and the entry are stored.
TEST_F(LibraryObjectDialogsTest, RepetitionsAndStepsWithoutRecord) {
  struct Case {
    const char* count;
    const char* step;
    uint32_t nx;
    double stepX;
  } const cases[] = {{"0", "250", 1, Typed("250")}, {"7", "0", 7, 500.0}, {"5000", "-3", Accessoire3D::kMaxRep, 500.0}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.count);
    uint32_t const id = AddObject(0);
    user.Then(
        [&](TDialogWindow& w) {
          View(w, FourCC("repx")).UserType(c.count);
          View(w, FourCC("pasx")).UserType(c.step);
          View(w, FourCC("fixy")).UserClick();
          View(w, FourCC("mono")).UserClick();
          View(w, FourCC("inse")).UserType("5");
        },
        kOk);
    EXPECT_EQ(EditObject(id), 1);
    auto* a = Get<Accessoire3D>(id);
    EXPECT_EQ(a->GetNbRepX(), c.nx);
    EXPECT_NEAR(a->GetPasX().Norme(), c.stepX, 1e-9);
    EXPECT_NEAR(a->GetPasX().x, c.stepX, 1e-9);  // direction kept
    EXPECT_TRUE(a->Is(Accessoire3D::kFixeY));
    EXPECT_FALSE(a->Is(Accessoire3D::kFixeX));
    EXPECT_TRUE(a->Is(Accessoire3D::kCouleurForcee));
    EXPECT_EQ(a->GetInsertPtType(), 5);
    base.Unlock();
  }
}

// ---------------------------------------------------------------- placed 2D drawing

// A library document of two segments, the first in drawing 1, the second in drawing 2, with two
// saved axonometries (computed and dated when placed, unlike plan copies).
void WriteSource(std::string const& path) {
  BaseDD src;
  src.IBaseDD(nullptr, 0, 1);
  auto add = [&](XPoint3 a, XPoint3 b, uint32_t drawing) {
    auto* s = new (src.GetNouveau(sizeof(Segment3))) Segment3;
    s->ISegment3(&a, &b, &src, nullptr);
    for (uint32_t n = 1; n <= 2; ++n) s->GetDrawingFlagPtr()->SetOFF(n);
    s->GetDrawingFlagPtr()->SetON(drawing);
    src.AjouterElement(s, 0, 0);
    src.Unlock();
  };
  add(XPoint3(0, 0, 0), XPoint3(1000, 0, 0), 1);
  add(XPoint3(0, 0, 0), XPoint3(0, 3000, 0), 2);
  DListe* drawings = src.GetDrawingListe();
  TDessin view;
  for (int k = 0; k < 2; ++k) {
    ElemD drawing;
    char name[] = "Axonometry";
    drawing.IElemD(name);
    view.SetIndexPhoto(1);
    drawing.TakeView(&view, 1, 100, zun::SectionChoice{});
    drawing.SetMode(ElemD::kPlain);
    drawings->Ajouter(&drawing);
  }
  drawings->Unlock();
  ASSERT_TRUE(WriteNativeFile(src, path));
}

// The item of a pop-up whose text holds `part`; 0 when none.
short ItemWith(TDialogView& menu, const std::string& part) {
  auto const& items = menu.GetItems();
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (items[k].text.find(part) != std::string::npos) return static_cast<short>(k + 1);
  }
  return 0;
}

class PlacedDrawingDialogTest : public LibraryObjectDialogsTest {
 protected:
  PlacedDrawingDialogTest() {
    InitDessinSystem();
    WriteSource(folder.File("Source"));
    zun::test::AddLibraryEntry(base.GetAcc2Liste(), folder.File("Source"));
    zun::test::AddLibraryEntry(base.GetAcc2Liste(), folder.File("Sheet.pdf"));
    zun::test::AddLibraryEntry(base.GetAcc2Liste(), folder.File("Missing"));
  }
  // A drawing of saved drawing 1, computed once and dated long ago.
  uint32_t AddPlaced(uint32_t entry = 1) {
    uint32_t const id = Add<Accessoire2D>([&](Accessoire2D& a) {
      a.IAccessoire2D(&base, nullptr, entry, 0);
      a.SetNumDessin(1);
      a.FlagON(kElemDrawnOnScreen | kElemExtentStale);
      XPoint3 const origin(100, 200, 0);
      a.SetOrigine(&origin);
    });
    Accessoire2D* a = Get<Accessoire2D>(id);
    BaseDD* const computed = a->GetAccBase();
    if (entry == 1) {
      EXPECT_NE(computed, nullptr);
      EXPECT_GT(a->GetDate().GetAn(), 2000);
    }
    a->SetDate(BDate(1990, 1, 1, 0, 0, 0));
    base.Unlock();
    return id;
  }
  short EditPlaced(uint32_t id) {
    short const answer = Get<Accessoire2D>(id)->Edit(document.Doc());
    base.Unlock();
    return answer;
  }
  short Year(uint32_t id) {
    short const year = Get<Accessoire2D>(id)->GetDate().GetAn();
    base.Unlock();
    return year;
  }

  TempFolder folder;
};

// A changed colour alone keeps the embedded drawing; a changed saved drawing recomputes it.
TEST_F(PlacedDrawingDialogTest, OnlyASourceChangeRecomputes) {
  uint32_t const id = AddPlaced();
  user.Then([](TDialogWindow& w) { View(w, FourCC("coul")).DoPick(5); }, kOk);
  EXPECT_EQ(EditPlaced(id), 1);
  EXPECT_EQ(Year(id), 1990);
  EXPECT_EQ(Get(id)->GetCouleur(1), 5u);
  base.Unlock();

  short drawings = 0;
  user.Then(
      [&](TDialogWindow& w) {
        TDialogView& menu = View(w, FourCC("popr"));
        drawings = menu.GetNumberOfItems();
        menu.UserChoose(2);
      },
      kOk);
  EXPECT_EQ(EditPlaced(id), 1);
  EXPECT_EQ(drawings, 2);
  EXPECT_GT(Year(id), 2000);
  EXPECT_EQ(Get<Accessoire2D>(id)->NumPagePdf(), 2);
  base.Unlock();
}

// A source that cannot be loaded still opens, with empty pop-ups, and OK keeps the values.
TEST_F(PlacedDrawingDialogTest, UnloadableSourceStillOpens) {
  uint32_t const id = AddPlaced(3);
  short items = -1;
  user.Then([&](TDialogWindow& w) { items = View(w, FourCC("popr")).GetNumberOfItems(); }, kOk);
  EXPECT_EQ(EditPlaced(id), 1);
  EXPECT_EQ(items, 0);
  EXPECT_EQ(Get<Accessoire2D>(id)->NumPagePdf(), 1);
  EXPECT_EQ(Get<Accessoire2D>(id)->GetBibID(), 3u);
  base.Unlock();
}

// The ratio 1/200 shows 200 and gives the scale 0.005 about the centre of the drawing's box.
TEST_F(PlacedDrawingDialogTest, PrintRatioScalesAboutTheBoxCentre) {
  uint32_t const id = AddPlaced();
  XPoint3 min, max;
  ASSERT_EQ(Get(id)->GetEncombrement(&min, &max), 1);
  base.Unlock();
  XPoint3 const centre((min.x + max.x) / 2, (min.y + max.y) / 2, 0);
  std::string shown;
  user.Then(
      [&](TDialogWindow& w) {
        TDialogView& ratios = View(w, FourCC("scal"));
        ratios.UserChoose(ItemWith(ratios, "1/200"));
        shown = View(w, FourCC("echl")).GetText();
      },
      kOk);
  EXPECT_EQ(EditPlaced(id), 1);
  EXPECT_EQ(shown.substr(0, 3), "200");
  EXPECT_DOUBLE_EQ(Get<Accessoire2D>(id)->GetEchelle(), 0.005);
  base.Unlock();
  ASSERT_EQ(Get(id)->GetEncombrement(&min, &max), 1);
  base.Unlock();
  EXPECT_NEAR((min.x + max.x) / 2, centre.x, 1e-6);
  EXPECT_NEAR((min.y + max.y) / 2, centre.y, 1e-6);
}

// Fit to clip fits the drawing into its clip as FitToClip does and ignores the typed scale.
TEST_F(PlacedDrawingDialogTest, FitToClipIgnoresTheScale) {
  uint32_t ids[2] = {AddPlaced(), AddPlaced()};
  XPoint3 const corners[4] = {XPoint3(0, 0, 0), XPoint3(0, 2000, 0), XPoint3(2000, 2000, 0), XPoint3(2000, 0, 0)};
  for (uint32_t id : ids) {
    Get<Accessoire2D>(id)->SetClip(corners);
    base.Unlock();
  }
  ASSERT_EQ(Get<Accessoire2D>(ids[1])->FitToClip(), 0);
  double const fitted = Get<Accessoire2D>(ids[1])->GetEchelle();
  base.Unlock();
  bool scaleShown = true;
  user.Then(
      [&](TDialogWindow& w) {
        View(w, FourCC("echl")).UserType("7");
        View(w, FourCC("fitc")).UserClick();
        scaleShown = View(w, FourCC("fitv")).IsShown();
      },
      kOk);
  EXPECT_EQ(EditPlaced(ids[0]), 1);
  EXPECT_FALSE(scaleShown);
  EXPECT_DOUBLE_EQ(Get<Accessoire2D>(ids[0])->GetEchelle(), fitted);
  EXPECT_NE(fitted, 1.0 / 7.0);
  base.Unlock();
}

// Switching the entry to a PDF file shows the page controls at once; OK stores the page and the
// multiply switch, while the media-box switch keeps the element's value.
TEST_F(PlacedDrawingDialogTest, PdfEntrySwapsTheControls) {
  uint32_t const id = AddPlaced();
  Get(id)->FlagON(Accessoire2D::kSansOmbre);
  base.Unlock();
  bool before[2] = {}, after[4] = {};
  user.Then(
      [&](TDialogWindow& w) {
        before[0] = View(w, FourCC("nump")).IsShown();
        before[1] = View(w, FourCC("popr")).IsShown();
        TDialogView& entries = View(w, FourCC("popd"));
        entries.UserChoose(ItemWith(entries, "Sheet.pdf"));
        after[0] = View(w, FourCC("nump")).IsShown();
        after[1] = View(w, FourCC("popr")).IsShown();
        after[2] = View(w, FourCC("bmml")).IsShown();
        after[3] = View(w, FourCC("notx")).IsShown();
        View(w, FourCC("nump")).UserType("3");
        View(w, FourCC("bmml")).UserClick();
        View(w, FourCC("mdia")).UserClick();
      },
      kOk);
  EXPECT_EQ(EditPlaced(id), 1);
  EXPECT_FALSE(before[0]);
  EXPECT_TRUE(before[1]);
  EXPECT_TRUE(after[0]);
  EXPECT_FALSE(after[1]);
  EXPECT_TRUE(after[2]);
  EXPECT_FALSE(after[3]);
  EXPECT_TRUE(gEditedAccIsPdf);
  auto* a = Get<Accessoire2D>(id);
  EXPECT_EQ(a->GetBibID(), 2u);
  EXPECT_EQ(a->NumPagePdf(), 3);
  EXPECT_TRUE(a->Is(Accessoire2D::kSansTextes));
  EXPECT_TRUE(a->Is(Accessoire2D::kSansOmbre));
  base.Unlock();
}

}  // namespace
}  // namespace zun::test
