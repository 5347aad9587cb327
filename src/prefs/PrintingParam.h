// The print layout and the five pen widths of a document (print page).
#pragma once

#include <cstdint>

#include "base/EValue.h"
#include "prefs/FoncParam.h"
#include "prefs/ParamFields.h"

class PrintingParam : public FoncParam {
 public:
  static constexpr int kNbPlumes = 5;

  PrintingParam();

  // 207 bytes: each pen's width then its colour.
  template <class Visit>
  void StoredFields(Visit& visit) {
    visit(pagesH);
    visit(pagesV);
    visit(cadreVisible);
    visit(couleurCadre);
    visit(switchCouleur);
    visit(separation);
    for (int i = 0; i < kNbPlumes; ++i) {
      visit(epaisseurs[i]);
      visit(couleursPlumes[i]);
    }
  }
  ZUN_PARAM_STORED_FORM

  EShort pagesH;                    // 'nbph': pages across
  EShort pagesV;                    // 'nbpv': pages down
  unsigned char cadreVisible = 0;   // 'cadv': the print frame is drawn over the drawing
  EULong couleurCadre;              // 'coul'
  unsigned char switchCouleur = 0;  // 'scol'
  unsigned char separation = 1;     // 'sepa'
  EReel epaisseurs[kNbPlumes];      // 'epa1' to 'epa5': millimetres of pen widths 0 to 4
  EULong couleursPlumes[kNbPlumes]; // 'col1' to 'col5'
};
