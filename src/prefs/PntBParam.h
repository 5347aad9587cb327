// Defaults of the point tools.
#pragma once

#include "model/ELBDD.h"
#include "prefs/ElemParam.h"

class PntBParam : public ElemParam {
 public:
  PntBParam();

  // 144 bytes.
  template <class Visit>
  void StoredFields(Visit& visit) {
    ElemParam::StoredFields(visit);
    visit(Force);
    visit(Couleur);
    visit(Position);
    visit(Proportion);
    visit(Nombre);
  }
  ZUN_PARAM_STORED_FORM

  ELBDD Force;       // the point's force value
  EULong Couleur;
  ELBDD Position;    // spacing of points at a distance, radius of points on a circle
  EReel Proportion;  // proportion used by the point tool
  EULong Nombre;     // number of points of the tools that make several
};
