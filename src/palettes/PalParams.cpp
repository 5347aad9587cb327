// The parameter palettes: each palette identifier binds the controls of its template to one or
// two of the document's parameter records, which is where every tool takes its defaults. The
// fields edit the records in place, so a change holds for the next tool action at once.
#include <cstdio>
#include <cstring>

#include "app/document/TZunDoc.h"
#include "base/BilanPers.h"
#include "base/EValue.h"
#include "base/FourCC.h"
#include "base/SystemUtils.h"
#include "database/BaseDD.h"
#include "database/BddListe.h"
#include "model/ElemCoupe.h"
#include "model/ElemD.h"
#include "model/EnvironnementTrv.h"
#include "model/LCalque.h"
#include "model/StyleCotation.h"
#include "model/StyleHachure.h"
#include "model/StyleTexte.h"
#include "palettes/LibraryPreviews.h"
#include "palettes/PalCallbacks.h"
#include "palettes/ViewSettingsPages.h"
#include "palettes/PalZuN.h"
#include "palettes/TPictButton.h"
#include "platform/framework/TDialogView.h"
#include "prefs/dialogs/BControls.h"
#include "prefs/dialogs/DrawingFlagLists.h"
#include "prefs/Acc2Param.h"
#include "prefs/Acc3Param.h"
#include "prefs/BlocParam.h"
#include "prefs/CercleParam.h"
#include "prefs/ContourParam.h"
#include "prefs/CotaParam.h"
#include "prefs/GreenParam.h"
#include "prefs/HuiParam.h"
#include "prefs/OpenGLParam.h"
#include "prefs/OuvParam.h"
#include "prefs/PersParam.h"
#include "prefs/PntBParam.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/RaccordParam.h"
#include "prefs/SegParam.h"
#include "prefs/SelectParam.h"
#include "prefs/TexteParam.h"
#include "prefs/dialogs/Binders.h"
#include "prefs/dialogs/EditAllP.h"
#include "prefs/dialogs/ListDialogs.h"
#include "prefs/dialogs/PopupCallbacks.h"

using zun::FourCC;

namespace {

// The code of a four-character identifier held in a table.
constexpr uint32_t Code(const char* s) {
  return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) | (uint32_t(uint8_t(s[2])) << 8) |
         uint32_t(uint8_t(s[3]));
}

constexpr short kMsgNoLayerSetting = 204;
constexpr short kMsgLayerParameters = 205;

struct PaletteEntry {
  short id;
  short title;
  int (PalZuN::*bind)();
};

// Identifiers, titles and binders; an entry without a binder gets its title only.
PaletteEntry const* FindEntry(short identifier);

const char* LayerFirstItem() {
  static char text[32];
  std::snprintf(text, sizeof text, "%s", GetZunMessage(kMsgLayerParameters));
  return text;
}

const char* NoLayerSettingItem() {
  static char text[32];
  std::snprintf(text, sizeof text, "%s", GetZunMessage(kMsgNoLayerSetting));
  return text;
}

// A list sorted in its ascending order before a pop-up is filled from it.
constexpr unsigned char kSorted = 1;
constexpr unsigned char kUnsorted = 0;

}  // namespace

// The binders find the palette's content, document, database and parameters here; a palette
// that lacks one is an internal error and binds nothing.
#define ZUN_PALETTE_CONTEXT()                                                                   \
  TDialogView* const w = BindRoot();                                                            \
  BaseDD* const base = fDoc != nullptr ? fDoc->GetBase() : nullptr;                             \
  PreferenceDoc* const params = fDoc != nullptr ? fDoc->GetPrefDoc() : nullptr;                 \
  if (w == nullptr || base == nullptr || params == nullptr) {                                   \
    ZUN_SET_BUG(1, "PalZuN");                                                                   \
    return 0;                                                                                   \
  }                                                                                             \
  int missing = 0;                                                                              \
  (void)base

int PalZuN::BindLayer(ElemParam& record, bool plain) {
  TDialogView* const w = BindRoot();
  BaseDD* const base = fDoc != nullptr ? fDoc->GetBase() : nullptr;
  if (w == nullptr || base == nullptr) return 1;
  if (plain) return IPopMenu(w, FourCC("lmnu"), &record.Calque, base->GetListeCalque(), kUnsorted, kNoFirtsItem, nullptr,
                             nullptr);
  return IPopMenu(w, FourCC("lmnu"), &record.Calque, base->GetListeCalque(), kUnsorted, LayerFirstItem(),
                  ActionEditDestination, reinterpret_cast<char*>(&record));
}

