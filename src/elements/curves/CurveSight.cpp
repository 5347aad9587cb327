// Segments and circles answer the pick sight through the sight's own measures of their shape.
#include "drawing/Viseur.h"
#include "elements/curves/Cercle.h"
#include "elements/curves/Segment3.h"

bool Segment3::IsInSight(Viseur& sight) { return sight.IsInSight(*this); }
XPoint3 Segment3::GetPointProche(Viseur& sight) { return sight.GetPointProche(*this); }
double Segment3::DistanceOeil(Viseur& sight) { return sight.DistanceOeil(*this); }
double Segment3::DistanceLat(Viseur& sight) { return sight.DistanceLat(*this); }

bool Cercle::IsInSight(Viseur& sight) { return sight.IsInSight(*this); }
XPoint3 Cercle::GetPointProche(Viseur& sight) { return sight.GetPointProche(*this); }
double Cercle::DistanceOeil(Viseur& sight) { return sight.DistanceOeil(*this); }
double Cercle::DistanceLat(Viseur& sight) { return sight.DistanceLat(*this); }
