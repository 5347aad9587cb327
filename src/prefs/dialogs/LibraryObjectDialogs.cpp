#include "prefs/dialogs/LibraryObjectDialogs.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <string>

#include "base/FourCC.h"
#include "base/SystemUtils.h"
#include "database/BaseDD.h"
#include "database/BddListe.h"
#include "elements/objects/Accessoire.h"
#include "model/ElemD.h"
#include "model/ELBDD.h"
#include "model/Historique.h"
#include "model/LCalque.h"
#include "prefs/PreferenceApp.h"
#include "prefs/dialogs/Binders.h"
#include "prefs/dialogs/EditDialog.h"
#include "prefs/dialogs/ElementDialogs.h"
#include "prefs/dialogs/ListDialogs.h"

using zun::FourCC;
using zun::dialogs::EditDialog;
using zun::dialogs::kAnswerOk;

zun::DialogLocation gAccessoire3DEditLocation;
zun::DialogLocation gAccessoire2DEditLocation;
bool gEditedAccIsPdf = false;

namespace {

constexpr uint32_t kToolSingle = 1700;
constexpr uint32_t kToolLine = 1701;
constexpr uint32_t kToolPlane = 1702;
constexpr uint32_t kToolLineD = 1709;

void SetShown(TDialogView* root, uint32_t id, bool visible) {
  if (root == nullptr) return;
  if (TDialogView* view = root->FindSubView(id)) view->Show(visible, true);
}

void PutVector(Historique* h, XVecteur3 v, uint32_t k) {
  PntC point;
  point.Init(&v);
  h->SetPntC(point, k);
}

// The page controls of a PDF source against the saved-drawing controls of a document source.
void ShowSourceKind(TDialogView* root, bool pdf) {
  for (uint32_t id : {FourCC("mdia"), FourCC("bmml"), FourCC("sta1"), FourCC("nump")}) SetShown(root, id, pdf);
  for (uint32_t id : {FourCC("popr"), FourCC("lset"), FourCC("notx"), FourCC("fnbc"), FourCC("aclc"), FourCC("calc")})
    SetShown(root, id, !pdf);
}

bool EntryIsPdf(BddListe* list, uint32_t id) {
  if (list == nullptr || id == 0 || id > list->GetNbElem()) return false;
  bool const wasLocked = list->IsLocked();
  char name[ElemBddListe::kNameSize + 16] = {};
  if (auto* entry = static_cast<ElemBddListe*>(list->GetElement(id))) entry->GetRelatifName(name);
  if (!wasLocked) list->Unlock();
  return std::strstr(name, ".pdf") != nullptr;
}

}  // namespace

// ---------------------------------------------------------------- 3D library object