int PalZuN::InitPalBloc() {
  ZUN_PALETTE_CONTEXT();
  BlocParam* const r = params->fBlocParam;
  if (r == nullptr) return 1;
  missing += IEdit(w, FourCC("larg"), &r->Largeur, nullptr);
  missing += IEdit(w, FourCC("basB"), &r->Base, nullptr);
  missing += IEdit(w, FourCC("haut"), &r->Hauteur, nullptr);
  missing += IEdit(w, FourCC("long"), &r->Longueur, nullptr);
  missing += IEdit(w, FourCC("angl"), &r->Angle, nullptr);
  missing += IEdit(w, FourCC("angt"), &r->Inclinaison, nullptr);
  struct Radio {
    const char* id;
    int32_t* variable;
    int32_t value;
  } const radios[] = {
      {"droi", &r->Justification, 3}, {"cent", &r->Justification, 2}, {"gauc", &r->Justification, 1},
      {"debL", &r->TypeDebut, 1},     {"deb-", &r->TypeDebut, 2},     {"debT", &r->TypeDebut, 3},
      {"finL", &r->TypeFin, 1},       {"fin-", &r->TypeFin, 2},       {"finT", &r->TypeFin, 3},
  };
  for (Radio const& radio : radios) missing += IBRadio(w, Code(radio.id), radio.variable, radio.value, nullptr);
  missing += IBCheckBox(w, FourCC("vert"), &r->Vertical, nullptr);
  missing += IBCheckBox(w, FourCC("tran"), &r->Transparent, nullptr);
  missing += IBCheckBox(w, FourCC("acta"), &r->RaccordAuto, nullptr);
  missing += IColor(w, FourCC("coul"), &r->Couleur, nullptr, nullptr);
  missing += BindLayer(*r, false);
  return missing;
}

int PalZuN::InitPalOuv() {
  ZUN_PALETTE_CONTEXT();
  OuvParam* const r = params->fOuvParam;
  if (r == nullptr) return 1;
  missing += IEdit(w, FourCC("larg"), &r->Largeur, nullptr);
  missing += IEdit(w, FourCC("haut"), &r->Hauteur, ActionAlegeLinteau);
  missing += IEdit(w, FourCC("aleg"), &r->Allege, ActionAlegeLinteau);
  missing += IEdit(w, FourCC("lint"), &r->Linteau, ActionAlegeLinteau);
  static const char* const kModes[] = {"cala", "calh", "call"};
  for (int32_t mode = 0; mode < 3; ++mode)
    missing += IPictRadio(w, Code(kModes[mode]), &r->ModeCalcul, mode, ActionCalculAHL);
  // The computed field is disabled from the start.
  if (r->ModeCalcul >= 0 && r->ModeCalcul < 3) {
    if (TDialogView* const radio = w->FindSubView(Code(kModes[r->ModeCalcul]))) ActionCalculAHL(radio);
  }
  missing += IBCheckBox(w, FourCC("stab"), &r->SansTableau, nullptr);
  missing += IBCheckBox(w, FourCC("dupl"), &r->Duplique, nullptr);
  missing += IBCheckBox(w, FourCC("ptrv"), &r->DepuisPlanTravail, nullptr);
  missing += IBCheckBox(w, FourCC("vert"), &r->Vertical, nullptr);
  return missing;
}

int PalZuN::InitPalRaccord() {
  ZUN_PALETTE_CONTEXT();
  RaccordParam* const r = params->fRaccordParam;
  if (r == nullptr) return 1;
  missing += BindLayer(*r, true);
  missing += IEdit(w, FourCC("refe"), &r->Reference, nullptr);
  missing += IEdit(w, FourCC("coup"), &r->Coupe, nullptr);
  missing += IBCheckBox(w, FourCC("srac"), &r->AvecHistorique, nullptr);
  return missing;
}

int PalZuN::InitPalRaccordSeg() {
  ZUN_PALETTE_CONTEXT();
  RaccordParam* const r = params->fRaccordParam;
  if (r == nullptr) return 1;
  missing += BindLayer(*r, true);
  missing += IEdit(w, FourCC("refe"), &r->Reference, nullptr);
  return missing;
}

