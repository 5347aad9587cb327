// Constructors of the records of the drawing elements: their defaults and limits.
#include <cstring>

#include "base/SystemUtils.h"
#include "prefs/CercleParam.h"
#include "prefs/ContourParam.h"
#include "prefs/CotaParam.h"
#include "prefs/PntBParam.h"
#include "prefs/SegParam.h"
#include "prefs/StandardColours.h"
#include "prefs/TexteParam.h"

using zun::InitParamValue;
using zun::kLengthLimit;

PntBParam::PntBParam() {
  NumMessTitre = 111;
  Force.Set(20000.0);
  Couleur.Set(zun::StandardColourIndex(0));
  // From the real kinds' resolution up, unbounded.
  InitParamValue(Position, 100000.0, EValue::gEpsilonAbsReel, EValue::gMaxAbsReel);
  Proportion.Set(50.0);
  InitParamValue(Nombre, uint32_t{4}, 2.0, 100.0);
}

SegParam::SegParam() {
  NumMessTitre = 103;
  Couleur.Set(zun::StandardColourIndex(0));
  InitParamValue(Pas, 10000.0, 10.0, kLengthLimit);
  InitParamValue(Nombre, uint32_t{1}, 0.0, 100.0);
  InitParamValue(Longueur, 100000.0, 10.0, kLengthLimit);
  Angle.SetAngleDegres(45.0);
}

CercleParam::CercleParam() {
  NumMessTitre = 104;
  Couleur.Set(zun::StandardColourIndex(0));
  AngleDebut.Set(-90.0);
  AngleFin.Set(90.0);
  InitParamValue(Rayon, 100000.0, 0.0, kLengthLimit);
}

ContourParam::ContourParam() {
  NumMessTitre = 110;
  Brosse.Set(1);
  Couleur.Set(zun::StandardColourIndex(0));
  Rayon.Set(40000.0);
  Hauteur.Set(250000.0);
  char label[256];
  std::snprintf(label, sizeof label, "%s", GetZunMessage(305));
  Texte.SetStr(label);
  NbCotes.Set(6);
  CouleurInt.Set(zun::StandardColourIndex(0));
}

char* ContourParam::GetRoomLabel(char* label) {
  const char* text = Texte;
  const std::size_t n = strnlen(text, kRoomLabelMax);
  std::memcpy(label, text, n);
  label[n] = '\0';
  return label;
}

TexteParam::TexteParam() {
  NumMessTitre = 105;
  Couleur.Set(zun::StandardColourIndex(0));
  Style.Set(1);
  Hauteur.Set(20000.0);
  Ext0Type.Set(1);
  ExtVal.Set(40000.0);
  Encadrement.Set(1);
}

CotaParam::CotaParam() {
  NumMessTitre = 106;
  Couleur.Set(zun::StandardColourIndex(0));
  Style.Set(1);
}
