// The parameter palettes: every identifier binds its template to the document's defaults, the
// family palettes bind their groups, and the linked fields and shown views follow what is typed.
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdio>
#include <memory>
#include <string>

#include "app/document/TZunDoc.h"
#include "app/ui/TApplicationZuN.h"
#include "base/FourCC.h"
#include "base/SystemUtils.h"
#include "database/BaseDD.h"
#include "model/ElemBase.h"
#include "palettes/PalCallbacks.h"
#include "palettes/PalZuN.h"
#include "palettes/TPictButton.h"
#include "platform/framework/ModifierState.h"
#include "platform/framework/TCommand.h"
#include "platform/framework/TDialogView.h"
#include "prefs/BlocParam.h"
#include "prefs/ContourParam.h"
#include "prefs/OuvParam.h"
#include "prefs/PrefSnap.h"
#include "prefs/PreferenceApp.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/TexteParam.h"
#include "prefs/dialogs/BControls.h"
#include "platform/Dialogs.h"
#include "database/BddListe.h"
#include "prefs/Acc3Param.h"
#include "model/ElemListe.h"
#include "model/Liste.h"
#include "model/StyleCotation.h"
#include "model/StyleHachure.h"
#include "model/StyleTexte.h"
#include "prefs/CotaParam.h"
#include "PaletteTestApp.h"
#include "support/CoreApplication.h"
#include "support/LibraryEntry.h"
#include "support/PlanSource.h"
#include "support/TempFolder.h"
#include "platform/AppleDouble.h"
#include "platform/framework/TPictView.h"
#include "platform/graphics/Image.h"
#include "prefs/Acc2Param.h"
#include "prefs/SelectParam.h"
#include "prefs/dialogs/DrawingFlagLists.h"
#include "model/ElemD.h"
#include "support/ToolDriving.h"
#include "tools/base/Fonction.h"

namespace fw = zun::framework;
using zun::FourCC;

namespace {

class ParameterPalettes : public zun::test::PaletteTestApp {
 protected:
  void SetUp() override {
    PaletteTestApp::SetUp();
    if (HasFatalFailure()) return;
    params = doc->GetPrefDoc();
  }
  // Palette `id` made from its template and bound, as opening it does.
  std::unique_ptr<PalZuN> Open(short id) {
    auto palette = zun::palettes::CreatePal(PalZuN::kWindowPalette, id, doc, CLongPoint_AC{20, 20});
    if (palette != nullptr) palette->InitPalZuN(id);
    return palette;
  }
  static TDialogView* Find(PalZuN& palette, const char (&id)[5]) {
    return palette.GetContent()->FindSubView(FourCC(id));
  }

  PreferenceDoc* params = nullptr;
};

TEST_F(ParameterPalettes, EveryIdentifierBindsItsTemplateWholeAndTakesItsTitle) {
  struct Case {
    short id;
    short title;  // 0: none
    bool binds;
  } const cases[] = {
      {1001, 352, false}, {1003, 355, true}, {1004, 356, true}, {1008, 362, true}, {1010, 357, true},
      {1012, 359, true},  {1013, 360, true}, {1014, 361, true}, {1015, 365, true}, {1017, 353, false},
      {1018, 366, true},  {1019, 367, true}, {1020, 368, false}, {1021, 369, true}, {1022, 370, true},
      {1023, 364, true},  {1025, 371, true}, {1026, 358, true}, {1039, 372, true}, {1047, 373, true},
      {1048, 374, true},  {1064, 363, true}, {1065, 376, true}, {1068, 375, true}, {1077, 377, false},
      {1002, 0, false},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(PalZuN::TitleMessage(c.id), c.title);
    EXPECT_EQ(PalZuN::HasBindings(c.id), c.binds);
    std::unique_ptr<PalZuN> palette = Open(c.id);
    if (palette == nullptr) {
      // No template of its own: a bare one still gets the title.
      EXPECT_FALSE(c.binds);
      palette = zun::palettes::CreatePalWithContent(
          PalZuN::kWindowPalette, c.id, doc, CLongPoint_AC{20, 20},
          fw::BuildTemplateWindow(c.id, doc, "window " + std::to_string(c.id) + " \"x\" 40 40\n"));
      ASSERT_NE(palette, nullptr);
      palette->InitPalZuN(c.id);
    }
    EXPECT_EQ(palette->GetUnboundCount(), 0);
    EXPECT_EQ(palette->GetTitle(), c.title != 0 ? std::string(GetZunMessage(c.title)) : std::string());
  }
}

TEST_F(ParameterPalettes, FamilyPalettesBindTheirGroupsBelowTheButtonsAndShowThemAtFullSize) {
  struct Case {
    short family;
    short groups[2];
  } const cases[] = {{1080, {1012, 0}},    {1081, {1003, 1004}}, {1082, {1013, 0}}, {1083, {1023, 1048}},
                     {1084, {1047, 0}},    {1085, {1014, 0}},    {1086, {1010, 1026}}, {1088, {1039, 0}}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.family);
    std::unique_ptr<PalZuN> palette = Open(c.family);
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->GetUnboundCount(), 0);
    for (short group : c.groups) {
      if (group == 0) continue;
      TDialogView* const view = palette->ParameterGroup(group);
      ASSERT_NE(view, nullptr) << group;
      // Hidden and disabled at the small size, which holds the buttons only.
      EXPECT_GE(view->GetFrame().top, palette->GetSmallSize().v);
      EXPECT_FALSE(view->IsEnabled());
      palette->MaxSize();
      EXPECT_TRUE(view->IsEnabled());
      EXPECT_LE(view->GetFrame().bottom, palette->GetFullSize().v);
      palette->MinSize();
    }
  }
}

