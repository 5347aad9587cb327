// The hidden-line engine's integer point: model units, or face parameters in the engine's
// fixed-point units.
#pragma once

#include <cstdint>

#include "hidden/PersGeo.h"
#include "hidden/Vecteur3.h"

class XPoint3;

class Point3 : public PVL {
 public:
  int32_t x = 0;
  int32_t y = 0;
  int32_t z = 0;

  Point3() = default;
  Point3(int32_t ax, int32_t ay, int32_t az) : x(ax), y(ay), z(az) {}

  void Init() { x = y = z = 0; }
  void Init(int32_t ax, int32_t ay, int32_t az) {
    x = ax;
    y = ay;
    z = az;
  }
  // Each coordinate cut towards zero, saturated at the 32-bit limits.
  void Init(XPoint3 const& p);
  // A point of a face's parameter plane.
  void InitCoef(int32_t u, int32_t v) { Init(u, v, 0); }

  // The vector from q to this point; a difference beyond 32 bits saturates.
  Vecteur3 operator-(Point3 const& q) const;

  bool operator==(Point3 const& q) const { return x == q.x && y == q.y && z == q.z; }
};
