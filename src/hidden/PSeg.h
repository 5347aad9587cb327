// The engine's segment: two points.
#pragma once

#include "geometry/XPoint3.h"
#include "geometry/XVecteur3.h"
#include "hidden/PersGeo.h"

class PSeg : public PGeoPur {
 public:
  PSeg() = default;
  void Init(XPoint3 const& p0, XPoint3 const& p1) {
    fP0 = p0;
    fP1 = p1;
  }
  XPoint3 const& GetP0() const { return fP0; }
  XPoint3 const& GetP1() const { return fP1; }
  XVecteur3 GetDir() const { return fP1 - fP0; }
  // The point of the segment nearest to p.
  XPoint3 GetProche(XPoint3 const& p) const;

 private:
  XPoint3 fP0;
  XPoint3 fP1;
};
