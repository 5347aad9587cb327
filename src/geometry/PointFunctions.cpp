#include "geometry/PointFunctions.h"

#include <utility>

#include "base/BilanPers.h"
#include "base/Utilitaires.h"
#include "geometry/XPlan.h"

namespace {

constexpr const char* kClasse = "Fonc. Pnt3";

// The two-point extremes by name, for the folds below (Min and Max are overloaded).
XPoint3 ComponentMax(XPoint3 const& a, XPoint3 const& b) { return Max(a, b); }
XPoint3 ComponentMin(XPoint3 const& a, XPoint3 const& b) { return Min(a, b); }

// Folds the n points with `pick`; an empty array answers the origin (the caller records it).
template <typename Pick>
XPoint3 Fold(XPoint3 const* p, int32_t n, Pick pick) {
  if (n < 1) return {};
  XPoint3 r = p[0];
  for (int32_t i = 1; i < n; ++i) r = pick(r, p[i]);
  return r;
}

}  // namespace

double Distance(XPoint3 const& a, XPoint3 const& b) { return (a - b).Norme(); }

double Distance(XPoint2 const& a, XPoint2 const& b) { return (a - b).Norme(); }

XVecteur3 operator*(double k, XVecteur3 const& v) { return {k * v.x, k * v.y, k * v.z}; }

void Swap(XVecteur3& a, XVecteur3& b) { std::swap(a, b); }

void Swap(XPoint3& a, XPoint3& b) { std::swap(a, b); }

bool EstOrtho(XVecteur3 const& u, XVecteur3 const& v) { return u.EstOrtho(v); }
bool EstPresqueOrtho(XVecteur3 const& u, XVecteur3 const& v) { return u.EstPresqueOrtho(v); }
bool EstParallele(XVecteur3 const& u, XVecteur3 const& v) { return u.EstParallele(v); }
bool EstPresqueParallele(XVecteur3 const& u, XVecteur3 const& v) { return u.EstPresqueParallele(v); }
bool EstDeMemeSens(XVecteur3 const& u, XVecteur3 const& v) { return u.EstDeMemeSens(v); }

bool IsAligne(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c) { return EstParallele(b - a, c - a); }

bool IsPresqueAligne(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c) {
  return EstPresqueParallele(b - a, c - a);
}

XPoint3 Coupe(XPoint3 const& a, XPoint3 const& b, int32_t k) { return a + (b - a).PrdReduit(k); }

XVecteur3 GetNormal(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c) { return (b - a) ^ (c - a); }

XVecteur3 GetNormal3(XPoint3 const* p) { return GetNormal(p[0], p[1], p[2]); }

XVecteur3 GetNormal(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d) {
  return (c - a) ^ (d - b);
}

XVecteur3 GetNormalGaranti(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d) {
  return GetNormal(a, b, c, d);
}

XVecteur3 GetNormal(XPoint3 const* p) { return GetNormal(p[0], p[1], p[2], p[3]); }

XVecteur3 GetNormal(XPoint3 const* p, int32_t n) {
  if (n < 3) {
    ZUN_SET_BUG(890, kClasse);
    return {};
  }
  for (int32_t i = 0; i < n; ++i) {
    XVecteur3 candidate = GetNormal(p[i], p[(i + 1) % n], p[(i + 2) % n]);
    if (!candidate.EstVide()) return candidate;
  }
  ZUN_SET_BUG(891, kClasse);
  return {};
}

XPoint3 MaxLasso(XPoint3 const& a, XPoint3 const& b) { return ComponentMax(a, b); }
XPoint3 MaxLasso(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c) {
  return ComponentMax(ComponentMax(a, b), c);
}
XPoint3 MinLasso(XPoint3 const& a, XPoint3 const& b) { return ComponentMin(a, b); }
XPoint3 MinLasso(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c) {
  return ComponentMin(ComponentMin(a, b), c);
}
XPoint3 Max(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c) { return MaxLasso(a, b, c); }
XPoint3 Max(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d) {
  return ComponentMax(MaxLasso(a, b, c), d);
}
XPoint3 Min(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c) { return MinLasso(a, b, c); }
XPoint3 Min(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d) {
  return ComponentMin(MinLasso(a, b, c), d);
}

