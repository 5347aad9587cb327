// Oriented plane: an origin and a normal pointing to the visible side. Constructions scale the
// normal to length 1000, so that plane products ((p - origin) . normal) are 1000 times signed
// distances. Side tests use the dead band of Signe on the plane product; the near-containment
// tests use the global plane thickness XPlan::fEcart.
#pragma once

#include <cmath>
#include <cstdint>

#include "base/Utilitaires.h"
#include "geometry/CodeVoir.h"
#include "geometry/PVX.h"
#include "geometry/XPoint3.h"
#include "geometry/XVecteur3.h"

// The engine's bipoint and observer point-or-vector; the functions that take them are defined on
// the engine's floor (hidden/GeometryOnEngineTypes.cpp).
class BipO;
class PVec3;

class XPlan : public CP {
 public:
  // The plane thickness in model units. Starts at 0.0; the hidden-line engine's start-up sets 0.1.
  static inline double fEcart = 0.0;
  // A negative thickness is taken as 1.0.
  static void InitEcart(double e) { fEcart = e < 0.0 ? 1.0 : e; }

  XPlan() = default;
  XPlan(XPoint3 const& o, XVecteur3 const& n) { Init(o, n); }
  XPlan(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c) { Init(a, b, c); }

  void Init(XPoint3 const& o, XVecteur3 const& n);
  void Init(XPlan const& p) { *this = p; }
  // Empties the plane; the origin stays.
  void Init() { fNormal.Init(); }
  void SetOrigine(XPoint3 const& p) { fOrigine = p; }
  // Through o, containing the directions u and v.
  void Init(XPoint3 const& o, XVecteur3 const& u, XVecteur3 const& v) { Init(o, u ^ v); }
  // Through a and b, containing v.
  void Init(XPoint3 const& a, XPoint3 const& b, XVecteur3 const& v) { Init(a, v ^ (b - a)); }
  // Through three points; aligned points give an empty plane.
  void Init(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c) { Init(a, (b - a) ^ (c - a)); }
  void Init(XPoint3 const* p) { Init(p[0], p[1], p[2]); }
  // The plane of a, b and c; d is not used, and every call is recorded as an anomaly.
  void Init(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d);
  // The first non-empty plane of three successive corners of a four-point facet.
  void Init4(XPoint3 const* p);
  void Init4(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d);
  // Through bipoint a and the start of bipoint b.
  void Init(BipO const& a, BipO const& b);
  // Through the edge a-b, containing the sight towards the observer o.
  void Init(XPoint3 const& a, XPoint3 const& b, PVec3 const& o);
  // The plane of a polygon: origin at its centroid, its raw normal (not scaled).
  void Init(XPoint3 const* p, int32_t n);

  // Oriented constructions.
  // The plane of a face facing the eye, moved back until none of its n points is hidden.
  void InitVI(XPoint3 const* p, int32_t n, XPoint3 const& eye);
  // The plane of a four-point face, turned so that q answers code, then moved back until none of
  // the four points is hidden.
  void Init(XPoint3 const* p, XPoint3 const& q, CodeVoir code);
  void Init(XPoint3 const& a, XPoint3 const& b, PVec3 const& o, XPoint3 const& q1, XPoint3 const& q2,
            CodeVoir code);

  XPoint3 const& GetOrigine() const { return fOrigine; }
  XVecteur3 const& GetNormal() const { return fNormal; }
  XVecteur3 const& GetZ() const { return fNormal; }
  // Normal of length 1: plane products become signed distances.
  void Normer() { fNormal.Normer(1.0); }
  // Swaps the visible and hidden sides.
  void Inverser() { fNormal = -fNormal; }

  // Plane products.
  double operator*(XPoint3 const& p) const { return (p - fOrigine) * fNormal; }
  double operator*(XVecteur3 const& v) const { return v * fNormal; }
  // The largest plane product of a displacement of at most d on each axis.
  double operator*(double d) const { return d * fNormal.SomXYZPlus(); }
  // The largest plane product over the box of half-sizes abs(v.x), abs(v.y), abs(v.z).
  double GetPosDelta(XVecteur3 const& v) const {
    return std::fabs(v.x * fNormal.x) + std::fabs(v.y * fNormal.y) + std::fabs(v.z * fNormal.z);
  }

  // Signed distance, positive on the visible side; 0 and an anomaly for an empty plane.
  double DistanceAlgebrique(XPoint3 const& p) const;
  // 0 and an anomaly for an empty plane.
  double Distance(XPoint3 const& p) const;
  bool ContientPresque(XPoint3 const& p) const { return Distance(p) <= fEcart; }
  // True for n <= 0.
  bool ContientPresque(int32_t n, XPoint3 const* p) const;
  bool ContientPresqueC(XPoint3 const& p) const { return Distance(p) <= 2.0 * fEcart; }
  bool EstVide() const { return fNormal.EstVide(); }
  bool EstParallele(XPlan const& q) const { return fNormal.EstParallele(q.fNormal); }
  // The plane is orthogonal to v: its normal is exactly parallel to v.
  bool EstOrtho(XVecteur3 const& v) const { return fNormal.EstParallele(v); }

