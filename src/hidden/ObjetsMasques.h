// Building an element's objects under the masks it adds to a run.
#pragma once

#include "hidden/EqListe.h"
#include "hidden/PersObj.h"
#include "hidden/PersPrm.h"

namespace zun {

// The masks `build` adds to the run's list, then the element's objects (`objects`) hidden once by
// those new masks only before they join the run's result group. An element that adds no mask
// builds its objects straight into the run; `doubles` then removes repeated segments.
template <class Masks, class Objects>
void ObjetsSousSesMasques(PrmPers& prm, bool doubles, Masks build, Objects objects) {
  EqListe* const list = prm.GetMasque();
  char const* const before = list != nullptr ? list->GetSuivant() : nullptr;
  build(prm);
  char const* const after = list != nullptr ? list->GetSuivant() : nullptr;
  PersGroupe* const scratch = PersObj::fAuxil;
  if (before == after || scratch == nullptr || prm.GetObjet() == nullptr) {
    objects(prm);
    if (doubles && prm.GetObjet() != nullptr) prm.GetObjet()->KillDoubleSeg();
    return;
  }
  PrmPers copy;
  copy.Init(prm);
  copy.SetObjet(scratch);
  objects(copy);
  if (doubles) scratch->KillDoubleSeg();
  // Masks made in one domain each (a cut) follow the first: every new one hides, not only the
  // first, so that the objects leave this step hidden by the whole of the element's matter.
  auto* const first = reinterpret_cast<EqPers*>(const_cast<char*>(before));
  for (EqPers const* m = EqListe::GetNext(first); reinterpret_cast<char const*>(m) < after; m = EqListe::GetNext(m)) {
    scratch->PartVisible(*m);
  }
  copy.CalculVisibleOnce(first, prm.GetObjet());
  scratch->Vider();
  scratch->Init();
}

}  // namespace zun
