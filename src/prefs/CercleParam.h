// Defaults of the circle and arc tools.
#pragma once

#include "model/ELBDD.h"
#include "prefs/ElemParam.h"

class CercleParam : public ElemParam {
 public:
  CercleParam();

  // 144 bytes.
  template <class Visit>
  void StoredFields(Visit& visit) {
    ElemParam::StoredFields(visit);
    visit(Texture);
    visit(Epaisseur);
    visit(Couleur);
    visit(AngleDebut);
    visit(AngleFin);
    visit(Rayon);
  }
  ZUN_PARAM_STORED_FORM

  EShort Texture;
  EShort Epaisseur;
  EULong Couleur;
  EReel AngleDebut;  // degrees
  EReel AngleFin;    // degrees
  EULBDD Rayon;      // radius of a circle given by its centre
};
