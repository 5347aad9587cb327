#include "hidden/PSeg.h"

#include "geometry/PointFunctions.h"
#include "geometry/XPlan.h"

XPoint3 PSeg::GetProche(XPoint3 const& p) const {
  XVecteur3 const d = GetDir();
  if (d.EstVide()) return fP0;
  // The plane through p across the segment: where the segment meets it is the nearest point.
  XPlan const plane(p, d);
  short const s0 = plane.Sens(fP0);
  short const s1 = plane.Sens(fP1);
  if (s0 == 0) return fP0;
  if (s1 == 0) return fP1;
  if (s0 == s1) return Distance(p, fP1) < Distance(p, fP0) ? fP1 : fP0;
  return plane.Projette(fP0);
}
