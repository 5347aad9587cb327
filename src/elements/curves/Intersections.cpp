/*
 * Finds where two elements cross, using their placed points, and hands back a single position. The
 * dispatcher tests both kinds before casting and passes the segment first for a mixed pair. The
 * caller's point is input as well as output: when a circle is crossed twice, its old value selects
 * the crossing, so it is overwritten only once a solution is certain.
 */
#include "elements/curves/Intersections.h"

#include <cmath>

#include "elements/curves/Cercle.h"
#include "elements/curves/Segment3.h"
#include "geometry/GeometryFunctions.h"
#include "geometry/PlanProj.h"
#include "geometry/PointFunctions.h"
#include "geometry/XPlan.h"

namespace {

// Of two solutions, the one nearer the reference position; the second when it is not farther.
XPoint3 Nearer(XPoint3 const& reference, XPoint3 const& first, XPoint3 const& second) {
  return Distance(second, reference) <= Distance(first, reference) ? second : first;
}

}  // namespace

short IntersectionElement(ElemBase* e1, ElemBase* e2, XPoint3* p) {
  if (e1 == nullptr || e2 == nullptr || p == nullptr) return -1;
  uint32_t const t1 = e1->GetType(), t2 = e2->GetType();
  if (t1 == kTypeSegment3 && t2 == kTypeSegment3) {
    return IntersectionSegSeg(static_cast<Segment3*>(e1), static_cast<Segment3*>(e2), p);
  }
  if (t1 == kTypeSegment3 && t2 == kTypeCercle) {
    return IntersectionSegCer(static_cast<Segment3*>(e1), static_cast<Cercle*>(e2), p);
  }
  if (t1 == kTypeCercle && t2 == kTypeSegment3) {
    return IntersectionSegCer(static_cast<Segment3*>(e2), static_cast<Cercle*>(e1), p);
  }
  if (t1 == kTypeCercle && t2 == kTypeCercle) {
    return IntersectionCerCer(static_cast<Cercle*>(e1), static_cast<Cercle*>(e2), p);
  }
  return -1;
}

short IntersectionSegSeg(Segment3* s1, Segment3* s2, XPoint3* p) {
  XPoint3 const a1 = s1->GetPt1(), b1 = s1->GetPt2();
  XPoint3 const a2 = s2->GetPt1(), b2 = s2->GetPt2();
  XVecteur3 const d2 = b2 - a2;
  XVecteur3 n = d2 ^ (b1 - a1);
  n.Diminuer();
  if (n.SomXYZPlus() == 0.0) return -1;
  XPlan plane;
  // The plane holds the second line and the common perpendicular n, so the first line pierces it
  // at its point nearest the second. A first line along X and a second along Y through (3, 0, 5)
  // give (3, 0, 0).
  plane.Init(a2, d2, n);
  *p = plane.Intersection(a1, b1);
  return 0;
}

short IntersectionSegCer(Segment3* s, Cercle* c, XPoint3* p) {
  XPoint3 centre;
  c->GetCentre(&centre);
  XVecteur3 const normal = c->GetNormal(0);
  // Three points on one line make no circle, and give no plane to cut in.
  if (normal.EstVide()) return -1;
  double const radius = c->GetRayon();

  // Seen along the circle's normal, in its plane, with the centre as origin.
  PlanProj plane;
  plane.Init(centre, normal);
  // The centre goes through the same conversion as the ends, so all three share one 2D frame.
  auto flat = [&](XPoint3 const& q) { return plane.Converti(plane.Projette(q, normal)); };
  XPoint2 const a = flat(s->GetPt1()), b = flat(s->GetPt2()), o = flat(centre);
  XPoint2 crossings[2];
  short const count = IntersectionCercleDroite(&a, &b, &o, radius, crossings);
  if (count == 0) return -1;
  XPoint3 const first = plane.Converti(crossings[0]);
  *p = count == 1 ? first : Nearer(*p, first, plane.Converti(crossings[1]));
  return 0;
}

short IntersectionCerCer(Cercle* c1, Cercle* c2, XPoint3* p) {
  XPoint3 centre1, centre2;
  c1->GetCentre(&centre1);
  c2->GetCentre(&centre2);
  // Both normals have length 1, so the norm of their product is the sine of the angle between the
  // planes; circles running in opposite directions still pass.
  XVecteur3 const n1 = c1->GetNormal(0), n2 = c2->GetNormal(0);
  // Only circles of one plane cross.
  if ((n1 ^ n2).Norme() >= 1e-5 || std::fabs(n1 * (centre2 - centre1)) >= 1e-5) return -1;
  XPoint3 crossings[2];
  short const count = IntersectionCercleCercle(centre1, c1->GetRayon(), n1, centre2, c2->GetRayon(), crossings);
  if (count == 0) return -1;
  *p = count == 1 ? crossings[0] : Nearer(*p, crossings[0], crossings[1]);
  return 0;
}
