// A projection plane: an oriented plane with an origin and an in-plane pair of axes, converting
// between 3D points and 2D plane coordinates. The axes are kept unnormalised; every conversion
// divides by their stored lengths.
#pragma once

#include "geometry/Triedre.h"
#include "geometry/XPlan.h"
#include "geometry/XPoint2.h"
#include "geometry/XPoint3.h"
#include "geometry/XVecteur3.h"

class PlanProj {
 public:
  PlanProj() { Init(); }

  // The horizontal plane through (0, 0, 0) facing up.
  void Init();
  // X = (0, 0, 1) ^ n, or (+-1, 0, 0) for a vertical or zero n; Y = n ^ X.
  void Init(XPoint3 const& o, XVecteur3 const& n);
  void Init(XPoint3 const& o, XVecteur3 const& a, XVecteur3 const& b) { Init(o, a ^ b); }
  void Init(XPoint3 const& p0, XPoint3 const& p1, XPoint3 const& p2) { Init(p0, p1 - p0, p2 - p0); }
  void Init(XPlan const& plane) { Init(plane.GetOrigine(), plane.GetNormal()); }
  void Init(PlanProj const& other) { *this = other; }

  // Plane coordinates of p.
  XPoint2 Converti(XPoint3 const& p) const;
  // The 3D point of plane coordinates (u, v).
  XPoint3 Converti(double u, double v) const;
  XPoint3 Converti(XPoint2 const& p) const { return Converti(p.x, p.y); }
  // Where the line through p along d (or through p and q) meets the plane; the origin and an
  // anomaly for a line parallel to it.
  XPoint3 Projette(XPoint3 const& p, XVecteur3 const& d) const { return fPlan.Intersection(p, d); }
  XPoint3 Projette(XPoint3 const& p, XPoint3 const& q) const { return fPlan.Intersection(p, q); }
  // Plane products on the scale of the plane's normal of length 1000.
  double Distance(XVecteur3 const& v) const { return fPlan * v; }
  double Distance(XPoint3 const& p) const { return fPlan * p; }

  // Exact tests on the stored normals.
  bool EstOrtho(PlanProj const& other) const { return GetNormal().EstOrtho(other.GetNormal()); }
  bool EstParallele(PlanProj const& other) const { return GetNormal().EstParallele(other.GetNormal()); }
  bool Contient(XPoint3 const& p) const { return (p - fOrigine).EstOrtho(GetNormal()); }
  bool IsEgal(PlanProj const& other) const { return EstParallele(other) && Contient(other.fOrigine); }
  bool EstVide() const { return fPlan.EstVide(); }

  XPoint3 const& GetOrigine() const { return fOrigine; }
  // The normal as given to Init, not rescaled.
  XVecteur3 const& GetNormal() const { return fRepere.GetAxe(0); }
  XVecteur3 const& GetZ() const { return GetNormal(); }
  XVecteur3 const& GetX() const { return fRepere.GetAxe(1); }
  XVecteur3 const& GetY() const { return fRepere.GetAxe(2); }
  void GetPlan(XPlan& out) const { out = fPlan; }

 private:
  XPlan fPlan;
  XPoint3 fOrigine;
  Triedre fRepere;
};
