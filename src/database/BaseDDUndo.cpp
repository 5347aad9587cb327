// The undo ring: four whole copies of the element list, newest first. Undo and redo exchange the
// list's storage with the newest copy; the document's other lists are never part of it.
#include <new>

#include "database/BaseDD.h"
#include "database/BddListe.h"
#include "base/FourCC.h"
#include "model/ElemBase.h"
#include "model/ElemCoupe.h"
#include "model/ElemD.h"
#include "model/EnvironnementTrv.h"
#include "model/LCalque.h"
#include "model/StyleCotation.h"
#include "model/StyleHachure.h"
#include "model/StyleTexte.h"
#include "prefs/Messages.h"

short BaseDD::ReserveData() {
  if (fHold == 1) return 0;
  if (!fUndoEnabled) return -1;
  // The oldest copy leaves the ring; its list and block take the new copy.
  Liste* snapshot = fUndo[kUndoSlots - 1];
  for (int k = kUndoSlots - 1; k > 0; --k) fUndo[k] = fUndo[k - 1];
  fUndo[0] = nullptr;
  if (snapshot == nullptr) {
    snapshot = new (std::nothrow) Liste;
    if (snapshot == nullptr) return -1;
    if (snapshot->IListe(zun::FourCC("UNRE"), nullptr, 10) != 0) {
      delete snapshot;
      return -1;
    }
  }
  fUndo[0] = snapshot;
  // The plain list copy: the elements only, never the document lists.
  short const code = Liste::LClone(snapshot);
  Modified(1);
  if (code != 0) {
    delete snapshot;
    fUndo[0] = nullptr;
    Question1(3);
  } else if (fNbUndo < kUndoSlots) {
    ++fNbUndo;
  }
  fNbRedo = 0;
  return code;
}

void BaseDD::Undo(TZunDoc*) {
  PermuteData();
  PullUndoRedoListe();
}

void BaseDD::Redo(TZunDoc*) {
  PushUndoRedoListe();
  PermuteData();
}

bool BaseDD::IsUndoable() const {
  if (fUndo[0] == nullptr || fNbUndo == 0) return false;
  return fUndoEnabled != 0;
}

bool BaseDD::IsRedoable() const {
  if (fNbRedo == 0) return false;
  return fUndoEnabled != 0;
}

namespace {

void ActionSetBase(ElemListe* record, void* base) {
  static_cast<ElemBase*>(record)->SetBase(static_cast<BaseDD*>(base));
}

}  // namespace

void BaseDD::PermuteData() {
  if (fUndo[0] == nullptr) return;
  ExchangeStorage(*fUndo[0]);
  bool const wasLocked = IsLocked();
  DoToAll(ActionSetBase, this);
  if (!wasLocked) Unlock();
  // The modification count stays with the list, not with the elements swapped in: what was
  // derived from the elements (the database box, the OpenGL lists) is computed again.
  fBoxStamp = kBoxUnknown;
  fChangedSinceGL = true;
}

void BaseDD::PullUndoRedoListe() {
  Liste* const newest = fUndo[0];
  for (int k = 0; k < kUndoSlots - 1; ++k) fUndo[k] = fUndo[k + 1];
  fUndo[kUndoSlots - 1] = newest;
  --fNbUndo;
  ++fNbRedo;
}

void BaseDD::PushUndoRedoListe() {
  Liste* const oldest = fUndo[kUndoSlots - 1];
  for (int k = kUndoSlots - 1; k > 0; --k) fUndo[k] = fUndo[k - 1];
  fUndo[0] = oldest;
  ++fNbUndo;
  --fNbRedo;
}

short BaseDD::LClone(Liste* destination) {
  auto* target = dynamic_cast<BaseDD*>(destination);
  if (target == nullptr) return -1;
  short const code = Liste::LClone(target);
  Liste* const mine[] = {fEnvTrv, fCoupes, fAcc3, fHui, fAcc2, fCalques, fStylesCot,
                         fStylesTxt, fReglageCalque, fDessins, fHachures};
  Liste* const theirs[] = {target->fEnvTrv, target->fCoupes,   target->fAcc3,
                           target->fHui,    target->fAcc2,     target->fCalques,
                           target->fStylesCot, target->fStylesTxt, target->fReglageCalque,
                           target->fDessins, target->fHachures};
  for (int k = 0; k < 11; ++k) {
    if (mine[k] != nullptr && theirs[k] != nullptr) {
      mine[k]->Unlock();
      mine[k]->LClone(theirs[k]);
    }
  }
  return code;
}
