#include "model/ProcEncombrement.h"

#include <cmath>

#include "drawing/TDessin.h"
#include "geometry/GeometryFunctions.h"
#include "geometry/PointFunctions.h"
#include "base/TAngle.h"

namespace {

// The centre of a circle and two vectors of its plane: the radii along the two axes that the
// circle's normal is least aligned with. For a circle normal to an axis they are true radii and
// the box through them is exact; for a tilted circle they are shorter than the radius.
struct CircleFrame {
  XPoint3 centre;
  XVecteur3 u;
  XVecteur3 v;
  XVecteur3 w;
};

CircleFrame FrameOf(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3) {
  CircleFrame f;
  // Aligned points have no circle: the third point stands for its centre, with no radius.
  f.centre = p3;
  CentreCercle3Pt(&p1, &p2, &p3, &f.centre);
  double const r = (p3 - f.centre).Norme();
  XVecteur3 n = (p3 - p1) ^ (p3 - p2);
  n.Normer0(r);
  XVecteur3 const X(1.0, 0.0, 0.0), Y(0.0, 1.0, 0.0), Z(0.0, 0.0, 1.0);
  double const ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
  XVecteur3 A = Z, B = X;
  f.w = Y;
  if (az > ax && az > ay) {
    A = X, B = Y, f.w = Z;
  } else if (ax > ay && ax > az) {
    A = Y, B = Z, f.w = X;
  }
  f.u = n ^ A;
  f.v = B ^ n;
  return f;
}

// The angle of a point of the circle: 0 along v, pi/2 along u.
double AngleOf(CircleFrame const& f, XPoint3 const& q) {
  XVecteur3 const d = q - f.centre;
  return std::atan2(d * f.u, d * f.v);
}

// The angle brought into [from, from + 2 pi).
double Into(double angle, double from) {
  double const turns = std::floor((angle - from) / TAngle::kDeuxPi);
  double a = angle - turns * TAngle::kDeuxPi;
  if (a >= from + TAngle::kDeuxPi) a -= TAngle::kDeuxPi;
  if (a < from) a += TAngle::kDeuxPi;
  return a;
}

}  // namespace

void ProcEncombrement::Start(XPoint3 const& start) {
  if (!fFirst) return;
  *fMin = start;
  *fMax = start;
  fFirst = false;
}

void ProcEncombrement::Extend(XPoint3 const& min, XPoint3 const& max) {
  *fMin = Min(*fMin, min);
  *fMax = Max(*fMax, max);
}

short ProcEncombrement::ActionSeg(XPoint3 const& p1, XPoint3 const& p2) {
  Start(p1);
  *fMin = Min(*fMin, p1, p2);
  *fMax = Max(*fMax, p1, p2);
  return 0;
}

short ProcEncombrement::ActionFac3(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3) {
  Start(p1);
  *fMin = Min(*fMin, p1, p2, p3);
  *fMax = Max(*fMax, p1, p2, p3);
  return 0;
}

short ProcEncombrement::ActionFac4(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3,
                                   XPoint3 const& p4) {
  ActionFac3(p1, p2, p3);
  Extend(p4, p4);
  return 0;
}

short ProcEncombrement::ActionTxt(XPoint3 const& origin, XVecteur3 const& height, XVecteur3 const& width,
                                  double spacing, double, char const* text) {
  if (height.EstVide() || width.EstVide()) return 0;
  Start(origin);
  TDessin::EncombrementText(origin, height, width, spacing, text, *fMin, *fMax);
  return 0;
}

short ProcEncombrement::ActionCer(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3) {
  CircleFrame const f = FrameOf(p1, p2, p3);
  Start(f.centre);
  XPoint3 const c = f.centre;
  XPoint3 const corners[4] = {c - f.u - f.v, c - f.u + f.v, c + f.u + f.v, c + f.u - f.v};
  Extend(Min(corners[0], corners[1], corners[2], corners[3]),
         Max(corners[0], corners[1], corners[2], corners[3]));
  return 0;
}

short ProcEncombrement::ActionArc(XPoint3 const& start, XPoint3 const& end, XPoint3 const& middle) {
  CircleFrame const f = FrameOf(start, end, middle);
  XPoint3 from = start;
  XPoint3 to = end;
  if (f.w * ((start - middle) ^ (end - middle)) >= 0.0) std::swap(from, to);
  XPoint3 arcMin = Min(from, to);
  XPoint3 arcMax = Max(from, to);
  double const a = AngleOf(f, from);
  double const b = Into(AngleOf(f, to), a);
  XPoint3 const c = f.centre;
  struct Quarter {
    double angle;
    XPoint3 point;
  };
  Quarter const quarters[4] = {{0.0, c + f.v},
                               {TAngle::kPi / 2.0, c + f.u},
                               {TAngle::kPi, c - f.v},
                               {3.0 * TAngle::kPi / 2.0, c - f.u}};
  for (Quarter const& q : quarters) {
    double const angle = Into(q.angle, a);
    if (a < angle && angle < b) {
      arcMin = Min(arcMin, q.point);
      arcMax = Max(arcMax, q.point);
    }
  }
  Start(arcMin);
  Extend(arcMin, arcMax);
  return 0;
}
