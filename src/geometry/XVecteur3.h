// Double-precision 3D vector in model units. Plane normals and line directions are kept 1000 long.
#pragma once

#include <cmath>
#include <type_traits>
#include <cstdint>

#include "geometry/PVX.h"

class XPoint3;

class XVecteur3 : public PVX {
 public:
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  XVecteur3() = default;
  XVecteur3(double ax, double ay, double az) : x(ax), y(ay), z(az) {}

  void Init() { x = y = z = 0.0; }
  void Init(double d) { x = y = z = d; }
  void Init(double ax, double ay, double az) {
    x = ax;
    y = ay;
    z = az;
  }
  void Init(XPoint3 const& p);
  void Init(XVecteur3 const& v) { *this = v; }

  XVecteur3 operator+(XVecteur3 const& w) const { return {x + w.x, y + w.y, z + w.z}; }
  XVecteur3 operator-(XVecteur3 const& w) const { return {x - w.x, y - w.y, z - w.z}; }
  XVecteur3 operator-() const { return {-x, -y, -z}; }
  XVecteur3 operator*(double d) const { return {x * d, y * d, z * d}; }
  // No check of the divisor: a division by 0 follows the floating-point rules.
  XVecteur3 operator/(double d) const { return {x / d, y / d, z / d}; }
  XVecteur3& operator*=(double d) {
    x *= d;
    y *= d;
    z *= d;
    return *this;
  }
  XVecteur3& operator/=(double d) {
    x /= d;
    y /= d;
    z /= d;
    return *this;
  }
  XVecteur3& operator+=(XVecteur3 const& w) {
    x += w.x;
    y += w.y;
    z += w.z;
    return *this;
  }

  // Dot product.
  double operator*(XVecteur3 const& w) const { return x * w.x + y * w.y + z * w.z; }
  // Cross product.
  XVecteur3 operator^(XVecteur3 const& w) const {
    return {y * w.z - z * w.y, z * w.x - x * w.z, x * w.y - y * w.x};
  }

  double Norme() const { return std::sqrt(*this * *this); }
  double SomXYZPlus() const { return std::fabs(x) + std::fabs(y) + std::fabs(z); }
  // Multiplies by the engine's fixed-point fraction k, in which 1048576000 stands for 1.
  // Inline: every point of a cut record is placed with it.
  XVecteur3& PrdReduit(int32_t k) { return *this *= k / 1048576000.0; }
  // A perpendicular vector, not normalised.
  XVecteur3 GetOrtho() const { return x == 0.0 ? XVecteur3(0.0, -z, y) : XVecteur3(y, -x, 0.0); }

  // Scales to length abs(len), reversed for a negative len; an exactly zero vector stays zero.
  XVecteur3& Normer(double len);
  // The length of plane normals and line directions.
  XVecteur3& Diminuer() { return Normer(1000.0); }
  // Components below 1e-6 in magnitude become 0.
  XVecteur3& Clean0();
  XVecteur3& Normer0(double len) {
    Normer(len);
    return Clean0();
  }
  // Shrinks a vector whose largest component exceeds 1; limit 1 brings that component to 1.
  XVecteur3& Limiter(double limit);

  // Exact comparisons, no tolerance.
  bool operator==(XVecteur3 const& w) const { return x == w.x && y == w.y && z == w.z; }
  // The length equals d exactly.
  bool operator==(double d) const { return Norme() == d; }
  bool EstVide() const { return x == 0.0 && y == 0.0 && z == 0.0; }
  bool EstParallele(XVecteur3 const& w) const { return (*this ^ w).EstVide(); }
  bool EstOrtho(XVecteur3 const& w) const { return *this * w == 0.0; }

  // Tolerant tests.
  bool EstPresqueVide() const { return Norme() <= 1e-9; }
  bool EstPresqueOrtho(XVecteur3 const& w) const;
  // Unsigned angle in radians; 0 when either vector is zero. The cosine is not clamped.
  double Angle(XVecteur3 const& w) const;
  // Parallel or opposite within eps radians; a cosine that rounding pushed outside [-1, 1] counts
  // as a small angle.
  bool EstPetitAngle(XVecteur3 const& w, double eps) const;
  bool EstPresqueParallele(XVecteur3 const& w) const { return EstPetitAngle(w, 1e-6); }
  // Same sign, with the dead band, on the axis of this vector's largest component.
  bool EstDeMemeSens(XVecteur3 const& w) const;

  // (d . v) / |d|^2, 0 for a zero d.
  double GetComposantLineaire(XVecteur3 const& d) const;
  // The part of this vector along d, through the projection onto a plane of normal d. A zero d
  // gives the zero vector.
  void GetComposant(XVecteur3 const& d, XVecteur3& out) const;
  // The k with out = k d; 0 for a zero d.
  double GetComposant(XVecteur3 const& d) const;
  // Splits this vector into out1 along a and the remainder out2 (along b when the vector lies in
  // the plane of a and b).
  void GetComposant(XVecteur3 const& a, XVecteur3 const& b, XVecteur3& out1, XVecteur3& out2) const;
};

// Arrays of XVecteur3 are contiguous runs of three doubles, copied and moved as plain data.
static_assert(sizeof(XVecteur3) == 3 * sizeof(double) && std::is_trivially_copyable_v<XVecteur3>);