int PalZuN::InitPalSel() {
  ZUN_PALETTE_CONTEXT();
  SelectParam* const r = params->fSelectParam;
  if (r == nullptr) return 1;
  missing += IEdit(w, FourCC("slsh"), &r->hauteurHaut, nullptr);
  missing += IEdit(w, FourCC("slsb"), &r->hauteurBas, nullptr);
  missing += IEdit(w, FourCC("snpp"), &r->rayonCalage, nullptr);
  missing += IBCheckBox(w, FourCC("mvwp"), &r->dansPlanTravail, nullptr);
  missing += IEdit(w, FourCC("pang"), &r->pasAngle, nullptr);
  return missing;
}

int PalZuN::InitPalSel2() {
  ZUN_PALETTE_CONTEXT();
  SelectParam* const r = params->fSelectParam;
  DepParam* const d = params->fDepParam;
  if (r == nullptr || d == nullptr) return 1;
  missing += IEdit(w, FourCC("rept"), &r->nbRepetitions, nullptr);
  missing += IEdit(w, FourCC("homx"), &r->homothetieX, nullptr);
  missing += IEdit(w, FourCC("homy"), &r->homothetieY, nullptr);
  missing += IEdit(w, FourCC("homz"), &r->homothetieZ, nullptr);
  missing += IEdit(w, FourCC("depx"), &d->deplacementX, nullptr);
  missing += IEdit(w, FourCC("depy"), &d->deplacementY, nullptr);
  missing += IEdit(w, FourCC("depz"), &d->deplacementZ, nullptr);
  missing += IEdit(w, FourCC("rang"), &r->angleRotation, nullptr);
  return missing;
}

int PalZuN::InitPalSeg() {
  ZUN_PALETTE_CONTEXT();
  SegParam* const r = params->fSegParam;
  if (r == nullptr) return 1;
  missing += IEdit(w, FourCC("pas-"), &r->Pas, nullptr);
  missing += IEdit(w, FourCC("nomb"), &r->Nombre, nullptr);
  missing += IEdit(w, FourCC("long"), &r->Longueur, nullptr);
  missing += ISelTx(w, FourCC("txtr"), &r->Texture, nullptr, nullptr);
  missing += ISelEp(w, FourCC("epai"), &r->Epaisseur, nullptr, nullptr);
  missing += IBRadio(w, FourCC("typg"), &r->Justification, 1, nullptr);
  missing += IBRadio(w, FourCC("typc"), &r->Justification, 2, nullptr);
  missing += IBRadio(w, FourCC("typd"), &r->Justification, 3, nullptr);
  missing += IColor(w, FourCC("coul"), &r->Couleur, nullptr, nullptr);
  missing += BindLayer(*r, false);
  return missing;
}

int PalZuN::InitPalCer() {
  ZUN_PALETTE_CONTEXT();
  CercleParam* const r = params->fCercleParam;
  if (r == nullptr) return 1;
  missing += IEdit(w, FourCC("rayo"), &r->Rayon, nullptr);
  missing += IEdit(w, FourCC("angd"), &r->AngleDebut, nullptr);
  missing += IEdit(w, FourCC("angf"), &r->AngleFin, nullptr);
  missing += ISelTx(w, FourCC("txtr"), &r->Texture, nullptr, nullptr);
  missing += ISelEp(w, FourCC("epai"), &r->Epaisseur, nullptr, nullptr);
  missing += IColor(w, FourCC("coul"), &r->Couleur, nullptr, nullptr);
  missing += BindLayer(*r, false);
  return missing;
}

int PalZuN::InitPalCot() {
  ZUN_PALETTE_CONTEXT();
  CotaParam* const r = params->fCotaParam;
  if (r == nullptr) return 1;
  missing += IPopMenu(w, FourCC("styl"), &r->Style, base->GetListeStyleCot(), kUnsorted, gNewAsFirtsItem,
                      ActionAddStyleCotation, nullptr);
  missing += BindLayer(*r, false);
  missing += IBCheckBox(w, FourCC("hist"), &r->AvecHistorique, nullptr);
  return missing;
}

