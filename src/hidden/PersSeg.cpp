#include "hidden/PersSeg.h"

#include "geometry/PointFunctions.h"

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
