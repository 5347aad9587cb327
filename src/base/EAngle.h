// Angle edit values: radians kept inside one full turn [L, L + 2 pi), where L is the stored
// minimum and the stored maximum is L + 2 pi; shown and typed in degrees. The limits only carry
// the interval: an angle is normalised, never clamped.
#pragma once

#include "base/EValue.h"

class TAngle;

class EAngle : public EReel {
 public:
  EAngle();
  explicit EAngle(double radians);

  // Angle type, value 0, interval [-pi, pi).
  int32_t Init() override;
  // Degrees read as a real is read (either decimal separator), stored as normalised radians;
  // true when the radians changed. A null text or one without a number changes nothing.
  bool SetStr(char* text) override;
  // The degrees with six decimals and the user's decimal separator.
  int32_t Get(char* text) override;
  using EReel::Get;

  // The radians normalised into the value's interval.
  short Set(double radians);
  operator double();

  // Both start from Init(): the interval becomes [-pi, pi).
  void SetAngleRadian(double radians);
  void SetAngleDegres(double degrees);
  // Init(), then the slope's angle in [0, 2 pi); false (value 0) when dy and dx are both 0.
  bool SetAnglePente(double dy, double dx, double* radians);
  void SetAngle(TAngle* angle);
  // Normalises the value into its interval, stores it back and gives it as a TAngle too.
  double GetAngle(TAngle* angle);
  void SetAngleIntervalleMini(double bound);
  double GetAngleDegres();

 private:
  double Normalised(double radians) const;
};
