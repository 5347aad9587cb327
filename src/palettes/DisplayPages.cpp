#include "palettes/DisplayPages.h"

#include <filesystem>
#include <string>

#include "app/document/TZunDoc.h"
#include "app/ui/TZuNView.h"
#include "base/FourCC.h"
#include "database/BaseDD.h"
#include "model/ElemD.h"
#include "model/ElemBase.h"
#include "model/LCalque.h"
#include "palettes/PrefWindows.h"
#include "palettes/TPictButton.h"
#include "palettes/UpdateFlagAffichageBDD.h"
#include "platform/framework/FileDialogs.h"
#include "platform/framework/TDialogView.h"
#include "prefs/ElemParam.h"
#include "prefs/GreenParam.h"
#include "prefs/PrefAff.h"
#include "prefs/PrefSnap.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/Trame.h"
#include "prefs/dialogs/BControls.h"
#include "prefs/dialogs/Binders.h"

using zun::FourCC;

namespace {

constexpr uint32_t kRowKinds[DisplayCounts::kRows] = {1,          6,          2,   3, 0xa, 0x1000000d,
                                                      0x2000000b, 0xc,        5,   7, 0x10000004, 0x20000011};
// What the all-kinds buttons change: every row's kind, rooms beside contours.
constexpr uint32_t kAllKinds[] = {1, 6, 2, 3, 0xa, 0x1000000d, 0x2000000b, 0x1000010b, 0xc, 5, 7, 0x10000004, 0x20000011};

TDialogView* ViewOf(void* control) { return static_cast<TDialogView*>(control); }

TZunDoc* DocumentOf(TDialogView* view) {
  TDialogWindow* const window = view != nullptr ? view->GetWindow() : nullptr;
  return window != nullptr ? static_cast<TZunDoc*>(window->GetDocument()) : nullptr;
}

PreferenceDoc* ParamsOf(TZunDoc* doc) { return doc != nullptr ? doc->GetPrefDoc() : nullptr; }

bool AutoRedraw(TZunDoc* doc) {
  PreferenceDoc* const p = ParamsOf(doc);
  return p != nullptr && p->fPrefAff != nullptr && p->fPrefAff->AutoRedraw != 0;
}

void SetPressed(TDialogView* page, uint32_t id, bool pressed) {
  TDialogView* const found = page != nullptr ? page->FindSubView(id) : nullptr;
  if (found != nullptr && found->GetStandardSignature() == kSigPictButtonState)
    static_cast<TPictButton*>(found)->SetEnfonce(pressed);
}

}  // namespace

uint32_t DisplayRowKind(int row) { return row >= 1 && row <= DisplayCounts::kRows ? kRowKinds[row - 1] : 0; }

int DisplayCountRow(uint32_t type) {
  switch (type) {
    case 1: return 1;
    case 6: return 2;
    case 2: return 3;
    case 3: return 4;
    case 0xa: return 5;
    case 0x1000000d: return 6;
    case 0x2000000b:
    case 0x1000010b: return 7;
    case 0x10c:
    case 0x1000020c: return 8;
    case 5: return 9;
    case 7: return 10;
    case 0x10000004: return 11;
    case 0x20000011: return 12;
    default: return 0;
  }
}

void ActionCountElem(ElemBase* element, DisplayCounts* table) {
  if (element == nullptr || table == nullptr) return;
  int const row = DisplayCountRow(element->GetType());
  if (row == 0) return;
  uint32_t const flags = element->GetFlags();
  int const column = (flags & kElemKindShown) == 0 ? 2 : (flags & kElemSimplified) != 0 ? 1 : 0;
  ++table->n[row - 1][column];
}

void CountDisplay(BaseDD* base, DisplayCounts& table) {
  table = DisplayCounts{};
  if (base == nullptr) return;
  uint32_t const count = base->GetNbElem();
  for (uint32_t id = 1; id <= count; ++id) ActionCountElem(base->ElementAt(id), &table);
  base->Unlock();
}

std::string DisplayCountText(uint32_t full, uint32_t simplified, uint32_t hidden) {
  // The sum of three 32-bit counts needs more than 32 bits.
  uint64_t const all = uint64_t{full} + simplified + hidden;
  return std::to_string(full) + " + " + std::to_string(simplified) + " + " + std::to_string(hidden) + " = " +
         std::to_string(all);
}

// ---------------------------------------------------------------- display page

