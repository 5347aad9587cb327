#include "geometry/PlanProj.h"

void PlanProj::Init() { Init(XPoint3(), XVecteur3(0.0, 0.0, 1.0)); }

void PlanProj::Init(XPoint3 const& o, XVecteur3 const& n) {
  fPlan.Init(o, n);
  fOrigine = o;
  XVecteur3 x = XVecteur3(0.0, 0.0, 1.0) ^ n;
  if (x.EstVide()) x.Init(n.z >= 0.0 ? 1.0 : -1.0, 0.0, 0.0);
  fRepere.Init(n, x, n ^ x);
}

XPoint2 PlanProj::Converti(XPoint3 const& p) const {
  XVecteur3 d = p - fOrigine;
  return {d * GetX() / fRepere.GetLongueur(1), d * GetY() / fRepere.GetLongueur(2)};
}

XPoint3 PlanProj::Converti(double u, double v) const {
  return fOrigine + GetX() * (u / fRepere.GetLongueur(1)) + GetY() * (v / fRepere.GetLongueur(2));
}
