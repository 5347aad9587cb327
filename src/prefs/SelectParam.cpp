/*
 * Fills the selection and transformation defaults, reads the stored ones back and converts the
 * snap radius from pixels to model units.
 */
#include "prefs/SelectParam.h"

#include "drawing/TDessin.h"
#include "prefs/StandardColours.h"

namespace {
constexpr double kRepetitionsMin = 1.0;
constexpr double kRepetitionsMax = 1000.0;
}  // namespace

SelectParam::SelectParam()
    : hauteurHaut(400000.0),
      hauteurBas(-100000.0),
      rayonCalage(20),
      nbRepetitions(2),
      homothetieX(2.0),
      homothetieY(2.0),
      homothetieZ(2.0),
      critereCouleur(zun::StandardColourIndex(0)),
      critereCalque(1),
      critereStyleTexte(1),
      critereStyleCote(1),
      critereHachure(1) {
  rayonCalage.SetLimits(1.0, 100.0);
  nbRepetitions.SetLimits(kRepetitionsMin, kRepetitionsMax);
  pasAngle.SetAngleDegres(5.0);
  angleRotation.SetAngleDegres(30.0);
  critereMasqueDessins.SetON(DFlag::kTous);
}

short SelectParam::Read(TZunFile* file) {
  const short code = zun::ReadStoredFields(*this, file);
  // Runs whatever the code, so a failed read leaves these limits in place too.
  nbRepetitions.SetLimits(kRepetitionsMin, kRepetitionsMax);
  return code;
}

// A null drawing counts as scale 1:1. At 1:50 the default 20 pixels give 20 * 50 / 1 = 1000 model
// units.
double SelectParam::GetRayonCalage(TDessin* drawing) {
  int32_t numerator = 1;
  int32_t denominator = 1;
  if (drawing != nullptr) drawing->GetScale(nullptr, &numerator, &denominator);
  return static_cast<double>(static_cast<int16_t>(rayonCalage)) * denominator / numerator;
}