XPoint3 MaxLasso(XPoint3 const* p, int32_t n) {
  if (n < 1) ZUN_SET_BUG(889, kClasse);
  return Fold(p, n, ComponentMax);
}

XPoint3 MinLasso(XPoint3 const* p, int32_t n) {
  if (n < 1) ZUN_SET_BUG(888, kClasse);
  return Fold(p, n, ComponentMin);
}

XPoint3 Max(XPoint3 const* p, int32_t n) {
  if (n < 1) ZUN_SET_BUG(887, kClasse);
  return Fold(p, n, ComponentMax);
}

XPoint3 Min(XPoint3 const* p, int32_t n) {
  if (n < 1) ZUN_SET_BUG(886, kClasse);
  return Fold(p, n, ComponentMin);
}


XPoint3 Milieu(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c) {
  return a + ((b - a) + (c - a)) / 3.0;
}

XPoint3 Milieu(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d) {
  return Milieu(Milieu(a, b), Milieu(c, d));
}

XPoint3 Milieu(XPoint3 const* p) { return Milieu(p[0], p[1], p[2], p[3]); }

XPoint3 Milieu(XPoint3 const* p, int32_t n) {
  if (n < 1) {
    ZUN_SET_BUG(885, kClasse);
    return {};
  }
  XVecteur3 sum;
  for (int32_t i = 1; i < n; ++i) sum += (p[i] - p[0]) / static_cast<double>(n);
  return p[0] + sum;
}

int32_t GetNombreProche(XPoint3 const* p) {
  int32_t count = 0;
  for (int32_t i = 0; i < 4; ++i) {
    if (p[i].EstProcheDe(p[(i + 1) % 4])) ++count;
  }
  return count;
}

namespace {

// The plane standing on the diagonal from -> to, across the facet's plane of normal n.
XPlan Diagonale(XPoint3 const& from, XPoint3 const& to, XVecteur3 const& n) {
  XPlan q;
  q.Init(from, to, n);
  return q;
}

bool SameStrictSide(CodeVoir a, CodeVoir b) { return a == b && a != zun::kPartial; }

}  // namespace

bool EstPapillon(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d) {
  XVecteur3 n = XPlan(a, b, c).GetNormal();
  XPlan q = Diagonale(a, c, n);
  if (q.Voir(b) != q.Voir(d)) return false;
  q = Diagonale(b, d, n);
  return q.Voir(a) == q.Voir(c);
}

int32_t LigneConcave(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d) {
  if (EstPapillon(a, b, c, d)) {
    ZUN_SET_BUG(893, "Fonc. groupe XPnt3");
    return -1;
  }
  XVecteur3 n = XPlan(a, b, c).GetNormal();
  XPlan q = Diagonale(a, c, n);
  if (SameStrictSide(q.Voir(b), q.Voir(d))) return 1;
  q = Diagonale(b, d, n);
  if (SameStrictSide(q.Voir(a), q.Voir(c))) return 2;
  return 0;
}

bool EstPresqueCoplanaire(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d) {
  XPlan plan(a, b, c);
  if (plan.EstVide()) return true;
  return plan.ContientPresque(d);
}

bool IsPresqueCoplanaire(XPoint3 const* p) {
  for (int32_t i = 0; i < 4; ++i) {
    if (!EstPresqueCoplanaire(p[i], p[(i + 1) % 4], p[(i + 2) % 4], p[(i + 3) % 4])) return false;
  }
  return true;
}

bool IsCoherent(XPoint3 const* p) {
  if (GetNombreProche(p) > 1) return false;
  if (LigneConcave(p[0], p[1], p[2], p[3]) != 0) return false;
  return IsPresqueCoplanaire(p);
}

void GetPlan(XPlan& plan, XPoint3 const* p, int32_t n) {
  XVecteur3 normal = GetNormal(p, n);
  XPoint3 centre = Milieu(p, n);
  plan.Init(centre, normal);
}