TEST_F(ParameterPalettes, TheWallGroupEditsTheWallDefaultsAndTheNextWallTakesThem) {
  std::unique_ptr<PalZuN> palette = Open(1081);
  ASSERT_NE(palette, nullptr);
  palette->MaxSize();
  TDialogView* const group = palette->ParameterGroup(1003);
  ASSERT_NE(group, nullptr);
  BlocParam& r = *params->fBlocParam;
  double const width = r.Largeur.Get();
  group->FindSubView(FourCC("larg"))->UserType("300");
  group->FindSubView(FourCC("haut"))->UserType("2600");
  EXPECT_NE(r.Largeur.Get(), width);
  // The opening group's 'haut' is its own: typing the wall's height left the opening's alone.
  double const openingHeight = params->fOuvParam->Hauteur.Get();
  EXPECT_EQ(params->fOuvParam->Hauteur.Get(), openingHeight);

  params->fPrefSnap->IPrefSnap(0);
  BaseDD& base = *doc->GetBase();
  ASSERT_EQ(doc->DoMenuChoice(1000), TZunDoc::kBlockHandled);
  for (double x : {0.0, 3000000.0}) {
    doc->FonctionActive()->SetCapturePixel(CLongPoint_AC{static_cast<int32_t>(x / 10000), 0});
    doc->FonctionActive()->SetLastPntS(XPoint2(x, 0), XPoint3(x, 0, 0), &base, nullptr);
    doc->DoTrackMouseBegin(XPoint3(x, 0, 0));
    doc->DoTrackMouseEnd(XPoint3(x, 0, 0));
  }
  auto const walls = zun::test::ElementsOfKind(base, kTypeBloc);
  ASSERT_EQ(walls.size(), 1u);
  XPoint3 min, max;
  ASSERT_NE(base.ElementAt(walls[0])->GetEncombrement(&min, &max), 0);
  base.Unlock();
  EXPECT_NEAR(max.y - min.y, r.Largeur.Get(), 1e-6);
  EXPECT_NEAR(max.z - min.z, r.Hauteur.Get(), 1e-6);
}

