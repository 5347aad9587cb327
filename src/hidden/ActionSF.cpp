/*
 * Passes four-point faces on to a drawing base, either one contour at a time or gathered into
 * multifaces, with an optional projection first. For multifaces, Init reserves room, ActionFace4
 * fills it and opens another when it is full, and Termine adds the last one. The base's lock is
 * tracked from reservation to addition, so that it is released only when this object's reservation
 * took it.
 */
#include "hidden/ActionSF.h"

#include <algorithm>

#include "base/BilanPers.h"
#include "database/BaseDD.h"
#include "drawing/Attribut.h"
#include "drawing/Projection.h"
#include "elements/multifaces/MultiFace.h"
#include "hidden/PersFac.h"

bool ActionSFHachure::Ajoute(XPoint3* p, int32_t anomaly, char const* label) {
  // A missing base or attribute and an answer of 0 from the base are all reported as the same
  // anomaly.
  if (fBase == nullptr || fAttr == nullptr || fBase->AjouterContour34(p, *fAttr, fHachure) == 0) {
    ZUN_SET_BUG(anomaly, label);
    return false;
  }
  return true;
}

bool ActionSFHachure::ActionFace4(XPoint3* p) { return Ajoute(p, 813, "ActionSFHachure"); }

bool ActionSFPHachure::ActionFace4(XPoint3* p) {
  XPoint3 q[4];
  // The projected points go to a local array, so the caller's face is not modified here.
  for (int32_t k = 0; k < 4; ++k) q[k] = fProj != nullptr ? fProj->BDDToProj2Z0(p[k]) : p[k];
  return Ajoute(q, 814, "ActionSFPHachure");
}

// ---------------------------------------------------------------------------------------------
// Multifaces

ActionSFMultiFace::~ActionSFMultiFace() {
  // A multiface reserved but never added: the base's list is released all the same.
  if (fVerrouillee && fBase != nullptr) fBase->Unlock();
}

bool ActionSFMultiFace::Init(BaseDD* base, Attribut const* attr, int32_t n) {
  return Init(base, nullptr, attr, n);
}

bool ActionSFMultiFace::Init(BaseDD* base, Projection* proj, Attribut const* attr, int32_t n) {
  fBase = base;
  fProj = proj;
  fAttr = attr;
  fFace = nullptr;
  fReste = std::max(n, 0);
  fPlace = 0;
  fNbAjoutees = 0;
  return Reserve();
}

bool ActionSFMultiFace::Reserve() {
  fFace = nullptr;
  if (fBase == nullptr || fAttr == nullptr) {
    ZUN_SET_BUG(fReglage.pasDePlace, fReglage.classe);
    return false;
  }
  // Faces beyond the cap wait in fReste: if the cap were 100, 250 faces would be reserved as 100,
  // 100 and 50.
  int32_t const count = std::min(fReste, PersSur::kMaxFacettesMultiFace);
  uint32_t const n = static_cast<uint32_t>(count);
  // Read before GetMultiFace, so that a lock already held by someone else is left in place.
  bool const wasLocked = fBase->IsLocked();
  fFace = fBase->GetMultiFace(MultiFace::EvalueTaille(4 * n, 0, 0, n), *fAttr);
  if (fFace == nullptr) {
    if (!wasLocked && fBase->IsLocked()) fBase->Unlock();
    ZUN_SET_BUG(fReglage.pasDePlace, fReglage.classe);
    return false;
  }
  fVerrouillee = !wasLocked;
  if (fReglage.marque) fFace->FlagON(MultiFace::kDrawFacets);
  fPlace = count;
  fReste -= count;
  return true;
}

void ActionSFMultiFace::Ajoute() {
  // With ajuste set, the maximum size is cut to the size in use before the base receives the
  // multiface.
  if (fReglage.ajuste) fFace->SetTailleMax(fFace->GetTaille());
  fBase->AjouterElement(fFace, 0, 0);
  ++fNbAjoutees;
  fFace = nullptr;
  // The unlock comes after the addition, and clearing the flag keeps the destructor from unlocking
  // a second time.
  if (fVerrouillee) fBase->Unlock();
  fVerrouillee = false;
}

bool ActionSFMultiFace::ActionFace4(XPoint3* p) {
  if (fFace != nullptr && fPlace == 0) {
    // The multiface is full: it goes to the base and the rest to a new one.
    Ajoute();
    // A face beyond the announced count still gets a multiface, with room for one facet.
    if (fReste == 0) fReste = 1;
    if (!Reserve()) return false;
  }
  if (fFace == nullptr) return false;
  if (fProj != nullptr) {
    fFace->AjouterFacette4(fProj->BDDToProj2Z0(p[0]), fProj->BDDToProj2Z0(p[1]), fProj->BDDToProj2Z0(p[2]),
                           fProj->BDDToProj2Z0(p[3]));
  } else {
    fFace->AjouterFacette4(p[0], p[1], p[2], p[3]);
  }
  --fPlace;
  return true;
}

void ActionSFMultiFace::Termine() {
  if (fFace == nullptr) {
    ZUN_SET_BUG(fReglage.pasDeFace, fReglage.classe);
    return;
  }
  // Adds the multiface even when it is only partly filled; without this call the destructor would
  // release the lock but not add it.
  Ajoute();
}

ActionSFPMultiFace::ActionSFPMultiFace() {
  Reglage r;
  r.pasDePlace = 817;
  r.pasDeFace = 818;
  r.classe = "ActionSFPMultiFace";
  r.marque = true;
  // Reserve reads these settings, so they must be in place before Init is called.
  SetReglage(r);
}
