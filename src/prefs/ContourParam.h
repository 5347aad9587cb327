// Defaults of the contour and room tools.
#pragma once

#include "model/ELBDD.h"
#include "prefs/ElemParam.h"

class ContourParam : public ElemParam {
 public:
  // A room's label field holds 255 characters.
  static constexpr int kRoomLabelMax = 255;

  ContourParam();

  // 2224 bytes; the number of sides is stored before the label text.
  template <class Visit>
  void StoredFields(Visit& visit) {
    ElemParam::StoredFields(visit);
    visit(Texture);
    visit(Epaisseur);
    visit(Brosse);
    visit(Couleur);
    visit(Ferme);
    visit(Option2);
    visit(Option3);
    visit(Trace);
    visit(Option5);
    visit(Rayon);
    visit(Hauteur);
    visit(NbCotes);
    visit(Texte);
    visit(CouleurInt);
  }
  ZUN_PARAM_STORED_FORM

  // The label template as a room takes it: cut to the room's field. `label` has room for
  // kRoomLabelMax + 1 bytes.
  char* GetRoomLabel(char* label);

  EShort Texture;    // outline line style
  EShort Epaisseur;  // outline pen width
  EULong Brosse;     // 1-based hatch style
  EULong Couleur;    // outline colour
  unsigned char Ferme = 1;    // contour flag 0x80000000: closed
  unsigned char Option2 = 1;  // flag 0x40000000
  unsigned char Option3 = 1;  // flag 0x20000000
  unsigned char Trace = 1;    // flag 0x10000000: outline drawn
  unsigned char Uni = 0;      // flag 0x04000000: plain fill; not stored
  EULong Option5;
  ELBDD Rayon;    // corner radius; history 1 of the rectangle tool
  ELBDD Hauteur;  // mean height of a room
  EVStr Texte;    // room label template with its fields ^S, ^V, ^L
  EULong NbCotes;  // sides of a regular polygon
  EULong CouleurInt;  // fill colour
};
