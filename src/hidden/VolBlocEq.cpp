// The wall's equation sets for an observer.
#include "hidden/VolBloc.h"

// Nothing is appended yet: a wall adds no equation to a list.
void VolBloc::CalculEqV(EqListe&, PVec3 const&) const {}

void VolBloc::CalculAntiEq(EqListe&, PVec3 const&) const {}
