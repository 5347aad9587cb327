/*
 * Provides the out-of-line arithmetic of 2D vectors and points: scaling, cleaning of tiny
 * components, midpoints and bounding boxes. The box functions work on each axis separately, so a
 * resulting corner need not be one of the input points.
 */
#include "geometry/XPoint2.h"

#include <cmath>

#include "base/Utilitaires.h"

XVecteur2& XVecteur2::Normer(double len) {
  if (EstVide()) return *this;
  if (len == 0.0) {
    x = y = 0.0;
    return *this;
  }
  // Bringing (3, 4) to length 10 gives f = 0.5 and the result (6, 8). A negative len reverses the
  // vector.
  double f = Norme() / len;
  x /= f;
  y /= f;
  return *this;
}

XVecteur2& XVecteur2::Clean0() {
  if (std::fabs(x) < 1e-6) x = 0.0;
  if (std::fabs(y) < 1e-6) y = 0.0;
  return *this;
}

XVecteur2 operator*(double k, XVecteur2 const& v) { return {k * v.x, k * v.y}; }

void XPoint2::MAJLasso(XPoint2& mini, XPoint2& maxi) const {
  if (mini.x > x) {
    mini.x = x;
  } else if (x > maxi.x) {
    maxi.x = x;
  }
  if (mini.y > y) {
    mini.y = y;
  } else if (y > maxi.y) {
    maxi.y = y;
  }
}

XPoint2 Milieu(XPoint2 const& a, XPoint2 const& b) {
  XVecteur2 half = b - a;
  half /= 2.0;
  return a + half;
}

XPoint2 MaxLasso(XPoint2 const& a, XPoint2 const& b) { return {Max(a.x, b.x), Max(a.y, b.y)}; }
XPoint2 Max(XPoint2 const& a, XPoint2 const& b) { return MaxLasso(a, b); }
XPoint2 MinLasso(XPoint2 const& a, XPoint2 const& b) { return {Min(a.x, b.x), Min(a.y, b.y)}; }
XPoint2 Min(XPoint2 const& a, XPoint2 const& b) { return MinLasso(a, b); }
