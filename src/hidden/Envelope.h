// The bounding volume of a hidden-line engine object: an axis-aligned box with its centre,
// half-diagonal and radius. The radius doubles as a state code.
#pragma once

#include "geometry/CodeVoir.h"
#include "geometry/XPoint3.h"
#include "geometry/XVecteur3.h"
#include "hidden/PersGeo.h"

class XPlan;

class Envelope : public PGeo {
 public:
  // Radius codes of the states that are not a point or a box.
  static constexpr double kNouvelle = -3.0;
  static constexpr double kVide = -1.0;
  static constexpr double kPleine = -2.0;

  // New: nothing added yet.
  Envelope() = default;

  // The box from its corners; min = max gives a point (radius 0).
  void InitMinMax(XPoint3 const& min, XPoint3 const& max);

  XPoint3 GetCentre() const { return fCentre; }
  // The radius of a point or a box, -1 for an empty envelope, 0 for a full or new one.
  double GetRayon() const { return fRayon == kVide || fRayon >= 0.0 ? fRayon : 0.0; }
  // A point or a box.
  bool EstPrete() const { return fRayon >= 0.0; }
  // On which side of the plane the box lies: '__VI', '__CA', or '__PA' across or in the plane.
  // A full envelope is across every plane; a new or empty one counts as hidden.
  CodeVoir VisibleGlobal(XPlan const& plane) const;

 private:
  XPoint3 fCentre;
  XPoint3 fMax;
  XPoint3 fMin;
  XVecteur3 fDemiDiagonale;
  double fRayon = kNouvelle;
};