int PalZuN::InitPalGreen() {
  ZUN_PALETTE_CONTEXT();
  GreenParam* const r = params->fGreenParam;
  if (r == nullptr) return 1;
  missing += IEdit(w, FourCC("pas-"), &r->pas, nullptr);
  missing += IBCheckBox(w, FourCC("uplt"), &r->restaurePlan, nullptr);
  missing += IBCheckBox(w, FourCC("uplp"), &r->restaureCamera, nullptr);
  missing += IBCheckBox(w, FourCC("uzoo"), &r->restaureEchelle, nullptr);
  // The clip radios are bound by the document; they only show their values again.
  for (const char* id : {"clpn", "clpc", "clps"}) ::UpdateValue(w, Code(id));
  // Bound to no value: choosing an entry applies it, and none stays shown as current.
  missing += IPopMenu(w, FourCC("popg"), nullptr, base->GetListeEnvTrv(), kSorted, gNewAsFirtsItem,
                      ActionGreenSelection, nullptr);
  return missing;
}

int PalZuN::InitPalDeformerBloc() {
  ZUN_PALETTE_CONTEXT();
  ElargirBlocParam* const r = params->fElargirBlocParam;
  if (r == nullptr) return 1;
  missing += IEdit(w, FourCC("elar"), &r->distance, nullptr);
  missing += IEdit(w, FourCC("eang"), &r->angle, nullptr);
  return missing;
}

int PalZuN::InitPalProj() {
  ZUN_PALETTE_CONTEXT();
  ProjParam* const r = params->fProjParam;
  PersParam* const p = params->fPersParam;
  if (r == nullptr || p == nullptr) return 1;
  missing += IEdit(w, FourCC("pas-"), &r->pas, nullptr);
  missing += IEdit(w, FourCC("angl"), &r->angle, nullptr);
  missing += IBCheckBox(w, FourCC("hori"), &r->horizontal, nullptr);
  missing += IBCheckBox(w, FourCC("enav"), &r->enAvant, nullptr);
  missing += IBCheckBox(w, FourCC("acen"), &p->centrageAuto, ActionAutoCenter);
  // The sections' environment, the current section and the number of planes, which the
  // preference pages refresh here.
  missing += IPopMenu(w, FourCC("plan"), &p->environnement, base->GetListeEnvTrv(), kUnsorted, GetZunMessage(405),
                      nullptr, nullptr);
  missing += IPopMenu(w, FourCC("stig"), &p->coupe, base->GetCoupeListe(), kUnsorted, kNoFirtsItem, nullptr, nullptr);
  if (params->fCoupeParam != nullptr) {
    missing += IPopMenu(w, FourCC("nbpl"), &params->fCoupeParam->nbPlans, nullptr, kUnsorted, kNoFirtsItem,
                        ActionPalPersUpdate, nullptr);
  }
  return missing;
}

int PalZuN::InitPalAcc() {
  ZUN_PALETTE_CONTEXT();
  Acc3Param* const r = params->fAcc3Param;
  if (r == nullptr) return 1;
  missing += IEdit(w, FourCC("dilx"), &r->DilatationX, nullptr);
  missing += IEdit(w, FourCC("dily"), &r->DilatationY, nullptr);
  missing += IEdit(w, FourCC("dilz"), &r->DilatationZ, nullptr);
  missing += IEdit(w, FourCC("pasx"), &r->PasX, nullptr);
  missing += IEdit(w, FourCC("pasy"), &r->PasY, nullptr);
  missing += IEdit(w, FourCC("angl"), &r->Angle, nullptr);
  missing += IInsertPt(w, FourCC("inpt"), &r->PtInsertion, nullptr, nullptr);
  missing += IBCheckBox(w, FourCC("vert"), &r->Vertical, nullptr);
  missing += IPopMenu(w, FourCC("popa"), &r->BibID, base->GetAcc3Liste(), kSorted, gNewAsFirtsItem, ActionAddDocAcc,
                      nullptr);
  if (auto* const popa = dynamic_cast<BPopMenu*>(w->FindSubView(FourCC("popa")))) zun::palettes::ShowLibraryPreview(*popa);
  missing += BindLayer(*r, false);
  return missing;
}

int PalZuN::InitPalHui() {
  ZUN_PALETTE_CONTEXT();
  HuiParam* const r = params->fHuiParam;
  if (r == nullptr) return 1;
  missing += IEdit(w, FourCC("dila"), &r->Dilatation, nullptr);
  missing += IEdit(w, FourCC("angl"), &r->Angle, nullptr);
  missing += IInsertPt(w, FourCC("inpt"), &r->PtInsertion, nullptr, nullptr);
  missing += IBCheckBox(w, FourCC("bcol"), &r->CouleurBloc, nullptr);
  missing += IPopMenu(w, FourCC("poph"), &r->BibID, base->GetHuiListe(), kSorted, gNewAsFirtsItem, ActionAddDocAcc,
                      nullptr);
  missing += IBCheckBox(w, FourCC("xaut"), &r->AutoX, nullptr);
  missing += IBCheckBox(w, FourCC("yaut"), &r->AutoY, nullptr);
  missing += IBCheckBox(w, FourCC("zaut"), &r->AutoZ, nullptr);
  return missing;
}

