#include "palettes/UpdateFlagAffichageBDD.h"

#include "database/BaseDD.h"
#include "model/ElemBase.h"

short UpdateFlagAffichageBDD(BaseDD* base, uint32_t kind, int32_t mode) {
  if (base == nullptr || mode < 1 || mode > 3) return 1;
  const bool wasLocked = base->IsLocked();
  bool found = false;
  for (uint32_t id = 1; id <= base->GetNbElem(); ++id) {
    auto* element = static_cast<ElemBase*>(base->GetElement(id));
    // Kinds match by the low byte of their type codes: rooms go with contours, angular
    // dimensions with linear ones.
    if (element == nullptr || (element->GetType() & 0xFF) != (kind & 0xFF)) continue;
    element->SetFlag(kElemKindShown, mode != 3);
    element->SetFlag(kElemSimplified, mode == 2);
    element->FlagON(kElemDisplayListStale);
    found = true;
  }
  if (!wasLocked) base->Unlock();
  base->Modified(1);
  return found ? 0 : 1;
}
