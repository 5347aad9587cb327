// Texts answer the pick sight by the four corners of their frame, measured as a face.
#include "drawing/Viseur.h"
#include "elements/texts/Texte.h"

bool Texte::IsInSight(Viseur& sight) {
  XPoint3 four[4];
  GetContour(four);
  return sight.IsInSight(four);
}

XPoint3 Texte::GetPointProche(Viseur& sight) {
  XPoint3 four[4];
  GetContour(four);
  return sight.GetPointProche(four);
}

double Texte::DistanceOeil(Viseur& sight) { return sight.DistanceOeil(GetPointProche(sight)); }

double Texte::DistanceLat(Viseur& sight) { return sight.DistanceLat(GetPointProche(sight)); }
