/*
 * Examines and builds faces of four corners: flat, crossed, re-entrant or nearly merged ones,
 * boxes around points, and strips of a face. The crossing and re-entrant tests set planes upright
 * on the face through two corners and compare the answers of the two others, so the sign of the
 * normal does not matter to them. The strip counts and the strip builders divide the same pairs of
 * opposite sides, so a count for one direction suits only the builder of that direction.
 */
#include "hidden/PFace4.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/Utilitaires.h"
#include "geometry/PlanProj.h"
#include "geometry/PointFunctions.h"
#include "geometry/XPlan.h"
#include "base/BilanPers.h"

namespace {

constexpr char kClasse[] = "PFace4";

// The plane through a and b that contains v.
XPlan PlanPar(XPoint3 const& a, XPoint3 const& b, XVecteur3 const& v) {
  // With the face's normal as v, the plane stands upright on the face, and its answer for another
  // corner tells on which side of the line a-b that corner lies.
  XPlan plane;
  plane.Init(a, b, v);
  return plane;
}

}  // namespace

XPoint3 PFace4::GetCentre() const { return Milieu(Milieu(fP[0], fP[1]), Milieu(fP[2], fP[3])); }

XVecteur3 PFace4::GetNormal() const {
  XVecteur3 n = (fP[1] - fP[0]) ^ (fP[2] - fP[0]);
  // Merged or aligned corners make a triangle empty, so the next one is tried. Three are enough:
  // when they are all empty, the four corners lie on one line. The sign follows the first usable
  // triangle, so a re-entrant corner 1 turns the normal over.
  if (n.EstVide()) n = (fP[2] - fP[1]) ^ (fP[3] - fP[1]);
  if (n.EstVide()) n = (fP[3] - fP[2]) ^ (fP[0] - fP[2]);
  n.Normer(1.0);
  return n;
}

void PFace4::GetSupport(XPlan& plane) const { plane.Init(GetCentre(), GetNormal()); }

XPoint3 PFace4::Projette(XPoint3 const& p) const {
  XPlan plane;
  GetSupport(plane);
  return plane.EstVide() ? p : plane.Projette(p);
}

// Half the cross product of the diagonals: a 2 by 3 rectangle gives 12 / 2 = 6.
double PFace4::GetAire() const { return 0.5 * ((fP[0] - fP[2]) ^ (fP[1] - fP[3])).Norme(); }

double PFace4::GetMesureVolumePyramide(XPoint3 const& apex) const {
  return GetAire() * Distance(apex, Projette(apex)) / 3.0;
}

bool PFace4::EstCoplanaire() const {
  XPlan plane;
  GetSupport(plane);
  return plane.EstVide() || std::all_of(fP, fP + 4, [&plane](XPoint3 const& p) { return plane.Contient(p); });
}

bool PFace4::EstPresqueCoplanaire() const {
  XPlan plane;
  GetSupport(plane);
  return plane.EstVide() || std::all_of(fP, fP + 4, [&plane](XPoint3 const& p) { return plane.ContientPresque(p); });
}

bool PFace4::ContientAlignement() const {
  for (int32_t i = 0; i < 4; ++i) {
    if (IsPresqueAligne(GetPoint(i), GetPoint(i + 1), GetPoint(i + 2))) return true;
  }
  return false;
}

bool PFace4::IsAplati() const {
  for (int32_t i = 0; i < 4; ++i) {
    if (!IsAligne(GetPoint(i), GetPoint(i + 1), GetPoint(i + 2))) return false;
  }
  return true;
}

int32_t PFace4::GetPresqueConfondu() const {
  // The third number is the result. Neighbours give the index of the first corner, opposite
  // corners 20 or 13; the sides are tried first, so they win when several pairs are close.
  static constexpr int32_t kPaires[6][3] = {{0, 1, 0}, {1, 2, 1}, {2, 3, 2}, {3, 0, 3}, {0, 2, 20}, {1, 3, 13}};
  for (auto const& pair : kPaires) {
    if (fP[pair[0]].EstProcheDe(fP[pair[1]])) return pair[2];
  }
  return -1;
}

bool PFace4::EstPapillon() const {
  XVecteur3 const n = GetNormal();
  XPlan const a = PlanPar(fP[0], fP[2], n);
  // In a crossed face each diagonal leaves the two other corners on one side. A re-entrant face
  // does so for one diagonal only, and a convex one for neither.
  if (a.Voir(fP[1]) != a.Voir(fP[3])) return false;
  XPlan const b = PlanPar(fP[1], fP[3], n);
  return b.Voir(fP[0]) == b.Voir(fP[2]);
}

