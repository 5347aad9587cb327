// Empty roots of the geometry value types, and the global point tolerance.
#pragma once

class CP {};

class PV : public CP {};

class PVX : public PV {
 public:
  // The point tolerance, in model units, compared per axis (a box, not a distance). Starts at 1.0;
  // the hidden-line engine's start-up raises it to 2.0.
  static inline double epsilon = 1.0;

  static double GetEpsilon() { return epsilon; }
  // A negative tolerance would make every closeness test fail: it is taken as 0.
  static void InitEpsilon(double d) { epsilon = d > 0.0 ? d : 0.0; }
};
