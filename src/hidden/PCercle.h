// The engine's circle or arc. The point at angle a (radians) is centre + cos(a) H + sin(a) V; an
// angle is also counted in integer units, CoupSeg::kFin per full turn, so that a circle's cut
// record is a segment cut record. The drawn part is the whole circle (kind 0), the inner arc from
// the first limit up to the second (kind 1), or the outer arc, the rest of the turn (kind 2).
#pragma once

#include <cstdint>

#include "geometry/CodeVoir.h"
#include "geometry/XPoint3.h"
#include "geometry/XVecteur3.h"
#include "hidden/Envelope.h"
#include "hidden/PersGeo.h"

class CoupSeg;
class XPlan;

class PCercle : public PGeoPur {
 public:
  static constexpr int32_t kEntier = 0;
  static constexpr int32_t kArcInterne = 1;
  static constexpr int32_t kArcExterne = 2;

  // Everything zero, whole: an empty circle.
  PCercle() = default;
  void Init() { *this = PCercle(); }
  void Init(PCercle const& c) { *this = c; }
  // Whole circle; V is the axis's perpendicular and H = axis x V, both of length r.
  void Init(XPoint3 const& c, XVecteur3 const& axis, double r);
  // Whole circle through three points, its angles growing in their order; false (and an empty
  // circle at p1) for aligned points.
  bool Init(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3);
  // The arc from e1 to e2 through m.
  bool InitArc(XPoint3 const& e1, XPoint3 const& e2, XPoint3 const& m);
  // Makes the circle the arc with ends e1 and e2 that passes through m.
  void SetCoupe(XPoint3 const& e1, XPoint3 const& m, XPoint3 const& e2);
  void SetEntier() { fType = kEntier; }
  void SetArcInterne(int32_t a1, int32_t a2) { SetArc(kArcInterne, a1, a2); }
  void SetArcExterne(int32_t a1, int32_t a2) { SetArc(kArcExterne, a1, a2); }

  XPoint3 const& GetCentre() const { return fCentre; }
  double GetRayon() const { return fRayon; }
  XVecteur3 const& GetAxe() const { return fAxe; }
  XVecteur3 const& GetHoriz() const { return fH; }
  XVecteur3 const& GetVertic() const { return fV; }
  int32_t GetType() const { return fType; }
  int32_t GetAngle1() const { return fA1; }
  int32_t GetAngle2() const { return fA2; }
  bool EstVide() const { return fRayon == 0.0; }
  void GetPlan(XPlan& plane) const;

  // Radians to angle units (cut toward zero) and back.
  static int32_t GetCoeff(double a);
  static double GetAngle(int32_t u);
  int32_t GetCoeff(XPoint3 const& p) const { return GetCoeff(GetAngle(p)); }
  // The angle of p, in [0, 2 pi).
  double GetAngle(XPoint3 const& p) const;
  XPoint3 GetPoint(double a) const;
  XPoint3 GetPointCoeff(int32_t u) const { return GetPoint(GetAngle(u)); }
  // The middle of the drawn part.
  XPoint3 GetMilieuArc() const;
  // The point of the whole circle nearest to p; the centre when p lies on the axis.
  XPoint3 Projette(XPoint3 const& p) const;
  // The point of the drawn part nearest to p.
  XPoint3 GetProche(XPoint3 const& p) const;
  // The box centre +- r on each axis.
  Envelope GetVolume() const;

  // The drawn part as a cut record.
  void GetCoupInterne(CoupSeg& cs) const;
  // Where the whole circle meets the plane: 0, 1 (tangent) or 2 points.
  int32_t CoupeEntier(XPlan const& plane, XPoint3* pts) const;
  // The whole circle cut by the plane.
  void Coupe(XPlan const& plane, CoupSeg& cs) const;
  // Which side of the plane the drawn part lies on: '__VI', '__CA' or '__PA'.
  CodeVoir Voir(XPlan const& plane) const;

 private:
  void SetArc(int32_t kind, int32_t a1, int32_t a2) {
    fType = kind;
    fA1 = a1;
    fA2 = a2;
  }

  XPoint3 fCentre;
  double fRayon = 0.0;
  XVecteur3 fAxe;
  XVecteur3 fV;
  XVecteur3 fH;
  int32_t fA1 = 0;
  int32_t fA2 = 0;
  int32_t fType = kEntier;
};
