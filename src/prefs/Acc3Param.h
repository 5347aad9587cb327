// Defaults of new 3D library objects.
#pragma once

#include "model/ELBDD.h"
#include "prefs/ElemParam.h"

class Acc3Param : public ElemParam {
 public:
  Acc3Param();

  // 214 bytes; the library entry is stored after the scales.
  template <class Visit>
  void StoredFields(Visit& visit) {
    ElemParam::StoredFields(visit);
    visit(DilatationX);
    visit(DilatationY);
    visit(DilatationZ);
    visit(BibID);
    visit(PasX);
    visit(PasY);
    visit(Angle);
    visit(PtInsertion);
    visit(Vertical);
    visit(Option1);
    visit(Option2);
    visit(Option3);
  }
  ZUN_PARAM_STORED_FORM

  EReel DilatationX;
  EReel DilatationY;
  EReel DilatationZ;
  ELBDD PasX;  // repetition steps
  ELBDD PasY;
  EReel Angle;  // degrees; history 1 times 1000
  EShort PtInsertion;  // history 2
  unsigned char Vertical = 0;  // history 3
  EULong BibID;  // 1-based entry of the 3D object library list, 0 none
  unsigned char Option1 = 0;
  unsigned char Option2 = 0;
  unsigned char Option3 = 0;
};
