#include "geometry/GeometryFunctions.h"

#include <cmath>

#include "geometry/PlanProj.h"
#include "geometry/PointFunctions.h"
#include "base/Utilitaires.h"
#include "geometry/XDroite.h"
#include "geometry/XPlan.h"

namespace {

// Whole model units, truncated towards zero.
double Whole(double v) { return static_cast<double>(zun::SaturateToInt32(v)); }

// The point lies on the segment within 0.1: the detour through it is no longer than the segment.
bool OnSegment(XPoint2 const& p, XPoint2 const& a, XPoint2 const& b) {
  return std::fabs(Distance(p, a) + Distance(p, b) - Distance(a, b)) <= 0.1;
}

// Direction of a 2D vector; 0 for the zero vector.
double Direction(XVecteur2 const& v) { return v.EstVide() ? 0.0 : std::atan2(v.y, v.x); }

}  // namespace

void Rect2::IRect2(XPoint2 const* a, XPoint2 const* b) {
  xMin = Min(a->x, b->x);
  yMin = Min(a->y, b->y);
  xMax = Max(a->x, b->x);
  yMax = Max(a->y, b->y);
}

void Rect2::AddPnt2(XPoint2 const* p) {
  xMin = Min(xMin, p->x);
  yMin = Min(yMin, p->y);
  xMax = Max(xMax, p->x);
  yMax = Max(yMax, p->y);
}

void Rect2::InsetRect2(double dx, double dy) {
  xMin += dx;
  yMin += dy;
  xMax -= dx;
  yMax -= dy;
  if (xMin > xMax) xMin = xMax;
  if (yMin > yMax) yMin = yMax;
}

void Parallelepipede::Init(XPoint3 const* a, XPoint3 const* b) {
  mini = MinLasso(*a, *b);
  maxi = MaxLasso(*a, *b);
}

void Parallelepipede::AddPnt3(XPoint3 const* p) {
  mini = MinLasso(mini, *p);
  maxi = MaxLasso(maxi, *p);
}

double hypothenuse(double a, double b) { return std::sqrt(a * a + b * b); }

void EquationPlan(XPoint3 const* p1, XPoint3 const* p2, XPoint3 const* p3, double* a, double* b, double* c,
                  double* d) {
  XVecteur3 const n = (*p2 - *p1) ^ (*p3 - *p1);
  *a = n.x;
  *b = n.y;
  *c = n.z;
  *d = n.x * p3->x + n.y * p3->y + n.z * p3->z;
}

short IntersectionDroitePlan(XPoint3 const* a, XPoint3 const* b, XPoint3 const* p1, XPoint3 const* p2,
                             XPoint3 const* p3, XPoint3* out) {
  XVecteur3 n;
  double d = 0.0;
  EquationPlan(p1, p2, p3, &n.x, &n.y, &n.z, &d);
  XVecteur3 const v = *b - *a;
  double const along = n * v;
  if (along == 0.0) return 0;
  XVecteur3 a0;
  a0.Init(*a);
  double const t = (d - n * a0) / along;
  *out = *a + v * t;
  if (t >= 0.0) return 1;
  return t > -1.0 ? 2 : 3;
}

double DisPtDroite(XPoint3 const* a, XPoint3 const* b, XPoint3 const* q) {
  if (*a == *b) return Distance(*a, *q);
  return Distance(*q, q->PlusProcheD(*a, *b));
}

double DisPtPlan(XPoint3 const* p1, XPoint3 const* p2, XPoint3 const* p3, XPoint3 const* q) {
  XVecteur3 const n = (*p2 - *p1) ^ (*p2 - *p3);
  // Aligned points span a line (or a point) and no plane: the distance to what they span.
  if (n.Norme() == 0.0) return DisPtDroite(p1, *p2 != *p1 ? p2 : p3, q);
  XPlan const plane(*p2, n);
  XDroiteInfinie normal;
  normal.Init(*q, n);
  XPoint3 foot = *q;
  normal.Intersection(plane, foot);
  return Distance(*q, foot);
}

short CentreCercle3Pt(XPoint3 const* p1, XPoint3 const* p2, XPoint3 const* p3, XPoint3* centre) {
  XPlan const bisector12(Milieu(*p1, *p2), *p2 - *p1);
  XPlan const bisector23(Milieu(*p2, *p3), *p3 - *p2);
  XDroite axis;
  axis.Init(bisector12, bisector23);
  if (axis.GetDir().EstVide()) return 0;
  XPlan const plane(*p1, *p2, *p3);
  XPoint3 found;
  if (!axis.Intersection(plane, found)) return 0;
  *centre = found;
  return 1;
}

