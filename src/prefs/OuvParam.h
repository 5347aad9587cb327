// Defaults of new openings.
#pragma once

#include "model/ELBDD.h"
#include "prefs/ElemParam.h"

class OuvParam : public ElemParam {
 public:
  OuvParam();

  // 178 bytes.
  template <class Visit>
  void StoredFields(Visit& visit) {
    ElemParam::StoredFields(visit);
    visit(Largeur);
    visit(Hauteur);
    visit(Allege);
    visit(Linteau);
    visit(LongueurLibre);
    visit(ModeCalcul);
    visit(Option1);
    visit(Option2);
    visit(Option3);
    visit(Option4);
    visit(SansTableau);
    visit(Duplique);
  }
  ZUN_PARAM_STORED_FORM

  EULBDD Largeur;  // history 1
  EULBDD Hauteur;  // history 2
  ELBDD Allege;    // sill above the wall's base; history 3
  ELBDD Linteau;   // lintel above the wall's base
  EULBDD LongueurLibre;
  // Which height the palette derives from the two others: 0 sill, 1 height, 2 lintel.
  int32_t ModeCalcul = 2;
  unsigned char Option1 = 0;
  unsigned char Option2 = 0;
  unsigned char Option3 = 0;
  unsigned char Option4 = 1;
  unsigned char SansTableau = 0;  // no reveals
  unsigned char Duplique = 0;     // the stretch tool works on a copy
  // Not stored.
  unsigned char DepuisPlanTravail = 0;  // the sill is measured from the working plane
  unsigned char Vertical = 0;
};
