#include "palettes/PalCallbacks.h"

#include "app/document/TZunDoc.h"
#include "app/ui/TZuNView.h"
#include "base/BilanPers.h"
#include "base/EValue.h"
#include "base/FourCC.h"
#include "database/BaseDD.h"
#include "database/BddListe.h"
#include "drawing/TDessin.h"
#include "elements/objects/Accessoire.h"
#include "model/DFlag.h"
#include "model/ElemBase.h"
#include "model/ElemD.h"
#include "model/EnvironnementTrv.h"
#include "model/StyleCotation.h"
#include "model/StyleUsers.h"
#include "palettes/LibraryPreviews.h"
#include "palettes/PalZuN.h"
#include "palettes/TPictButton.h"
#include "platform/framework/ModifierState.h"
#include "platform/framework/TDialogView.h"
#include "prefs/ElemParam.h"
#include "prefs/GreenParam.h"
#include "prefs/Messages.h"
#include "prefs/OpenGLParam.h"
#include "prefs/OuvParam.h"
#include "prefs/PreferenceApp.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/SelectParam.h"
#include "prefs/dialogs/BControls.h"
#include "prefs/dialogs/Binders.h"

using zun::FourCC;

namespace {

// The code of a four-character identifier held in a table.
constexpr uint32_t Code(const char* s) {
  return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) | (uint32_t(uint8_t(s[2])) << 8) |
         uint32_t(uint8_t(s[3]));
}

constexpr uint32_t kSelected = 0x1;
constexpr uint32_t kSelectable = 0x83e2;
constexpr uint32_t kDisplayListToRebuild = 0x60000;
constexpr uint32_t kDisplayListStale = 0x20000;
constexpr uint32_t kContourHatched = 0x40000000;
constexpr uint32_t kContourOutlined = 0x10000000;
constexpr short kPaletteAcc3 = 1021;
constexpr short kPaletteHui = 1022;
constexpr short kPaletteGreen = 1015;
constexpr short kPaletteProj = 1019;
constexpr short kMsgEntryInUse = 201;
constexpr short kViewQuestion = 1053;
constexpr short kMsgEnvironmentQuestion = 182;

TDialogView* ViewOf(void* control) { return static_cast<TDialogView*>(control); }

TZunDoc* DocumentOf(TDialogView* view) {
  TDialogWindow* const window = view != nullptr ? view->GetWindow() : nullptr;
  auto* const doc = window != nullptr ? static_cast<TZunDoc*>(window->GetDocument()) : nullptr;
  if (doc == nullptr) ZUN_SET_BUG(1, "PalCallbacks");
  return doc;
}

// The nearest view `id` around `view`: a family palette holds several groups of defaults, and a
// control's fields are those of its own group.
TDialogView* Sibling(TDialogView* view, uint32_t id) {
  for (TDialogView* around = view != nullptr ? view->GetSuperView() : nullptr; around != nullptr;
       around = around->GetSuperView()) {
    if (TDialogView* const found = around->FindSubView(id)) return found;
  }
  return nullptr;
}

OuvParam* OpeningRecord(TZunDoc* doc) {
  PreferenceDoc* const params = doc != nullptr ? doc->GetPrefDoc() : nullptr;
  return params != nullptr ? params->fOuvParam : nullptr;
}

}  // namespace

void ActionEditDestination(void* control) {
  auto* const popup = dynamic_cast<BPopMenu*>(ViewOf(control));
  if (popup == nullptr || popup->GetOffset() == 0 || popup->GetCurrentItem() != 1) return;
  TZunDoc* const doc = DocumentOf(popup);
  auto* const record = reinterpret_cast<ElemParam*>(popup->GetUserRef());
  if (doc == nullptr || record == nullptr) return;
  record->Edit(doc);
  // The dialog may have changed any field of the record: the palette shows them all again, so
  // that a later Return cannot write an old value back.
  ::UpdateValue(popup->GetRootView(), 0);
  popup->RestoreValue();
}

