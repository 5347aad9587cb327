/*
 * Keeps a typed point in several forms at once: model coordinates, spherical values, and
 * rectangular and polar values in a working plane turned by the grid angle. Each conversion method
 * starts from the form just edited and derives fields of the others. BDD2TRV and its inverse
 * TRV2BDD link the model and plane forms, and depend on the plane, grid angle and mode being set
 * first. In mode 0 the coordinates are offsets from the origin point; otherwise they are model
 * positions.
 */
#include "tools/base/KbdPnt3.h"

#include <algorithm>
#include <cmath>

namespace {

// Clears rounding remnants, so that the exact zero tests in SetDirection recognise a null offset.
double Zeroed(double v) { return std::fabs(v) < KbdPnt3::kZero ? 0.0 : v; }

// The direction of (dx, dy) into `angle`; false, and the angle unchanged, for a zero vector.
bool SetDirection(EAngle& angle, double dy, double dx) {
  if (dx == 0 && dy == 0) return false;
  double radians = 0;
  angle.SetAnglePente(dy, dx, &radians);
  return true;
}

XVecteur3 Unit(XVecteur3 const& v) {
  double const n = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // A null normal falls back to Z instead of dividing by zero.
  return n > 0 ? XVecteur3(v.x / n, v.y / n, v.z / n) : XVecteur3(0, 0, 1);
}

double Dot(XVecteur3 const& a, XVecteur3 const& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

}  // namespace

// Gives the coordinates of p in axes turned by the angle: at 90 degrees (1, 0) becomes (0, -1).
// The opposite angle undoes it, and z is untouched.
void Tourne(XPoint3& p, double angle) {
  if (angle == 0) return;
  double const c = std::cos(angle);
  double const s = std::sin(angle);
  double const x = c * p.x + s * p.y;
  double const y = -s * p.x + c * p.y;
  p.x = x;
  p.y = y;
}

KbdPnt3::KbdPnt3() = default;

short KbdPnt3::Init(XPoint3 const& point, XPoint3 const& origin, unsigned char m, PlanProj const& plane,
                    double gridAngle) {
  x.Set(point.x);
  y.Set(point.y);
  z.Set(point.z);
  origine = XVecteur3(origin.x, origin.y, origin.z);
  mode = 1;
  plan = plane;
  grilleAngle = gridAngle;
  // The plane and the grid angle must be in place by now, because SetMode already converts with
  // them.
  SetMode(m);
  // Run again for its answer, which SetMode drops.
  return RectToOther();
}

unsigned char KbdPnt3::SetMode(unsigned char m) {
  // Mode 0 takes the origin off and mode 1 adds it: with an origin at x = 100, 150 becomes 50, and
  // 50 becomes 150.
  double const sign = m == 0 ? -1.0 : m == 1 ? 1.0 : 0.0;
  x.Set(Zeroed(x.Get() + sign * origine.x));
  y.Set(Zeroed(y.Get() + sign * origine.y));
  z.Set(Zeroed(z.Get() + sign * origine.z));
  mode = m;
  RectToOther();
  return 1;
}

// Answers -1 when an angle has no direction, but the other fields are still written. For (0, 0, 5)
// the azimuth keeps its old value while the distance becomes 5.
short KbdPnt3::RectToOther() {
  double const px = x.Get();
  double const py = y.Get();
  double const pz = z.Get();
  double const r = std::sqrt(px * px + py * py + pz * pz);
  distance.Set(r);
  distanceH.Set(std::hypot(px, py));
  bool defined = SetDirection(azimut, py, px);
  if (r > kMinDistance) {
    // Rounding can push the ratio just past 1, where acos gives no number.
    anglePolaire.Set(std::acos(std::clamp(pz / r, -1.0, 1.0)));
  } else {
    defined = false;
  }
  XPoint3 p(px, py, pz);
  BDD2TRV(p);
  planX.Set(p.x);
  planY.Set(p.y);
  planZ.Set(p.z);
  planRayon.Set(std::hypot(p.x, p.y));
  if (!SetDirection(planAngle, p.y, p.x)) defined = false;
  return defined ? 0 : -1;
}

short KbdPnt3::TrvRectToOther() {
  double const u = planX.Get();
  double const v = planY.Get();
  planRayon.Set(std::hypot(u, v));
  if (!SetDirection(planAngle, v, u)) planAngle.Set(0.0);
  XPoint3 p(u, v, planZ.Get());
  TRV2BDD(p);
  x.Set(p.x);
  y.Set(p.y);
  z.Set(p.z);
  double const r = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
  distance.Set(r);
  if (r > kMinDistance) anglePolaire.Set(std::acos(std::clamp(p.z / r, -1.0, 1.0)));
  return 0;
}

short KbdPnt3::TrvPolToOther() {
  double const r = planRayon.Get();
  double const a = planAngle.Get();
  planX.Set(r * std::cos(a));
  planY.Set(r * std::sin(a));
  // The radius and the angle keep what the user typed.
  ELBDD const keptRadius = planRayon;
  EAngle const keptAngle = planAngle;
  // This call recomputes the radius and angle from planX and planY. With radius 0 and angle 30
  // degrees it would reset the angle to 0, hence the copies.
  TrvRectToOther();
  planRayon = keptRadius;
  planAngle = keptAngle;
  return 0;
}

short KbdPnt3::SphToOther() {
  double const r = distance.Get();
  double const theta = anglePolaire.Get();
  double const phi = azimut.Get();
  // The polar angle is measured from Z: distance 10, polar angle 90 degrees and azimuth 0 give
  // (10, 0, 0).
  double const px = r * std::sin(theta) * std::cos(phi);
  double const py = r * std::sin(theta) * std::sin(phi);
  double const pz = r * std::cos(theta);
  x.Set(px);
  y.Set(py);
  z.Set(pz);
  distanceH.Set(std::hypot(px, py));
  XPoint3 p(px, py, pz);
  BDD2TRV(p);
  planX.Set(p.x);
  planY.Set(p.y);
  planZ.Set(p.z);
  planRayon.Set(std::hypot(p.x, p.y));
  SetDirection(planAngle, p.y, p.x);
  return 0;
}

void KbdPnt3::BDD2TRV(XPoint3& p) const {
  XVecteur3 const n = Unit(plan.GetNormal());
  XPoint3 const o = plan.GetOrigine();
  auto toPlane = [&](XPoint3 const& q) {
    XPoint2 const uv = plan.Converti(q);
    return XPoint3(uv.x, uv.y, Dot(XVecteur3(q.x - o.x, q.y - o.y, q.z - o.z), n));
  };
  if (mode == 0) {
    XPoint3 const from(origine.x, origine.y, origine.z);
    // An offset is converted as the difference of its two ends, so the plane's own origin cancels
    // out.
    XPoint3 const a = toPlane(XPoint3(from.x + p.x, from.y + p.y, from.z + p.z));
    XPoint3 const b = toPlane(from);
    p = XPoint3(Zeroed(a.x - b.x), Zeroed(a.y - b.y), Zeroed(a.z - b.z));
  } else {
    p = toPlane(p);
  }
  Tourne(p, grilleAngle);
}

void KbdPnt3::TRV2BDD(XPoint3& p) const {
  // Undoes the steps of BDD2TRV in reverse, so the grid turn comes off first.
  Tourne(p, -grilleAngle);
  XVecteur3 const n = Unit(plan.GetNormal());
  XPoint3 const at = plan.Converti(p.x, p.y);
  if (mode == 0) {
    // Taking off the plane's zero point leaves a pure offset, as mode 0 requires.
    XPoint3 const base = plan.Converti(0.0, 0.0);
    p = XPoint3(at.x - base.x + n.x * p.z, at.y - base.y + n.y * p.z, at.z - base.z + n.z * p.z);
  } else {
    p = XPoint3(at.x + n.x * p.z, at.y + n.y * p.z, at.z + n.z * p.z);
  }
}