short Accessoire3D::Edit(TZunDoc* doc) {
  EditDialog dialog(1033, doc, gAccessoire3DEditLocation);
  if (!dialog.IsBuilt()) return 0;
  TDialogWindow* const window = dialog.Window();
  BaseDD* const base = GetBase();

  unsigned char fixed[3] = {static_cast<unsigned char>(Is(kFixeX) ? 1 : 0),
                            static_cast<unsigned char>(Is(kFixeY) ? 1 : 0),
                            static_cast<unsigned char>(Is(kFixeZ) ? 1 : 0)};
  unsigned char oneColour = Is(kCouleurForcee) ? 1 : 0;
  zun::dialogs::AttributeBlock attributes(*this);
  EReel orientation(GetOrientation());
  orientation.SetLimits(EValue::gMinAbsReel, EValue::gMaxAbsReel);
  EReel factor[3] = {EReel(fVecL.Norme() / 1000.0), EReel(fVecW.Norme() / 1000.0), EReel(fVecH.Norme() / 1000.0)};
  for (auto& f : factor) f.SetLimits(EValue::gMinAbsReel, EValue::gMaxAbsReel);
  EULong entry(GetBibID());
  EShort insertion(GetInsertPtType());
  EULong repetitions[2] = {EULong(fNbX), EULong(fNbY)};
  for (auto& r : repetitions) r.SetLimits(1, 1000);
  ELBDD steps[2] = {ELBDD(fPasX.Norme()), ELBDD(fPasY.Norme())};

  IBCheckBox(window, FourCC("fixx"), &fixed[0], nullptr);
  IBCheckBox(window, FourCC("fixy"), &fixed[1], nullptr);
  IBCheckBox(window, FourCC("fixz"), &fixed[2], nullptr);
  IBCheckBox(window, FourCC("mono"), &oneColour, nullptr);
  attributes.Bind(window, *this, false, false);
  IEdit(window, FourCC("angl"), &orientation, nullptr);
  IEdit(window, FourCC("prox"), &factor[0], nullptr);
  IEdit(window, FourCC("proy"), &factor[1], nullptr);
  IEdit(window, FourCC("proz"), &factor[2], nullptr);
  IPopMenu(window, FourCC("popd"), &entry, base != nullptr ? base->GetAcc3Liste() : nullptr, 0, kNoFirtsItem, nullptr,
           nullptr);
  IEdit(window, FourCC("inse"), &insertion, nullptr);

  // Which of the repetition and step fields the object shows: a construction record decides the
  // steps itself and repeats by its own rule.
  Historique* record = nullptr;
  bool const withRecord = HasHistorique() && GetHistorique(&record) == 0 && record != nullptr;
  uint32_t const tool = withRecord ? record->GetNumFonction() : 0;
  bool hide[4] = {};  // repx, repy, pasx, pasy
  if (!withRecord) {
    hide[0] = hide[2] = fPasX.Norme() == 0.0;
    hide[1] = hide[3] = fPasY.Norme() == 0.0;
  } else {
    hide[0] = hide[1] = true;
    double p = 0.0;
    if (tool == kToolLine || tool == kToolLineD) {
      if (record->GetParam(&p, 4) == 0) steps[0].Set(p);
      hide[3] = true;
    } else if (tool == kToolPlane) {
      if (record->GetParam(&p, 4) == 0) steps[0].Set(p);
      if (record->GetParam(&p, 5) == 0) steps[1].Set(p);
    } else if (tool == kToolSingle) {
      hide[2] = hide[3] = true;
    }
  }
  uint32_t const fields[4] = {FourCC("repx"), FourCC("repy"), FourCC("pasx"), FourCC("pasy")};
  EValue* const values[4] = {&repetitions[0], &repetitions[1], &steps[0], &steps[1]};
  for (int k = 0; k < 4; ++k) {
    if (hide[k]) dialog.ShowView(fields[k], false);
    else IEdit(window, fields[k], values[k], nullptr);
  }
  if (hide[0] && hide[2]) dialog.ShowView(FourCC("stax"), false);
  if (hide[1] && hide[3]) dialog.ShowView(FourCC("stay"), false);
  if (hide[2] && hide[3]) dialog.ShowView(FourCC("stas"), false);
  if (hide[0] && hide[1]) dialog.ShowView(FourCC("stac"), false);

  if (dialog.Run() != kAnswerOk) return 0;
  // One snapshot before the first change: an undo gives back the whole edit, record included.
  if (base != nullptr) base->ReserveData();
  SetCouleur(attributes.colour.Get());
  SetCalque(attributes.layer.Get());
  SetReference(static_cast<int32_t>(attributes.reference.Get()));
  SetDrawingFlags(attributes.drawings);
  SetBibID(entry.Get());
  SetInsertPtType(insertion.Get());
  SetOrientation(orientation.Get());
  SetFlag(kFixeX, fixed[0] != 0);
  SetFlag(kFixeY, fixed[1] != 0);
  SetFlag(kFixeZ, fixed[2] != 0);
  SetFlag(kCouleurForcee, oneColour != 0);
  XVecteur3* const axes[3] = {&fVecL, &fVecW, &fVecH};
  for (int k = 0; k < 3; ++k) axes[k]->Normer(factor[k].Get() * 1000.0);

  if (!withRecord) {
    XVecteur3 stepX = fPasX, stepY = fPasY;
    if (steps[0].Get() > 0.0) stepX.Normer(steps[0].Get());
    if (steps[1].Get() > 0.0) stepY.Normer(steps[1].Get());
    SetRepetitions(stepX, repetitions[0].Get(), stepY, repetitions[1].Get());
    Modified();
    return 1;
  }
  // The record moves nowhere while the object is rebuilt from it, but take it again: the fields
  // above may have changed what it lies after.
  if (GetHistorique(&record) != 0 || record == nullptr) {
    Modified();
    return 1;
  }
  uint32_t first = 0;
  switch (tool) {
    case kToolLine:
    case kToolLineD:
      record->SetParam(steps[0].Get(), 4);
      first = 3;
      break;
    case kToolSingle:
      first = 2;
      break;
    case kToolPlane:
      record->SetParam(steps[1].Get(), 5);
      record->SetParam(steps[0].Get(), 4);
      first = 4;
      break;
    default:
      break;
  }
  if (first != 0) {
    for (uint32_t k = 0; k < 3; ++k) PutVector(record, *axes[k], first + k);
    ExecuteHisto(record);
  }
  Modified();
  return 1;
}

