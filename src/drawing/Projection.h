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

  void InitProj(XPoint3 const& origin, XVecteur3 const& normal) { fPlanProj.Init(origin, normal); }
  void InitTravail(XPoint3 const& origin, XVecteur3 const& normal) { fPlanTravail.Init(origin, normal); }
  void InitTravail(PlanProj const& plane) { fPlanTravail.Init(plane); }
  // The target of the view: the origin of the projection plane.
  XPoint3 GetCible() const { return fPlanProj.GetOrigine(); }

  // The observer: an eye point (conic), a direction towards the observer (parallel), or nothing.
  virtual PVec3 GetObs() const { return PVec3(); }
  // p carried along the line of sight onto the projection plane, or onto the working plane.
  virtual XPoint3 DeplaceProj(XPoint3 const& p) const = 0;
  virtual XPoint3 DeplaceTravail(XPoint3 const& p) const = 0;
  // The 2D point of p in the projection plane's frame.
  virtual XPoint2 Projette(XPoint3 const& p) const { return fPlanProj.Converti(DeplaceProj(p)); }
  XPoint3 Trav3ToProj3(XPoint3 const& p) const { return DeplaceProj(p); }
  XPoint3 Proj3ToTrav3(XPoint3 const& p) const { return DeplaceTravail(p); }

  // The pick sight through p of half-width `width`, built and ready. The base builds a point
  // sight on p carried onto the projection plane.
  virtual Viseur GetViseurProj(XPoint3 const& p, double width) const;
  // The same for picking in a model whose box is (min, max).
  virtual Viseur GetViseurProj(XPoint3 const& p, double width, XPoint3 const& /*min*/,
                               XPoint3 const& /*max*/) const {
    return GetViseurProj(p, width);
  }

 protected:
  PlanProj fPlanProj;
  PlanProj fPlanTravail;
  int32_t fType = 0;
  unsigned char fAxo = 0;
  unsigned char fConique = 0;
};

// A conic projection: the observer point and its signed distance from the projection plane (on the
// plane's product scale).
class PConique : public Projection {
 public:
  PConique() { Init(); }
  void Init();

  PVec3 GetObs() const override;
  // A pyramid from the observer through p carried onto the projection plane.
  Viseur GetViseurProj(XPoint3 const& p, double width) const override;
  using Projection::GetViseurProj;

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
  XPoint3 DeplaceTravail(XPoint3 const& p) const override;
  // A prism along the sight through p carried onto the projection plane, the observer far out.
  Viseur GetViseurProj(XPoint3 const& p, double width) const override;
  // The same with the observer outside the box, so that every depth in the model is positive.
  Viseur GetViseurProj(XPoint3 const& p, double width, XPoint3 const& min, XPoint3 const& max) const override;

 protected:
  XVecteur3 fDir{0.0, 0.0, -1.0};
};

// The axonometric or elevation view along any direction.
class ProjectionAxo : public ProjAxo {
 public:
  ProjectionAxo() { Init(); }
  void Init();
  void Init(XVecteur3 const& dir, XPoint3 const& target);
  void Init(XPoint3 const& observer, XPoint3 const& target) { Init(observer - target, target); }

  XPoint3 DeplaceProj(XPoint3 const& p) const override;
};
