#include "prefs/PersParam.h"

#include "model/ElemD.h"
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

void zun::TakePerspectiveSettings(PersParam& p, PerspectiveSettings& s) {
  s.settingWord = p.modeDessin;
  s.switchesA[0] = p.segments;
  s.switchesA[1] = p.monochrome;
  s.colours[0] = p.couleurTrait.Get();
  s.colours[1] = p.couleurSeconde.Get();
  s.switchesB[0] = p.faces;
  s.switchesB[1] = p.modeOmbre;
  s.switchesB[2] = p.copie1;
  s.switchesB[3] = p.copie2;
  s.sunDate[0] = p.jour.Get();
  s.sunDate[1] = p.mois.Get();
  s.sunDate[2] = p.annee.Get();
  s.sunDate[3] = p.itemHeure.Get();
  s.sunDate[4] = p.itemMinute.Get();
  s.latitude = p.latitude.GetAngleDegres();
  s.shadowAttenuation = p.attenuationOmbre.Get();
  s.lightAttenuation = p.attenuationLumiere.Get();
  s.north = p.nord.GetAngleDegres();
  s.furtherAngle = p.angleVision.Get();
  s.switchesC[0] = p.modeCoupe;
  s.switchesC[1] = p.switchDialogue;
}

void zun::GivePerspectiveSettings(PerspectiveSettings const& s, PersParam& p) {
  p.modeDessin = s.settingWord;
  p.segments = s.switchesA[0];
  p.monochrome = s.switchesA[1];
  p.couleurTrait.Set(s.colours[0]);
  p.couleurSeconde.Set(s.colours[1]);
  p.faces = s.switchesB[0];
  p.modeOmbre = s.switchesB[1];
  p.copie1 = s.switchesB[2];
  p.copie2 = s.switchesB[3];
  p.jour.Set(s.sunDate[0]);
  p.mois.Set(s.sunDate[1]);
  p.annee.Set(s.sunDate[2]);
  p.itemHeure.Set(s.sunDate[3]);
  p.itemMinute.Set(s.sunDate[4]);
  p.latitude.SetAngleDegres(s.latitude);
  p.attenuationOmbre.Set(s.shadowAttenuation);
  p.attenuationLumiere.Set(s.lightAttenuation);
  p.nord.SetAngleDegres(s.north);
  p.angleVision.Set(s.furtherAngle);
  p.modeCoupe = s.switchesC[0];
  p.switchDialogue = s.switchesC[1];
}
