/*
 * Builds oriented planes and answers side, distance, intersection and clipping questions from one
 * quantity, the dot product of (p - origin) with the normal. Its sign gives the side and its size
 * grows with the normal's length, so results that must be true distances or points divide that
 * length out. Aligned points leave a zero normal, which marks the plane as empty. The oriented
 * constructions first settle the direction of the normal and then slide the origin, because the
 * slide depends on which side is visible.
 */
#include "geometry/XPlan.h"

#include <cmath>

#include "base/BilanPers.h"
#include "base/Utilitaires.h"
#include "geometry/PointFunctions.h"

namespace {

constexpr const char* kClasse = "XPlan";

}  // namespace

void XPlan::Init(XPoint3 const& o, XVecteur3 const& n) {
  fOrigine = o;
  fNormal = n;
  fNormal.Diminuer();
}

void XPlan::Init(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const&) {
  ZUN_SET_BUG(438, kClasse);
  Init(a, b, c);
}

void XPlan::Init4(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d) {
  Init(a, b, c);
  if (!EstVide()) return;
  Init(b, c, d);
  if (!EstVide()) return;
  // If this last triple is aligned too, the plane stays empty with c as its origin.
  Init(c, d, a);
}

void XPlan::Init4(XPoint3 const* p) { Init4(p[0], p[1], p[2], p[3]); }

void XPlan::Init(XPoint3 const* p, int32_t n) {
  fOrigine = Milieu(p, n);
  fNormal = ::GetNormal(p, n);
}

void XPlan::InitVI(XPoint3 const* p, int32_t n, XPoint3 const& eye) {
  Init(p[0], p[1], p[2]);
  MakeVisi(eye);
  // Each move goes towards the hidden side, so points already accepted cannot become hidden again
  // and one pass is enough.
  for (int32_t i = 0; i < n; ++i) AjusterVI(p[i]);
}

void XPlan::Init(XPoint3 const* p, XPoint3 const& q, CodeVoir code) {
  Init(p[0], p[1], p[2]);
  if (Voir(q) != code) Inverser();
  for (int32_t i = 0; i < 4; ++i) AjusterVI(p[i]);
}

void XPlan::Init(XPoint3 const& a, XPoint3 const& b, PVec3 const& o, XPoint3 const& q1,
                 XPoint3 const& q2, CodeVoir code) {
  Init(a, b, o);
  Orienter(q1, code);
  // q2 comes last, so it decides when the two points disagree.
  Orienter(q2, code);
  AjusterVI(a);
  AjusterVI(b);
}

double XPlan::DistanceAlgebrique(XPoint3 const& p) const {
  if (EstVide()) {
    ZUN_SET_BUG(865, kClasse);
    return 0.0;
  }
  // With a normal 1000 long, a point 2 units out on the visible side has product 2000, and 2000 /
  // 1000 gives 2.
  return (*this * p) / fNormal.Norme();
}

double XPlan::Distance(XPoint3 const& p) const {
  if (EstVide()) {
    ZUN_SET_BUG(864, kClasse);
    return 0.0;
  }
  return std::fabs((*this * p) / fNormal.Norme());
}

bool XPlan::ContientPresque(int32_t n, XPoint3 const* p) const {
  for (int32_t i = 0; i < n; ++i) {
    if (!ContientPresque(p[i])) return false;
  }
  return true;
}

CodeVoir XPlan::Voir(int32_t n, XPoint3 const* p) const {
  bool visible = false;
  bool hidden = false;
  for (int32_t i = 0; i < n; ++i) {
    short s = Sens(p[i]);
    if (s > 0) visible = true;
    if (s < 0) hidden = true;
    if (visible && hidden) return zun::kPartial;
  }
  if (visible) return zun::kVisible;
  if (hidden) return zun::kHidden;
  return zun::kPartial;
}

XPoint3 XPlan::IntersectionC(XPoint3 const& p, XVecteur3 const& v) const {
  double k = (*this * p) / (*this * v);
  // If p has product 3000 and v has 1000, k is 3 and p - 3v has product 0. The normal's length
  // cancels out.
  return p - v * k;
}

XPoint3 XPlan::Intersection(XPoint3 const& p, XVecteur3 const& v) const {
  if (*this * v == 0.0) {
    ZUN_SET_BUG(440, kClasse);
    return fOrigine;
  }
  return IntersectionC(p, v);
}

bool XPlan::IntersecteS(XPoint3 const& a, XPoint3 const& b) const {
  short sa = Sens(a);
  short sb = Sens(b);
  return sa != 0 && sb != 0 && sa != sb;
}

