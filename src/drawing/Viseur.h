// The observer of a view: the eye's point for a conic projection, the direction of sight for an
// axonometric one.
#pragma once

#include "geometry/XPoint3.h"
#include "geometry/XVecteur3.h"

class Viseur {
 public:
  Viseur() = default;
  Viseur(XPoint3 const& point, XVecteur3 const& direction) : fPoint(point), fDirection(direction) {}

  XPoint3 const& GetPoint() const { return fPoint; }
  XVecteur3 const& GetDirection() const { return fDirection; }

 private:
  XPoint3 fPoint;
  XVecteur3 fDirection{0.0, 0.0, -1.0};
};