int PalZuN::InitPalTexte() {
  ZUN_PALETTE_CONTEXT();
  TexteParam* const r = params->fTexteParam;
  if (r == nullptr) return 1;
  missing += IEdit(w, FourCC("text"), &gInputTexte, nullptr);
  missing += IColor(w, FourCC("coul"), &r->Couleur, DrawTextSample, nullptr);
  missing += IBCheckBox(w, FourCC("hau0"), &r->HauteurPropre, ActionCheckBoxValue);
  missing += IEdit(w, FourCC("hau1"), &r->Hauteur, nullptr);
  if (TDialogView* const height = w->FindSubView(FourCC("hau1"))) height->Show(r->HauteurPropre != 0, true);
  missing += IPopMenu(w, FourCC("styl"), &r->Style, base->GetListeStyleTxt(), kSorted, gNewAsFirtsItem,
                      ActionAddStyleTexte, nullptr);
  DrawTextSample(w);
  missing += BindLayer(*r, false);
  missing += IBExtCot(w, FourCC("ext0"), &r->Ext0Type, -1, nullptr, nullptr);
  missing += IEdit(w, FourCC("extv"), &r->ExtVal, nullptr);
  missing += IPopMenuAttach(w, FourCC("atch"), &r->PtAttache, nullptr, kUnsorted, kNoFirtsItem, nullptr, nullptr);
  missing += IPopMenu(w, FourCC("enca"), &r->Encadrement, nullptr, kUnsorted, kNoFirtsItem, nullptr, nullptr);
  missing += IEdit(w, FourCC("deca"), &r->Decalage, nullptr);
  return missing;
}

int PalZuN::InitPalRot() {
  ZUN_PALETTE_CONTEXT();
  RotParam* const r = params->fRotParam;
  if (r == nullptr) return 1;
  missing += IEdit(w, FourCC("angl"), &r->angleChaine, nullptr);
  missing += IEdit(w, FourCC("pbas"), &r->pasBas, nullptr);
  missing += IEdit(w, FourCC("phau"), &r->pasHaut, nullptr);
  missing += IEdit(w, FourCC("nomb"), &r->nombreMurs, nullptr);
  return missing;
}

namespace {

// The loaded library document of the 2D object library's entry `id`; null when there is none.
BaseDD* LoadedLibrary(BaseDD* base, uint32_t id) {
  BddListe* const list = base != nullptr ? base->GetAcc2Liste() : nullptr;
  if (list == nullptr || id == 0 || id > list->GetNbElem()) return nullptr;
  auto* const entry = static_cast<ElemBddListe*>(list->GetElement(id));
  BaseDD* const library = entry != nullptr && entry->IsLoaded() ? entry->GetBase() : nullptr;
  list->Unlock();
  return library;
}

}  // namespace

int PalZuN::InitPalAcc2D() {
  ZUN_PALETTE_CONTEXT();
  Acc2Param* const r = params->fAcc2Param;
  if (r == nullptr) return 1;
  missing += IEdit(w, FourCC("angl"), &r->Angle, nullptr);
  missing += IPopMenu(w, FourCC("popd"), &r->BibID, base->GetAcc2Liste(), kSorted, gNewAsFirtsItem, ActionAddDocAcc2D,
                      nullptr);
  missing += IPopMenu(w, FourCC("popr"), &r->NumDessin, nullptr, kUnsorted, kNoFirtsItem, nullptr, nullptr);
  missing += IPopMenu(w, FourCC("lset"), &r->ReglageCalque, nullptr, kUnsorted, kNoFirtsItem, nullptr, nullptr);
  if (auto* const popd = dynamic_cast<BPopMenu*>(w->FindSubView(FourCC("popd")))) {
    zun::palettes::ShowLibraryDrawing(*w, *popd);
  }
  if (BaseDD* const library = LoadedLibrary(base, r->BibID.Get())) {
    IPopMenu(w, FourCC("popr"), &r->NumDessin, library->GetDrawingListe(), kUnsorted, kNoFirtsItem, nullptr, nullptr);
    IPopMenu(w, FourCC("lset"), &r->ReglageCalque, library->GetReglageCalque(), kUnsorted, kNoFirtsItem, nullptr,
             nullptr);
  } else {
    for (const char* id : {"popr", "lset"}) {
      if (TDialogView* const popup = w->FindSubView(Code(id))) {
        popup->DeleteAllItems();
        popup->SetEnable(false);
      }
    }
  }
  return missing;
}

