// Defaults of new walls and slabs.
#pragma once

#include "base/EAngle.h"
#include "model/ELBDD.h"
#include "prefs/ElemParam.h"

class BlocParam : public ElemParam {
 public:
  BlocParam();

  // 229 bytes.
  template <class Visit>
  void StoredFields(Visit& visit) {
    ElemParam::StoredFields(visit);
    visit(Couleur);
    visit(Composition);
    visit(Base);
    visit(Hauteur);
    visit(Longueur);
    visit(Largeur);
    visit(Angle);
    visit(Reserve1);
    visit(Reserve2);
    visit(Justification);
    visit(TypeDebut);
    visit(TypeFin);
    visit(Vertical);
    visit(Transparent);
    visit(RaccordAuto);
    visit(Inclinaison);
  }
  ZUN_PARAM_STORED_FORM

  EULong Couleur;
  uint32_t Composition = 0;
  ELBDD Base;          // level of the base; history 2
  EULBDD Hauteur;      // history 3
  EULBDD Longueur;     // history 5
  EULBDD Largeur;      // thickness; history 1
  EAngle Angle;        // orientation of a block placed by its reference point
  int32_t Reserve1 = 0;
  int16_t Reserve2 = 0;
  int32_t Justification = 2;  // side of the drawn line: 1 left, 2 centred, 3 right
  int32_t TypeDebut = 2;      // junction at the start of a chain: 1 L, 2 none, 3 T
  int32_t TypeFin = 2;        // the same at its end
  unsigned char Vertical = 0;
  unsigned char Transparent = 0;
  unsigned char RaccordAuto = 0;
  EAngle Inclinaison;  // tilt of the sides
  EShort PtReference;  // block point put on the click by the reference-point tool; not stored
};
