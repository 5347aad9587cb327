#include "base/EAngle.h"

#include <cmath>

#include "base/TAngle.h"
#include "base/TMemo.h"

EAngle::EAngle() { EAngle::Init(); }

EAngle::EAngle(double radians) {
  EAngle::Init();
  Set(radians);
}

int32_t EAngle::Init() {
  SetType(kEValueAngle);
  fValue = 0.0;
  fMin = -TAngle::kPi;
  fMax = TAngle::kPi;
  return 0;
}

double EAngle::Normalised(double radians) const {
  TAngle angle;
  angle.SetAngleRadian(radians, fMin);
  return angle.GetAngleRadian();
}

bool EAngle::SetStr(char* text) {
  if (text == nullptr) return false;
  // A scratch real that starts as NaN reports a change exactly when the text held a number.
  EReel degrees(std::nan(""));
  if (!degrees.SetStr(text)) return false;
  const double old = fValue;
  fValue = Normalised(TAngle::kPi * (degrees.Get() / 180.0));
  return !(old == fValue);
}

int32_t EAngle::Get(char* text) {
  if (Type() != kEValueAngle) return kEValueWrongType;
  EReel degrees(GetAngleDegres());
  return degrees.Get(text);
}

short EAngle::Set(double radians) {
  fValue = Normalised(radians);
  return 0;
}

EAngle::operator double() { return TypedRead(kEValueAngle) ? fValue : 0.0; }

void EAngle::SetAngleRadian(double radians) {
  Init();
  Set(radians);
}

void EAngle::SetAngleDegres(double degrees) { SetAngleRadian(TAngle::kPi * (degrees / 180.0)); }

bool EAngle::SetAnglePente(double dy, double dx, double* radians) {
  Init();
  TAngle slope(0.0, 0.0);
  if (!slope.SetAnglePente(dy, dx, radians)) return false;
  fValue = slope.GetAngleRadian();
  return true;
}

void EAngle::SetAngle(TAngle* angle) {
  Init();
  if (angle == nullptr) return;
  const double bound = angle->GetAngleIntervalleMini();
  SetLimits(bound, bound + TAngle::kDeuxPi);
  fValue = angle->GetAngleRadian();
}

double EAngle::GetAngle(TAngle* angle) {
  TEST_STOP(Type() != kEValueAngle);
  fValue = Normalised(fValue);
  if (angle != nullptr) angle->SetAngleRadian(fValue, fMin);
  return fValue;
}

void EAngle::SetAngleIntervalleMini(double bound) {
  TEST_STOP(Type() != kEValueAngle);
  fMin = bound;
  fMax = bound + TAngle::kDeuxPi;
  fValue = Normalised(fValue);
}

double EAngle::GetAngleDegres() {
  TEST_STOP(Type() != kEValueAngle);
  fValue = Normalised(fValue);
  return 180.0 * fValue / TAngle::kPi;
}