short IntersectionCercleCercle(XPoint3 const& c1, double r1, XVecteur3 const& n, XPoint3 const& c2, double r2,
                               XPoint3* out) {
  bool const firstLarger = !(r1 < r2);
  XPoint3 const& A = firstLarger ? c1 : c2;
  XPoint3 const& B = firstLarger ? c2 : c1;
  double const R = firstLarger ? r1 : r2;
  double const r = firstLarger ? r2 : r1;
  if (A == B) return 0;
  double const d = Distance(A, B);
  if ((R - r) - d > 1e-5 || d - (R + r) > 1e-5) return 0;
  XVecteur3 u = B - A;
  u.Normer(R);
  XVecteur3 w = n ^ u;
  w.Normer(R);
  if (R + r == d || R - r == d) {
    out[0] = A + u;
    return 1;
  }
  // Circles tangent within the tolerance but not exactly put the cosine a rounding error outside
  // [-1, 1]; held at the bound, both crossings are the tangent point.
  double cosine = (R * R - r * r + d * d) / 2.0 / d / R;
  if (!(cosine > -1.0)) cosine = -1.0;
  if (cosine > 1.0) cosine = 1.0;
  double const t = std::acos(cosine);
  XVecteur3 const along = u * std::cos(t);
  XVecteur3 const across = w * std::sin(t);
  out[0] = A + along + across;
  out[1] = A + along - across;
  return 2;
}

short IntersectionCercleDroite(XPoint2 const* a, XPoint2 const* b, XPoint2 const* c, double r, XPoint2* out) {
  if (std::fabs(b->x - a->x) <= 1e-6) {
    double const e = std::fabs(c->x - a->x);
    if (r < e) return 0;
    if (e == r) {
      out[0].Init(Whole(a->x), Whole(c->y));
      return 1;
    }
    double const s = std::sqrt(r * r - e * e);
    out[0].Init(Whole(a->x), Whole(c->y + s));
    out[1].Init(Whole(a->x), Whole(c->y - s));
    return 2;
  }
  double const m = (b->y - a->y) / (b->x - a->x);
  double const k = a->y - m * a->x;
  double const half = m * k - m * c->y - c->x;
  double const den = m * m + 1.0;
  double D = half * half - (c->x * c->x + c->y * c->y + k * k - 2.0 * k * c->y - r * r) * den;
  if (D < 0.0) {
    double const dist = DisPtDroite(a, b, c);
    if (dist == r || dist == r + 1.0) D = 0.0;
  }
  double const base = m * c->y + c->x - m * k;
  auto point = [&](double x) { return XPoint2(Whole(x), Whole(m * x + k)); };
  if (D == 0.0) {
    out[0] = point(base / den);
    return 1;
  }
  if (D > 0.0) {
    double const root = std::sqrt(D);
    out[0] = point((base + root) / den);
    out[1] = point((base - root) / den);
    return 2;
  }
  return 0;
}

int32_t DisPtDroite(XPoint2 const* a, XPoint2 const* b, XPoint2 const* q) {
  if (*a == *b) return zun::SaturateToInt32(Distance(*a, *q));
  XVecteur2 const ab = *b - *a;
  XVecteur2 const aq = *q - *a;
  return zun::SaturateToInt32(std::fabs(ab.x * aq.y - ab.y * aq.x) / ab.Norme());
}

short IntDroit(XPoint2 const* a, XPoint2 const* b, double A, double B, double C, XPoint2* out) {
  double const e = b->y - a->y;
  double const f = a->x - b->x;
  double const g = a->y * f + a->x * e;
  double const P = e * B;
  double const Q = A * f;
  double const det = P - Q;
  // Nearly equal cross products mean nearly parallel lines, whatever their lengths.
  double divisor = Q;
  double dividend = P;
  if (std::fabs(Q) < 0.01) {
    if (std::fabs(P) < 0.01) return 99;
    divisor = P;
    dividend = Q;
  }
  if (std::fabs(1.0 - dividend / divisor) <= 0.01 || std::fabs(det) < 0.01) return 99;
  double const x = (g * B - C * f) / det;
  double const y = (e * C - A * g) / det;
  auto inRange = [](double v) { return v > -2147483648.0 && v < 2147483647.0; };
  if (!inRange(x) || !inRange(y)) return 99;
  out->Init(x, y);
  return OnSegment(*out, *a, *b) ? 1 : 0;
}

short IntDroit(XPoint2 const* a, XPoint2 const* b, XPoint2 const* c, XPoint2 const* d, XPoint2* out) {
  double const A = d->y - c->y;
  double const B = c->x - d->x;
  double const C = c->y * B + c->x * A;
  short result = IntDroit(a, b, A, B, C, out);
  if (result != 99 && OnSegment(*out, *c, *d)) result += 10;
  return result;
}

