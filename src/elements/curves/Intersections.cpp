#include "elements/curves/Intersections.h"

#include "elements/curves/Segment3.h"
#include "geometry/XPlan.h"

short IntersectionElement(ElemBase* e1, ElemBase* e2, XPoint3* p) {
  if (e1 == nullptr || e2 == nullptr) return -1;
  if (e1->GetType() == kTypeSegment3 && e2->GetType() == kTypeSegment3) {
    return IntersectionSegSeg(static_cast<Segment3*>(e1), static_cast<Segment3*>(e2), p);
  }
  // Circles are cut through their centre, radius and plane, which the circle kind computes.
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
  plane.Init(a2, d2, n);
  *p = plane.Intersection(a1, b1);
  return 0;
}
