// How a view maps model points into its 2D plane and carries clicks back onto its working plane,
// where its observer is, and the pick sight it builds through a point.
//
// Projection is abstract; the conic kind looks from an observer point, the parallel (axonometric)
// kind along a direction. Points move onto the projection plane (DeplaceProj) or the working plane
// (DeplaceTravail) along the line of sight of the kind.
#pragma once

#include <cstdint>

#include "drawing/Viseur.h"
#include "geometry/PlanProj.h"
#include "geometry/TMatrice4.h"
#include "geometry/XDroite.h"
#include "geometry/XPoint2.h"
#include "geometry/XPoint3.h"
#include "geometry/XVecteur3.h"
#include "hidden/PVec3.h"

class Projection : public PrmP {
 public:
  Projection() { Init(); }
  virtual ~Projection() = default;

  // Both planes horizontal through the origin, kind 0, neither parallel nor conic.
  void Init();

  int32_t GetType() const { return fType; }
  bool EstDeTypeAxo() const { return fAxo != 0; }
  bool EstDeTypeConique() const { return fConique != 0; }
  bool EstCurviligne() const { return false; }
  // Kept for callers that ask for it; no projection rotates with the observer.
  void SetNoDepRot() {}

  void InitProj(XPoint3 const& origin, XVecteur3 const& normal) { fPlanProj.Init(origin, normal); }
  void InitTravail(XPoint3 const& origin, XVecteur3 const& normal) { fPlanTravail.Init(origin, normal); }
  void InitTravail(PlanProj const& plane) { fPlanTravail.Init(plane); }
  void GetPlanProj(XPoint3& origin, XVecteur3& normal) const;
  void GetPlanTravail(XPoint3& origin, XVecteur3& normal) const;
  void GetPlanTravail(XPlan& plane) const { fPlanTravail.GetPlan(plane); }
  void GetPlanTravail(PlanProj& plane) const { plane = fPlanTravail; }
  // The target of the view: the origin of the projection plane.
  XPoint3 GetCible() const { return fPlanProj.GetOrigine(); }
  // How the working plane stands to the projection plane; equal means parallel and holding the
  // projection plane's origin.
  bool TravProjOrtho() const { return fPlanTravail.EstOrtho(fPlanProj); }
  bool TravProjParallele() const { return fPlanTravail.EstParallele(fPlanProj); }
  bool TravProjEgal() const { return fPlanTravail.IsEgal(fPlanProj); }

  // Re-aims the view from `observer` towards `target`.
  virtual void NProj(XPoint3 const& observer, XPoint3 const& target) = 0;
  // The observer: an eye point (conic), a direction towards the observer (parallel), or nothing.
  virtual PVec3 GetObs() const { return PVec3(); }
  // The point a click is seen from.
  virtual XPoint3 GetObsClic() const = 0;
  // p carried along the line of sight onto the projection plane, or onto the working plane.
  virtual XPoint3 DeplaceProj(XPoint3 const& p) const = 0;
  virtual XPoint3 DeplaceTravail(XPoint3 const& p) const = 0;
  // The 2D point of p in the projection plane's frame.
  virtual XPoint2 Projette(XPoint3 const& p) const { return fPlanProj.Converti(DeplaceProj(p)); }
  virtual XPoint3 BDDToProj2Z0(XPoint3 const& p) const;
  XPoint2 BDDToProj2(XPoint3 const& p) const { return fPlanProj.Converti(DeplaceProj(p)); }
  XPoint2 BDDToTrav2(XPoint3 const& p) const { return fPlanTravail.Converti(DeplaceTravail(p)); }
  XPoint3 Trav3ToProj3(XPoint3 const& p) const { return DeplaceProj(p); }
  XPoint3 Proj3ToTrav3(XPoint3 const& p) const { return DeplaceTravail(p); }

  // Plane coordinates of a point taken as lying on the plane, and back.
  XPoint2 Converti2D(XPoint3 const& p) const { return fPlanProj.Converti(p); }
  XPoint2 Proj3ToProj2(XPoint3 const& p) const { return fPlanProj.Converti(p); }
  XPoint2 Trav3ToTrav2(XPoint3 const& p) const { return fPlanTravail.Converti(p); }
  XPoint3 DeProjette(XPoint2 const& q) const { return fPlanProj.Converti(q); }
  XPoint3 Proj2ToProj3(XPoint2 const& q) const { return fPlanProj.Converti(q); }
  XPoint3 Trav2ToTrav3(XPoint2 const& q) const { return fPlanTravail.Converti(q); }
  // The point of the working plane seen at q of the projection plane.
  XPoint3 Saisie(XPoint2 const& q) const { return DeplaceTravail(DeProjette(q)); }

  // How many points represent the projected segment a-b: projections keep lines straight.
  virtual int32_t GetNbPoint(XPoint3 const& /*a*/, XPoint3 const& /*b*/, int32_t /*max*/) const { return 2; }
  virtual int32_t GetNombrePoint(XPoint3 const* /*points*/, int32_t /*max*/) const { return 2; }
  // Writes the projected image of the segment a-b into out (room for max points, at least 2) and
  // answers the number of points written.
  int32_t Projetter(XPoint3 const& a, XPoint3 const& b, XPoint2* out, int32_t max) const;
  virtual bool EstACouper(XPoint3 const* /*points*/) const { return false; }
  // The line of sight through p.
  virtual XDroite GetAxeVisee(XPoint3 const& p) const = 0;

