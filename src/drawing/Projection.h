// How a view maps model points into its 2D plane: what picking through a view needs of it.
#pragma once

#include "drawing/Viseur.h"
#include "geometry/XPoint2.h"
#include "geometry/XPoint3.h"

class Projection {
 public:
  virtual ~Projection() = default;

  // True for a parallel (axonometric) projection, false for a conic one.
  virtual bool EstDeTypeAxo() const = 0;
  virtual Viseur* GetObs() = 0;
  // The point in the view's 2D plane.
  virtual XPoint2 Projette(XPoint3 const& p) const = 0;
};
