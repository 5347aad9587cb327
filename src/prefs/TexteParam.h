// Defaults of the text tool.
#pragma once

#include "model/ELBDD.h"
#include "prefs/ElemParam.h"

class TexteParam : public ElemParam {
 public:
  TexteParam();

  // 175 bytes.
  template <class Visit>
  void StoredFields(Visit& visit) {
    ElemParam::StoredFields(visit);
    visit(Couleur);
    visit(Style);
    visit(Hauteur);
    visit(HauteurPropre);
    visit(Ext0Type);
    visit(Ext1Type);
    visit(Ext2Type);
    visit(ExtVal);
    visit(PtAttache);
    visit(Encadrement);
    visit(Decalage);
  }
  ZUN_PARAM_STORED_FORM

  EULong Couleur;
  EULong Style;     // 1-based text style
  ELBDD Hauteur;    // own text height; history 1
  unsigned char HauteurPropre = 0;  // the text uses Hauteur instead of its style's
  EShort Ext0Type;  // extremity kinds of the leader line
  EShort Ext1Type;
  EShort Ext2Type;
  ELBDD ExtVal;     // size of the extremity symbols
  EShort PtAttache;
  EShort Encadrement;  // frame drawn around the text
  ELBDD Decalage;      // offset; history 2 of commands 1404 and 1405
};