void BindPrefAffichage(TZunDoc* doc, TDialogView* page) {
  PreferenceDoc* const p = ParamsOf(doc);
  if (page == nullptr || p == nullptr || p->fPrefAff == nullptr) return;
  IButton(page, FourCC("redr"), ActionPrefAffichage2);
  for (uint32_t id : {FourCC("full"), FourCC("simp"), FourCC("hide"), FourCC("calc")})
    IPictButton(page, id, 1, ActionPrefAffichage2);
  for (int row = 1; row <= DisplayCounts::kRows; ++row) {
    for (int k = 0; k < 3; ++k) IPictButton(page, static_cast<uint32_t>(10 * row + k), 1, ActionButtonAffichage);
  }
  // The placed-drawings row exists only in layouts.
  if (!doc->IsLayout()) {
    for (uint32_t id : {FourCC("drat"), FourCC("dras"), uint32_t{120}, uint32_t{121}, uint32_t{122}, uint32_t{123}}) {
      if (TDialogView* const v = page->FindSubView(id)) v->Show(false, false);
    }
  }
  PrefAff& aff = *p->fPrefAff;
  IBCheckBox(page, FourCC("auto"), &aff.AutoRedraw, nullptr);
  IBCheckBox(page, FourCC("fcol"), &aff.ForceColour, ActionForceCouleur);
  IColor(page, FourCC("coul"), &aff.ForcedColour, ActionForceCouleur, nullptr);
  if (TDialogView* const calc = page->FindSubView(FourCC("calc"))) ActionPrefAffichage2(calc);
}

void ActionPrefAffichage2(void* control) {
  TDialogView* const view = ViewOf(control);
  TZunDoc* const doc = DocumentOf(view);
  PreferenceDoc* const p = ParamsOf(doc);
  BaseDD* const base = doc != nullptr ? doc->GetBase() : nullptr;
  if (view == nullptr || p == nullptr || base == nullptr) return;
  int32_t mode = 0;
  switch (view->GetIdentifier()) {
    case FourCC("full"): mode = 1; break;
    case FourCC("simp"): mode = 2; break;
    case FourCC("hide"): mode = 3; break;
    case FourCC("redr"): doc->Tracer(2); return;
    default: break;
  }
  if (mode != 0 && p->fPrefAff != nullptr) {
    for (int32_t& state : p->fPrefAff->DisplayStates) state = mode - 1;
    for (uint32_t kind : kAllKinds) UpdateFlagAffichageBDD(base, kind, mode);
    if (AutoRedraw(doc)) doc->Tracer(2);
  }
  DisplayCounts table;
  CountDisplay(base, table);
  TDialogView* const root = view->GetRootView();
  for (int row = 1; row <= DisplayCounts::kRows; ++row) {
    TDialogView* const text = root->FindSubView(static_cast<uint32_t>(10 * row + 3));
    if (text == nullptr || !text->IsShown()) continue;
    uint32_t const* const n = table.n[row - 1];
    text->SetText(DisplayCountText(n[0], n[1], n[2]), true);
  }
}

void ActionButtonAffichage(void* control) {
  TDialogView* const view = ViewOf(control);
  TZunDoc* const doc = DocumentOf(view);
  BaseDD* const base = doc != nullptr ? doc->GetBase() : nullptr;
  if (view == nullptr || base == nullptr) return;
  uint32_t const id = view->GetIdentifier();
  uint32_t const row = id / 10;
  uint32_t const column = id - 10 * row;
  if (row < 1 || row > DisplayCounts::kRows || column > 2) return;
  UpdateFlagAffichageBDD(base, DisplayRowKind(static_cast<int>(row)), static_cast<int32_t>(column + 1));
  ActionPrefAffichage2(view);
  if (AutoRedraw(doc)) doc->Tracer(2);
}

void ActionForceCouleur(void* control) {
  TZunDoc* const doc = DocumentOf(ViewOf(control));
  PreferenceDoc* const p = ParamsOf(doc);
  BaseDD* const base = doc != nullptr ? doc->GetBase() : nullptr;
  if (p == nullptr || p->fPrefAff == nullptr || base == nullptr) return;
  bool const on = p->fPrefAff->ForceColour != 0;
  uint32_t const colour = p->fPrefAff->ForcedColour.Get();
  bool const due = on != base->HasColourOverride() || (on && colour != base->GetOverrideColour());
  base->SetColourOverride(on, colour);
  base->Modified(1);
  if (due && AutoRedraw(doc)) doc->Tracer(2);
}

// ---------------------------------------------------------------- grid page

