#include "hidden/Envelope.h"

#include "geometry/PointFunctions.h"

void Envelope::InitMinMax(XPoint3 const& min, XPoint3 const& max) {
  fCentre = Milieu(min, max);
  fMax = max;
  fMin = min;
  fDemiDiagonale = max - fCentre;
  fRayon = fDemiDiagonale.Norme();
}
