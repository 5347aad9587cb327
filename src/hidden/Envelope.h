// The bounding volume of a hidden-line engine object: an axis-aligned box with its centre,
// half-diagonal and radius. The radius doubles as a state code: new (nothing added yet), empty,
// full (the whole space), a point (0) or a box (positive).
#pragma once

#include <cmath>
#include <cstdint>

#include "base/Utilitaires.h"
#include "geometry/CodeVoir.h"
#include "geometry/XPoint3.h"
#include "geometry/XPlan.h"
#include "geometry/XVecteur3.h"
#include "hidden/PersGeo.h"

class EqListe;
class PCercle;
class PersFac;
class PrmPers;
class PVec3;
class XPlan;

class Envelope : public PGeo {
 public:
  // Radius codes of the states that are not a point or a box.
  static constexpr double kNouvelle = -3.0;
  static constexpr double kVide = -1.0;
  static constexpr double kPleine = -2.0;

  // New: nothing added yet.
  Envelope() = default;
  void Init() { *this = Envelope(); }
  void SetNouvelle() { Init(); }
  void InitVide() { SetCode(kVide); }
  void InitPleine() { SetCode(kPleine); }
  void Init(Envelope const& o) { *this = o; }
  // The point p.
  void Init(XPoint3 const& p) { InitMinMax(p, p); }
  // The box from its corners; min = max gives a point (radius 0).
  void InitMinMax(XPoint3 const& min, XPoint3 const& max);
  // The box of the points.
  void Init(XPoint3 const& p, XPoint3 const& q);
  void Init(int32_t n, XPoint3 const* p);
  // The ball of radius d about p, with its box.
  void Init(XPoint3 const& p, double d);

  // Widening; a full envelope stays full, a new or empty one becomes what is added.
  void Ajoute(XPoint3 const& p) { AjouteMinMax(p, p); }
  void AjouteMinMax(XPoint3 const& min, XPoint3 const& max);
  void Ajoute(int32_t n, XPoint3 const* p);
  void Ajoute(XPoint3 const* p) { Ajoute(2, p); }
  void Ajoute(Envelope const& o);
  void Ajoute(PCercle const& c);

  bool EstNouvelle() const { return fRayon == kNouvelle; }
  bool EstVide() const { return fRayon == kVide; }
  bool EstPleine() const { return fRayon == kPleine; }
  bool EstPoint() const { return fRayon == 0.0; }
  bool EstVolume() const { return fRayon > 0.0; }
  // A point or a box.
  bool EstPrete() const { return fRayon >= 0.0; }
  bool EstLimite() const { return EstVide() || EstPrete(); }

  XPoint3 GetCentre() const { return fCentre; }
  XPoint3 const& GetMax() const { return fMax; }
  XPoint3 const& GetMin() const { return fMin; }
  XVecteur3 const& GetDemiDiagonale() const { return fDemiDiagonale; }
  // The radius of a point or a box, -1 for an empty envelope, 0 for a full or new one.
  double GetRayon() const { return fRayon == kVide || fRayon >= 0.0 ? fRayon : 0.0; }
  // The eight corners: four at the bottom, then the same four at the top.
  void GetBasHaut(XPoint3* bas, XPoint3* haut) const;
  // Gives a flat box 1000 units of depth on each side along every axis where it has none.
  void Gonfle();

  // On which side of the plane the box lies: '__VI', '__CA', or '__PA' across or in the plane.
  // A full envelope is across every plane; a new or empty one counts as hidden.
  CodeVoir VisibleGlobal(XPlan const& plane) const;
  // The same for an envelope known to be a point or a box (EstPrete), which a walk over many planes
  // asks once.
  CodeVoir CoteDuPlan(XPlan const& plane) const;
  // The side of the centre: full '__PA', new and empty '__CA'.
  CodeVoir VisibleCentral(XPlan const& plane) const;

  // The box's visibility equations (hidden behind it as the observer sees it) and anti-equations
  // added to a mask list: a new or empty box adds a fixed '__VI' (anti: '__CA'), a full one a fixed
  // '__CA' (anti: '__VI').
  void CreeEquation(EqListe& list, PVec3 const& obs) const;
  void CreeAntiEquation(EqListe& list, PVec3 const& obs) const;
  // The box's six face planes, inside visible; '__CA' for a new or empty envelope and '__VI' for
  // a full one, the planes untouched, '__PA' when written.
  CodeVoir CreeAntiEq(XPlan* planes) const;
  // The box as a mask of the run's mask list, hidden on the run's inside.
  void CalculMasque(PrmPers& prm) const;
  // The rectangle in the plane enclosing where the plane cuts the box, wholly visible; false when
  // the plane misses the box or the envelope is not a box.
  bool GrandeFaceCoupe(PersFac& face, XPlan const& plane) const;

 private:
  void SetCode(double code) {
    *this = Envelope();
    fRayon = code;
  }

  XPoint3 fCentre;
  XPoint3 fMax;
  XPoint3 fMin;
  XVecteur3 fDemiDiagonale;
  double fRayon = kNouvelle;
};

// Asked for every plane of every mask a hiding walk meets: inline.
inline CodeVoir Envelope::VisibleGlobal(XPlan const& plane) const {
  if (!EstPrete()) return fRayon == kPleine ? zun::kPartial : zun::kHidden;
  return CoteDuPlan(plane);
}

inline CodeVoir Envelope::CoteDuPlan(XPlan const& plane) const {
  double const d = plane * fCentre;
  double const far = std::fabs(d);
  // Off the dead band (Signe(d) != 0), and wholly on one side by the enclosing ball (the cheaper
  // bound) or by the box's own extent along the normal (the tighter), all taken and joined without
  // a branch: which side a box lies on follows no pattern a branch could learn.
  bool const off = far > kBandeSigne;
  bool const byBall = plane * fRayon < far;
  bool const byExtent = plane.GetPosDelta(fDemiDiagonale) < far;
  return off & (byBall | byExtent) ? (d > 0.0 ? zun::kVisible : zun::kHidden) : zun::kPartial;
}