void BindPrefGrid(TZunDoc* doc, TDialogView* page) {
  PreferenceDoc* const p = ParamsOf(doc);
  if (page == nullptr || p == nullptr || p->fTrame == nullptr) return;
  Trame& t = *p->fTrame;
  IBCheckBox(page, FourCC("agrd"), &t.affiche, ActionModifGrid);
  IEdit(page, FourCC("orix"), &t.origineX, ActionModifGrid);
  IEdit(page, FourCC("oriy"), &t.origineY, ActionModifGrid);
  IEdit(page, FourCC("rayo"), &t.etendue, ActionModifGrid);
  IEdit(page, FourCC("angl"), &t.angle, ActionModifGrid);
  IEdit(page, FourCC("grdx"), &t.pasX, ActionModifGrid);
  IEdit(page, FourCC("grdy"), &t.pasY, ActionModifGrid);
  IEdit(page, FourCC("grdd"), &t.coteTriangle, ActionModifGrid);
  IEdit(page, FourCC("grda"), &t.pasAnglePolaire, ActionModifGrid);
  IEdit(page, FourCC("grdr"), &t.pasRayon, ActionModifGrid);
  IColor(page, FourCC("coul"), &t.couleur, nullptr, nullptr);
  SetPressed(page, FourCC("GRID"), t.calage != 0);
  IBRadio(page, FourCC("gri1"), &t.type, Trame::kRectangulaire, ActionModifGrid);
  IBRadio(page, FourCC("gri2"), &t.type, Trame::kTriangulaire, ActionModifGrid);
  IBRadio(page, FourCC("gri3"), &t.type, Trame::kPolaire, ActionModifGrid);
  IBRadio(page, FourCC("gri4"), &t.type, Trame::kFichierPoints, ActionSelectFile);
  if (TDialogView* const name = page->FindSubView(FourCC("name")))
    name->SetText(std::filesystem::path(t.nomFichier).filename().string(), false);
}

void ActionModifGrid(void* control) {
  TZunDoc* const doc = DocumentOf(ViewOf(control));
  PreferenceDoc* const p = ParamsOf(doc);
  BaseDD* const base = doc != nullptr ? doc->GetBase() : nullptr;
  if (p == nullptr || p->fTrame == nullptr || base == nullptr) return;
  base->SetTrameChangedGL();
  if (p->fTrame->affiche != 0) {
    if (TZuNView* const view = doc->GetZuNView()) doc->Tracer(view);
  }
}

void ActionSelectFile(void* control) {
  ActionModifGrid(control);
  TDialogView* const view = ViewOf(control);
  TZunDoc* const doc = DocumentOf(view);
  PreferenceDoc* const p = ParamsOf(doc);
  if (p == nullptr || p->fTrame == nullptr) return;
  Trame& t = *p->fTrame;
  zun::framework::OpenDialogParams params;
  params.message = "Choose the text file of the grid's points";
  params.filter = "Text files (*.txt *.TXT);;All files (*)";
  std::string path;
  if (zun::framework::PoseOpenDialog(params, path)) t.nomFichier = path;
  // A cancelled choice still reads the file named before, which may have changed.
  t.LoadPointFile();
  if (TDialogView* const name = view->GetRootView()->FindSubView(FourCC("name")))
    name->SetText(std::filesystem::path(t.nomFichier).filename().string(), true);
}

// ---------------------------------------------------------------- snap page

void BindPrefSnap(TZunDoc* doc, TDialogView* page) {
  PreferenceDoc* const p = ParamsOf(doc);
  if (page == nullptr || p == nullptr || p->fPrefSnap == nullptr) return;
  PrefSnap& s = *p->fPrefSnap;
  struct Row {
    uint32_t id;
    unsigned char on;
  };
  const Row rows[] = {{FourCC("HIST"), s.History},       {FourCC("AHIS"), s.AutoHistory}, {FourCC("SNAP"), s.Snap},
                      {FourCC("SNPK"), s.ExtremitySnap}, {FourCC("SNPI"), s.Green1Snap},  {FourCC("SNPY"), s.Green2Snap},
                      {FourCC("SNPX"), s.XSnap},         {FourCC("SNPO"), s.OSnap},       {FourCC("SNPP"), s.PSnap},
                      {FourCC("SNPL"), s.LSnap},         {FourCC("SNPZ"), s.ZSnap},       {FourCC("SNPV"), s.VSnap}};
  for (const Row& row : rows) SetPressed(page, row.id, row.on != 0);
  IBCheckBox(page, FourCC("flye"), &s.SnapWhileMoving, nullptr);
}

