/*
 * Starts the print layout at one page, with pens 0 to 4 taking standard colours 250 to 254.
 */
#include "prefs/PrintingParam.h"

#include "prefs/StandardColours.h"

PrintingParam::PrintingParam() : pagesH(1), pagesV(1), couleurCadre(zun::StandardColourIndex(3)) {
  const double widths[kNbPlumes] = {0.13, 0.19, 0.25, 0.35, 0.5};
  for (int i = 0; i < kNbPlumes; ++i) {
    epaisseurs[i] = EReel(widths[i]);
    couleursPlumes[i] = EULong(zun::StandardColourIndex(250 + i));
  }
}
