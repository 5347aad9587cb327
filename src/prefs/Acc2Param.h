// Defaults of new placed 2D drawings.
#pragma once

#include "prefs/ElemParam.h"

class Acc2Param : public ElemParam {
 public:
  Acc2Param();

  // 114 bytes.
  template <class Visit>
  void StoredFields(Visit& visit) {
    ElemParam::StoredFields(visit);
    visit(Echelle);
    visit(Angle);
    visit(BibID);
    visit(NumDessin);
  }
  ZUN_PARAM_STORED_FORM

  EReel Echelle;     // history 1 times 1000
  EReel Angle;       // degrees; history 2 times 1000
  EULong BibID;      // 1-based entry of the 2D drawing library list (the source document)
  EShort NumDessin;  // saved drawing (or PDF page) of the source; history 3
  // Not stored.
  EULong IndexAux;       // history 5
  EULong ReglageCalque;  // layer setting of the source; history 4
};