void ActionAutoCenter(void* control) {
  if (TZunDoc* const doc = DocumentOf(ViewOf(control))) doc->UpdatePalZuN(0, FourCC("acen"));
}

void ActionRedraw(void* control) {
  TZunDoc* const doc = DocumentOf(ViewOf(control));
  PreferenceDoc* const params = doc != nullptr ? doc->GetPrefDoc() : nullptr;
  if (params == nullptr || params->fGreenParam == nullptr) return;
  if (params->fGreenParam->modeGL != 0) doc->Tracer(3);
}

void ActionCheckBoxValue(void* control) {
  TDialogView* const box = ViewOf(control);
  if (box == nullptr) return;
  if (TDialogView* const shown = Sibling(box, box->GetIdentifier() + 1)) shown->Show(box->IsOn(), true);
}

void ActionCheckBoxContour(void* control) {
  TDialogView* const box = ViewOf(control);
  if (box == nullptr) return;
  bool const plain = box->IsOn();
  if (TDialogView* const inside = Sibling(box, FourCC("cint"))) inside->Show(plain, true);
  if (TDialogView* const hatch = Sibling(box, FourCC("hach"))) hatch->Show(!plain, true);
}

void ActionCalculAHL(void* control) {
  TDialogView* const radio = ViewOf(control);
  if (radio == nullptr) return;
  struct Pair {
    const char* radio;
    const char* field;
  } static const kPairs[] = {{"cala", "aleg"}, {"calh", "haut"}, {"call", "lint"}};
  for (Pair const& pair : kPairs) {
    bool const computed = radio->GetIdentifier() == Code(pair.radio);
    if (auto* const button = dynamic_cast<TPictButton*>(Sibling(radio, Code(pair.radio))))
      button->SetPictureRsrcID(computed ? 700 : 701, true);
    auto* const field = dynamic_cast<BEditVal*>(Sibling(radio, Code(pair.field)));
    if (field == nullptr) continue;
    // The computed field keeps no half-typed text: it is not edited while disabled.
    if (computed) field->StoreValue();
    field->SetEnablingAllowed(!computed);
    field->SetEnable(!computed);
  }
}

void ActionAlegeLinteau(void* control) {
  TDialogView* const field = ViewOf(control);
  OuvParam* const r = OpeningRecord(DocumentOf(field));
  if (r == nullptr) return;
  double const h = r->Hauteur.Get();
  double const s = r->Allege.Get();
  double const l = r->Linteau.Get();
  const char* shown = nullptr;
  switch (r->ModeCalcul) {
    case 0:
      r->Allege.Set(l - h);
      shown = "aleg";
      break;
    case 1:
      r->Hauteur.Set(l - s);
      shown = "haut";
      break;
    case 2:
      r->Linteau.Set(s + h);
      shown = "lint";
      break;
    default: return;
  }
  ::UpdateValue(field->GetSuperView() != nullptr ? field->GetSuperView() : field, Code(shown));
}

void ActiveOpenGL(void* control) {
  TZunDoc* const doc = DocumentOf(ViewOf(control));
  BaseDD* const base = doc != nullptr ? doc->GetBase() : nullptr;
  if (base == nullptr) return;
  // Every element's display list is built again for the new mode.
  uint32_t const count = base->GetNbElem();
  for (uint32_t id = 1; id <= count; ++id) {
    if (ElemBase* const e = base->ElementAt(id)) e->FlagON(kDisplayListStale);
  }
  base->Unlock();
  doc->Tracer(3);
}

