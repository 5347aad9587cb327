/*
 * Builds and widens an axis-aligned box whose radius also carries its state. Corners go through
 * InitMinMax, which derives centre, half-diagonal and radius together, so growing a box recomputes
 * all three from the merged corners. Widening tests the state first, because a new, empty or full
 * envelope has no corners worth merging.
 */
#include "hidden/Envelope.h"

#include <cmath>

#include "base/Utilitaires.h"
#include "geometry/PointFunctions.h"
#include "geometry/XPlan.h"
#include "hidden/PCercle.h"

namespace {

// The bounds of n >= 1 points in one pass: a box is taken of every object a hiding walk meets.
void Bornes(XPoint3 const* p, int32_t n, XPoint3& lo, XPoint3& hi) {
  lo = p[0];
  hi = p[0];
  for (int32_t i = 1; i < n; ++i) {
    lo = Min(lo, p[i]);
    hi = Max(hi, p[i]);
  }
}

}  // namespace

void Envelope::InitMinMax(XPoint3 const& min, XPoint3 const& max) {
  fCentre = Milieu(min, max);
  fMax = max;
  fMin = min;
  fDemiDiagonale = max - fCentre;
  // Corners (0,0,0) and (2,4,4) give half-diagonal (1,2,2) and radius 3; equal corners give 0, the
  // point state.
  fRayon = fDemiDiagonale.Norme();
}

void Envelope::Init(XPoint3 const& p, XPoint3 const& q) { InitMinMax(Min(p, q), Max(p, q)); }

void Envelope::Init(int32_t n, XPoint3 const* p) {
  if (n < 1) {
    // No point: nothing is enclosed.
    InitVide();
    return;
  }
  XPoint3 lo;
  XPoint3 hi;
  Bornes(p, n, lo, hi);
  InitMinMax(lo, hi);
}

void Envelope::Init(XPoint3 const& p, double d) {
  fCentre = p;
  fMax = p + d;
  fMin = p - d;
  fDemiDiagonale.Init(d, d, d);
  // The ball's own radius, shorter than the box's half-diagonal; a later merge of corners replaces
  // it with the half-diagonal's length.
  fRayon = d;
}

void Envelope::AjouteMinMax(XPoint3 const& min, XPoint3 const& max) {
  if (EstPleine()) return;
  if (!EstPrete()) {
    InitMinMax(min, max);
    return;
  }
  InitMinMax(Min(fMin, min), Max(fMax, max));
}

void Envelope::Ajoute(int32_t n, XPoint3 const* p) {
  // Unlike Init, an empty array leaves the state as it was.
  if (n < 1) return;
  XPoint3 lo;
  XPoint3 hi;
  Bornes(p, n, lo, hi);
  AjouteMinMax(lo, hi);
}

void Envelope::Ajoute(Envelope const& o) {
  if (o.EstNouvelle()) return;
  // Copying whole lets an empty envelope replace a new one, and keeps a ball's radius.
  if (o.EstPleine() || EstVide() || EstNouvelle()) {
    *this = o;
    return;
  }
  if (EstPleine() || o.EstVide()) return;
  AjouteMinMax(o.fMin, o.fMax);
}

void Envelope::Ajoute(PCercle const& c) { Ajoute(c.GetVolume()); }

void Envelope::GetBasHaut(XPoint3* bas, XPoint3* haut) const {
  double const xs[4] = {fMin.x, fMax.x, fMax.x, fMin.x};
  double const ys[4] = {fMin.y, fMin.y, fMax.y, fMax.y};
  for (int i = 0; i < 4; ++i) {
    bas[i].Init(xs[i], ys[i], fMin.z);
    haut[i].Init(xs[i], ys[i], fMax.z);
  }
}

void Envelope::Gonfle() {
  if (!EstPrete()) return;
  bool change = false;
  auto gonfle = [&change](double& lo, double& hi, double& half) {
    if (lo != hi) return;
    // A flat z of 5 becomes -995 to 1005; the centre still holds because both sides move equally.
    lo -= 1000.0;
    hi += 1000.0;
    half += 1000.0;
    change = true;
  };
  gonfle(fMin.x, fMax.x, fDemiDiagonale.x);
  gonfle(fMin.y, fMax.y, fDemiDiagonale.y);
  gonfle(fMin.z, fMax.z, fDemiDiagonale.z);
  if (change) fRayon = fDemiDiagonale.Norme();
}

CodeVoir Envelope::VisibleCentral(XPlan const& plane) const {
  if (EstPleine()) return zun::kPartial;
  if (!EstPrete()) return zun::kHidden;
  return plane.Voir(fCentre);
}
