// Length edit values: a real in model units (0.01 mm) that the user reads and types in the one
// display unit of the whole application, ELBDD::gUniteLongueur. EULBDD is the same for lengths
// that cannot be negative.
#pragma once

#include "base/EValue.h"
#include "model/Unite.h"

class ELBDD : public EReel {
 public:
  // The display unit of every length value.
  static Unite gUniteLongueur;

  ELBDD();
  // The value is stored unclamped.
  explicit ELBDD(double value);

  // Limits -2e20 .. 2e20 and the length type (flags cleared); the value is kept.
  int32_t Init() override;
  // The value becomes what the display unit reads from the text, unclamped; true when it
  // changed (a NaN counts as a change). A null text changes nothing.
  bool SetStr(char* text) override;
  double Min() const override { return fMin; }
  double Max() const override { return fMax; }
  double Epsilon() const override { return EReel::Epsilon(); }
  // The value in the display unit; kEValueWrongType (nothing written) for a value of another type.
  int32_t Get(char* text) override;
  using EReel::Get;

  operator double();

  // Copies the unit into the display unit; a null unit answers -1 and changes nothing.
  static short SetUnit(Unite* unit);
  static Unite* GetUnit() { return &gUniteLongueur; }
};

class EULBDD : public ELBDD {
 public:
  EULBDD();
  // A value below the minimum is raised to it.
  explicit EULBDD(double value);

  // Limits 0 .. 2e20 and the length type; the value is kept.
  int32_t Init() override;
};
