#include "hidden/PersSeg.h"

#include "geometry/PointFunctions.h"
#include "hidden/EqListe.h"

void PersSeg::Init(XPoint3 const& a, XPoint3 const& b) {
  fA = a;
  fB = b;
  fCoup.Init(zun::kVisible);
}

XPoint3 PersSeg::GetDebutSousElement(int32_t i) const {
  if (i < 0 || i >= GetNbSousElement()) return XPoint3();
  return Coupe(fA, fB, fCoup.GetDebutSousSegment(i));
}

XPoint3 PersSeg::GetFinSousElement(int32_t i) const {
  if (i < 0 || i >= GetNbSousElement()) return XPoint3();
  return Coupe(fA, fB, fCoup.GetFinSousSegment(i));
}

Envelope PersSeg::GetVolume() const {
  Envelope e;
  e.Init(fA, fB);
  return e;
}

void PersSeg::PartVisible(EqPers const& mask) {
  if (fCoup.VisibleGlobal() == zun::kHidden) return;
  XPoint3 const ends[2] = {fA, fB};
  CoupSegE cut;
  mask.Couper(ends, cut);
  if (cut.VisibleGlobal() != zun::kVisible) fCoup.AjouterPA(cut, zun::kHidden);
}
