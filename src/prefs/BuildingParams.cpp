// Constructors of the records of the building elements: their defaults and limits.
#include "prefs/Acc2Param.h"
#include "prefs/Acc3Param.h"
#include "prefs/BlocParam.h"
#include "prefs/HuiParam.h"
#include "prefs/OuvParam.h"
#include "prefs/RaccordParam.h"
#include "prefs/StandardColours.h"

using zun::InitParamValue;
using zun::kLengthLimit;

BlocParam::BlocParam() {
  NumMessTitre = 101;
  Couleur.Set(zun::StandardColourIndex(0));
  InitParamValue(Hauteur, 250000.0, 1.0, kLengthLimit);
  InitParamValue(Longueur, 100000.0, 1.0, kLengthLimit);
  InitParamValue(Largeur, 40000.0, 1.0, kLengthLimit);
  Angle.SetAngleDegres(45.0);
  Inclinaison.SetAngleDegres(0.0);
  PtReference.Set(20);
}

OuvParam::OuvParam() {
  NumMessTitre = 102;
  InitParamValue(Largeur, 140000.0, 1.0, kLengthLimit);
  InitParamValue(Hauteur, 120000.0, 1.0, kLengthLimit);
  Allege.Set(80000.0);
  Linteau.Set(200000.0);
  LongueurLibre.Set(200000.0);
}

HuiParam::HuiParam() {
  NumMessTitre = 108;
  Dilatation.Set(1.0);
  PtInsertion.Set(8);
}

Acc3Param::Acc3Param() {
  NumMessTitre = 107;
  DilatationX.Set(1.0);
  DilatationY.Set(1.0);
  DilatationZ.Set(1.0);
  PasX.Set(100000.0);
  PasY.Set(100000.0);
}

Acc2Param::Acc2Param() {
  NumMessTitre = 109;
  Echelle.Set(1.0);
  BibID.Set(1);
  NumDessin.Set(1);
}

RaccordParam::RaccordParam() {
  NumMessTitre = 113;
  Calque.Set(2);
  Coupe.Set(10000.0);
}