// ---------------------------------------------------------------- placed 2D drawing

short Accessoire2D::Edit(TZunDoc* doc) {
  EditDialog dialog(1038, doc, gAccessoire2DEditLocation);
  if (!dialog.IsBuilt()) return 0;
  TDialogWindow* const window = dialog.Window();
  BaseDD* const base = GetBase();

  EULong entry(GetBibID());
  EShort page(fNumDessin);
  EShort saved(fNumDessin);
  EShort layerSetting(fReglage);
  unsigned char hideTexts = Is(kSansTextes) ? 1 : 0;
  unsigned char multiply = hideTexts;
  unsigned char oneColour = Is(kSansOmbre) ? 1 : 0;
  unsigned char mediaBox = oneColour;
  unsigned char automatic = Is(kRecalculAuto) ? 1 : 0;
  unsigned char frame = Is(kCadre) ? 1 : 0;
  unsigned char fit = 0;
  EReel scale(fEchelle != 0.0 ? 1.0 / fEchelle : 0.0);
  scale.SetLimits(EValue::gMinAbsReel, EValue::gMaxAbsReel);
  EULong colour(GetCouleur(1));
  EShort texture(fTexture);
  EShort thickness(fEpaisseur);
  EULong layer(GetCalque());
  EULong reference(static_cast<uint32_t>(GetReference()));
  EReel angle(fOrientation * 180.0 / std::numbers::pi);
  angle.SetLimits(EValue::gMinAbsReel, EValue::gMaxAbsReel);

  BaseDD* const source = base != nullptr ? base->GetAcc2Base(GetBibID()) : nullptr;
  gEditedAccIsPdf = IsImageExt() != 0;
  bool const pdf = gEditedAccIsPdf;

  IPopMenu(window, FourCC("popd"), &entry, base != nullptr ? base->GetAcc2Liste() : nullptr, 0, gNewAsFirtsItem,
           ActionAddDocAcc2Dbis, nullptr);
  IEdit(window, FourCC("nump"), &page, nullptr);
  // A source that cannot be had leaves both pop-ups empty and the values as stored.
  IPopMenu(window, FourCC("popr"), &saved, source != nullptr ? source->GetDrawingListe() : nullptr, 0, kNoFirtsItem,
           nullptr, nullptr);
  IPopMenu(window, FourCC("lset"), &layerSetting, source != nullptr ? source->GetReglageCalque() : nullptr, 0,
           GetZunMessage(204), ActionSelectReglageCalque, nullptr);
  if (pdf) {
    for (uint32_t id : {FourCC("popr"), FourCC("lset"), FourCC("notx"), FourCC("fnbc"), FourCC("aclc"), FourCC("calc")})
      dialog.ShowView(id, false);
    IBCheckBox(window, FourCC("bmml"), &multiply, nullptr);
    IBCheckBox(window, FourCC("mdia"), &mediaBox, nullptr);
  } else {
    dialog.ShowView(FourCC("sta1"), false);
    dialog.ShowView(FourCC("nump"), false);
    IBCheckBox(window, FourCC("notx"), &hideTexts, nullptr);
    IBCheckBox(window, FourCC("fnbc"), &oneColour, nullptr);
    IBCheckBox(window, FourCC("aclc"), &automatic, nullptr);
    IBCheckBox(window, FourCC("bmml"), &multiply, nullptr);
    dialog.ShowView(FourCC("mdia"), false);
    dialog.ShowView(FourCC("bmml"), false);
  }
  IBCheckBox(window, FourCC("sfrm"), &frame, ActionShowFrame);
  dialog.ShowView(FourCC("vfrm"), frame != 0);
  IBCheckBox(window, FourCC("fitc"), &fit, ActionFit);
  IEdit(window, FourCC("echl"), &scale, nullptr);
  IPopMenu(window, FourCC("scal"), &gScalePrintIndex, nullptr, 0, kNoFirtsItem, ActionPrintScaleSelection, nullptr);
  IColor(window, FourCC("coul"), &colour, nullptr, nullptr);
  ISelTx(window, FourCC("txtr"), &texture, nullptr, nullptr);
  ISelEp(window, FourCC("epai"), &thickness, nullptr, nullptr);
  zun::dialogs::BindHead(window, base, &layer, &reference, nullptr);
  IEdit(window, FourCC("angl"), &angle, nullptr);

  if (dialog.Run() != kAnswerOk) return 0;
  if (base != nullptr) base->ReserveData();
  SetCalque(layer.Get());
  SetReference(static_cast<int32_t>(reference.Get()));
  bool recompute = false;
  if (entry.Get() != GetBibID()) {
    SetBibID(entry.Get());
    recompute = true;
  }
  fOrientation = angle.Get() * std::numbers::pi / 180.0;
  if (gEditedAccIsPdf) {
    SetFlag(kSansOmbre, mediaBox != 0);
    SetFlag(kSansTextes, multiply != 0);
    if (page.Get() != fNumDessin) {
      fNumDessin = page.Get();
      recompute = true;
    }
  } else {
    SetFlag(kSansTextes, hideTexts != 0);
    SetFlag(kSansOmbre, oneColour != 0);
    SetFlag(kRecalculAuto, automatic != 0);
    if (saved.Get() != fNumDessin) {
      fNumDessin = saved.Get();
      recompute = true;
    }
    if (layerSetting.Get() != fReglage) {
      fReglage = layerSetting.Get();
      recompute = true;
    }
  }
  SetCouleur(colour.Get());
  SetEpaisseur(static_cast<uint16_t>(thickness.Get()));
  SetTexture(static_cast<uint16_t>(texture.Get()));
  Modified();
  if (recompute) RecalculPers();
  if (fit != 0) {
    FitToClip();
  } else if (fEchelle != 0.0) {
    // Rescaled about the centre of the drawing's box, which stays in place.
    XPoint3 min, max;
    if (GetEncombrement(&min, &max) != 0) {
      XPoint3 const centre((min.x + max.x) / 2.0, (min.y + max.y) / 2.0, (min.z + max.z) / 2.0);
      XVecteur3 v = centre - fOrigine;
      v.x /= fEchelle;
      v.y /= fEchelle;
      if (scale.Get() != 0.0) fEchelle = 1.0 / scale.Get();
      v.x *= fEchelle;
      v.y *= fEchelle;
      fOrigine.x = centre.x - v.x;
      fOrigine.y = centre.y - v.y;
      Modified();
    }
  }
  SetFlag(kCadre, frame != 0);
  return 1;
}

