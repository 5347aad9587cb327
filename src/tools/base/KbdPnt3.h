// A typed point in all its forms: along the model axes (absolute, or relative to the last click),
// in the working plane along the grid's axes, as a radius and an angle in that plane, and as a
// distance from the last click. Editing one form recomputes the others, so that the typed-point
// dialog always shows one point.
#pragma once

#include <cstdint>

#include "base/EAngle.h"
#include "geometry/PlanProj.h"
#include "geometry/XPoint3.h"
#include "geometry/XVecteur3.h"
#include "model/ELBDD.h"

class KbdPnt3 {
 public:
  // A coordinate of smaller magnitude becomes 0 after a change of mode or of coordinate system.
  static constexpr double kZero = 0.001;
  // Below this distance the polar angle is not recomputed.
  static constexpr double kMinDistance = 1e-5;

  KbdPnt3();
  KbdPnt3(KbdPnt3 const&) = default;
  KbdPnt3& operator=(KbdPnt3 const&) = default;
  ~KbdPnt3() = default;

  // The record of `point`, relative to `origin` when `mode` is 0, in `plane` whose grid is turned
  // by `gridAngle` (radians). 0, or -1 when an angle was undefined (a zero vector).
  short Init(XPoint3 const& point, XPoint3 const& origin, unsigned char mode, PlanProj const& plane,
             double gridAngle);
  unsigned char GetMode() const { return mode; }
  // 1 adds the origin to x, y, z (relative to absolute), 0 takes it away; whatever the mode was.
  // Then near-zero coordinates become 0 and the other forms follow. Answers 1.
  unsigned char SetMode(unsigned char m);
  // The other forms from x, y, z; 0, or -1 when an angle stayed undefined.
  short RectToOther();
  // From plane x and plane y (the plane height kept).
  short TrvRectToOther();
  // From the plane radius and the plane angle.
  short TrvPolToOther();
  // From the distance, keeping the direction (polar angle and azimuth).
  short SphToOther();
  // Model to working-plane coordinates along the grid's axes, in place (mode-aware).
  void BDD2TRV(XPoint3& p) const;
  void TRV2BDD(XPoint3& p) const;

  XPoint3 GetPoint() const { return XPoint3(x.Get(), y.Get(), z.Get()); }

  double grilleAngle = 0;
  ELBDD x, y, z;
  unsigned char mode = 1;
  PlanProj plan;
  XVecteur3 origine;
  ELBDD distanceH;
  EAngle azimut;
  ELBDD distance;
  EAngle anglePolaire;
  ELBDD planX, planY;
  ELBDD planZ;
  ELBDD planRayon;
  EAngle planAngle;
};

// p's x and y along axes turned by `angle` (radians); z unchanged.
void Tourne(XPoint3& p, double angle);
