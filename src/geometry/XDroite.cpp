/*
 * Computes positions on 3D lines and their meetings with points, planes and other lines. The base
 * class works on an unbounded parameter t, and XDroite adds the end tests, clamping and clipping.
 * Parameters count in lengths of the direction vector, so they lose their meaning if the direction
 * is rescaled after the ends are set.
 */
#include "geometry/XDroite.h"

#include <cmath>

#include "base/BilanPers.h"
#include "geometry/CodeVoir.h"
#include "geometry/XPlan.h"

namespace {

constexpr const char* kClasse = "XDroiteInfinie";

}  // namespace

void XDroiteInfinie::Init(XPoint3 const& p, XVecteur3 const& v) {
  fOrigine = p;
  fDirection = v;
  fDirection.Diminuer();
}

void XDroiteInfinie::Init(XPlan const& p1, XPlan const& p2) {
  XVecteur3 const& na = p1.GetNormal();
  XVecteur3 d = na ^ p2.GetNormal();
  if (d.EstVide()) {
    Init();
    return;
  }
  d.Diminuer();
  // A direction within p1, across the line: it cannot be parallel to p2.
  XVecteur3 w = d ^ na;
  // Sliding from p1's origin along w stays in p1 until p2 is met, so the result lies in both
  // planes. For z = 0 from the origin and x = 5, d runs along Y, w along X, and the point is (5,
  // 0, 0).
  fOrigine = p2.IntersectionC(p1.GetOrigine(), w);
  fDirection = d;
}

XPoint3 XDroiteInfinie::GetPointPosition(double d) const {
  XVecteur3 v = fDirection;
  v.Normer(d);
  return fOrigine + v;
}

// The magnitude is the full distance, not a projection: an offset of (3, 4, 0) from a line along X
// counts 5, not 3. Callers wanting a true parameter therefore pass a point already on the line.
double XDroiteInfinie::SignedLength(XPoint3 const& p) const {
  XVecteur3 v = p - fOrigine;
  return v.EstDeMemeSens(fDirection) ? v.Norme() : -v.Norme();
}

double XDroiteInfinie::GetPosition(XPoint3 const& p) const {
  if (fDirection.EstVide()) {
    ZUN_SET_BUG(4, kClasse);
    return 0.0;
  }
  return SignedLength(p);
}

double XDroiteInfinie::GetCoef(XPoint3 const& p) const {
  if (fDirection.EstVide()) {
    ZUN_SET_BUG(3, kClasse);
    return 0.0;
  }
  return SignedLength(p) / fDirection.Norme();
}

bool XDroiteInfinie::EstParallele(XPlan const& pl) const { return pl * fDirection == 0.0; }

bool XDroiteInfinie::Intersecte(XPlan const& pl, double& t) const {
  double d = pl * fDirection;
  if (d == 0.0) return false;
  // Solves pl * origin + t (pl * direction) = 0, where the normal's length cancels. With products
  // -5 and 10, t is 0.5.
  t = -(pl * fOrigine) / d;
  return true;
}

bool XDroiteInfinie::Intersection(XPlan const& pl, XPoint3& q) const {
  double t = 0.0;
  bool crosses = Intersecte(pl, t);
  if (crosses) q = GetPoint(t);
  return crosses;
}

void XDroite::InitFini(XPoint3 const& a, XPoint3 const& b) {
  fOrigine = a;
  fDirection = b - a;
  SetExtremD(1.0);
  SetExtremG(0.0);
}

// The right parameter stays 1 when that end is unbounded, so GetCentre answers b for such a
// half-line.
void XDroite::InitFiniInfini(XPoint3 const& a, XPoint3 const& b) {
  InitFini(a, b);
  SetInfiniD();
}

// Equal end parameters leave a single point, which is not empty.
bool XDroite::EstVide() const {
  return fDirection.EstVide() || (!fInfiniD && !fInfiniG && fExtremG > fExtremD);
}