// ---------------------------------------------------------------- callbacks

void ActionAddDocAcc2Dbis(void* control) {
  auto* const popup = static_cast<BPopMenu*>(control);
  // The fixed first item adds a document to the library, which becomes the choice.
  if (popup->GetOffset() > 0 && popup->GetCurrentItem() == 1) popup->Add();
  uint32_t const chosen = popup->GetVal();
  if (chosen == 0) return;
  gEditedAccIsPdf = EntryIsPdf(static_cast<BddListe*>(popup->GetListe()), chosen);
  ShowSourceKind(popup->GetRootView(), gEditedAccIsPdf);
}

void ActionPrintScaleSelection(void* control) {
  auto* const popup = static_cast<TDialogView*>(control);
  short const current = popup->GetCurrentItem();
  if (current < 1 || current > popup->GetNumberOfItems()) return;
  std::string const text = popup->GetItems()[static_cast<std::size_t>(current - 1)].text;
  if (text.empty()) return;
  int a = 0, b = 0;
  if (std::sscanf(text.c_str(), "%d/%d", &a, &b) != 2 || a == 0 || b == 0) return;
  TDialogView* const super = popup->GetSuperView();
  auto* const field = dynamic_cast<BEditVal*>(super != nullptr ? super->FindSubView(FourCC("echl")) : nullptr);
  if (field == nullptr || field->GetValue() == nullptr) return;
  auto* const value = dynamic_cast<EReel*>(field->GetValue());
  if (value == nullptr) return;
  value->Set(static_cast<double>(b) / static_cast<double>(a));
  field->RestoreValue();
}
