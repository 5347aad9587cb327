// Oriented plane in integer coordinates, for the engine's exact cutting of segments and faces.
#pragma once

#include "geometry/PVX.h"
#include "hidden/Point3.h"
#include "hidden/Vecteur3.h"

class LPlan : public CP {
 public:
  // Origin (0, 0, 0), zero normal.
  LPlan() = default;

  // The normal is reduced by the greatest common divisor of its components.
  void Init(Point3 const& o, Vecteur3 const& n);
  void Init(Point3 const& o, Vecteur3 const& u, Vecteur3 const& v) { Init(o, u ^ v); }
  // Through a and b, containing v.
  void Init(Point3 const& a, Point3 const& b, Vecteur3 const& v) { Init(a, v, b - a); }
  void SetOrigine(Point3 const& p) { fOrigine = p; }

  Point3 const& GetOrigine() const { return fOrigine; }
  Vecteur3 const& GetNormal() const { return fNormal; }

  // (p - origin) . normal, in doubles throughout.
  double operator*(Point3 const& p) const;
  // With integer data this is 0 only for a product of exactly 0.
  short Sens(Point3 const& p) const;
  void AjusterVI(Point3 const& p) {
    if (Sens(p) == -1) fOrigine = p;
  }
  void Inverser() { fNormal = -fNormal; }
  void MakeVisi(short s) {
    if (s < 0) Inverser();
  }
  void MakeVisi(Point3 const& p) { MakeVisi(Sens(p)); }

 private:
  Point3 fOrigine;
  Vecteur3 fNormal;
};