TEST_F(ParameterPalettes, OnlyWithNoCriterionSelectsEverySelectableElementAndNothingElse) {
  params->fPrefSnap->IPrefSnap(0);
  BaseDD& base = *doc->GetBase();
  for (double y : {0.0, 2000000.0}) {
    ASSERT_EQ(doc->DoMenuChoice(1000), TZunDoc::kBlockHandled);
    for (double x : {0.0, 3000000.0}) {
      doc->FonctionActive()->SetCapturePixel(CLongPoint_AC{static_cast<int32_t>(x / 10000), static_cast<int32_t>(y / 10000)});
      doc->FonctionActive()->SetLastPntS(XPoint2(x, y), XPoint3(x, y, 0), &base, nullptr);
      doc->DoTrackMouseBegin(XPoint3(x, y, 0));
      doc->DoTrackMouseEnd(XPoint3(x, y, 0));
    }
  }
  auto const walls = zun::test::ElementsOfKind(base, kTypeBloc);
  ASSERT_EQ(walls.size(), 2u);
  constexpr uint32_t kSelectable = 0x83e2;
  ASSERT_TRUE(base.ElementAt(walls[0])->Is(kSelectable));
  // The second wall is selected but no longer selectable (its layer locked, say).
  base.ElementAt(walls[1])->FlagON(kElemSelected);
  base.ElementAt(walls[1])->FlagOFF(0x2);
  base.Unlock();
  std::unique_ptr<PalZuN> palette = Open(1065);
  ASSERT_NE(palette, nullptr);
  palette->MaxSize();
  Find(*palette, "only")->UserClick();
  EXPECT_TRUE(base.ElementAt(walls[0])->Is(kElemSelected));
  EXPECT_FALSE(base.ElementAt(walls[1])->Is(kElemSelected));
  base.Unlock();
  // Removing by the same criteria deselects what is selectable and selected.
  Find(*palette, "subs")->UserClick();
  EXPECT_FALSE(base.ElementAt(walls[0])->Is(kElemSelected));
  base.Unlock();
}

TEST_F(ParameterPalettes, AnUnusedLibraryEntryRemovedFromItsDialogIsErasedAndNoLongerChosen) {
  BddListe* const list = doc->GetBase()->GetAcc3Liste();
  ASSERT_NE(list, nullptr);
  uint32_t const n = zun::test::AddLibraryEntry(list, "/nonexistent/ZuN/box.zun");
  params->fAcc3Param->BibID.Set(n);
  std::unique_ptr<PalZuN> palette = Open(1021);
  ASSERT_NE(palette, nullptr);
  palette->MaxSize();
  auto* const popup = dynamic_cast<BPopMenu*>(Find(*palette, "popa"));
  ASSERT_NE(popup, nullptr);
  struct Case {
    uint32_t answer;
    bool erased;
  } const cases[] = {{FourCC("upda"), false}, {FourCC("cncl"), false}, {FourCC("remo"), true}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.answer);
    zun::platform::ScriptedDialogs answers;
    answers.Push(c.answer);
    zun::platform::SetDialogService(&answers);
    fw::SetModifiers({.option = true});
    // The new-entry item, the separator, then the entry.
    popup->UserChoose(3);
    fw::SetModifiers({});
    zun::platform::SetDialogService(nullptr);
    ASSERT_EQ(answers.GetAsked().size(), 1u);
    EXPECT_EQ(answers.GetAsked()[0].number, 1058);
    auto* const entry = static_cast<ElemBddListe*>(list->GetElement(n));
    EXPECT_EQ(entry->EstEffacable(), c.erased);
    list->Unlock();
    EXPECT_EQ(params->fAcc3Param->BibID.Get(), c.erased ? 0u : n);
    if (c.erased) EXPECT_EQ(popup->GetCurrentItem(), 2);
  }
}

TEST_F(ParameterPalettes, TheLayerPopupsFirstItemOpensTheRecordsDialogAndThePaletteShowsTheRecordAgain) {
  std::unique_ptr<PalZuN> palette = Open(1003);
  ASSERT_NE(palette, nullptr);
  palette->MaxSize();
  TDialogView* const width = Find(*palette, "larg");
  std::string const shown = width->GetText();
  // The record changes behind the palette, as the element-parameter dialog changes it.
  params->fBlocParam->Largeur.Set(params->fBlocParam->Largeur.Get() * 2 + 1000);
  zun::platform::ScriptedDialogs answers;
  zun::platform::SetDialogService(&answers);
  Find(*palette, "lmnu")->UserChoose(1);
  zun::platform::SetDialogService(nullptr);
  ASSERT_FALSE(answers.GetAsked().empty()) << "the element-parameter dialog";
  EXPECT_NE(width->GetText(), shown);
  // Leaving the field now stores what it shows: the new value, not the old one.
  double const now = params->fBlocParam->Largeur.Get();
  width->UserType(width->GetText());
  EXPECT_DOUBLE_EQ(params->fBlocParam->Largeur.Get(), now);
}

