/*
 * Moves points along the line of sight onto the projection or working plane, and builds pick
 * sights along that same line. The Init methods are not virtual: each runs its parent's first,
 * then overwrites the type and direction it left, so their inner order matters. Init also resets
 * both planes, whereas NProj re-aims the projection plane and keeps the working plane.
 */
#include "drawing/Projection.h"

#include "base/BilanPers.h"

namespace {

// The observer of a parallel sight that no box bounds stands this far out.
constexpr double kLoinAxo = 5e19;
// The largest scale factor of a central projection.
constexpr double kFacteurMax = 1000.0;

// Wraps the setter given by the caller: the sight is cleared before it and the mask is computed
// after it, from the shape just set.
Viseur Construit(auto&& set) {
  Viseur sight;
  sight.Init();
  set(sight);
  sight.CalculMasque();
  return sight;
}

}  // namespace

void Projection::Init() {
  fPlanProj.Init();
  fPlanTravail.Init();
  fType = 0;
  fAxo = 0;
  fConique = 0;
}

void Projection::GetPlanProj(XPoint3& origin, XVecteur3& normal) const {
  origin = fPlanProj.GetOrigine();
  normal = fPlanProj.GetNormal();
}

void Projection::GetPlanTravail(XPoint3& origin, XVecteur3& normal) const {
  origin = fPlanTravail.GetOrigine();
  normal = fPlanTravail.GetNormal();
}

XPoint3 Projection::BDDToProj2Z0(XPoint3 const& p) const {
  XPoint2 const q = BDDToProj2(p);
  return XPoint3(q.x, q.y, 0.0);
}

// Both ends are projected directly; points between them are spaced evenly in the model, not on the
// plane. With n = 5 the step is a quarter of the segment and the loop fills out[1] to out[3].
int32_t Projection::Projetter(XPoint3 const& a, XPoint3 const& b, XPoint2* out, int32_t max) const {
  int32_t const n = GetNbPoint(a, b, max);
  out[0] = Projette(a);
  if (n > 2) {
    XVecteur3 const step = (b - a) / static_cast<double>(n - 1);
    for (int32_t i = 1; i < n - 1; ++i) out[i] = Projette(a + step * static_cast<double>(i));
  }
  out[n - 1] = Projette(b);
  return n;
}

Viseur Projection::GetViseur(XPoint3 const& p, double width) const {
  return Construit([&](Viseur& sight) { sight.SetPonctuel(p, width); });
}

XDroite ProjRien::GetAxeVisee(XPoint3 const& p) const {
  XDroite line;
  line.Init(p, XVecteur3(0.0, 0.0, 0.0));
  return line;
}

// ---- conic

void PConique::Init() {
  Projection::Init();
  fType = 1;
  fConique = 1;
  fObs = fPlanProj.GetOrigine();
  fDistObs = 0.0;
}

// The distance is measured from the current projection plane, so that plane must be placed first.
void PConique::SetObservateur(XPoint3 const& observer) {
  fObs = observer;
  fDistObs = fPlanProj.Distance(observer);
}

PVec3 PConique::GetObs() const {
  PVec3 observer;
  observer.Init(fObs);
  return observer;
}

XDroite PConique::GetAxeVisee(XPoint3 const& p) const {
  XDroite line;
  line.InitFiniInfini(fObs, p);
  return line;
}

Viseur PConique::GetViseur(XPoint3 const& p, double width) const {
  return Construit([&](Viseur& sight) { sight.SetConique(fObs, p, width); });
}

void ProjectionConique::Init() {
  PConique::Init();
  fType = 3;
}

void ProjectionConique::Init(XPoint3 const& observer, XPoint3 const& target) {
  Init();
  NProj(observer, target);
}

void ProjectionConique::NProj(XPoint3 const& observer, XPoint3 const& target) {
  // The normal points from the target to the observer, which puts the observer on the positive
  // side of the plane.
  InitProj(target, observer - target);
  SetObservateur(observer);
}

