/*
 * Builds the planes that join an observer to the edges of a small frame and hands them to an
 * equation list or to a run's mask list. Init comes first, because it stores the points and the
 * edge flags that everything else reads. Equation requests go through Equations and PlansBord,
 * mask requests through CalculMasque, and both paths get each plane from GetPlanBord. A frame
 * judged empty produces a fixed hidden answer instead of planes.
 */
#include "hidden/VolClip.h"

#include <algorithm>

#include "base/BilanPers.h"
#include "hidden/EqListe.h"
#include "hidden/PersPrm.h"
#include "hidden/PVec3.h"

namespace {
constexpr char const* kClass = "VolClip";
}

void VolClip::Init(XPoint3 const* points, int32_t n) {
  fTaille = 0;
  SetTailleMini();
  fNb = std::clamp(n, 0, kMaxPoints);
  fType = 1;
  for (int32_t i = 0; i < fNb; ++i) fPoints[i] = points[i];
  // Marks the first fNb edges only, so it has to run after fNb is set.
  SetBord(-1);
}

void VolClip::SetBord(int32_t i) {
  if (i < 0) {
    for (int32_t k = 0; k < fNb; ++k) fBord[k] = 1;
  } else if (i < kMaxPoints) {
    fBord[i] = 1;
  } else {
    ZUN_SET_BUG(361, kClass);
  }
}

bool VolClip::IsBord(int32_t i) const {
  if (i < 0 || i >= kMaxPoints) {
    ZUN_SET_BUG(360, kClass);
    return false;
  }
  return fBord[i] != 0;
}

void VolClip::GetFaceSupport(XPlan& plane) const { plane.Init(fPoints, kMaxPoints); }

bool VolClip::EstVide() const {
  if (fType == 0 || fNb < 3) {
    ZUN_SET_BUG(359, kClass);
    return true;
  }
  int32_t distinct = 0;
  for (int32_t i = 0; i < fNb; ++i) {
    if (!fPoints[i].EstProcheDe(fPoints[(i + 1) % fNb])) ++distinct;
  }
  if (distinct < 3) return true;
  // A four-point frame needs four sides of real length and two distinct diagonals. Points A, A, B,
  // C give distinct = 3, which passes the test above, but the frame is refused with 537 rather
  // than taken as a triangle.
  if (fNb == 4) {
    if (fPoints[0].EstProcheDe(fPoints[2])) {
      ZUN_SET_BUG(535, kClass);
      return true;
    }
    if (fPoints[1].EstProcheDe(fPoints[3])) {
      ZUN_SET_BUG(536, kClass);
      return true;
    }
    if (distinct == 3) {
      ZUN_SET_BUG(537, kClass);
      return true;
    }
  }
  return false;
}

Envelope VolClip::GetVolume() const {
  Envelope box;
  box.InitPleine();
  return box;
}

uint32_t VolClip::GetTailleMasque() const { return Faclip::EvalueTaille(5); }

bool VolClip::GetPlanBord(int32_t i, PVec3 const& obs, XPlan& plane) const {
  // The modulo needs fNb > 0, which holds for both callers since they loop up to fNb. With three
  // points, edge 2 runs from point 2 to point 0 and point 1 gives the side.
  XPoint3 const& a = fPoints[i % fNb];
  XPoint3 const& b = fPoints[(i + 1) % fNb];
  plane.Init(a, b, obs);
  if (plane.EstVide()) return false;
  // The frame's other points lie inside; with four points the far one decides when the near one
  // lies in the plane.
  short side = plane.Sens(fPoints[(i + 2) % fNb]);
  if (side == 0 && fNb == 4) side = plane.Sens(fPoints[(i + 3) % fNb]);
  plane.MakeVisi(side);
  return true;
}

int32_t VolClip::PlansBord(PVec3 const& obs, bool reversed, XPlan* planes) const {
  int32_t n = 0;
  if (obs.IsNul()) return 0;
  for (int32_t i = 0; i < fNb; ++i) {
    if (fBord[i] == 0) continue;
    // An empty plane is kept as it is: the masks decide what it answers.
    GetPlanBord(i, obs, planes[n]);
    if (reversed) planes[n].Inverser();
    ++n;
  }
  return n;
}