bool TestSelectCriteria(ElemBase& e, SelectParam const& select, TDessin* drawing) {
  auto on = [&select](int criterion) { return select.criteres[criterion] != 0; };
  if (on(SelectParam::kPlanTravail) && (drawing == nullptr || e.CoupeGreen(drawing) == 0)) return false;
  if (on(SelectParam::kCouleur) && e.GetCouleur(1) != select.critereCouleur.Get()) return false;
  if (on(SelectParam::kCalque) && e.GetCalque() != select.critereCalque.Get()) return false;
  if (on(SelectParam::kReference) && e.GetReference() != select.critereReference.Get()) return false;
  // Drawing membership always counts: each saved drawing looked at must match the required state.
  if (BaseDD* const base = e.GetBase()) {
    DListe* const drawings = base->GetDrawingListe();
    uint32_t const n = drawings != nullptr ? drawings->GetNbElem() : 0;
    DFlag* const membership = e.GetDrawingFlagPtr();
    for (uint32_t d = 1; d <= n; ++d) {
      if (select.critereMasqueDessins.IsOn(d)) continue;
      if (membership->IsOn(d) != select.critereDessins.IsOn(d)) return false;
    }
  }
  uint32_t const type = e.GetType();
  bool const contour = (type & 0xFF) == 11;
  if (on(SelectParam::kHachure)) {
    if (!contour) return false;
    if ((e.GetFlags() & kContourHatched) != 0 && e.GetBrosse() != select.critereHachure.Get()) return false;
  }
  if (on(SelectParam::kTexture) || on(SelectParam::kEpaisseur)) {
    bool const lined = type == kTypeSegment3 || type == kTypeCercle;
    if (!lined && !contour) return false;
    if (lined || (e.GetFlags() & kContourOutlined) != 0) {
      if (on(SelectParam::kTexture) && e.GetTexture() != select.critereTexture.Get()) return false;
      if (on(SelectParam::kEpaisseur) && e.GetEpaisseur() != select.critereEpaisseur.Get()) return false;
    }
  }
  if (on(SelectParam::kStyleTexte) &&
      (type != kTypeTexte || zun::TextStyleOf(e, e.GetBase()) != select.critereStyleTexte.Get()))
    return false;
  if (on(SelectParam::kStyleCote) &&
      ((type & 0xFF) != kTypeCotation || zun::DimensionStyleOf(e) != select.critereStyleCote.Get()))
    return false;
  return true;
}

void ActionSelectCriteria(void* control) {
  TDialogView* const button = ViewOf(control);
  TZunDoc* const doc = DocumentOf(button);
  BaseDD* const base = doc != nullptr ? doc->GetBase() : nullptr;
  PreferenceDoc* const params = doc != nullptr ? doc->GetPrefDoc() : nullptr;
  if (base == nullptr || params == nullptr || params->fSelectParam == nullptr) return;
  uint32_t const which = button->GetIdentifier();
  bool const only = which == FourCC("only");
  bool const subtract = which == FourCC("subs");
  TZuNView* const view = doc->GetZuNView();
  TDessin* const drawing = view != nullptr ? view->GetDessin() : nullptr;
  bool const gl = drawing != nullptr && drawing->UseOpenGL();
  uint32_t const count = base->GetNbElem();
  for (uint32_t id = 1; id <= count; ++id) {
    ElemBase* const e = base->ElementAt(id);
    if (e == nullptr) continue;
    bool const was = e->Is(kSelected);
    if (only) e->FlagOFF(kSelected);
    if (TestSelectCriteria(*e, *params->fSelectParam, drawing)) {
      if (!subtract && e->Is(kSelectable)) e->FlagON(kSelected);
      if (subtract && e->Is(kSelectable | kSelected)) e->FlagOFF(kSelected);
    }
    if (gl && was != e->Is(kSelected)) e->FlagON(kDisplayListToRebuild);
  }
  base->Unlock();
  doc->Tracer(3);
}

