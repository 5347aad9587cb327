// Double-precision 2D point: coordinates in a projection plane or a working plane.
#pragma once

#include "geometry/PVX.h"
#include "geometry/XVecteur2.h"

class XPoint2 : public PVX {
 public:
  double x = 0.0;
  double y = 0.0;

  XPoint2() = default;
  XPoint2(double ax, double ay) : x(ax), y(ay) {}

  void Init() { x = y = 0.0; }
  void Init(double ax, double ay) {
    x = ax;
    y = ay;
  }
  void Init(XPoint2 const& p) { *this = p; }

  XPoint2 operator+(double d) const { return {x + d, y + d}; }
  XPoint2 operator-(double d) const { return {x - d, y - d}; }
  XPoint2& operator+=(double d) {
    x += d;
    y += d;
    return *this;
  }
  XPoint2 operator+(XVecteur2 const& v) const { return {x + v.x, y + v.y}; }
  XPoint2 operator-(XVecteur2 const& v) const { return {x - v.x, y - v.y}; }
  XVecteur2 operator-(XPoint2 const& q) const { return {x - q.x, y - q.y}; }

  // Exact comparisons, no tolerance.
  bool operator==(XPoint2 const& q) const { return x == q.x && y == q.y; }
  bool operator!=(XPoint2 const& q) const { return !(*this == q); }

  // Widens the box [mini, maxi] to hold this point, axis by axis. On each axis maxi is looked at
  // only when mini did not move, so a box whose mini exceeds its maxi is not repaired.
  void MAJLasso(XPoint2& mini, XPoint2& maxi) const;
};

XPoint2 Milieu(XPoint2 const& a, XPoint2 const& b);
XPoint2 MaxLasso(XPoint2 const& a, XPoint2 const& b);
XPoint2 Max(XPoint2 const& a, XPoint2 const& b);
XPoint2 MinLasso(XPoint2 const& a, XPoint2 const& b);
XPoint2 Min(XPoint2 const& a, XPoint2 const& b);
