// A full line, a half-line or a segment: an unbounded line with two end parameters, each bounded
// or not. The right end (D) bounds the parameters from above, the left end (G) from below.
#pragma once

#include "geometry/XDroiteInfinie.h"

class XDroite : public XDroiteInfinie {
 public:
  // Origin (0, 0, 0), zero direction, both ends unbounded (their parameters 0).
  XDroite() = default;

  void Init(XDroite const& d) { *this = d; }
  // The XDroiteInfinie forms, then both ends unbounded; the end parameters stay as they were.
  void Init() {
    XDroiteInfinie::Init();
    SetInfini();
  }
  void Init(XPoint3 const& p, XVecteur3 const& v) {
    XDroiteInfinie::Init(p, v);
    SetInfini();
  }
  void Init(XPoint3 const& a, XPoint3 const& b) {
    XDroiteInfinie::Init(a, b);
    SetInfini();
  }
  void Init(XPlan const& p1, XPlan const& p2) {
    XDroiteInfinie::Init(p1, p2);
    SetInfini();
  }
  // The segment from a (parameter 0) to b (parameter 1); the direction is b - a, not scaled.
  void InitFini(XPoint3 const& a, XPoint3 const& b);
  // The half-line from a (parameter 0, bounded) through b (parameter 1, unbounded).
  void InitFiniInfini(XPoint3 const& a, XPoint3 const& b);

  bool IsInfiniD() const { return fInfiniD; }
  bool IsInfiniG() const { return fInfiniG; }
  void SetInfiniD() { fInfiniD = true; }
  void SetInfiniG() { fInfiniG = true; }
  void SetInfini() { fInfiniD = fInfiniG = true; }
  void SetFiniD() { fInfiniD = false; }
  void SetFiniG() { fInfiniG = false; }
  void SetFini() { fInfiniD = fInfiniG = false; }
  void SetExtremD(double t) {
    fExtremD = t;
    fInfiniD = false;
  }
  void SetExtremG(double t) {
    fExtremG = t;
    fInfiniG = false;
  }
  // Both ends bounded, left beyond right: an empty line.
  void SetNul() {
    SetExtremD(0.0);
    SetExtremG(1.0);
  }
  bool IsApresExtremD(double t) const { return !fInfiniD && t > fExtremD; }
  bool IsApresExtremG(double t) const { return !fInfiniG && t < fExtremG; }
  // A zero direction, or bounded ends with the left parameter beyond the right one.
  bool EstVide() const;
  double GetRightParameter() const { return fExtremD; }
  double GetLeftParameter() const { return fExtremG; }
  // The point at that end; the origin when the end is unbounded.
  XPoint3 GetExtremD() const { return fInfiniD ? fOrigine : GetPoint(fExtremD); }
  XPoint3 GetExtremG() const { return fInfiniG ? fOrigine : GetPoint(fExtremG); }
  XPoint3 GetCentre() const;
  bool Contient(XPoint3 const& p) const;
  bool EstParallele(XDroite const& other) const { return fDirection.EstParallele(other.fDirection); }
  bool EstParallele(XPlan const& pl) const { return XDroiteInfinie::EstParallele(pl); }
  // The parameters above the crossing with the plane lie on its hidden side.
  bool CacheD(XPlan const& pl) const;
  // The parameters below the crossing lie on the hidden side.
  bool CacheG(XPlan const& pl) const;
  // The crossing parameter with the plane (not written when nearly parallel); true when it lies
  // within the line.
  bool Intersecte(XPlan const& pl, double& t) const;
  bool Intersection(XPlan const& pl, XPoint3& q) const;
  // The parameter of the point of this line nearest to the other line (their crossing when they
  // meet), within this line's ends; the other line's ends are not tested.
  bool Intersecte(XDroite const& other, double& t) const;
  bool Intersection(XDroite const& other, XPoint3& q) const;
  // Nearest point of the line, clamped to the bounded ends.
  XPoint3 PlusProche(XPoint3 const& p) const;
  double Distance(XPoint3 const& p) const { return (PlusProche(p) - p).Norme(); }
  // Where the line meets the plane, clamped to the bounded ends; the centre for a parallel line.
  XPoint3 PlusProche(XPlan const& pl) const;
  // Keeps the part on the plane's visible side. Clipped by several planes in turn, the line is
  // tested with EstVide afterwards.
  void Raccourci(XPlan const& pl);

 private:
  double fExtremD = 0.0;
  double fExtremG = 0.0;
  bool fInfiniD = true;
  bool fInfiniG = true;
};
