#include "prefs/GreenParam.h"

// Angle fields are shown in degrees; their limits are their normalisation interval [-pi, pi).

GreenParam::GreenParam() : pas(10000.0) { angle.SetAngleDegres(15.0); }

ProjParam::ProjParam() : pas(50000.0) {
  pas.SetLimits(0.0, 1000000.0);
  angle.SetAngleDegres(15.0);
}

ElargirBlocParam::ElargirBlocParam() : distance(10000.0) { angle.SetAngleDegres(15.0); }

RotParam::RotParam() : nombreMurs(2) {
  angleChaine.SetAngleDegres(15.0);
  nombreMurs.SetLimits(1.0, 100.0);
}

DepParam::DepParam() : deplacementX(100000.0), deplacementY(100000.0), nombre(2) { nombre.SetLimits(1.0, 100.0); }
