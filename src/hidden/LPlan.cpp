#include "hidden/LPlan.h"

#include "base/Utilitaires.h"

void LPlan::Init(Point3 const& o, Vecteur3 const& n) {
  fOrigine = o;
  fNormal = n;
  fNormal.Diminuer();
}

double LPlan::operator*(Point3 const& p) const {
  // Differences in doubles: two 32-bit coordinates can be more than 2^31 apart.
  double dx = static_cast<double>(p.x) - fOrigine.x;
  double dy = static_cast<double>(p.y) - fOrigine.y;
  double dz = static_cast<double>(p.z) - fOrigine.z;
  return dx * fNormal.x + dy * fNormal.y + dz * fNormal.z;
}

short LPlan::Sens(Point3 const& p) const { return Signe(*this * p); }
