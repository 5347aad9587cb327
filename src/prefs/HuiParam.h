// Defaults of new door and window frames.
#pragma once

#include "prefs/ElemParam.h"

class HuiParam : public ElemParam {
 public:
  HuiParam();

  // 118 bytes; the library entry is stored before the angle.
  template <class Visit>
  void StoredFields(Visit& visit) {
    ElemParam::StoredFields(visit);
    visit(Dilatation);
    visit(BibID);
    visit(Angle);
    visit(PtInsertion);
    visit(AutoX);
    visit(AutoY);
    visit(AutoZ);
    visit(CouleurBloc);
  }
  ZUN_PARAM_STORED_FORM

  EReel Dilatation;   // scale; history 3 times 1000
  EReel Angle;        // degrees; history 1 times 1000
  EShort PtInsertion;  // insertion-point kind; history 2
  EULong BibID;       // 1-based entry of the frame library list, 0 none
  unsigned char AutoX = 1;  // the frame takes the opening's size along X
  unsigned char AutoY = 1;
  unsigned char AutoZ = 1;
  unsigned char CouleurBloc = 0;  // drawn in its wall's colour
};
