#include "drawing/Attribut.h"

#include "drawing/DessinSystem.h"

Attribut::Attribut() {
  Init();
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
  fEpaisFixe = m.fEpaisFixe;
  fCouleurSegFixe = m.fCouleurSegFixe;
  fCouleurFacFixe = m.fCouleurFacFixe;
  fBrosseFixe = m.fBrosseFixe;
  fLayerFixe = m.fLayerFixe;
  fHachureFixe = m.fHachureFixe;
}

void ModifAttribut::InitGrisaille() {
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
