// Linear dimensions answer the pick sight as the segment from their first boundary to their last.
#include "drawing/Viseur.h"
#include "elements/dimensions/Cotation.h"

bool CotationL::IsInSight(Viseur& sight) { return sight.IsInSight(*this); }
XPoint3 CotationL::GetPointProche(Viseur& sight) { return sight.GetPointProche(*this); }
double CotationL::DistanceOeil(Viseur& sight) { return sight.DistanceOeil(*this); }
double CotationL::DistanceLat(Viseur& sight) { return sight.DistanceLat(*this); }
