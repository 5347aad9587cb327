/*
 * Places 2D points at z = 0 and finds perpendicular feet by cutting the line with a plane through
 * this point.
 */
#include "geometry/XPoint3.h"

#include "geometry/XPlan.h"
#include "geometry/XPoint2.h"

void XPoint3::Init(XPoint2 const& p) { Init(p.x, p.y, 0.0); }

XPoint3 XPoint3::PlusProcheD(XPoint3 const& p, XVecteur3 const& d) const {
  XPlan plan(*this, d);
  return plan.Intersection(p, d);
}