void PalZuN::UpdatePalAcc2D() {
  TDialogView* w = GetContent();
  if (w != nullptr && w->FindSubView(FourCC("popd")) == nullptr) w = nullptr;
  // In a family palette, the 2D objects' group.
  if (w == nullptr) w = ParameterGroup(1039);
  BaseDD* const base = fDoc != nullptr ? fDoc->GetBase() : nullptr;
  PreferenceDoc* const params = fDoc != nullptr ? fDoc->GetPrefDoc() : nullptr;
  Acc2Param* const r = params != nullptr ? params->fAcc2Param : nullptr;
  if (w == nullptr || base == nullptr || r == nullptr) {
    ZUN_SET_BUG(1, "PalZuN");
    return;
  }
  if (auto* const popd = dynamic_cast<BPopMenu*>(w->FindSubView(FourCC("popd")))) r->BibID.Set(popd->GetVal());
  IPopMenu(w, FourCC("popr"), &r->NumDessin, nullptr, kUnsorted, kNoFirtsItem, nullptr, nullptr);
  IPopMenu(w, FourCC("lset"), &r->ReglageCalque, nullptr, kUnsorted, kNoFirtsItem, nullptr, nullptr);
  TDialogView* const drawings = w->FindSubView(FourCC("popr"));
  TDialogView* const settings = w->FindSubView(FourCC("lset"));
  for (TDialogView* popup : {drawings, settings}) {
    if (popup == nullptr) continue;
    popup->SetEnable(false);
    popup->DeleteAllItems();
  }
  if (BaseDD* const library = LoadedLibrary(base, r->BibID.Get())) {
    r->NumDessin.Set(1);
    IPopMenu(w, FourCC("popr"), &r->NumDessin, library->GetDrawingListe(), kUnsorted, kNoFirtsItem, nullptr, nullptr);
    r->ReglageCalque.Set(1);
    IPopMenu(w, FourCC("lset"), &r->ReglageCalque, library->GetReglageCalque(), kUnsorted, NoLayerSettingItem(),
             ActionSelectReglageCalque, nullptr);
    for (TDialogView* popup : {drawings, settings}) {
      if (popup != nullptr) popup->SetEnable(true);
    }
  }
}

int PalZuN::InitPalPntB() {
  ZUN_PALETTE_CONTEXT();
  PntBParam* const r = params->fPntBParam;
  if (r == nullptr) return 1;
  missing += IEdit(w, FourCC("forc"), &r->Force, nullptr);
  missing += IEdit(w, FourCC("posi"), &r->Position, nullptr);
  missing += IEdit(w, FourCC("prop"), &r->Proportion, nullptr);
  missing += IEdit(w, FourCC("nomb"), &r->Nombre, nullptr);
  missing += BindLayer(*r, false);
  return missing;
}

int PalZuN::InitPalContour() {
  ZUN_PALETTE_CONTEXT();
  ContourParam* const r = params->fContourParam;
  if (r == nullptr) return 1;
  missing += IBCheckBox(w, FourCC("uni "), &r->Uni, ActionCheckBoxContour);
  if (TDialogView* const plain = w->FindSubView(FourCC("uni "))) ActionCheckBoxContour(plain);
  missing += IBCheckBox(w, FourCC("clos"), &r->Ferme, nullptr);
  missing += IBCheckBox(w, FourCC("cont"), &r->Trace, nullptr);
  missing += ISelTx(w, FourCC("txtr"), &r->Texture, nullptr, nullptr);
  missing += ISelEp(w, FourCC("epai"), &r->Epaisseur, nullptr, nullptr);
  missing += IColor(w, FourCC("coul"), &r->Couleur, nullptr, nullptr);
  missing += IColor(w, FourCC("cint"), &r->CouleurInt, nullptr, nullptr);
  missing += IPopMenu(w, FourCC("hach"), &r->Brosse, base->GetListeHachure(), kUnsorted, gNewAsFirtsItem,
                      ActionAddHachure, nullptr);
  missing += BindLayer(*r, false);
  missing += IEdit(w, FourCC("rayo"), &r->Rayon, nullptr);
  missing += IEdit(w, FourCC("haut"), &r->Hauteur, nullptr);
  missing += IEdit(w, FourCC("text"), &r->Texte, nullptr);
  missing += IEdit(w, FourCC("plgn"), &r->NbCotes, nullptr);
  return missing;
}

