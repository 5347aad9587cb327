/*
 * Places a circle or arc in space and cuts it by planes by turning points into angles, and angles
 * into integer units. Init comes first, since it lays down the H and V axes from which the angles
 * are measured; only then can arc limits be set from points. The plane tests cut the whole circle,
 * express the crossings as a cut record, and bring in the arc's own limits only when that record
 * is mixed.
 */
#include "hidden/PCercle.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/Utilitaires.h"
#include "geometry/PointFunctions.h"
#include "geometry/XPlan.h"
#include "base/BilanPers.h"
#include "hidden/CoupSeg.h"

namespace {

constexpr char kClasse[] = "PCercle";
constexpr double kDeuxPi = 2.0 * std::numbers::pi;

}  // namespace

void PCercle::Init(XPoint3 const& c, XVecteur3 const& axis, double r) {
  fCentre = c;
  fRayon = r;
  fAxe = axis;
  fV = axis.GetOrtho();
  fH = axis ^ fV;
  fV.Normer(r);
  fH.Normer(r);
  fType = kEntier;
  fA1 = 0;
  fA2 = 0;
}

bool PCercle::Init(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3) {
  // The circumcentre: p3 + ((|a|^2 b - |b|^2 a) x n) / (2 |n|^2) with a, b from p3, n = a x b.
  XVecteur3 const a = p1 - p3;
  XVecteur3 const b = p2 - p3;
  XVecteur3 const n = a ^ b;
  double const denominateur = 2.0 * (n * n);
  // Aligned or repeated points make the cross product zero, and the division below would fail. For
  // (2,0,0), (0,2,0) and (0,0,0) the divisor is 32 and the centre (32,32,0) / 32 = (1,1,0).
  if (denominateur == 0.0) {
    Init(p1, XVecteur3(), 0.0);
    return false;
  }
  XPoint3 const centre = p3 + (((b * (a * a)) - (a * (b * b))) ^ n) / denominateur;
  // This is the opposite of the normal about which p1, p2, p3 turn counterclockwise. As H = axis x
  // V, angles grow clockwise about the axis, so the two reversals make them grow from p1 to p2 to
  // p3.
  XVecteur3 axis = (p1 - p3) ^ (p1 - p2);
  axis.Normer(1.0);
  Init(centre, axis, Distance(centre, p1));
  return true;
}

bool PCercle::InitArc(XPoint3 const& e1, XPoint3 const& e2, XPoint3 const& m) {
  if (!Init(e1, e2, m)) return false;
  SetCoupe(e1, m, e2);
  return true;
}

void PCercle::SetCoupe(XPoint3 const& e1, XPoint3 const& m, XPoint3 const& e2) {
  int32_t const c1 = GetCoeff(e1);
  int32_t const c2 = GetCoeff(e2);
  if (c1 == c2) {
    ZUN_SET_BUG(784, kClasse);
    SetEntier();
    return;
  }
  // The two limits split the turn into the stretch between them and the rest; m picks one,
  // whatever the order of e1 and e2. With ends at 0.1 and 0.9 turn and m at 0, the outer arc is
  // chosen.
  int32_t const lo = std::min(c1, c2);
  int32_t const hi = std::max(c1, c2);
  int32_t const cm = GetCoeff(m);
  if (lo <= cm && cm <= hi) {
    SetArcInterne(lo, hi);
  } else {
    SetArcExterne(lo, hi);
  }
}

void PCercle::GetPlan(XPlan& plane) const { plane.Init(fCentre, fAxe); }

int32_t PCercle::GetCoeff(double a) { return zun::SaturateToInt32(a * CoupSeg::kFin / kDeuxPi); }

double PCercle::GetAngle(int32_t u) { return u * kDeuxPi / CoupSeg::kFin; }

double PCercle::GetAngle(XPoint3 const& p) const {
  if (EstVide()) return 0.0;
  XPoint3 const q = Projette(p);
  // q' is q brought onto the plane of H and the axis: d is q's part along H.
  XVecteur3 const qc = q - fCentre;
  XVecteur3 const d = qc - fV * ((qc * fV) / (fV * fV));
  // From the projection, not from p itself: a point off the circle's plane would otherwise have
  // its sine shrunk by its height and get the wrong angle.
  XVecteur3 w = q - fCentre;
  w.Normer(fRayon);
  XVecteur3 const e = w - d;
  double const c = (d * fH) / (fH * fH);
  // Rounding can push the ratio just past 1, where asin gives no number. The arcsine covers only
  // half a turn, so the sign of the cosine picks the other half: sine -0.866 with cosine -0.5
  // gives -60 degrees, then 180 + 60 = 240.
  double const s = std::clamp((e * fV) / (fV * fV), -1.0, 1.0);
  double a = std::asin(s);
  if (c < 0.0) a = std::numbers::pi - a;
  if (a < 0.0) a += kDeuxPi;
  return a;
}

XPoint3 PCercle::GetPoint(double a) const { return fCentre + fH * std::cos(a) + fV * std::sin(a); }

