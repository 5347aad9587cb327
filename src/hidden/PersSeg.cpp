#include "hidden/PersSeg.h"

#include "base/TMemo.h"

void PersSeg::Init(XPoint3 const& a, XPoint3 const& b) {
  fA = a;
  fB = b;
  fVoir = zun::kVisible;
}

XPoint3 PersSeg::GetDebutSousElement(int32_t i) const {
  TEST_STOP(i < 0 || i >= GetNbSousElement());
  return i >= 0 && i < GetNbSousElement() ? fA : XPoint3();
}

XPoint3 PersSeg::GetFinSousElement(int32_t i) const {
  TEST_STOP(i < 0 || i >= GetNbSousElement());
  return i >= 0 && i < GetNbSousElement() ? fB : XPoint3();
}