int PalZuN::InitPalSelCrit() {
  ZUN_PALETTE_CONTEXT();
  SelectParam* const r = params->fSelectParam;
  if (r == nullptr) return 1;
  struct Box {
    const char* id;
    int criterion;
  } const boxes[] = {
      {"bcwp", SelectParam::kPlanTravail}, {"bcou", SelectParam::kCouleur},    {"bcal", SelectParam::kCalque},
      {"bref", SelectParam::kReference},   {"btxt", SelectParam::kStyleTexte}, {"bcot", SelectParam::kStyleCote},
      {"bbrs", SelectParam::kHachure},     {"btxr", SelectParam::kTexture},    {"bepa", SelectParam::kEpaisseur},
  };
  for (Box const& box : boxes) missing += IBCheckBox(w, Code(box.id), &r->criteres[box.criterion], nullptr);
  missing += IColor(w, FourCC("coul"), &r->critereCouleur, ActionAutoCheck, nullptr);
  missing += IPopMenu(w, FourCC("lmnu"), &r->critereCalque, base->GetListeCalque(), kUnsorted, kNoFirtsItem,
                      ActionAutoCheck, nullptr);
  missing += IEdit(w, FourCC("refe"), &r->critereReference, ActionAutoCheck);
  // A drawing's row holds the state an element must have in it, or (mixed) that it is not looked at.
  missing += IDrawingFlagList3(w, FourCC("DRAF"), &r->critereDessins, &r->critereMasqueDessins,
                               base->GetDrawingListe(), nullptr);
  missing += IPopMenu(w, FourCC("tsty"), &r->critereStyleTexte, base->GetListeStyleTxt(), kSorted, kNoFirtsItem,
                      ActionAutoCheck, nullptr);
  missing += IPopMenu(w, FourCC("csty"), &r->critereStyleCote, base->GetListeStyleCot(), kUnsorted, kNoFirtsItem,
                      ActionAutoCheck, nullptr);
  missing += IPopMenu(w, FourCC("hsty"), &r->critereHachure, base->GetListeHachure(), kUnsorted, kNoFirtsItem,
                      ActionAutoCheck, nullptr);
  missing += ISelTx(w, FourCC("txtr"), &r->critereTexture, ActionAutoCheck, nullptr);
  missing += ISelEp(w, FourCC("epai"), &r->critereEpaisseur, ActionAutoCheck, nullptr);
  for (const char* id : {"adds", "subs", "only"}) missing += IButton(w, Code(id), ActionSelectCriteria);
  return missing;
}

int PalZuN::InitPalOpenGL() {
  ZUN_PALETTE_CONTEXT();
  OpenGLParam* const r = params->fOpenGLParam;
  GreenParam* const g = params->fGreenParam;
  if (r == nullptr || g == nullptr) return 1;
  missing += IBRadio(w, FourCC("nogl"), &g->modeGL, 0, ActiveOpenGL);
  missing += IBRadio(w, FourCC("segm"), &g->modeGL, 1, ActiveOpenGL);
  missing += IBRadio(w, FourCC("face"), &g->modeGL, 2, ActiveOpenGL);
  missing += IBCheckBox(w, FourCC("accl"), &r->acceleration, nullptr);
  missing += IBCheckBox(w, FourCC("slin"), &r->lignesLisses, ActionRedraw);
  missing += IEdit(w, FourCC("posx"), &r->lumiereX, ActionRedraw);
  missing += IEdit(w, FourCC("posy"), &r->lumiereY, ActionRedraw);
  missing += IEdit(w, FourCC("posz"), &r->lumiereZ, ActionRedraw);
  missing += IBCheckBox(w, FourCC("infi"), &r->lumiereInfini, ActionRedraw);
  EReel* const reals[] = {&r->ambiante, &r->diffuse, &r->speculaire, &r->brillance, &r->attenuationConstante,
                          &r->attenuationLineaire};
  const char* const ids[] = {"ambi", "diff", "spec", "shin", "cons", "line"};
  for (int i = 0; i < 6; ++i) missing += IEdit(w, Code(ids[i]), reals[i], ActionRedraw);
  return missing;
}