XPoint3 PCercle::GetMilieuArc() const {
  int64_t u = 0;
  if (fType == kArcInterne) {
    u = (int64_t{fA1} + fA2) / 2;
  } else if (fType == kArcExterne) {
    int64_t const s = int64_t{fA1} + fA2;
    // The outer arc's middle is half a turn from the inner one's, brought back within one turn.
    // Limits at 0.25 and 0.5 turn give (0.75 + 1) / 2 = 0.875, midway from 0.5 to 1.25. The sum is
    // 64-bit because two limits may overflow 32 bits.
    u = s < CoupSeg::kFin ? (s + CoupSeg::kFin) / 2 : (s - CoupSeg::kFin) / 2;
  } else if (fType != kEntier) {
    ZUN_SET_BUG(254, kClasse);
  }
  return GetPointCoeff(static_cast<int32_t>(u));
}

XPoint3 PCercle::Projette(XPoint3 const& p) const {
  XVecteur3 v = p - fCentre;
  double const aa = fAxe * fAxe;
  if (aa != 0.0) v = v - fAxe * ((v * fAxe) / aa);
  if (v.EstVide()) return fCentre;
  v.Normer(fRayon);
  return fCentre + v;
}

XPoint3 PCercle::GetProche(XPoint3 const& p) const {
  XPoint3 const q = Projette(p);
  if (fType == kEntier) return q;
  if (fType != kArcInterne && fType != kArcExterne) {
    ZUN_SET_BUG(256, kClasse);
    return q;
  }
  int32_t const c = GetCoeff(q);
  bool const dedans = fType == kArcInterne ? fA1 <= c && c <= fA2 : c <= fA1 || c >= fA2;
  if (dedans) return q;
  return int64_t{c} - fA1 < int64_t{fA2} - c ? GetPointCoeff(fA1) : GetPointCoeff(fA2);
}

Envelope PCercle::GetVolume() const {
  Envelope e;
  e.InitMinMax(fCentre - fRayon, fCentre + fRayon);
  return e;
}

void PCercle::GetCoupInterne(CoupSeg& cs) const {
  switch (fType) {
    case kEntier:
      cs.Init(zun::kVisible);
      break;
    case kArcInterne:
      cs.InitCentre(zun::kVisible, fA1, fA2);
      break;
    case kArcExterne:
      cs.InitCentre(zun::kHidden, fA1, fA2);
      break;
    default:
      cs.Init(zun::kVisible);
      ZUN_SET_BUG(255, kClasse);
  }
}

int32_t PCercle::CoupeEntier(XPlan const& plane, XPoint3* pts) const {
  // A plane parallel to the circle has no common line with it, and m * n would be zero in the
  // division below.
  if (plane.EstOrtho(fAxe)) return 0;
  XVecteur3 const& n = plane.GetNormal();
  // The common line runs along axis x n; m, in the circle's plane and across the line, leads
  // from the centre to the line's nearest point.
  XVecteur3 const dir = fAxe ^ n;
  XVecteur3 const m = dir ^ fAxe;
  double const t = -(plane * fCentre) / (m * n);
  XPoint3 const f = fCentre + m * t;
  pts[0] = f;
  double const d = Distance(f, fCentre);
  if (d > fRayon) return 0;
  if (d == fRayon) return 1;
  XVecteur3 h = dir;
  // Half the chord, by Pythagoras: radius 5 and distance 3 give 4 on either side of f.
  h.Normer(std::sqrt(fRayon * fRayon - d * d));
  pts[0] = f + h;
  pts[1] = f - h;
  return 2;
}

void PCercle::Coupe(XPlan const& plane, CoupSeg& cs) const {
  XPoint3 pts[2];
  if (CoupeEntier(plane, pts) == 2) {
    double const a0 = GetAngle(pts[0]);
    double const a1 = GetAngle(pts[1]);
    // The mean of the two angles lies on the stretch between them, so its side of the plane is the
    // answer for that whole stretch.
    XPoint3 const m = GetPoint((a0 + a1) / 2.0);
    int32_t const u0 = GetCoeff(a0);
    int32_t const u1 = GetCoeff(a1);
    cs.InitCentre(plane.Voir(m), std::min(u0, u1), std::max(u0, u1));
  } else {
    cs.Init(plane.Voir(fCentre) == zun::kVisible ? zun::kVisible : zun::kHidden);
  }
}

CodeVoir PCercle::Voir(XPlan const& plane) const {
  // When the centre is at least a radius away, the circle cannot cross the plane and the centre
  // answers for it, arc or not.
  if (plane.Distance(fCentre) >= fRayon) return plane.Voir(fCentre);
  CoupSegE cs;
  Coupe(plane, cs);
  CodeVoir const v = cs.VisibleGlobal();
  if (v == zun::kVisible || v == zun::kHidden) return v;
  CoupSegE own;
  GetCoupInterne(own);
  cs.AjouterPA(own, zun::kHidden);
  return cs.VisibleGlobal();
}
