#include "hidden/Point3.h"

#include <cmath>
#include <initializer_list>
#include <limits>

#include "base/TMemo.h"
#include "base/Utilitaires.h"
#include "geometry/XPoint3.h"
#include "base/BilanPers.h"

namespace {

int32_t SaturateInt64(int64_t v) {
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

}  // namespace

void Point3::Init(XPoint3 const& p) {
  Init(zun::SaturateToInt32(p.x), zun::SaturateToInt32(p.y), zun::SaturateToInt32(p.z));
}

Vecteur3 Point3::operator-(Point3 const& q) const {
  return {SaturateInt64(int64_t{x} - q.x), SaturateInt64(int64_t{y} - q.y), SaturateInt64(int64_t{z} - q.z)};
}

Vecteur3 Vecteur3::operator-() const {
  return {SaturateInt64(-int64_t{x}), SaturateInt64(-int64_t{y}), SaturateInt64(-int64_t{z})};
}

Vecteur3 Vecteur3::operator/=(int32_t d) {
  if (d == 0) {
    ZUN_SET_BUG(1, "Vecteur3");
  } else {
    // 64 bits: INT32_MIN / -1 does not fit in 32.
    x = SaturateInt64(int64_t{x} / d);
    y = SaturateInt64(int64_t{y} / d);
    z = SaturateInt64(int64_t{z} / d);
  }
  return *this;
}

Vecteur3 Vecteur3::operator^(Vecteur3 const& w) const {
  constexpr double kCap = 1073741820.0;
  double cx = static_cast<double>(y) * w.z - static_cast<double>(z) * w.y;
  double cy = static_cast<double>(z) * w.x - static_cast<double>(x) * w.z;
  double cz = static_cast<double>(x) * w.y - static_cast<double>(y) * w.x;
  double m = std::fmax(std::fabs(cx), std::fmax(std::fabs(cy), std::fabs(cz)));
  if (m > kCap) {
    // The largest component is set outright: m * (kCap / m) may round to just below the cap.
    double f = kCap / m;
    for (double* c : {&cx, &cy, &cz}) *c = std::fabs(*c) == m ? std::copysign(kCap, *c) : *c * f;
  }
  return {zun::SaturateToInt32(cx), zun::SaturateToInt32(cy), zun::SaturateToInt32(cz)};
}

Vecteur3& Vecteur3::Diminuer() {
  int32_t g = PGCD(x, y, z);
  if (g > 1) {
    x /= g;
    y /= g;
    z /= g;
  }
  return *this;
}
