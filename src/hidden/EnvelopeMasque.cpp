// The mask operations of an envelope that a volume group puts at the head of its mask sub-lists.
// The states that are not a box give fixed answers. A box gives, for now, a global mask that
// settles nothing ('__PA'): the sub-list then asks its members, which is always right and only
// slower; the box's own plane set comes with the wall volume that builds it.
#include "geometry/CodeVoir.h"
#include "hidden/Envelope.h"
#include "hidden/EqListe.h"

void Envelope::CreeEquation(EqListe& list, PVec3 const& /*obs*/) const {
  if (EstPleine()) {
    list.AjouteFixe(zun::kHidden);
  } else if (!EstPrete()) {
    list.AjouteFixe(zun::kVisible);
  } else {
    list.AjouteFixe(zun::kPartial);
  }
}

void Envelope::CreeAntiEquation(EqListe& list, PVec3 const& /*obs*/) const {
  if (EstPleine()) {
    list.AjouteFixe(zun::kVisible);
  } else if (!EstPrete()) {
    list.AjouteFixe(zun::kHidden);
  } else {
    list.AjouteFixe(zun::kPartial);
  }
}
