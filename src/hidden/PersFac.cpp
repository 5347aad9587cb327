#include "hidden/PersFac.h"

#include "hidden/EqListe.h"
#include "hidden/PVec3.h"
#include "hidden/VolFac.h"

void PersSur::InitRectangle(XPoint3 const* p) {
  fCoins[0] = p[0];
  fCoins[1] = p[1];
  fCoins[2] = p[3];
  fCoins[3] = p[2];
  SetCoupe(zun::kVisible);
}

XPoint3 PersSur::GetPoint(int32_t u, int32_t v) const {
  double const fu = static_cast<double>(u) / CoupFac::E;
  double const fv = static_cast<double>(v) / CoupFac::E;
  return fCoins[0] + (fCoins[1] - fCoins[0]) * fu + (fCoins[2] - fCoins[0]) * fv;
}

CodeVoir PersSur::VisibleGlobal() const {
  if (fCoup.EstVide()) return zun::kHidden;
  return fCoup.VisibleGlobal();
}

void PersSur::CreeMasque(EqListe& list, PVec3 const& obs) const {
  int32_t const n = GetNbSousFacette();
  int32_t lo = 0;
  int32_t hi = 0;
  int32_t i = fCoup.GetFirstSousFacetteVI(lo, hi);
  for (int32_t k = 0; k < n && i >= 0; ++k) {
    int32_t lim[4];
    fCoup.GetLimSousFacette(lim, i);
    XPoint3 const out[4] = {GetPoint(lim[0], lo), GetPoint(lim[1], lo), GetPoint(lim[2], hi), GetPoint(lim[3], hi)};
    int32_t distinct = 4;
    for (int32_t j = 0; j < 4; ++j) {
      if (out[j].EstProcheDe(out[(j + 1) % 4])) --distinct;
    }
    if (distinct > 2) {
      VolFac4 face;
      face.Init(out);
      face.CalculEqV(list, obs);
    }
    i = fCoup.GetNextSousFacetteVI(lo, hi, i);
  }
}

Envelope PersSur::GetVolume() const {
  Envelope box;
  box.Init(4, fCoins);
  return box;
}

void PersSur::PartVisible(EqPers const& mask) {
  if (VisibleGlobal() == zun::kHidden) return;
  CoupFac cut;
  mask.Couper(fCoins, cut);
  if (cut.VisibleGlobal() != zun::kVisible) fCoup.AjouterCA(cut);
}

void PersFac::Init() {
  for (XPoint3& c : fCoins) c.Init();
  fCoup.Init();
}