  // Sides: +1 visible, -1 hidden, 0 within the dead band.
  short Sens(XPoint3 const& p) const { return Signe(*this * p); }
  short Sens(XVecteur3 const& v) const { return Signe(*this * v); }
  short Sens(PVec3 const& o) const;
  CodeVoir Voir(XPoint3 const& p) const { return CodeDuSens(Sens(p)); }
  CodeVoir Voir(XVecteur3 const& v) const { return CodeDuSens(Sens(v)); }
  CodeVoir Voir(PVec3 const& o) const { return CodeDuSens(Sens(o)); }
  bool Contient(XPoint3 const& p) const { return Sens(p) == 0; }
  // '__PA' as soon as a visible and a hidden point have been met; else '__VI' or '__CA' when some
  // points are on that side, '__PA' when all are in the plane (or n <= 0).
  CodeVoir Voir(int32_t n, XPoint3 const* p) const;
  // The same over four points.
  CodeVoir Voir(XPoint3 const* p) const { return Voir(4, p); }

  // Where the line through p along v meets the plane. No parallel check: the caller guarantees
  // that v crosses the plane.
  XPoint3 IntersectionC(XPoint3 const& p, XVecteur3 const& v) const;
  // The same, answering the origin and recording an anomaly when v is parallel to the plane.
  XPoint3 Intersection(XPoint3 const& p, XVecteur3 const& v) const;
  XPoint3 Intersection(XPoint3 const& a, XPoint3 const& b) const { return Intersection(a, b - a); }
  XPoint3 IntersectionI(XPoint3 const& a, XPoint3 const& b) const { return IntersectionC(a, b - a); }
  // The segment crosses the plane strictly: both ends off the plane, on different sides.
  bool IntersecteS(XPoint3 const& a, XPoint3 const& b) const;
  // The crossing of the segment a-b; an end exactly in the plane counts.
  bool IntersecS(XPoint3 const& a, XPoint3 const& b, XPoint3& q) const;
  // The crossing of the line through a and b, possibly outside the segment.
  bool Intersec(XPoint3 const& a, XPoint3 const& b, XPoint3& q) const;
  // Orthogonal projection.
  XPoint3 Projette(XPoint3 const& p) const;

  // Moves the plane by d towards its visible side (an empty plane does not move).
  void Ecarter(double d);
  void EcarterP() { Ecarter(fEcart); }
  void EcarterM() { Ecarter(-fEcart); }

  // Two unit axes of the plane (with the normal, a right-handed frame unless the plane is
  // horizontal).
  void GetVecDir(XVecteur3& u, XVecteur3& v) const;
  void GetVecDir(XVecteur3& u, XVecteur3& v, XVecteur3& w) const;
  // The same axes with w turned upwards whenever it can be, and u towards +x (or +y).
  void GetVecDirH(XVecteur3& u, XVecteur3& v, XVecteur3& w) const;

  // Orientation.
  void MakeVisi(short s) {
    if (s < 0) Inverser();
  }
  void MakeCach(short s) {
    if (s > 0) Inverser();
  }
  // Reverses when s and code disagree; nothing for s = 0 or code '__PA'.
  void Orienter(short s, CodeVoir code);
  void MakeVisi(XPoint3 const& p) { MakeVisi(Sens(p)); }
  void MakeVisi(XVecteur3 const& v) { MakeVisi(Sens(v)); }
  void MakeVisi(PVec3 const& o) { MakeVisi(Sens(o)); }
  void MakeCach(XPoint3 const& p) { MakeCach(Sens(p)); }
  void MakeCach(PVec3 const& o) { MakeCach(Sens(o)); }
  void Orienter(XPoint3 const& p, CodeVoir code) { Orienter(Sens(p), code); }
  void Orienter(XVecteur3 const& v, CodeVoir code) { Orienter(Sens(v), code); }
  // Bipoint forms: the start, then the end, so that the end decides when they disagree.
  void MakeVisi(BipO const& b);
  void MakeCach(BipO const& b);
  void Orienter(BipO const& b, CodeVoir code);

  // Moves the plane parallel to itself onto p when p is hidden.
  void AjusterVI(XPoint3 const& p) {
    if (Sens(p) == -1) fOrigine = p;
  }
  void AjusterVI(BipO const& b);
  // Moves the plane onto p, and 0.01 beyond, when p is not hidden: p ends strictly hidden.
  void AjusterCA(XPoint3 const& p);
  void AjusterCA(BipO const& b);

  // Clips the polygon p (at most its first 10 points) in place to the visible side and the plane,
  // inserting the crossing of each edge that goes through the plane; answers the new count. The
  // result may hold more points than were read (a crossing for every edge through the plane): the
  // array must have room for up to 15.
  int32_t Cacher(XPoint3* p, int32_t n) const;

 private:
  static CodeVoir CodeDuSens(short s) { return s > 0 ? zun::kVisible : s < 0 ? zun::kHidden : zun::kPartial; }

  XPoint3 fOrigine;
  XVecteur3 fNormal;
};