short Angle(XPoint2 const* a, XPoint2 const* v, XPoint2 const* c, double* out) {
  XVecteur2 const u = *a - *v;
  XVecteur2 const w = *c - *v;
  double const L = std::sqrt((u * u) * (w * w));
  if (L == 0.0) return -1;
  double const sine = (u.x * w.y - u.y * w.x) / L;
  double const cosine = (u.x * w.x + u.y * w.y) / L;
  if (cosine > 0.0) {
    *out = std::atan(sine / cosine);
  } else if (cosine < 0.0) {
    *out = std::atan(sine / cosine) + (sine >= 0.0 ? TAngle::kPi : -TAngle::kPi);
  } else if (sine > 0.0) {
    *out = TAngle::kPi / 2.0;
  } else if (sine < 0.0) {
    *out = -TAngle::kPi / 2.0;
  } else {
    return -1;
  }
  return 0;
}

TAngle Angle3Pt(XPoint2 const* a, XPoint2 const* v, XPoint2 const* c) {
  return TAngle(Direction(*c - *v) - Direction(*a - *v), -TAngle::kPi);
}

TAngle Angle3Pt(XPoint3 const* a, XPoint3 const* v, XPoint3 const* c) {
  XVecteur3 const u = *a - *v;
  XVecteur3 const w = *c - *v;
  XVecteur3 const n = u ^ w;
  TAngle angle;
  if (!n.EstVide()) {
    // Seen along n the turn from u to w is counter-clockwise, so the plane angle lies in [0, pi];
    // only rounding can give a negative value (-pi for rays nearly opposite), hence the magnitude.
    PlanProj plane;
    plane.Init(*v, n);
    XPoint2 const a2 = plane.Converti(*a);
    XPoint2 const v2 = plane.Converti(*v);
    XPoint2 const c2 = plane.Converti(*c);
    angle.SetAngleRadian(std::fabs(Angle3Pt(&a2, &v2, &c2).GetAngleRadian()));
  } else if (!u.EstDeMemeSens(w)) {
    angle.SetAngleDegres(180.0);
  }
  return angle;
}

TAngle Angle3Pt(XPoint3 const* a, XPoint3 const* v, XPoint3 const* c, XVecteur3 const* n) {
  TAngle const angle = Angle3Pt(a, v, c);
  if (((*a - *v) ^ (*c - *v)).EstDeMemeSens(*n)) return angle;
  return TAngle(-angle.GetAngleRadian(), -TAngle::kPi);
}

void GetRepere(XVecteur3 const& n, XVecteur3& x, XVecteur3& y, XVecteur3& z) {
  XVecteur3 u = n;
  u.Normer(1.0);
  XVecteur3 const v = XVecteur3(0.0, 0.0, 1.0) ^ u;
  if (v.Norme() < 1e-5) {
    x.Init(1.0, 0.0, 0.0);
    y.Init(0.0, 1.0, 0.0);
    z.Init(0.0, 0.0, 1.0);
    return;
  }
  x = v;
  x.Normer(1.0);
  z = u;
  y = z ^ x;
  y.Normer(1.0);
}

void GetRepereACAD(XVecteur3 const& n, XVecteur3& x, XVecteur3& y, XVecteur3& z) {
  XVecteur3 const normal = n;
  constexpr double kArbitraryBound = 1.0 / 64.0;
  bool const nearZ = std::fabs(normal.x) < kArbitraryBound && std::fabs(normal.y) < kArbitraryBound;
  XVecteur3 const world = nearZ ? XVecteur3(0.0, 1.0, 0.0) : XVecteur3(0.0, 0.0, 1.0);
  x = world ^ normal;
  x.Normer(1.0);
  y = normal ^ x;
  y.Normer(1.0);
  z = normal;
  z.Normer(1.0);
}

void BoxCorners(XPoint3 const& a, XPoint3 const& b, XPoint3 corners[8]) {
  corners[0] = XPoint3(a.x, a.y, a.z);
  corners[1] = XPoint3(a.x, a.y, b.z);
  corners[2] = XPoint3(a.x, b.y, b.z);
  corners[3] = XPoint3(a.x, b.y, a.z);
  corners[4] = XPoint3(b.x, a.y, a.z);
  corners[5] = XPoint3(b.x, a.y, b.z);
  corners[6] = XPoint3(b.x, b.y, b.z);
  corners[7] = XPoint3(b.x, b.y, a.z);
}

void TurnPlaneAxes(XVecteur3& h, XVecteur3& v, double a) {
  if (a == 0.0) return;
  XVecteur3 const h2 = h * std::cos(a) + v * std::sin(a);
  XVecteur3 const v2 = v * std::cos(a) - h * std::sin(a);
  h = h2;
  v = v2;
}
