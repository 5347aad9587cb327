// Linear dimensions answer the pick sight as the segment from their first boundary to their last,
// angular ones as their arc.
#include <cmath>
#include <numbers>

#include "drawing/Viseur.h"
#include "elements/dimensions/Cotation.h"

bool CotationL::IsInSight(Viseur& sight) { return sight.IsInSight(*this); }
XPoint3 CotationL::GetPointProche(Viseur& sight) { return sight.GetPointProche(*this); }
double CotationL::DistanceOeil(Viseur& sight) { return sight.DistanceOeil(*this); }
double CotationL::DistanceLat(Viseur& sight) { return sight.DistanceLat(*this); }

namespace {

// The arc from the origin round the normal to the extremity, the way the dimension draws it.
zun::SightArc Arc(CotationA const& dimension) {
  XPoint3 origin, extremity, centre;
  dimension.GetOrigine(&origin);
  dimension.GetExtremite(&extremity);
  dimension.GetCentre(&centre);
  zun::SightArc arc;
  arc.centre = centre;
  XVecteur3 u = origin - centre;
  arc.radius = u.Norme();
  if (arc.radius == 0.0) return arc;
  u.Normer(1.0);
  XVecteur3 n = dimension.GetNormal(0);
  n.Normer(1.0);
  arc.u = u;
  arc.v = n ^ u;
  XVecteur3 const toEnd = extremity - centre;
  double const turn = 2.0 * std::numbers::pi;
  double sweep = std::fmod(std::atan2(toEnd * arc.v, toEnd * arc.u), turn);
  if (sweep <= 0.0) sweep += turn;
  arc.sweep = sweep;
  return arc;
}

}  // namespace

bool CotationA::IsInSight(Viseur& sight) { return sight.IsInSight(Arc(*this)); }
XPoint3 CotationA::GetPointProche(Viseur& sight) { return sight.GetPointProche(Arc(*this)); }
double CotationA::DistanceOeil(Viseur& sight) { return sight.DistanceOeil(Arc(*this)); }
double CotationA::DistanceLat(Viseur& sight) { return sight.DistanceLat(Arc(*this)); }
