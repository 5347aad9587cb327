// Defaults of the 3D segment tools.
#pragma once

#include "base/EAngle.h"
#include "model/ELBDD.h"
#include "prefs/ElemParam.h"

class SegParam : public ElemParam {
 public:
  SegParam();

  // 164 bytes.
  template <class Visit>
  void StoredFields(Visit& visit) {
    ElemParam::StoredFields(visit);
    visit(Texture);
    visit(Epaisseur);
    visit(Couleur);
    visit(Pas);
    visit(Nombre);
    visit(Longueur);
    visit(Angle);
    visit(Justification);
    visit(Option);
  }
  ZUN_PARAM_STORED_FORM

  EShort Texture;    // line style
  EShort Epaisseur;  // pen width
  EULong Couleur;
  EULBDD Pas;        // distance between parallel copies
  EULong Nombre;     // number of parallel copies
  EULBDD Longueur;   // length of a segment given by one point
  EAngle Angle;
  int32_t Justification = 3;  // side of the parallel copies: 1, 2, 3
  int32_t Option = 1;
};
