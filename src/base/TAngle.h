// An angle in radians that always lies in one full turn [bound, bound + 2 pi); the bound travels
// with the angle. Shown to the user in degrees.
#pragma once

class TAngle {
 public:
  static constexpr double kPi = 3.141592653589793;
  static constexpr double kDeuxPi = 6.283185307179586;

  TAngle() = default;
  TAngle(double radians, double bound);

  void SetAngleRadian(double a);
  void SetAngleRadian(double a, double bound);
  void SetAngleIntervalleMini(double bound);
  void SetAngleDegres(double degrees);
  // The angle of the slope (dx, dy); false and nothing changed when both are exactly 0.
  bool SetAnglePente(double dy, double dx, double* out);

  TAngle operator=(double a);

  double GetAngleRadian() const { return fAngle; }
  double GetAngleIntervalleMini() const { return fMini; }
  double GetAngleDegres() const;

  // Comparisons bring the other angle into this one's interval first.
  bool operator!=(TAngle b) const;
  bool operator>(TAngle b) const;
  bool operator<(TAngle b) const;
  // Sums and differences lie in [0, 2 pi) whatever the operands' bounds.
  TAngle operator+(TAngle b) const;
  TAngle operator-(TAngle b) const;
  TAngle operator-() const;

 private:
  void Normalise();

  double fAngle = 0.0;
  double fMini = 0.0;
};