#undef ZUN_PALETTE_CONTEXT

namespace {

PaletteEntry const kPaletteTable[] = {
    {1001, 352, &PalZuN::InitToolPal},
    {1003, 355, &PalZuN::InitPalBloc},
    {1004, 356, &PalZuN::InitPalOuv},
    {1008, 362, &PalZuN::InitPalRaccord},
    {1010, 357, &PalZuN::InitPalSel},
    {1012, 359, &PalZuN::InitPalSeg},
    {1013, 360, &PalZuN::InitPalCer},
    {1014, 361, &PalZuN::InitPalCot},
    {1015, 365, &PalZuN::InitPalGreen},
    {1017, 353, nullptr},
    {1018, 366, &PalZuN::InitPalDeformerBloc},
    {1019, 367, &PalZuN::InitPalProj},
    {1020, 368, nullptr},
    {1021, 369, &PalZuN::InitPalAcc},
    {1022, 370, &PalZuN::InitPalHui},
    {1023, 364, &PalZuN::InitPalTexte},
    {1025, 371, &PalZuN::InitPalRot},
    {1026, 358, &PalZuN::InitPalSel2},
    {1039, 372, &PalZuN::InitPalAcc2D},
    {1047, 373, &PalZuN::InitPalPntB},
    {1048, 374, &PalZuN::InitPalContour},
    {1064, 363, &PalZuN::InitPalRaccordSeg},
    {1065, 376, &PalZuN::InitPalSelCrit},
    {1068, 375, &PalZuN::InitPalOpenGL},
    {1077, 377, nullptr},
};

PaletteEntry const* FindEntry(short identifier) {
  for (PaletteEntry const& entry : kPaletteTable) {
    if (entry.id == identifier) return &entry;
  }
  return nullptr;
}

}  // namespace

short PalZuN::TitleMessage(short identifier) {
  PaletteEntry const* const entry = FindEntry(identifier);
  return entry != nullptr ? entry->title : 0;
}

bool PalZuN::HasBindings(short identifier) {
  PaletteEntry const* const entry = FindEntry(identifier);
  return entry != nullptr && entry->bind != nullptr && entry->bind != &PalZuN::InitToolPal;
}

short PalZuN::GroupPalette(uint32_t id) {
  char const c[4] = {static_cast<char>(id >> 24), static_cast<char>(id >> 16), static_cast<char>(id >> 8),
                     static_cast<char>(id)};
  if (c[0] != 'P') return 0;
  for (int i = 1; i < 4; ++i) {
    if (c[i] < '0' || c[i] > '9') return 0;
  }
  return static_cast<short>(1000 + (c[1] - '0') * 100 + (c[2] - '0') * 10 + (c[3] - '0'));
}

TDialogView* PalZuN::ParameterGroup(short identifier) const {
  TDialogWindow* const content = GetContent();
  if (content == nullptr) return nullptr;
  for (const auto& sub : content->GetSubViews()) {
    if (GroupPalette(sub->GetIdentifier()) == identifier) return sub.get();
  }
  return nullptr;
}

TDialogView* PalZuN::BindRoot() const { return fBindRoot != nullptr ? fBindRoot : GetContent(); }

void PalZuN::InitPalZuN(short identifier) {
  PaletteEntry const* const entry = FindEntry(identifier);
  fUnbound = 0;
  if (entry == nullptr) {
    // A family palette shows, below its buttons, one group of defaults per parameter palette.
    TDialogWindow* const content = GetContent();
    if (content == nullptr) return;
    for (const auto& sub : content->GetSubViews()) {
      PaletteEntry const* const group = FindEntry(GroupPalette(sub->GetIdentifier()));
      if (group == nullptr || group->bind == nullptr) continue;
      fBindRoot = sub.get();
      fUnbound += (this->*(group->bind))();
      fBindRoot = nullptr;
    }
    return;
  }
  if (entry->bind != nullptr) fUnbound = (this->*(entry->bind))();
  fTitle = GetZunMessage(entry->title);
  SetTitleForDocument(fTitle);
}
