// Double-precision 3D point in model units. Equality is exact; closeness is a box of half-size
// PVX::epsilon per axis, not a distance.
#pragma once

#include <cmath>
#include <type_traits>

#include "geometry/PVX.h"
#include "geometry/XVecteur3.h"

class XPoint2;

class XPoint3 : public PVX {
 public:
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  XPoint3() = default;
  XPoint3(double ax, double ay, double az) : x(ax), y(ay), z(az) {}

  void Init() { x = y = z = 0.0; }
  void Init(double d) { x = y = z = d; }
  void Init(double ax, double ay, double az) {
    x = ax;
    y = ay;
    z = az;
  }
  void Init(XPoint2 const& p);
  void Init(XPoint3 const& p) { *this = p; }
  void Init(XVecteur3 const& v) { Init(v.x, v.y, v.z); }

  XPoint3 operator+(XVecteur3 const& v) const { return {x + v.x, y + v.y, z + v.z}; }
  XPoint3 operator-(XVecteur3 const& v) const { return {x - v.x, y - v.y, z - v.z}; }
  XPoint3& operator+=(XVecteur3 const& v) {
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
  }
  XPoint3& operator-=(XVecteur3 const& v) {
    x -= v.x;
    y -= v.y;
    z -= v.z;
    return *this;
  }
  XPoint3 operator+(double d) const { return {x + d, y + d, z + d}; }
  XPoint3 operator-(double d) const { return {x - d, y - d, z - d}; }
  XVecteur3 operator-(XPoint3 const& q) const { return {x - q.x, y - q.y, z - q.z}; }

  bool operator==(XPoint3 const& q) const { return x == q.x && y == q.y && z == q.z; }
  bool operator!=(XPoint3 const& q) const { return !(*this == q); }
  bool EstVide() const { return x == 0.0 && y == 0.0 && z == 0.0; }
  // Every coordinate within [-1e20, 1e20].
  bool IsCoherent() const {
    return std::fabs(x) <= 1e20 && std::fabs(y) <= 1e20 && std::fabs(z) <= 1e20;
  }

  bool EstProcheX(XPoint3 const& q) const { return std::fabs(x - q.x) <= epsilon; }
  bool EstProcheY(XPoint3 const& q) const { return std::fabs(y - q.y) <= epsilon; }
  bool EstProcheZ(XPoint3 const& q) const { return std::fabs(z - q.z) <= epsilon; }
  bool EstProcheDe(XPoint3 const& q) const { return EstProcheX(q) && EstProcheY(q) && EstProcheZ(q); }
  bool EstLoinDe(XPoint3 const& q) const { return !EstProcheDe(q); }

  // Foot of the perpendicular from this point to the line through p along d; a zero d answers
  // this point and records an anomaly.
  XPoint3 PlusProcheD(XPoint3 const& p, XVecteur3 const& d) const;
  XPoint3 PlusProcheD(XPoint3 const& a, XPoint3 const& b) const { return PlusProcheD(a, b - a); }
};

// Arrays of XPoint3 are contiguous runs of three doubles, copied and moved as plain data.
static_assert(sizeof(XPoint3) == 3 * sizeof(double) && std::is_trivially_copyable_v<XPoint3>);
