// Defaults of the dimension tools.
#pragma once

#include "base/EAngle.h"
#include "model/ELBDD.h"
#include "prefs/ElemParam.h"

class CotaParam : public ElemParam {
 public:
  CotaParam();

  // 169 bytes.
  template <class Visit>
  void StoredFields(Visit& visit) {
    ElemParam::StoredFields(visit);
    visit(Couleur);
    visit(Style);
    visit(Longueur1);
    visit(Longueur2);
    visit(Longueur3);
    visit(Angle);
    visit(AvecHistorique);
  }
  ZUN_PARAM_STORED_FORM

  EULong Couleur;
  EULong Style;  // 1-based dimension style
  EULBDD Longueur1;
  EULBDD Longueur2;
  EULBDD Longueur3;
  EAngle Angle;
  // A new dimension keeps its construction record even with the history switch off.
  unsigned char AvecHistorique = 1;
};
