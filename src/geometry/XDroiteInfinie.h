// Unbounded 3D line: an origin and a direction. The point of parameter t is origin + t direction.
#pragma once

#include "geometry/PVX.h"
#include "geometry/XPoint3.h"
#include "geometry/XVecteur3.h"

// The engine's envelope; Distance to it is defined on the engine's floor.
class Envelope;
class XPlan;

class XDroiteInfinie : public CP {
 public:
  // Origin (0, 0, 0), zero direction.
  XDroiteInfinie() = default;

  void Init(XDroiteInfinie const& d) { *this = d; }
  void Init() {
    fOrigine.Init();
    fDirection.Init();
  }
  // Origin p, direction v scaled to 1000 (a zero v stays zero).
  void Init(XPoint3 const& p, XVecteur3 const& v);
  void Init(XPoint3 const& a, XPoint3 const& b) { Init(a, b - a); }
  // The line common to two planes; parallel or empty planes give the empty line.
  void Init(XPlan const& p1, XPlan const& p2);

  XPoint3 const& GetPoint() const { return fOrigine; }
  XVecteur3 const& GetDir() const { return fDirection; }
  XPoint3 GetPoint(double t) const { return fOrigine + fDirection * t; }
  // The point at signed distance d along the direction.
  XPoint3 GetPointPosition(double d) const;
  // Foot of the perpendicular from p.
  XPoint3 PlusProche(XPoint3 const& p) const { return p.PlusProcheD(fOrigine, fDirection); }
  double Distance(XPoint3 const& p) const { return (PlusProche(p) - p).Norme(); }
  bool Contient(XPoint3 const& p) const { return Distance(p) == 0.0; }
  // Signed distance of p from the origin, negative when p lies against the direction.
  double GetPosition(XPoint3 const& p) const;
  // Signed parameter of p.
  double GetCoef(XPoint3 const& p) const;
  // The direction is exactly orthogonal to the plane's normal.
  bool EstParallele(XPlan const& pl) const;
  // The crossing parameter with the plane; false only for a direction exactly parallel to it.
  bool Intersecte(XPlan const& pl, double& t) const;
  bool Intersection(XPlan const& pl, XPoint3& q) const;

 protected:
  // Norme(p - origin), negated when p - origin is not in the direction's sense.
  double SignedLength(XPoint3 const& p) const;

  XPoint3 fOrigine;
  XVecteur3 fDirection;
};

// The distance from the line to the envelope's sphere; 0 when the line goes through it.
double Distance(XDroiteInfinie const& line, Envelope const& e);