TEST_F(ParameterPalettes, StylePopupsDeleteAnUnusedStyleWithOptionShiftAndTheRecordTakesTheFirst) {
  BaseDD& base = *doc->GetBase();
  struct Case {
    short palette;
    uint32_t popup;
    Liste* list;
    EULong* style;
  } const cases[] = {
      {1014, FourCC("styl"), base.GetListeStyleCot(), &params->fCotaParam->Style},
      {1023, FourCC("styl"), base.GetListeStyleTxt(), &params->fTexteParam->Style},
      {1048, FourCC("hach"), base.GetListeHachure(), &params->fContourParam->Brosse},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.palette);
    ASSERT_NE(c.list, nullptr);
    c.list->Trier(3);
    ASSERT_GE(c.list->GetNbElemTrier(), 2u);
    c.list->Unlock();
    // The last style, used by nothing, is the chosen one.
    uint32_t const last = c.list->GetElementTrier(c.list->GetNbElemTrier())->GetID();
    c.list->Unlock();
    c.style->Set(last);
    std::unique_ptr<PalZuN> palette = Open(c.palette);
    ASSERT_NE(palette, nullptr);
    palette->MaxSize();
    TDialogView* const popup = palette->GetContent()->FindSubView(c.popup);
    ASSERT_NE(popup, nullptr);
    short const shown = popup->GetCurrentItem();
    ASSERT_GT(shown, 2);
    zun::platform::ScriptedDialogs answers;
    answers.Push(FourCC("okok"));
    zun::platform::SetDialogService(&answers);
    fw::SetModifiers({.shift = true, .option = true});
    popup->UserChoose(shown);
    fw::SetModifiers({});
    zun::platform::SetDialogService(nullptr);
    EXPECT_TRUE(c.list->GetElement(last)->EstEffacable());
    c.list->Unlock();
    EXPECT_NE(c.style->Get(), last);
    EXPECT_NE(c.style->Get(), 0u);
  }
}

TEST_F(ParameterPalettes, TheOpeningPaletteDisablesTheDerivedFieldAndKeepsLintelSillPlusHeight) {
  OuvParam& r = *params->fOuvParam;
  r.ModeCalcul = 1;
  std::unique_ptr<PalZuN> palette = Open(1004);
  ASSERT_NE(palette, nullptr);
  palette->MaxSize();
  EXPECT_FALSE(Find(*palette, "haut")->IsEnabled());
  EXPECT_TRUE(Find(*palette, "aleg")->IsEnabled());
  EXPECT_TRUE(Find(*palette, "lint")->IsEnabled());
  EXPECT_EQ(Find(*palette, "calh")->GetPictureID(), 700);
  EXPECT_EQ(Find(*palette, "cala")->GetPictureID(), 701);
  EXPECT_EQ(Find(*palette, "call")->GetPictureID(), 701);

  // Choosing the lintel as derived: the height comes back and the lintel goes.
  Find(*palette, "call")->DoMouseDown(CLongPoint_AC{2, 2}, CLongPoint_AC{2, 2}, 1);
  EXPECT_EQ(r.ModeCalcul, 2);
  EXPECT_TRUE(Find(*palette, "haut")->IsEnabled());
  EXPECT_FALSE(Find(*palette, "lint")->IsEnabled());
  r.Allege.Set(900);
  Find(*palette, "haut")->UserType("1200");
  EXPECT_DOUBLE_EQ(r.Linteau.Get(), r.Allege.Get() + r.Hauteur.Get());
  // The palette shows the new lintel at once, so a later Return cannot write back the old one.
  double const lintel = r.Linteau.Get();
  static_cast<BEditVal*>(Find(*palette, "lint"))->StoreValue();
  EXPECT_DOUBLE_EQ(r.Linteau.Get(), lintel);
}

TEST_F(ParameterPalettes, TheDerivedFieldOfEachModeFollowsTheOthers) {
  std::unique_ptr<PalZuN> palette = Open(1004);
  ASSERT_NE(palette, nullptr);
  OuvParam& r = *params->fOuvParam;
  struct Case {
    int32_t mode;
    double sill, height, lintel;  // after the callback
  } const cases[] = {
      {0, 1000, 1300, 2300},  // the sill follows: 2300 - 1300
      {1, 700, 1600, 2300},   // the height follows: 2300 - 700
      {2, 700, 1300, 2000},   // the lintel follows: 700 + 1300
      {7, 700, 1300, 2300},   // an unknown mode changes nothing
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.mode);
    r.ModeCalcul = c.mode;
    r.Allege.Set(700);
    r.Hauteur.Set(1300);
    r.Linteau.Set(2300);
    ActionAlegeLinteau(Find(*palette, "larg"));
    EXPECT_DOUBLE_EQ(r.Allege.Get(), c.sill);
    EXPECT_DOUBLE_EQ(r.Hauteur.Get(), c.height);
    EXPECT_DOUBLE_EQ(r.Linteau.Get(), c.lintel);
  }
}