XPoint3 XDroite::GetCentre() const {
  if (!fInfiniD && !fInfiniG) return GetPoint((fExtremD + fExtremG) / 2.0);
  if (fInfiniD && fInfiniG) return fOrigine;
  // One end bounded: the parameter held for the unbounded one.
  return GetPoint(fInfiniD ? fExtremD : fExtremG);
}

bool XDroite::Contient(XPoint3 const& p) const {
  if (!XDroiteInfinie::Contient(p)) return false;
  double t = GetCoef(p);
  return !IsApresExtremD(t) && !IsApresExtremG(t);
}

bool XDroite::CacheD(XPlan const& pl) const { return pl.Voir(fDirection) == zun::kHidden; }

bool XDroite::CacheG(XPlan const& pl) const { return pl.Voir(fDirection) == zun::kVisible; }

bool XDroite::Intersecte(XPlan const& pl, double& t) const {
  XVecteur3 n = pl.GetNormal();
  XVecteur3 dir = fDirection;
  n.Normer(1.0);
  dir.Normer(1.0);
  // Both copies have length 1, so the threshold bears on the angle alone. Past this test t is
  // written even when false is answered for a crossing beyond an end.
  if (std::fabs(n * dir) < 1e-6) return false;
  t = -(pl * fOrigine) / (pl * fDirection);
  return !IsApresExtremD(t) && !IsApresExtremG(t);
}

bool XDroite::Intersection(XPlan const& pl, XPoint3& q) const {
  double t = 0.0;
  bool within = Intersecte(pl, t);
  if (within) q = GetPoint(t);
  return within;
}

// For a line along X and another along Y at x = 3, z = 7, the plane built is x = 3 and t leads to
// (3, 0, 0). The parallel test comes first because n would otherwise have no direction.
bool XDroite::Intersecte(XDroite const& other, double& t) const {
  if (EstParallele(other)) return false;
  XVecteur3 n = other.fDirection ^ fDirection;
  // The plane that holds the other line and the common perpendicular.
  XPlan p;
  p.Init(other.fOrigine, other.fDirection, n);
  return Intersecte(p, t);
}

bool XDroite::Intersection(XDroite const& other, XPoint3& q) const {
  double t = 0.0;
  bool within = Intersecte(other, t);
  if (within) q = GetPoint(t);
  return within;
}

XPoint3 XDroite::PlusProche(XPoint3 const& p) const {
  XPoint3 q = p.PlusProcheD(fOrigine, fDirection);
  if (fInfiniD && fInfiniG) return q;
  // q is already on the line, as GetCoef needs for its distance to be a parameter.
  double t = GetCoef(q);
  if (IsApresExtremD(t)) return GetExtremD();
  if (IsApresExtremG(t)) return GetExtremG();
  return q;
}

XPoint3 XDroite::PlusProche(XPlan const& pl) const {
  double d = fDirection * pl.GetNormal();
  if (d == 0.0) return GetCentre();
  double t = -(pl * fOrigine) / d;
  if (IsApresExtremD(t)) return GetExtremD();
  if (IsApresExtremG(t)) return GetExtremG();
  return GetPoint(t);
}

void XDroite::Raccourci(XPlan const& pl) {
  if (EstParallele(pl)) {
    if (pl.Voir(fOrigine) == zun::kHidden) SetNul();
    return;
  }
  double t = 0.0;
  // The base version is called because a crossing outside the ends still matters here. On a
  // segment 0 to 1 hidden to the right, t = 0.4 keeps 0 to 0.4, t = 1.5 changes nothing, and t =
  // -0.5 puts the right end before the left, making the line empty. Bounded ends only move inward,
  // so an emptied line stays empty under further planes.
  XDroiteInfinie::Intersecte(pl, t);
  if (CacheD(pl) && !IsApresExtremD(t)) SetExtremD(t);
  if (CacheG(pl) && !IsApresExtremG(t)) SetExtremG(t);
}
