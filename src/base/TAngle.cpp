#include "base/TAngle.h"

#include <cmath>

TAngle::TAngle(double radians, double bound) {
  SetAngleIntervalleMini(bound);
  SetAngleRadian(radians);
}

void TAngle::SetAngleRadian(double a) {
  fAngle = a;
  Normalise();
}

void TAngle::SetAngleRadian(double a, double bound) {
  fMini = bound;
  SetAngleRadian(a);
}

void TAngle::SetAngleIntervalleMini(double bound) {
  fMini = bound;
  Normalise();
}

void TAngle::SetAngleDegres(double degrees) { SetAngleRadian(kPi * (degrees / 180.0)); }

bool TAngle::SetAnglePente(double dy, double dx, double* out) {
  if (dy == 0.0 && dx == 0.0) return false;
  SetAngleRadian(std::atan2(dy, dx));
  if (out != nullptr) *out = fAngle;
  return true;
}

TAngle TAngle::operator=(double a) {
  SetAngleRadian(a);
  return *this;
}

double TAngle::GetAngleDegres() const { return 180.0 * (fAngle / kPi); }

bool TAngle::operator!=(TAngle b) const {
  b.SetAngleIntervalleMini(fMini);
  return fAngle != b.fAngle;
}

bool TAngle::operator>(TAngle b) const {
  if (!(b != *this)) return false;
  b.SetAngleIntervalleMini(fMini);
  return fAngle > b.fAngle;
}

bool TAngle::operator<(TAngle b) const { return b > *this; }

TAngle TAngle::operator+(TAngle b) const { return TAngle(fAngle + b.fAngle, 0.0); }

TAngle TAngle::operator-(TAngle b) const { return TAngle(fAngle - b.fAngle, 0.0); }

TAngle TAngle::operator-() const { return TAngle(-fAngle, 0.0); }

void TAngle::Normalise() {
  const double lower = fMini;
  const double upper = fMini + kDeuxPi;
  double a = fAngle;
  // Whole turns go in one step, never by a loop.
  if (lower > a) {
    a = a + kDeuxPi * std::ceil((lower - a) / kDeuxPi);
  } else if (a >= upper) {
    // The tiny term makes an angle exactly k turns above the bound land on the bound.
    a = a - kDeuxPi * std::ceil((a - lower) / kDeuxPi - 1.0 + 2.168404344971009e-19);
  }
  // Rounding can leave the result a hair outside the turn (an angle a few turns above the bound,
  // or just below it): the promise is [bound, bound + 2 pi), so finish the last step here.
  if (a >= upper) a -= kDeuxPi;
  if (a < lower) a += kDeuxPi;
  if (a >= upper) a = lower;
  fAngle = a;
}
