#include "hidden/Envelope.h"

#include <cmath>

#include "geometry/PointFunctions.h"
#include "base/Utilitaires.h"
#include "geometry/XPlan.h"

void Envelope::InitMinMax(XPoint3 const& min, XPoint3 const& max) {
  fCentre = Milieu(min, max);
  fMax = max;
  fMin = min;
  fDemiDiagonale = max - fCentre;
  fRayon = fDemiDiagonale.Norme();
}

CodeVoir Envelope::VisibleGlobal(XPlan const& plane) const {
  if (!EstPrete()) return fRayon == kPleine ? zun::kPartial : zun::kHidden;
  double const d = plane * fCentre;
  short const s = Signe(d);
  if (s == 0) return zun::kPartial;
  // The enclosing ball is the cheaper bound, the box's own extent along the normal the tighter.
  if (plane * fRayon < std::fabs(d) || plane.GetPosDelta(fDemiDiagonale) < std::fabs(d)) {
    return s > 0 ? zun::kVisible : zun::kHidden;
  }
  return zun::kPartial;
}