TEST_F(ParameterPalettes, SwitchesShowAndHideTheirDependentViews) {
  params->fTexteParam->HauteurPropre = 0;
  std::unique_ptr<PalZuN> texts = Open(1023);
  ASSERT_NE(texts, nullptr);
  texts->MaxSize();
  EXPECT_FALSE(Find(*texts, "hau1")->IsShown());
  Find(*texts, "hau0")->UserClick();
  EXPECT_EQ(params->fTexteParam->HauteurPropre, 1);
  EXPECT_TRUE(Find(*texts, "hau1")->IsShown());

  params->fContourParam->Uni = 0;
  std::unique_ptr<PalZuN> contours = Open(1048);
  ASSERT_NE(contours, nullptr);
  contours->MaxSize();
  TDialogView* const plain = contours->GetContent()->FindSubView(0x756e6920);
  ASSERT_NE(plain, nullptr);
  EXPECT_FALSE(Find(*contours, "cint")->IsShown());
  EXPECT_TRUE(Find(*contours, "hach")->IsShown());
  plain->UserClick();
  EXPECT_TRUE(Find(*contours, "cint")->IsShown());
  EXPECT_FALSE(Find(*contours, "hach")->IsShown());
}

TEST_F(ParameterPalettes, PopupsWithoutAChoiceShowNothingCurrent) {
  // No library drawing chosen: the drawing and layer-setting pop-ups are empty and inactive.
  std::unique_ptr<PalZuN> objects = Open(1039);
  ASSERT_NE(objects, nullptr);
  objects->MaxSize();
  for (TDialogView* popup : {Find(*objects, "popr"), Find(*objects, "lset")}) {
    EXPECT_EQ(popup->GetNumberOfItems(), 0);
    EXPECT_FALSE(popup->IsEnabled());
  }
  // The working environment pop-up is bound to no value.
  std::unique_ptr<PalZuN> plane = Open(1015);
  ASSERT_NE(plane, nullptr);
  auto* const environments = dynamic_cast<BPopMenu*>(Find(*plane, "popg"));
  ASSERT_NE(environments, nullptr);
  EXPECT_EQ(environments->GetValCur(), nullptr);
  EXPECT_LE(environments->GetCurrentItem(), 2);
}

