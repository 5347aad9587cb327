#include "elements/curves/Intersections.h"

#include <cmath>

#include "elements/curves/Cercle.h"
#include "elements/curves/Segment3.h"
#include "geometry/GeometryFunctions.h"
#include "geometry/PlanProj.h"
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

namespace {

// Of two solutions, the one nearer the reference position; the second when it is not farther.
void KeepNearer(XPoint3 const* solutions, short count, XPoint3* p) {
  if (count == 1 || (solutions[1] - *p).Norme() <= (solutions[0] - *p).Norme()) {
    *p = solutions[count - 1];
  } else {
    *p = solutions[0];
  }
}

}  // namespace

short IntersectionSegCer(Segment3* s, Cercle* c, XPoint3* p) {
  XPoint3 c0;
  c->GetCentre(&c0);
  XVecteur3 const n = c->GetNormal(0);
  double const r = c->GetRayon();
  if (n.EstVide()) return -1;
  // Seen along the circle's normal, in its plane through the centre.
  PlanProj view;
  view.Init(c0, n);
  XPoint2 const a = view.Converti(s->GetPt1());
  XPoint2 const b = view.Converti(s->GetPt2());
  XPoint2 const centre = view.Converti(c0);
  XPoint2 found[2];
  short const count = IntersectionCercleDroite(&a, &b, &centre, r, found);
  if (count <= 0) return -1;
  XPoint3 const solutions[2] = {view.Converti(found[0]), view.Converti(found[count - 1])};
  KeepNearer(solutions, count, p);
  return 0;
}

short IntersectionCerCer(Cercle* c1, Cercle* c2, XPoint3* p) {
  XPoint3 centre1, centre2;
  c1->GetCentre(&centre1);
  c2->GetCentre(&centre2);
  XVecteur3 const n1 = c1->GetNormal(0);
  XVecteur3 const n2 = c2->GetNormal(0);
  if ((n1 ^ n2).Norme() >= 1e-5 || std::fabs(n1 * (centre2 - centre1)) >= 1e-5) return -1;
  XPoint3 solutions[2];
  short const count = IntersectionCercleCercle(centre1, c1->GetRayon(), n1, centre2, c2->GetRayon(), solutions);
  if (count <= 0) return -1;
  KeepNearer(solutions, count, p);
  return 0;
}
