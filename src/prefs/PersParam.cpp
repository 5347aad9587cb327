#include "prefs/PersParam.h"

#include "prefs/StandardColours.h"

using zun::StandardColourIndex;

PersParam::PersParam()
    : couleurTrait(StandardColourIndex(0)),
      couleurSeconde(StandardColourIndex(4)),
      itemOmbre(kSansOmbre + 1),
      jour(14),
      mois(7),
      annee(2000),
      itemHeure(15),
      itemMinute(1),
      attenuationOmbre(75) {
  jour.SetLimits(1.0, 31.0);
  mois.SetLimits(1.0, 12.0);
  itemHeure.SetLimits(1.0, 24.0);
  itemMinute.SetLimits(1.0, 60.0);
  latitude.SetAngleDegres(45.0);
  angleVision.SetAngleDegres(90.0);
  dessinsResultat.SetOFF(1);
  dessinsResultat.SetON(DFlag::kNbDessins);
}

short PersParam::Read(TZunFile* file) {
  const short code = zun::ReadStoredFields(*this, file);
  itemOmbre = EUShort(static_cast<uint16_t>(modeOmbre + 1));
  return code;
}

BDate PersParam::GetDateHeliodon() const {
  // The edit values' conversions are not const: read copies.
  EShort day = jour, month = mois, year = annee, hour = itemHeure, minute = itemMinute;
  return BDate(static_cast<int16_t>(year), static_cast<int16_t>(month), static_cast<int16_t>(day),
               static_cast<int16_t>(static_cast<int16_t>(hour) - 1), static_cast<int16_t>(static_cast<int16_t>(minute) - 1),
               0);
}

CoupeParam::CoupeParam() : nbPlans(1) {
  for (int i = 0; i < kNbPlans; ++i) {
    Plan& plan = plans[i];
    plan.couleur = EULong(StandardColourIndex(i == 0 ? 0 : i == 1 ? 7 : i + 1));
    plan.mode = i == 0 ? 3 : 0;
  }
  for (int j = 0; j < kNbCoupes; ++j) {
    Coupe& coupe = coupes[j];
    coupe.switch1 = j == 0 ? 1 : 0;
    coupe.couleur = EULong(StandardColourIndex(j == 0 ? 0 : 50 + j));
    coupe.epaisseur = EShort(1);
    coupe.profondeur = ELBDD(j * 50000.0);
    coupe.switch4 = j == 0 ? 1 : 0;
    coupe.hachure = EULong(j == 0 ? 1 : 0);
  }
}
