/*
 * Implements scaling, angle tests and decomposition of 3D vectors. Exactly zero vectors are
 * handled before most divisions by a length, and projection along a direction is delegated to a
 * temporary XPlan.
 */
#include "geometry/XVecteur3.h"

#include <cmath>
#include <initializer_list>

#include "base/Utilitaires.h"
#include "geometry/XPlan.h"
#include "geometry/XPoint3.h"

void XVecteur3::Init(XPoint3 const& p) { Init(p.x, p.y, p.z); }

XVecteur3& XVecteur3::Normer(double len) {
  if (EstVide()) return *this;
  if (len == 0.0) {
    Init();
    return *this;
  }
  return *this /= Norme() / len;
}

XVecteur3& XVecteur3::Clean0() {
  for (double* c : {&x, &y, &z}) {
    if (std::fabs(*c) < 1e-6) *c = 0.0;
  }
  return *this;
}

XVecteur3& XVecteur3::Limiter(double limit) {
  if (limit == 0.0) {
    Init();
    return *this;
  }
  double m = Max(std::fabs(x), std::fabs(y), std::fabs(z));
  // With limit 10 and a largest component of 21, f is 1 + 20 / 10 = 3 and that component becomes
  // 7. At 1 or below, a positive limit changes nothing.
  double f = 1.0 + (m - 1.0) / limit;
  if (f > 1.0) *this /= f;
  return *this;
}

bool XVecteur3::EstPresqueOrtho(XVecteur3 const& w) const {
  XVecteur3 a = *this;
  XVecteur3 b = w;
  a.Normer(1.0);
  b.Normer(1.0);
  // A zero vector stays zero through Normer, so it counts as orthogonal to w.
  return std::fabs(a * b) < 1e-6;
}

double XVecteur3::Angle(XVecteur3 const& w) const {
  double lengths = w.Norme() * Norme();
  if (lengths == 0.0) return 0.0;
  return std::acos((*this * w) / lengths);
}

bool XVecteur3::EstPetitAngle(XVecteur3 const& w, double eps) const {
  double a = std::fabs(Angle(w));
  // acos of a cosine that rounding pushed past 1 is not a number: such vectors are parallel or
  // opposite, and count as a small angle.
  if (std::isnan(a)) return true;
  double pi = 3.141592653589793;
  // Whole multiples of pi are removed: an angle of pi leaves r = 0, so opposite vectors pass like
  // parallel ones.
  double r = a - arrondit(a / pi) * pi;
  return -eps < r && r < eps;
}

bool XVecteur3::EstDeMemeSens(XVecteur3 const& w) const {
  if (EstVide() || w.EstVide()) return true;
  double ax = std::fabs(x);
  double ay = std::fabs(y);
  double az = std::fabs(z);
  double mine = 0.0;
  double theirs = 0.0;
  // Only one axis is compared: for (1, -5, 2) it is y, whatever the other components of w. Ties
  // favour x, then y.
  if (ax >= ay) {
    if (ax >= az) {
      mine = x;
      theirs = w.x;
    } else {
      mine = z;
      theirs = w.z;
    }
  } else if (ay >= az) {
    mine = y;
    theirs = w.y;
  } else {
    mine = z;
    theirs = w.z;
  }
  return Signe(mine) == Signe(theirs);
}

double XVecteur3::GetComposantLineaire(XVecteur3 const& d) const {
  double n = d.Norme();
  if (n == 0.0) return 0.0;
  return (d * *this) / (n * n);
}

void XVecteur3::GetComposant(XVecteur3 const& d, XVecteur3& out) const {
  if (d.EstVide()) {
    out.Init();
    return;
  }
  XPlan plan(XPoint3(x, y, z), d);
  // Projecting the coordinate origin onto the plane through this vector's tip gives the part along
  // d: (3, 4, 0) with d = (2, 0, 0) gives (3, 0, 0).
  out.Init(plan.Projette(XPoint3()));
}

double XVecteur3::GetComposant(XVecteur3 const& d) const {
  if (d.EstVide()) return 0.0;
  XVecteur3 out;
  GetComposant(d, out);
  return out.GetComposantLineaire(d);
}

void XVecteur3::GetComposant(XVecteur3 const& a, XVecteur3 const& b, XVecteur3& out1, XVecteur3& out2) const {
  XVecteur3 n = a ^ b;
  // across is perpendicular to b, so the product with it removes the b part. For (3, 2, 0), a =
  // (1, 0, 0) and b = (1, 1, 0), out1 is (1, 0, 0) and out2 is (2, 2, 0).
  XVecteur3 across = b ^ n;
  across.Diminuer();
  double k2 = a * across;
  out1 = k2 == 0.0 ? a : a * ((*this * across) / k2);
  out2 = *this - out1;
}
