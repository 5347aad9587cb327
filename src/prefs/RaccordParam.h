// Defaults of the wall junction tools.
#pragma once

#include "model/ELBDD.h"
#include "prefs/ElemParam.h"

class RaccordParam : public ElemParam {
 public:
  RaccordParam();

  // 73 bytes.
  template <class Visit>
  void StoredFields(Visit& visit) {
    ElemParam::StoredFields(visit);
    visit(Coupe);
    visit(AvecHistorique);
  }
  ZUN_PARAM_STORED_FORM

  ELBDD Coupe;  // junction length of the junction tools
  unsigned char AvecHistorique = 1;  // junctions stay linked to their walls
};