void VolClip::Equations(EqListe& list, PVec3 const& obs, bool anti) const {
  if (EstVide()) {
    ZUN_SET_BUG(anti ? 365 : 363, kClass);
    list.AjouteFixe(zun::kHidden);
    return;
  }
  if (list.GetTailleDispo() < Faclip::EvalueTaille()) {
    ZUN_SET_BUG(anti ? 366 : 364, kClass);
    list.AjouteFixe(zun::kHidden);
    return;
  }
  XPlan planes[kMaxPoints];
  int32_t const n = PlansBord(obs, anti, planes);
  // Without an observer there is no plane, and the list drops the empty set.
  if (n == 0) return;
  // Both branches describe the same pyramid: the anti form passes planes already reversed by
  // PlansBord, so its inside lies on their hidden sides, as face mode expects.
  if (anti) {
    list.AjouteFac(n, planes);
  } else {
    list.AjouteClip(n, planes);
  }
}

void VolClip::CalculEqV(EqListe& list, PVec3 const& obs) const { Equations(list, obs, false); }

void VolClip::CalculAntiEq(EqListe& list, PVec3 const& obs) const { Equations(list, obs, true); }

void VolClip::CalculMasque(PrmPers& run) const {
  EqListe* const masks = run.GetMasque();
  if (masks == nullptr) return;
  if (EstVide()) {
    ZUN_SET_BUG(368, kClass);
    masks->AjouteFixe(zun::kHidden);
    return;
  }
  // The support plane serves only the tests below and is not added to the mask, which holds edge
  // planes alone.
  XPlan support;
  GetFaceSupport(support);
  if (support.EstVide()) {
    ZUN_SET_BUG(369, kClass);
    masks->AjouteFixe(zun::kHidden);
    return;
  }
  // An eye in the frame's plane, or a direction of sight along it, sees the frame edge-on: the
  // pyramid holds nothing.
  PVec3 const obs = run.GetObs();
  if ((obs.IsPoint() && support.Contient(obs.GetPoint())) || (obs.IsVecteur() && support.Sens(obs.GetVecteur()) == 0)) {
    masks->AjouteFixe(zun::kHidden);
    return;
  }
  XPlan planes[kMaxPoints];
  int32_t n = 0;
  if (!obs.IsNul()) {
    for (int32_t i = 0; i < fNb; ++i) {
      if (fBord[i] == 0) continue;
      XPlan plane;
      if (!GetPlanBord(i, obs, plane)) continue;
      // The shift is applied while the inside is still on the visible side, and the reversal
      // follows, so a border setting moves the plane the same way in both hiding modes.
      if (run.IsBordInt()) {
        plane.EcarterM();
      } else if (run.IsBordExt()) {
        plane.EcarterP();
      }
      if (run.IsCacheExt()) plane.Inverser();
      planes[n++] = plane;
    }
  }
  // Reached with a null observer, no marked edge or only empty planes. The list is left as it was,
  // unlike the empty frame above, which hides everything.
  if (n == 0) {
    ZUN_SET_BUG(370, kClass);
    return;
  }
  masks->AjouteFaclip(planes, n, run.GetCacheExt());
}

void VolClip::CalculMasqueInterCoupe(PrmPers& run, int32_t domain) const {
  PrmCoupe const& cut = run.GetCoupe();
  // A domain that is not opaque adds nothing, not even the clip's own mask.
  if (!cut.IsOpaque(domain)) return;
  CalculMasque(run);
  EqListe* const masks = run.GetMasque();
  if (masks == nullptr) return;
  XPlan planes[2];
  int32_t const n = cut.GetPlanOpaque(planes, domain);
  if (n == 0) return;
  if (run.IsCacheExt()) {
    for (int32_t i = 0; i < n; ++i) planes[i].Inverser();
  }
  masks->AjouteFaclip(planes, n, run.GetCacheInt());
}

CodeVoir VolClip::Voir(XPlan const& plane) const {
  bool visible = false;
  bool hidden = false;
  for (int32_t i = 0; i < fNb; ++i) {
    short const s = plane.Sens(fPoints[i]);
    visible = visible || s > 0;
    hidden = hidden || s < 0;
  }
  // Points in the plane set neither flag: sides 0, 0, 0, -1 give hidden, and four zeros give
  // visible.
  if (visible && hidden) return zun::kPartial;
  return hidden ? zun::kHidden : zun::kVisible;
}
