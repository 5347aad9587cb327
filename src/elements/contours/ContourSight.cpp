// Contours answer the pick sight where the sight meets their plane: inside them, or at their
// outline's nearest point.
#include "drawing/Viseur.h"
#include "elements/contours/Contour.h"

bool Contour::IsInSight(Viseur& sight) { return sight.IsInSight(*this); }
XPoint3 Contour::GetPointProche(Viseur& sight) { return sight.GetPointProche(*this); }
double Contour::DistanceOeil(Viseur& sight) { return sight.DistanceOeil(*this); }
double Contour::DistanceLat(Viseur& sight) { return sight.DistanceLat(*this); }