  // The pick sight through p of half-width `width`, built and ready; GetViseurProj first carries p
  // onto the projection plane. The base builds a point sight.
  virtual Viseur GetViseur(XPoint3 const& p, double width) const;
  Viseur GetViseurProj(XPoint3 const& p, double width) const { return GetViseur(DeplaceProj(p), width); }
  // The same for picking in a model whose box is (min, max).
  virtual Viseur GetViseurProj(XPoint3 const& p, double width, XPoint3 const& /*min*/,
                               XPoint3 const& /*max*/) const {
    return GetViseurProj(p, width);
  }

  virtual bool IsVerticale() const { return fType == 10; }
  virtual TMatrice4 GetMatrice() const { return TMatrice4(); }

 protected:
  PlanProj fPlanProj;
  PlanProj fPlanTravail;
  int32_t fType = 0;
  unsigned char fAxo = 0;
  unsigned char fConique = 0;
};

// The identity: every point is its own projection.
class ProjRien : public Projection {
 public:
  ProjRien() { Init(); }
  void Init() { Projection::Init(); }

  void NProj(XPoint3 const&, XPoint3 const&) override {}
  XPoint3 GetObsClic() const override { return XPoint3(); }
  XPoint3 DeplaceProj(XPoint3 const& p) const override { return p; }
  XPoint3 DeplaceTravail(XPoint3 const& p) const override { return p; }
  XPoint3 BDDToProj2Z0(XPoint3 const& p) const override { return p; }
  XDroite GetAxeVisee(XPoint3 const& p) const override;
  bool IsVerticale() const override { return false; }
};

// A conic projection: the observer point and its signed distance from the projection plane (on the
// plane's product scale).
class PConique : public Projection {
 public:
  PConique() { Init(); }
  void Init();

  PVec3 GetObs() const override;
  XPoint3 GetObsClic() const override { return fObs; }
  int32_t GetNombrePoint(XPoint3 const* points, int32_t max) const override {
    return GetNbPoint(points[0], points[1], max);
  }
  // The half-line from the observer through p.
  XDroite GetAxeVisee(XPoint3 const& p) const override;
  // A pyramid from the observer through p.
  Viseur GetViseur(XPoint3 const& p, double width) const override;
  bool IsVerticale() const override { return false; }

 protected:
  void SetObservateur(XPoint3 const& observer);

  XPoint3 fObs;
  double fDistObs = 0.0;
};

// The conic perspective from an observer towards a target.
class ProjectionConique : public PConique {
 public:
  ProjectionConique() { Init(); }
  void Init();
  // Projection plane through the target facing the observer.
  void Init(XPoint3 const& observer, XPoint3 const& target);
  void NProj(XPoint3 const& observer, XPoint3 const& target) override;

  // Central projection through the observer; a point as far from the plane as the observer lands
  // on the target, and the scale factor is held within +-1000 (both recorded as anomalies).
  XPoint3 DeplaceProj(XPoint3 const& p) const override;
  XPoint3 DeplaceTravail(XPoint3 const& p) const override;
};

// A parallel projection along fDir, the direction from the target towards the observer (not
// normalised).
class ProjAxo : public Projection {
 public:
  ProjAxo() { Init(); }
  void Init();

  PVec3 GetObs() const override;
  XPoint3 GetObsClic() const override { return GetCible() + fDir; }
  XPoint3 DeplaceTravail(XPoint3 const& p) const override;
  // A parallel projection has nothing to cut: asking is an anomaly.
  bool EstACouper(XPoint3 const* points) const override;
  // The infinite line through p along the sight.
  XDroite GetAxeVisee(XPoint3 const& p) const override;
  // A prism along the sight through p, the observer far out.
  Viseur GetViseur(XPoint3 const& p, double width) const override;
  using Projection::GetViseurProj;
  // True when the sight is vertical.
  bool IsVerticale() const override;
  // The same with the observer outside the box, so that every depth in the model is positive.
  Viseur GetViseurProj(XPoint3 const& p, double width, XPoint3 const& min, XPoint3 const& max) const override;

 protected:
  XVecteur3 fDir{0.0, 0.0, -1.0};
};

// The plan: a vertical projection that answers (x, y) whatever the target.
class ProjZ : public ProjAxo {
 public:
  ProjZ() { Init(); }
  void Init() { Init(XPoint3()); }
  void Init(XPoint3 const& origin);

  // The projection plane follows the target; the sight stays vertical.
  void NProj(XPoint3 const& observer, XPoint3 const& target) override;
  XPoint3 DeplaceProj(XPoint3 const& p) const override { return XPoint3(p.x, p.y, 0.0); }
  XPoint2 Projette(XPoint3 const& p) const override { return XPoint2(p.x, p.y); }
  bool IsVerticale() const override { return true; }
};

// The axonometric or elevation view along any direction.
class ProjectionAxo : public ProjAxo {
 public:
  ProjectionAxo() { Init(); }
  void Init();
  void Init(XVecteur3 const& dir, XPoint3 const& target);
  void Init(XPoint3 const& observer, XPoint3 const& target) { Init(observer - target, target); }
  void NProj(XPoint3 const& observer, XPoint3 const& target) override;

  XPoint3 DeplaceProj(XPoint3 const& p) const override;
};