int32_t PFace4::EnlevePapillon() {
  if (!EstPapillon()) return 0;
  XPlan const plane = PlanPar(fP[0], fP[1], GetNormal());
  if (plane.Voir(fP[2]) != plane.Voir(fP[3])) {
    std::swap(fP[1], fP[2]);
    return 1;
  }
  std::swap(fP[2], fP[3]);
  return 3;
}

int32_t PFace4::CoinConcave() const {
  if (EstPapillon()) {
    ZUN_SET_BUG(544, kClasse);
    return -2;
  }
  XVecteur3 const n = GetNormal();
  XPlan const a = PlanPar(fP[0], fP[2], n);
  CodeVoir const a1 = a.Voir(fP[1]);
  if (a1 == a.Voir(fP[3]) && a1 != zun::kPartial) {
    XPlan const c = PlanPar(fP[0], fP[3], n);
    return c.Voir(fP[1]) != c.Voir(fP[2]) ? 3 : 1;
  }
  XPlan const b = PlanPar(fP[1], fP[3], n);
  CodeVoir const b0 = b.Voir(fP[0]);
  if (b0 == b.Voir(fP[2]) && b0 != zun::kPartial) {
    XPlan const c = PlanPar(fP[1], fP[2], n);
    return c.Voir(fP[0]) != c.Voir(fP[3]) ? 2 : 0;
  }
  return -1;
}

int32_t PFace4::CoinInterne() const {
  XVecteur3 const n = GetNormal();
  // The answer for p, '__PA' within the plane thickness.
  auto side = [](XPlan const& plane, XPoint3 const& p) { return plane.ContientPresque(p) ? zun::kPartial : plane.Voir(p); };
  // Looks for a corner inside the parallelogram spanned by the three others. The four planes are
  // its sides, and answering kVisible to one means outside. GetPoint is given indices up to 6, so
  // it has to wrap round.
  for (int32_t i = 0; i < 4; ++i) {
    XPoint3 const& p = GetPoint(i);
    XPlan one;
    one.Init(GetPoint(i + 1), GetPoint(i + 2) - GetPoint(i + 3), n);
    one.MakeCach(GetPoint(i + 3));
    CodeVoir const a1 = side(one, p);
    if (a1 == zun::kVisible) continue;
    XPlan two;
    two.Init(GetPoint(i + 3), GetPoint(i + 2) - GetPoint(i + 1), n);
    two.MakeCach(GetPoint(i + 1));
    CodeVoir const a2 = side(two, p);
    if (a2 == zun::kVisible) continue;
    // The two sides from the opposite corner as well: the corner facing a re-entrant one passes
    // the far sides' tests from outside the parallelogram.
    XPlan three;
    three.Init(GetPoint(i + 2), GetPoint(i + 1) - GetPoint(i + 2), n);
    three.MakeCach(GetPoint(i + 3));
    if (side(three, p) == zun::kVisible) continue;
    XPlan four;
    four.Init(GetPoint(i + 2), GetPoint(i + 3) - GetPoint(i + 2), n);
    four.MakeCach(GetPoint(i + 1));
    if (side(four, p) == zun::kVisible) continue;
    // Lying on both far sides puts the corner exactly at the parallelogram's fourth vertex: the
    // face is itself a parallelogram and no corner is inside. A square of side 4 gives -1; with
    // corner 0 moved in to (1,1) the result is 0.
    return a1 == zun::kPartial && a2 == zun::kPartial ? -1 : i;
  }
  return -1;
}

bool PFace4::Init3Test(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c) {
  if (IsPresqueAligne(a, b, c)) {
    Init();
    return false;
  }
  // The fourth corner completes a parallelogram: (0,0), (4,0), (4,3) gives (0,3). The face stays
  // filled even when two close points make the result false.
  Init(a, b, c, a + (c - b));
  return !(a.EstProcheDe(b) || a.EstProcheDe(c) || b.EstProcheDe(c));
}

void PFace4::InitCentre(XPoint3 const& c, XVecteur3 const& n, double h) {
  XVecteur3 a = n.GetOrtho();
  a.Normer(h);
  XVecteur3 b = a ^ n;
  b.Normer(h);
  // A square of side 2h. In this corner order GetNormal points opposite to n.
  Init(c + a + b, c - a + b, c - a - b, c + a - b);
}

