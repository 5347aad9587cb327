/*
 * Converts between world coordinates and three stored axes, whose lengths are computed once in
 * Init. The point forms reuse the vector forms, taking the point as a vector from the world
 * origin.
 */
#include "geometry/Triedre.h"

void Triedre::Init() { Init(XVecteur3(0.0, 1.0, 0.0)); }

void Triedre::Init(XVecteur3 const& e1) {
  XVecteur3 second(1.0, 0.0, 0.0);
  if (e1.EstOrtho(second)) second = e1.GetOrtho();
  Init(e1, second);
}

void Triedre::Init(XVecteur3 const& e1, XVecteur3 const& e2, XVecteur3 const& e3) {
  fAxes[0] = e1;
  fAxes[1] = e2;
  fAxes[2] = e3;
  for (int i = 0; i < 3; ++i) fLongueurs[i] = fAxes[i].Norme();
}

XVecteur3 Triedre::Extrait(XVecteur3 const& k) const {
  return fAxes[0] * k.x + fAxes[1] * k.y + fAxes[2] * k.z;
}

XPoint3 Triedre::Extrait(XPoint3 const& k) const {
  XVecteur3 v = Extrait(XVecteur3(k.x, k.y, k.z));
  return {v.x, v.y, v.z};
}

// The lengths are divisors and must not be 0. With a first axis (2, 0, 0), the vector (6, 0, 0)
// gives 12 / 2 = 6, which Extrait turns into 12.
XVecteur3 Triedre::Converti(XVecteur3 const& v) const {
  return {v * fAxes[0] / fLongueurs[0], v * fAxes[1] / fLongueurs[1], v * fAxes[2] / fLongueurs[2]};
}

XPoint3 Triedre::Converti(XPoint3 const& p) const {
  XVecteur3 v = Converti(XVecteur3(p.x, p.y, p.z));
  return {v.x, v.y, v.z};
}