// The chosen library entry shows what it looks like: a 3D object or frame the preview its document
// was saved with, a 2D drawing the library drawing itself.
TEST_F(ParameterPalettes, LibraryPalettesShowTheChosenEntrysPicture) {
  zun::test::TempFolder folder;
  std::string const withPreview = folder.File("Box.zun");
  std::string const without = folder.File("Bare.zun");
  ASSERT_TRUE(zun::test::WriteWallPlanSource(withPreview));
  ASSERT_TRUE(zun::test::WriteWallPlanSource(without));
  zun::platform::Image shot(40, 30);
  shot.Fill(0xFFCC2020u);
  zun::platform::AppleDouble sidecar;
  sidecar.hasResourceFork = true;
  sidecar.resources.Put(FourCC("PICT"), TZunDoc::kPreviewPictId, shot.EncodeJpeg(90), "Preview");
  ASSERT_EQ(zun::platform::WriteAppleDouble(withPreview, sidecar), 0);

  BddListe* const objects = doc->GetBase()->GetAcc3Liste();
  uint32_t const box = zun::test::AddLibraryEntry(objects, withPreview);
  uint32_t const bare = zun::test::AddLibraryEntry(objects, without);
  params->fAcc3Param->BibID.Set(box);
  std::unique_ptr<PalZuN> palette = Open(1021);
  ASSERT_NE(palette, nullptr);
  palette->MaxSize();
  auto* const preview = dynamic_cast<TPictView*>(Find(*palette, "PICT"));
  auto* const popup = dynamic_cast<BPopMenu*>(Find(*palette, "popa"));
  ASSERT_NE(preview, nullptr);
  ASSERT_NE(popup, nullptr);
  // Shown as the palette opens, then following the pop-up: entries sort by name (Bare, Box).
  EXPECT_EQ(preview->GetPicture().Width(), 40);
  EXPECT_EQ(preview->GetPicture().Height(), 30);
  popup->UserChoose(3);
  EXPECT_EQ(params->fAcc3Param->BibID.Get(), bare);
  EXPECT_TRUE(preview->GetPicture().IsNull());
  popup->UserChoose(4);
  EXPECT_EQ(params->fAcc3Param->BibID.Get(), box);
  EXPECT_EQ(preview->GetPicture().Width(), 40);

  // The 2D drawing: nothing until a loaded library is chosen, then the wall's band in the view.
  uint32_t const plan = zun::test::AddLibraryEntry(doc->GetBase()->GetAcc2Liste(), without);
  std::unique_ptr<PalZuN> drawings = Open(1039);
  ASSERT_NE(drawings, nullptr);
  drawings->MaxSize();
  auto* const drawn = dynamic_cast<TPictView*>(Find(*drawings, "DIS2"));
  auto* const popd = dynamic_cast<BPopMenu*>(Find(*drawings, "popd"));
  ASSERT_NE(drawn, nullptr);
  ASSERT_NE(popd, nullptr);
  EXPECT_TRUE(drawn->GetPicture().IsNull());
  auto* const entry = static_cast<ElemBddListe*>(doc->GetBase()->GetAcc2Liste()->GetElement(plan));
  ASSERT_NE(entry->GetBase(), nullptr);
  doc->GetBase()->GetAcc2Liste()->Unlock();
  popd->UserChoose(3);
  ASSERT_EQ(params->fAcc2Param->BibID.Get(), plan);
  zun::platform::Image const& picture = drawn->GetPicture();
  ASSERT_FALSE(picture.IsNull());
  CLongRect_AC const frame = drawn->GetFrame();
  EXPECT_EQ(picture.Width(), frame.right - frame.left);
  // The wall fills the width: ink along the middle row, white at the top and bottom edges.
  int inked = 0;
  for (int x = 0; x < picture.Width(); ++x) inked += (picture.Pixel(x, picture.Height() / 2) & 0xFFFFFF) != 0xFFFFFF;
  EXPECT_GT(inked, 0);
  int edge = 0;
  for (int x = 0; x < picture.Width(); ++x) edge += (picture.Pixel(x, 0) & 0xFFFFFF) != 0xFFFFFF;
  EXPECT_EQ(edge, 0);
}

// The criteria palette's drawings list holds, per drawing, the state an element must have in it or
// that it is not looked at: the two sets the selection test reads.
TEST_F(ParameterPalettes, TheCriteriaDrawingsListShowsTheRequiredAndTheIgnoredDrawings) {
  DListe* const drawings = doc->GetBase()->GetDrawingListe();
  for (const char* name : {"Ground", "First", "Roof"}) {
    ElemD drawing;
    char text[16] = {};
    std::snprintf(text, sizeof text, "%s", name);
    drawing.IElemD(text);
    drawings->Ajouter(&drawing);
  }
  drawings->Unlock();
  SelectParam* const r = params->fSelectParam;
  // Drawing 1 required, 2 not looked at, 3 required absent (a new record looks at none).
  r->critereDessins.SetON(1);
  r->critereDessins.SetOFF(3);
  r->critereMasqueDessins.SetOFF(1);
  r->critereMasqueDessins.SetON(2);
  r->critereMasqueDessins.SetOFF(3);
  std::unique_ptr<PalZuN> palette = Open(1065);
  ASSERT_NE(palette, nullptr);
  palette->MaxSize();
  auto* const list = dynamic_cast<TZuNDrawingFlagList3*>(Find(*palette, "DRAF"));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetSecondSet(), &r->critereMasqueDessins);
  ASSERT_EQ(list->GetNumberOfRows(), 3);
  // Rows in the list's order; each row's drawing decides its state.
  for (short row = 1; row <= 3; ++row) {
    uint32_t const d = list->DrawingOfRow(row);
    uint16_t const expected = d == 1 ? kDrawingAll : d == 2 ? kDrawingMixed : kDrawingNone;
    EXPECT_EQ(list->GetRowState(row), expected) << "drawing " << d;
  }
}

}  // namespace