bool XPlan::Intersec(XPoint3 const& a, XPoint3 const& b, XPoint3& q) const {
  double da = *this * a;
  double db = *this * b;
  if (db - da == 0.0) return false;
  // With da = -1000 and db = 3000 the factor is 1000 / 4000, so q lies a quarter of the way from a
  // to b.
  q = a + (b - a) * (-da / (db - da));
  return true;
}

bool XPlan::IntersecS(XPoint3 const& a, XPoint3 const& b, XPoint3& q) const {
  double da = *this * a;
  double db = *this * b;
  // An end with product 0 passes this test. When both are 0, Intersec answers false and leaves q
  // untouched.
  if ((da > 0.0 && db > 0.0) || (da < 0.0 && db < 0.0)) return false;
  return Intersec(a, b, q);
}

XPoint3 XPlan::Projette(XPoint3 const& p) const {
  return p - fNormal * ((*this * p) / (fNormal * fNormal));
}

void XPlan::Ecarter(double d) {
  XVecteur3 shift = fNormal;
  shift.Normer(d);
  fOrigine += shift;
}

void XPlan::GetVecDir(XVecteur3& u, XVecteur3& v) const {
  // For a nearly vertical normal, (-y, x, 0) would be almost zero and give no usable direction,
  // hence fixed axes.
  if (fNormal.EstPresqueParallele(XVecteur3(0.0, 0.0, 1.0))) {
    if (fNormal.z > 0.0) {
      u.Init(1.0, 0.0, 0.0);
      v.Init(0.0, 1.0, 0.0);
    } else {
      u.Init(-1.0, 0.0, 0.0);
      v.Init(0.0, -1.0, 0.0);
    }
    return;
  }
  u.Init(-fNormal.y, fNormal.x, 0.0);
  if (std::fabs(fNormal.z) > 1e-6) {
    v = fNormal ^ u;
    v.Normer(1.0);
  } else {
    v.Init(0.0, 0.0, 1.0);
  }
  u.Normer(1.0);
}

void XPlan::GetVecDir(XVecteur3& u, XVecteur3& v, XVecteur3& w) const {
  GetVecDir(u, v);
  w = fNormal;
}

void XPlan::GetVecDirH(XVecteur3& u, XVecteur3& v, XVecteur3& w) const {
  GetVecDir(u, v);
  // Rounding residues must become exact zeros before the sign tests below.
  u.Clean0();
  v.Clean0();
  w = u ^ v;
  // u is turned towards +x, or +y when it has no x.
  auto uPointsBack = [&u] { return u.x < 0.0 || (u.x == 0.0 && u.y < 0.0); };
  if (w.z > 0.0) return;
  // Vectors are reversed two at a time, which keeps w equal to u ^ v.
  if (w.z < 0.0) {
    w = -w;
    if (uPointsBack()) {
      u = -u;
    } else {
      v = -v;
    }
    return;
  }
  // Here w is horizontal, so v is the axis turned upwards.
  if (v.z > 0.0) {
    if (uPointsBack()) {
      u = -u;
      w = -w;
    }
  } else if (v.z < 0.0) {
    v = -v;
    if (uPointsBack()) {
      u = -u;
    } else {
      w = -w;
    }
  } else {
    Swap(u, v);
  }
}

void XPlan::Orienter(short s, CodeVoir code) {
  if ((s > 0 && code == zun::kHidden) || (s < 0 && code == zun::kVisible)) Inverser();
}

void XPlan::AjusterCA(XPoint3 const& p) {
  if (Sens(p) < 0) return;
  fOrigine = p;
  Ecarter(0.01);
}

int32_t XPlan::Cacher(XPoint3* p, int32_t n) const {
  constexpr int32_t kMax = 10;
  int32_t m = n < kMax ? n : kMax;
  if (m <= 0) return 0;
  // Output is written over p and inserted crossings can overtake the read index, so corners are
  // read from a copy.
  XPoint3 copy[kMax];
  CodeVoir code[kMax];
  for (int32_t i = 0; i < m; ++i) {
    copy[i] = p[i];
    code[i] = Voir(p[i]);
  }
  int32_t k = 0;
  for (int32_t i = 0; i < m; ++i) {
    int32_t j = (i + 1) % m;
    if (code[i] != zun::kHidden) p[k++] = copy[i];
    // A corner in the plane is itself the crossing, so its edges insert nothing more.
    if (code[i] == zun::kPartial) continue;
    bool crosses = (code[i] == zun::kVisible && code[j] == zun::kHidden) ||
                   (code[i] == zun::kHidden && code[j] == zun::kVisible);
    // For corners visible, visible, hidden, hidden, the result is two corners and two crossings.
    // Opposite sides also guarantee a non-zero divisor in IntersectionI.
    if (crosses) p[k++] = IntersectionI(copy[i], copy[j]);
  }
  return k;
}
