// The hidden-line engine's integer vector: exact arithmetic for integer planes and face cuts.
#pragma once

#include <cstdint>

#include "hidden/PersGeo.h"

class Vecteur3 : public PVL {
 public:
  int32_t x = 0;
  int32_t y = 0;
  int32_t z = 0;

  Vecteur3() = default;
  Vecteur3(int32_t ax, int32_t ay, int32_t az) : x(ax), y(ay), z(az) {}

  void Init(int32_t ax, int32_t ay, int32_t az) {
    x = ax;
    y = ay;
    z = az;
  }

  // The opposite vector; -INT32_MIN saturates at INT32_MAX.
  Vecteur3 operator-() const;
  // Dot product, each product and the sum computed in doubles.
  double operator*(Vecteur3 const& w) const {
    return static_cast<double>(x) * w.x + static_cast<double>(y) * w.y + static_cast<double>(z) * w.z;
  }
  // Integer division cutting towards zero. A zero divisor leaves the vector as it was.
  Vecteur3 operator/=(int32_t d);
  // Cross product computed in doubles; when its largest component exceeds 1073741820, all three
  // are scaled so that it becomes 1073741820. Then cut towards zero.
  Vecteur3 operator^(Vecteur3 const& w) const;
  // Divides by the greatest common divisor of the components (by 1 when they are all 0).
  Vecteur3& Diminuer();

  bool operator==(Vecteur3 const& w) const { return x == w.x && y == w.y && z == w.z; }
};