namespace {

// The uses of library entry `id` among the database's objects of one kind.
int32_t CountLibraryUses(BaseDD* base, uint32_t type, bool frames, uint32_t id) {
  return zun::CountElementUsers(base, [&](ElemBase& e) {
    if (e.GetType() != type) return false;
    auto& object = static_cast<Accessoire&>(e);
    if (type == kTypeAccessoire3D && object.Is(Accessoire3D::kHuisserie) != frames) return false;
    return object.GetBibID() == id;
  });
}

// The Option actions on a library entry, shared by the 3D object, frame and 2D object pop-ups.
void LibraryEntryActions(BPopMenu& popup, TZunDoc* doc, bool twoD) {
  auto* const list = static_cast<BddListe*>(popup.GetListe());
  BaseDD* const base = doc->GetBase();
  short const item = popup.GetCurrentItem();
  if (list == nullptr || base == nullptr || item <= popup.GetOffset()) return;
  uint32_t const k = static_cast<uint32_t>(item - popup.GetOffset());
  if (k > list->GetNbElemTrier()) return;
  // The entry is held by its id: the list's records may move while the dialog runs.
  ElemBddListe* found = static_cast<ElemBddListe*>(list->GetElementTrier(k));
  uint32_t const id = found != nullptr ? found->GetID() : 0;
  list->Unlock();
  if (id == 0) return;
  auto* const entry = static_cast<ElemBddListe*>(list->GetElement(id));
  uint32_t const answer = entry->Question(doc);
  PreferenceDoc* const params = doc->GetPrefDoc();
  bool const frames = popup.GetIdentifier() == FourCC("poph");
  if (answer == FourCC("okok")) {
    if (!twoD) list->Modified(1);
  } else if (answer == FourCC("remo")) {
    popup.SetVal(0);
    int32_t const uses =
        CountLibraryUses(base, twoD ? kTypeAccessoire2D : kTypeAccessoire3D, frames, entry->GetID());
    entry->SetCompteur(uses);
    if (entry->Effacer() == 0) {
      Question1(kMsgEntryInUse);
    } else {
      popup.SetCurrentItem(2, true);
      list->Trier(3);
      list->Modified(1);
      doc->UpdatePalZuN(twoD ? kPaletteHui : kPaletteAcc3, 0);
    }
  } else if (answer == FourCC("repl")) {
    if (entry->Edit(doc) != 0) {
      list->Modified(1);
      if (!twoD) base->CalculEncombrement(1);
    }
    doc->Tracer(2);
  } else if (answer == FourCC("upda")) {
    entry->IElemBddListe();
    doc->Tracer(2);
  } else if (answer == FourCC("open")) {
    entry->OpenNewDocument();
  }
  list->Unlock();
  (void)params;
}

}  // namespace

void ActionAddDocAcc(void* control) {
  auto* const popup = dynamic_cast<BPopMenu*>(ViewOf(control));
  TZunDoc* const doc = DocumentOf(popup);
  if (popup == nullptr || doc == nullptr) return;
  if (popup->GetOffset() > 0 && popup->GetCurrentItem() == 1) {
    popup->Add();
    popup->RestoreValue();
  } else if (IsZunOptionKeyDown()) {
    LibraryEntryActions(*popup, doc, false);
  }
  zun::palettes::ShowLibraryPreview(*popup);
}

void ActionAddDocAcc2D(void* control) {
  auto* const popup = dynamic_cast<BPopMenu*>(ViewOf(control));
  TZunDoc* const doc = DocumentOf(popup);
  if (popup == nullptr || doc == nullptr) return;
  if (popup->GetOffset() > 0 && popup->GetCurrentItem() == 1) {
    popup->Add();
    popup->RestoreValue();
  } else if (IsZunOptionKeyDown()) {
    LibraryEntryActions(*popup, doc, true);
  } else if (TDialogView* const window = popup->GetSuperView()) {
    zun::palettes::ShowLibraryDrawing(*window, *popup);
  }
  if (PalZuN* const palette = PalZuN::OfContent(popup)) palette->UpdatePalAcc2D();
}

