// What an opening gives once it stands in its wall: the pyramids from the observer through the
// lines where its reveals cross the wall's faces, its equations within the wall, and the masks of
// its reveals for an observer standing inside it. They belong with the opening volume; they live
// here as free functions over its public interface until it carries them.
#pragma once

#include <cstdint>

#include "geometry/CodeVoir.h"

class EqListe;
class PVec3;
class PrmPers;
class VolBloc;
class VolTrou;
class XPlan;
class XPoint3;

namespace opening {

// The planes through the observer and the lines where the useful reveals cross the face plane,
// the opening's side answering `code`; their count (at most four).
int32_t GetPlanEqContour(VolTrou const& trou, XPlan const& face, XPlan* out, CodeVoir code, PVec3 const& obs);

// The opening's equations within its wall for an observer, each in a sub-list of the list.
void CalculEq(VolTrou const& trou, EqListe& list, PVec3 const& obs, VolBloc const& wall);
void CalculEqLarge(VolTrou const& trou, EqListe& list, PVec3 const& obs, VolBloc const& wall);
void CalculAntiEqu(VolTrou const& trou, EqListe& list, PVec3 const& obs, VolBloc const& wall);
void CalculAntiEqLarge(VolTrou const& trou, EqListe& list, PVec3 const& obs, VolBloc const& wall);

// For an observer point standing inside the opening: one face mask per reveal, hiding what lies
// behind it in the pyramid from the observer; the whole run, or section domain k.
void CalculMasqueInOuv(VolTrou const& trou, PrmPers const& run, EqListe& list, XPoint3 const& obs);
void CalculMasqueInOuv(VolTrou const& trou, PrmPers const& run, int32_t k, EqListe& list, XPoint3 const& obs);

}  // namespace opening
