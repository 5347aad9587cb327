/*
 * Holds the attributes an element is drawn with, together with the id and database they came from,
 * and applies fixed or greyed values over them. Attribut feeds its values to a TDessin as pen and
 * brush, and goes back through fBase and fId to the source element when more is needed.
 * ModifAttribut rewrites an Attribut in place.
 */
#include "drawing/Attribut.h"

#include "base/BilanPers.h"
#include "drawing/DessinSystem.h"
#include "drawing/TDessin.h"
#include "database/BaseDD.h"
#include "model/ElemBase.h"
#include "prefs/ElemParam.h"

Attribut::Attribut() {
  Init();
  // Neither Init touches fDessins, so this setting is made only at construction, and later calls
  // to Init keep the flags.
  fDessins.SetON(1);
}

void Attribut::Init() {
  fTexture = 0;
  fEpaisseur = 0;
  fBrosse = 0;
  fCouleurSeg = fCouleurFac = gToClut[0];
  fLayer = 1;
  fId = 0;
  fSousId = 0;
  fBase = nullptr;
}

void Attribut::Init(Attribut const& a) {
  fTexture = a.fTexture;
  fEpaisseur = a.fEpaisseur;
  fBrosse = a.fBrosse;
  fCouleurSeg = a.fCouleurSeg;
  fCouleurFac = a.fCouleurFac;
  fLayer = a.fLayer;
  fId = a.fId;
  fSousId = a.fSousId;
  fBase = a.fBase;
}

void ModifAttribut::GrisailleStandard() {
  fGrisailleTexture = 1;
  fGrisailleEpais = 5;
  fGrisailleBrosse = 0;
  fGrisailleCouleur = gToClut[4];
}

void ModifAttribut::SetFlags(ModifAttribut const& m) {
  fTextureFixe = m.fTextureFixe;
  // The fGrisaille values are not copied; the target keeps its own.
  fEpaisFixe = m.fEpaisFixe;
  fCouleurSegFixe = m.fCouleurSegFixe;
  fCouleurFacFixe = m.fCouleurFacFixe;
  fBrosseFixe = m.fBrosseFixe;
  fLayerFixe = m.fLayerFixe;
  fHachureFixe = m.fHachureFixe;
}

void ModifAttribut::InitGrisaille() {
  // Takes the fGrisaille values as they stand, so GrisailleStandard or another setter must have
  // run first.
  SetTextureFixe(fGrisailleTexture);
  SetEpaisFixe(fGrisailleEpais);
  SetCouleurFixe(fGrisailleCouleur);
  SetBrosseFixe(fGrisailleBrosse);
  LayerVariable();
}

void ModifAttribut::Modifier(Attribut& a) const {
  a.SetTextureSeg(GetTexture(a.GetTextureSeg()));
  a.SetEpaisSeg(GetEpais(a.GetEpaisSeg()));
  a.SetBrosseSeg(GetBrosse(a.GetBrosseSeg()));
  a.SetLayer(GetLayer(a.GetLayer()));
  a.SetCouleurSeg(GetCouleurSeg(a.GetCouleurSeg()));
  a.SetCouleurFac(GetCouleurFac(a.GetCouleurFac()));
}

void Attribut::GetElemParam(ElemParam& param) const {
  param = ElemParam();
  ElemBase* origin = nullptr;
  bool wasLocked = false;
  if (fBase != nullptr && fId != 0) {
    // Noted before GetElement so that Unlock runs below only if the base was not locked on entry;
    // a caller's own lock is kept.
    wasLocked = fBase->IsLocked();
    origin = static_cast<ElemBase*>(fBase->GetElement(fId));
  }
  if (origin != nullptr) {
    param.Calque.Set(static_cast<uint16_t>(origin->GetCalque()));
    param.Reference.Set(origin->GetReference());
    param.Dessins = origin->GetDrawingFlag();
    param.NumPlan.Set(origin->GetNumPlan());
  } else {
    // With no base, id 0 or an element not found, the result is layer 1, with reference and plane
    // 0.
    param.Calque.Set(1);
    param.Reference.Set(0);
    param.Dessins.SetOFF(65535);
    param.NumPlan.Set(0);
  }
  // Comes after the last read through origin, since the element is only used while the base is
  // held.
  if (fBase != nullptr && fId != 0 && !wasLocked) fBase->Unlock();
  param.Octet1 = 0;
  param.Octet2 = 0;
}

void Attribut::SelectPen(TDessin* d) const { d->SelectPen(fTexture, fEpaisseur, fCouleurSeg); }

void Attribut::SelectBrush(TDessin* d) const { d->SelectBrush(fBrosse, fCouleurFac); }

ElemBase* Attribut::GetElemOrigine() const {
  // A missing base is reported as bug 143, while id 0 quietly gives null. Unlike GetElemParam,
  // this leaves the lock as GetElement left it, since the caller goes on to use the element.
  if (fBase == nullptr) {
    ZUN_SET_BUG(143, "Attribut");
    return nullptr;
  }
  if (fId == 0) return nullptr;
  return static_cast<ElemBase*>(fBase->GetElement(fId));
}