// Similar triangles from the observer: the factor is D / (D - d), D and d being the distances of
// the observer and of p from the plane. With D = 10000, a point at d = 5000 is pushed twice as far
// from the observer, and one at d = -10000 is drawn in to half. As a ratio, it does not depend on
// the length of the normal.
XPoint3 ProjectionConique::DeplaceProj(XPoint3 const& p) const {
  double const d = fPlanProj.Distance(p);
  if (d == 0.0) return p;
  double const e = fDistObs - d;
  if (e == 0.0) {
    ZUN_SET_BUG(443, "ProjectionConique");
    return GetCible();
  }
  double k = fDistObs / e;
  // Close to the observer's depth the factor explodes: D = 10000 and d = 9999 give 10000, held at
  // 1000. Its sign is kept, since points behind the observer have a negative factor.
  if (k > kFacteurMax || k < -kFacteurMax) {
    ZUN_SET_BUG(930, "ProjectionConique");
    k = k > 0.0 ? kFacteurMax : -kFacteurMax;
  }
  return fObs + (p - fObs) * k;
}

XPoint3 ProjectionConique::DeplaceTravail(XPoint3 const& p) const { return fPlanTravail.Projette(p, fObs); }

// ---- parallel

void ProjAxo::Init() {
  Projection::Init();
  fType = 2;
  fAxo = 1;
  fDir = XVecteur3(0.0, 0.0, -1.0);
}

PVec3 ProjAxo::GetObs() const {
  PVec3 observer;
  observer.Init(fDir);
  return observer;
}

// Passing a direction moves p parallel to the sight; the conic kind passes its observer point
// instead.
XPoint3 ProjAxo::DeplaceTravail(XPoint3 const& p) const { return fPlanTravail.Projette(p, fDir); }

bool ProjAxo::EstACouper(XPoint3 const*) const {
  ZUN_SET_BUG(445, "ProjAxo");
  return false;
}

XDroite ProjAxo::GetAxeVisee(XPoint3 const& p) const {
  XDroite line;
  line.Init(p, fDir);
  return line;
}

bool ProjAxo::IsVerticale() const { return fDir.EstParallele(XVecteur3(0.0, 0.0, 1.0)); }

Viseur ProjAxo::GetViseur(XPoint3 const& p, double width) const {
  XVecteur3 far = fDir;
  far.Normer(kLoinAxo);
  return Construit([&](Viseur& sight) { sight.SetAxoInfinie(p + far, p, width); });
}

Viseur ProjAxo::GetViseurProj(XPoint3 const& p, double width, XPoint3 const& min, XPoint3 const& max) const {
  XPoint3 const q = DeplaceProj(p);
  XPoint3 const centre((min.x + max.x) / 2.0, (min.y + max.y) / 2.0, (min.z + max.z) / 2.0);
  // Long enough to clear the box on both sides: with q 3000 from the centre and a diagonal of 8000
  // the reach is 11000, while no corner lies more than 3000 + 4000 from q.
  double const reach = (q - centre).Norme() + (max - min).Norme();
  XVecteur3 out = fDir;
  out.Normer(reach);
  return Construit([&](Viseur& sight) { sight.SetAxoInfinie(q + out, q - out, width); });
}

void ProjectionAxo::Init() {
  ProjAxo::Init();
  fType = 6;
}

void ProjectionAxo::Init(XVecteur3 const& dir, XPoint3 const& target) {
  Init();
  InitProj(target, dir);
  // Set after Init(), which puts the direction back to straight down.
  fDir = dir;
}

void ProjectionAxo::NProj(XPoint3 const& observer, XPoint3 const& target) {
  fDir = observer - target;
  InitProj(target, fDir);
}

void ProjZ::Init(XPoint3 const& origin) {
  ProjAxo::Init();
  fDir = XVecteur3(0.0, 0.0, 1.0);
  InitProj(origin, fDir);
  // Set last, since ProjAxo::Init leaves 2 here.
  fType = 10;
}

// The observer is ignored, as the sight stays vertical.
void ProjZ::NProj(XPoint3 const&, XPoint3 const& target) { InitProj(target, fDir); }

// The sight is also the plane's normal, so this is a perpendicular projection.
XPoint3 ProjectionAxo::DeplaceProj(XPoint3 const& p) const { return fPlanProj.Projette(p, fDir); }