void PFace4::InitCentre(XPoint3 const& c, XVecteur3 const& n, XVecteur3 w) {
  XVecteur3 a = n.GetOrtho();
  a.Normer(1.0);
  XVecteur3 b = a ^ n;
  b.Normer(1.0);
  // The part of w along n is dropped; the first corner is c plus the rest of w, and the third its
  // opposite.
  XVecteur3 const ha = a * (a * w);
  XVecteur3 const hb = b * (b * w);
  Init(c + ha + hb, c - ha + hb, c - ha - hb, c + ha - hb);
}

bool BoiteDansPlan(XPlan const& plane, XPoint3 const* p, int32_t n, XPoint3* out) {
  PlanProj frame;
  frame.Init(plane);
  XPoint2 const first = frame.Converti(p[0]);
  double umin = first.x;
  double umax = first.x;
  double vmin = first.y;
  double vmax = first.y;
  for (int32_t i = 1; i < n; ++i) {
    XPoint2 const q = frame.Converti(p[i]);
    umin = std::min(umin, q.x);
    umax = std::max(umax, q.x);
    vmin = std::min(vmin, q.y);
    vmax = std::max(vmax, q.y);
  }
  out[0] = frame.Converti(umin, vmin);
  out[1] = frame.Converti(umin, vmax);
  out[2] = frame.Converti(umax, vmax);
  out[3] = frame.Converti(umax, vmin);
  // The corners are written even for a box without width or height; only the result tells.
  return umin != umax && vmin != vmax;
}

bool PFace4::InitFaceEnglobante(XPlan const& plane, XPoint3 const* p, int32_t n) {
  if (n < 1) ZUN_SET_BUG(442, kClasse);
  if (n < 3) {
    Init();
    return false;
  }
  if (n == 3) return Init3Test(p[0], p[1], p[2]);
  return BoiteDansPlan(plane, p, n, fP);
}

bool PFace4::InitFaceEnglobante(XPoint3 const* p, int32_t n) {
  XPlan plane;
  // Below four points the plane is not read, so it can stay empty.
  if (n >= 4) GetPlan(plane, p, n);
  return InitFaceEnglobante(plane, p, n);
}

namespace {

// (L + w) / w cut toward zero; a width that is not positive leaves the face whole.
int32_t NbBandes(double length, double w) { return w > 0.0 ? zun::SaturateToInt32((length + w) / w) : 1; }

}  // namespace

int32_t PFace4::GetNbSousFaceV(double w) const {
  // Adding one width before cutting keeps the strips narrower than w: length 10 with w = 3 gives
  // 13 / 3, so 4 strips of 2.5, and length 9 also gives 4.
  return NbBandes(std::max(Distance(fP[0], fP[3]), Distance(fP[1], fP[2])), w);
}

int32_t PFace4::GetNbSousFaceH(double w) const {
  return NbBandes(std::max(Distance(fP[1], fP[0]), Distance(fP[2], fP[3])), w);
}

namespace {

// Strip i of n between two opposite sides: corners `from0` and `from1` walk towards `to0` and
// `to1`. The outer strips take the face's own corners, free of accumulated rounding.
void Bande(XPoint3 const* p, int from0, int to0, int from1, int to1, int32_t i, int32_t n, XPoint3* out) {
  XVecteur3 const u = (p[to0] - p[from0]) / n;
  XVecteur3 const v = (p[to1] - p[from1]) / n;
  out[from0] = i == 0 ? p[from0] : p[from0] + u * i;
  out[from1] = i == 0 ? p[from1] : p[from1] + v * i;
  out[to0] = i == n - 1 ? p[to0] : out[from0] + u;
  out[to1] = i == n - 1 ? p[to1] : out[from1] + v;
}

}  // namespace

void PFace4::GetSousFaceV(PFace4& out, int32_t i, int32_t n) const {
  // An index out of range yields the whole face, and n = 0 never reaches the division.
  if (n < 1 || i < 0 || i >= n) {
    out = *this;
    return;
  }
  XPoint3 corners[4];
  Bande(fP, 3, 0, 2, 1, i, n, corners);
  out.Init(corners);
}

void PFace4::GetSousFaceH(PFace4& out, int32_t i, int32_t n) const {
  if (n < 1 || i < 0 || i >= n) {
    out = *this;
    return;
  }
  XPoint3 corners[4];
  Bande(fP, 1, 0, 2, 3, i, n, corners);
  out.Init(corners);
}
