// Double-precision 2D vector: plane coordinates before any device conversion.
#pragma once

#include <cmath>

#include "geometry/PVX.h"

class XVecteur2 : public PVX {
 public:
  double x = 0.0;
  double y = 0.0;

  XVecteur2() = default;
  XVecteur2(double ax, double ay) : x(ax), y(ay) {}

  void Init(double d) { x = y = d; }
  void Init(double ax, double ay) {
    x = ax;
    y = ay;
  }

  // Dot product.
  double operator*(XVecteur2 const& w) const { return x * w.x + y * w.y; }
  // No check of the divisor: a division by 0 follows the floating-point rules.
  XVecteur2& operator/=(double d) {
    x /= d;
    y /= d;
    return *this;
  }

  bool EstVide() const { return x == 0.0 && y == 0.0; }
  double Norme() const { return std::sqrt(*this * *this); }
  // Scales to length len; an exactly zero vector stays zero, len 0 gives the zero vector.
  XVecteur2& Normer(double len);
  // Components below 1e-6 in magnitude become 0.
  XVecteur2& Clean0();
  XVecteur2& Normer0(double len) {
    Normer(len);
    return Clean0();
  }
};

XVecteur2 operator*(double k, XVecteur2 const& v);