void ActionGreenSelection(void* control) {
  auto* const popup = dynamic_cast<BPopMenu*>(ViewOf(control));
  TZunDoc* const doc = DocumentOf(popup);
  BaseDD* const base = doc != nullptr ? doc->GetBase() : nullptr;
  PreferenceDoc* const params = doc != nullptr ? doc->GetPrefDoc() : nullptr;
  if (popup == nullptr || base == nullptr || params == nullptr || params->fGreenParam == nullptr) return;
  EnvListe* const list = base->GetListeEnvTrv();
  short const item = popup->GetCurrentItem();
  if (list == nullptr) return;
  if (item == 1) {
    popup->Add();
    popup->RestoreValue();
    doc->UpdatePalZuN(kPaletteProj, FourCC("plan"));
    return;
  }
  if (item <= popup->GetOffset()) return;
  uint32_t const k = static_cast<uint32_t>(item - popup->GetOffset());
  if (k > list->GetNbElemTrier()) return;
  // The list stays locked while the environment is used: its records may move when unlocked.
  auto* const environment = static_cast<EnvironnementTrv*>(list->GetElementTrier(k));
  if (environment == nullptr) {
    list->Unlock();
    return;
  }
  TZuNView* const view = doc->GetZuNView();
  TDessin* const drawing = view != nullptr ? view->GetDessin() : nullptr;
  GreenParam const& g = *params->fGreenParam;
  if (!IsZunOptionKeyDown()) {
    if (drawing != nullptr) environment->Reset(drawing, g.restaureCamera, g.restaurePlan, g.restaureEchelle);
    for (const char* id : {"clpn", "clpc", "clps"}) doc->UpdatePalZuN(kPaletteGreen, Code(id));
    doc->Tracer(g.restaurePlan != 0 && g.restaureEchelle == 0 ? 4 : 3);
    doc->UpdateScrolls();
    popup->SetCurrentItem(item, true);
    list->Unlock();
    return;
  }
  uint32_t const answer = Question(kViewQuestion, kMsgEnvironmentQuestion);
  if (answer == FourCC("dele")) {
    popup->SetCurrentItem(2, true);
    environment->Effacer();
    popup->RestoreValue();
    doc->UpdatePalZuN(kPaletteGreen, 0);
    doc->UpdatePalZuN(kPaletteProj, 0);
    list->Modified(1);
  } else if (answer == FourCC("rena")) {
    if (environment->Edit(doc) != 0) {
      popup->RestoreValue();
      doc->UpdatePalZuN(kPaletteGreen, 0);
      doc->UpdatePalZuN(kPaletteProj, 0);
      list->Modified(1);
    }
    popup->SetCurrentItem(item, true);
  } else if (answer == FourCC("upda")) {
    char name[64] = {};
    environment->GetName(name);
    if (drawing != nullptr) environment->IEnvironnementTrv(drawing, name);
    popup->RestoreValue();
    list->Modified(1);
    popup->SetCurrentItem(item, true);
  }
  list->Unlock();
}

void CompterStyleTexte(ElemBase* e, void* pair) {
  auto* const p = static_cast<IdCount*>(pair);
  if (e != nullptr && p != nullptr && zun::TextStyleOf(*e, e->GetBase()) == p->id) ++*p->count;
}

void CompterStyleCotation(ElemBase* e, void* pair) {
  auto* const p = static_cast<IdCount*>(pair);
  if (e != nullptr && p != nullptr && zun::DimensionStyleOf(*e) == p->id) ++*p->count;
}

void CompterStyleTexteCotation(StyleCotation* style, void* pair) {
  auto* const p = static_cast<IdCount*>(pair);
  if (style != nullptr && p != nullptr && style->GetStyleTexteIndex() == p->id) ++*p->count;
}

void CompterStyleHachure(ElemBase* e, void* pair) {
  auto* const p = static_cast<IdCount*>(pair);
  if (e != nullptr && p != nullptr && e->GetType() == kTypeContour && e->GetBrosse() == p->id) ++*p->count;
}