// ---------------------------------------------------------------- element parameters

void BindElemParam(TZunDoc* doc, TDialogView* page) {
  PreferenceDoc* const p = ParamsOf(doc);
  BaseDD* const base = doc != nullptr ? doc->GetBase() : nullptr;
  if (page == nullptr || p == nullptr || p->fElemParam == nullptr || base == nullptr) return;
  ElemParam& e = *p->fElemParam;
  IPopMenu(page, FourCC("lmnu"), &e.Calque, base->GetListeCalque(), 0, kNoFirtsItem, nullptr,
           nullptr);
  IEdit(page, FourCC("refe"), &e.Reference, nullptr);
  IDrawingFlagList(page, FourCC("DRAF"), &e.Dessins, base->GetDrawingListe(), nullptr);
}

// ---------------------------------------------------------------- work box

void BindPrefSpecial(TZunDoc* doc, TDialogView* page) {
  PreferenceDoc* const p = ParamsOf(doc);
  BaseDD* const base = doc != nullptr ? doc->GetBase() : nullptr;
  if (page == nullptr || p == nullptr || p->fBaseParam == nullptr || base == nullptr) return;
  BaseParam& b = *p->fBaseParam;
  BaseDD::AnnexState const& annex = base->Annex();
  b.boiteAffichee = annex.workBoxShown;
  b.xMin.Set(annex.workBox[0].x);
  b.yMin.Set(annex.workBox[0].y);
  b.zMin.Set(annex.workBox[0].z);
  b.xMax.Set(annex.workBox[1].x);
  b.yMax.Set(annex.workBox[1].y);
  b.zMax.Set(annex.workBox[1].z);
  IBCheckBox(page, FourCC("bvis"), &b.boiteAffichee, ActionBoiteVisible);
  IEdit(page, FourCC("xMin"), &b.xMin, ActionBoiteVal);
  IEdit(page, FourCC("yMin"), &b.yMin, ActionBoiteVal);
  IEdit(page, FourCC("zMin"), &b.zMin, ActionBoiteVal);
  IEdit(page, FourCC("xMax"), &b.xMax, ActionBoiteVal);
  IEdit(page, FourCC("yMax"), &b.yMax, ActionBoiteVal);
  IEdit(page, FourCC("zMax"), &b.zMax, ActionBoiteVal);
}

void ActionBoiteVal(void* control) {
  TZunDoc* const doc = DocumentOf(ViewOf(control));
  PreferenceDoc* const p = ParamsOf(doc);
  BaseDD* const base = doc != nullptr ? doc->GetBase() : nullptr;
  if (p == nullptr || p->fBaseParam == nullptr || base == nullptr) return;
  BaseParam& b = *p->fBaseParam;
  BaseDD::AnnexState& annex = base->Annex();
  annex.workBoxShown = b.boiteAffichee;
  annex.workBox[0] = XPoint3(b.xMin.Get(), b.yMin.Get(), b.zMin.Get());
  annex.workBox[1] = XPoint3(b.xMax.Get(), b.yMax.Get(), b.zMax.Get());
  base->Modified(1);
  if (annex.workBoxShown != 0) doc->Tracer(2);
}

void ActionBoiteVisible(void* control) {
  TZunDoc* const doc = DocumentOf(ViewOf(control));
  PreferenceDoc* const p = ParamsOf(doc);
  BaseDD* const base = doc != nullptr ? doc->GetBase() : nullptr;
  if (p == nullptr || p->fBaseParam == nullptr || base == nullptr) return;
  base->Annex().workBoxShown = p->fBaseParam->boiteAffichee;
  doc->Tracer(2);
}

// ---------------------------------------------------------------- the pages in their window

namespace {

TDialogView* Page1(TZunDoc* doc, short command) {
  return doc != nullptr ? GetPrefPage(doc->SelectPalPref1(command)) : nullptr;
}

}  // namespace

void SelectPalPrefAffichage(TZunDoc* doc, short command) { BindPrefAffichage(doc, Page1(doc, command)); }
void SelectPalPrefGrid(TZunDoc* doc, short command) { BindPrefGrid(doc, Page1(doc, command)); }
void SelectPalPrefSnap(TZunDoc* doc, short command) { BindPrefSnap(doc, Page1(doc, command)); }
void SelectPalElemParam(TZunDoc* doc, short command) { BindElemParam(doc, Page1(doc, command)); }
void SelectPalPrefSpecial(TZunDoc* doc, short command) { BindPrefSpecial(doc, Page1(doc, command)); }
