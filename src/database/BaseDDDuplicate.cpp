// Copying the selected families, here or into another database, moving and repeating the
// selection, and the copy-and-paste base every document shares.
//
// A copy never grows a list while one of its records is in use: every copy first makes room for
// all the index entries and bytes it will take, so the records read during the copy stay put.
// A list hands out at most Liste::kTailleMaxElement bytes at once; a larger copy takes that much
// first and the rest as its records come, each made room for before the record is read.
#include <algorithm>

#include "database/BaseDD.h"
#include "geometry/TMatrice4.h"
#include "model/DFlag.h"
#include "model/ElemBase.h"
#include "model/LCalque.h"

namespace {

// Room in `target` for `records` more index entries and `bytes` more bytes (at most as many as a
// list hands out at once), left unlocked.
bool MakeRoom(BaseDD& target, uint32_t records, uint32_t bytes) {
  target.Unlock();
  if (records != 0 && target.AjouterPossible(records) != 0) return false;
  bool const ok = target.GetNouveau(std::min(bytes, Liste::kTailleMaxElement)) != nullptr;
  target.Unlock();
  return ok;
}

// Removes the copies after id `before`, last first, with the uses their records counted.
void DropCopies(BaseDD& target, uint32_t before) {
  for (uint32_t id = target.GetNbElem(); id > before; --id) {
    ElemBase* copy = target.ElementAt(id);
    copy->DecNbUtilisationPntC();
    ActionDel(copy);
    target.Unlock();
    target.SupprimeLastElement(id);
  }
  target.Unlock();
}

}  // namespace

// ---------------------------------------------------------------- copies

short BaseDD::Dupliquer(BaseDD* target) {
  if (target == nullptr || ElemBase::InitCloneTable() != 0) return -1;
  bool const same = target == this;
  uint32_t const records = GetNbSelectionFamille();
  uint32_t const bytes = GetTailleSelection();
  Unlock();
  if (!MakeRoom(*target, records, bytes)) return -1;

  ElemBase::EmptyCloneTable();
  uint32_t const count = GetNbElem();
  uint32_t const before = target->GetNbElem();
  for (uint32_t i = 1; i <= count; ++i) {
    if (ElemBase::ClnAjouter() != i) {
      ElemBase::UnlockCloneTable();
      return -1;
    }
  }
  for (uint32_t i = 1; i <= count; ++i) {
    ElemBase* element = ElementAt(i);
    if (element != nullptr && !element->Is(kElemDead) && element->Is(kElemSelection)) element->ClnMarquerFamille();
  }
  for (uint32_t i = 1; i <= count; ++i) {
    if (ElemBase* element = ElementAt(i)) element->ClnVerifier(same ? 1 : 0);
  }
  short code = 0;
  for (uint32_t i = 1; i <= count && code == 0; ++i) {
    ElemBase* element = ElementAt(i);
    if (element == nullptr || !element->IsClnMarquer()) continue;
    if (same) {
      // Room for this copy while nothing of the list is in use; there is room already unless
      // the copy is larger than a list hands out at once.
      uint32_t const size = element->GetTaille();
      if (!MakeRoom(*this, 1, size)) {
        code = -1;
        break;
      }
      element = ElementAt(i);
    }
    code = element->Cln(target, 0);
    // Each commit leaves the target locked once more; a copy into this database locks this list.
    if (!same) target->Unlock();
  }
  Unlock();
  target->Unlock();
  if (code != 0) {
    DropCopies(*target, before);
    ElemBase::UnlockCloneTable();
    return -1;
  }

  uint32_t const after = target->GetNbElem();
  for (uint32_t i = before + 1; i <= after; ++i) target->ElementAt(i)->ClnMajParent();
  for (uint32_t i = before + 1; i <= after; ++i) target->ElementAt(i)->ClnMajFrere();
  if (!same) {
    // Children ask their father for their layer: fathers come before their children in id
    // order, so the children go first, while their father still names a layer of the source.
    for (uint32_t i = after; i > before; --i) target->ElementAt(i)->MajListeAnnexe(this);
    target->Unlock();
  } else {
    // The copies keep the selected bit and become the selection.
    for (uint32_t i = 1; i <= before; ++i) {
      ElemBase* element = ElementAt(i);
      if (element == nullptr || !element->Is(kElemSelection)) continue;
      element->FlagOFF(kElemSelected);
      element->FlagON(kElemDisplayListStale | kElemGreenListStale);
    }
  }
  Unlock();
  target->Unlock();
  ElemBase::UnlockCloneTable();
  return 0;
}

short BaseDD::CreerDupliquer(uint32_t id, ElemBase** copy) {
  if (copy == nullptr) return -1;
  *copy = nullptr;
  // A caller's records stay where they are: a list locked on entry only gives room it already has.
  bool const wasLocked = IsLocked();
  ElemBase* element = ElementAt(id);
  uint32_t const size = element != nullptr ? element->GetTaille() : 0;
  if (!wasLocked) Unlock();
  void* room = element != nullptr ? GetNouveau(size) : nullptr;
  if (room == nullptr) {
    if (!wasLocked) Unlock();
    return -1;
  }
  // Making room may have moved the element.
  element = ElementAt(id);
  element->MakeCln(static_cast<ElemBase*>(room));
  *copy = static_cast<ElemBase*>(room);
  return 0;
}

// ---------------------------------------------------------------- moving and repeating

short BaseDD::Transformer(TMatrice4& matrix, uint32_t count) {
  uint32_t const passes = count < 2 ? 1 : count - 1;
  for (uint32_t pass = 0; pass < passes; ++pass) {
    if (count > 1 && Dupliquer(this) != 0) return -1;
    uint32_t const n = GetNbElem();
    for (uint32_t i = 1; i <= n; ++i) {
      ElemBase* element = ElementAt(i);
      if (element != nullptr && element->Is(kElemSelection)) element->ModifierFamille(&matrix, 0);
    }
    Unlock();
  }
  if (GetProprietaire() != nullptr) ExecuteAllHistorique(GetAutoHistory());
  return 0;
}

// ---------------------------------------------------------------- the copy-and-paste base

namespace {

// Replaces the copy-and-paste base's content by a copy of the selection of `source`; false when
// there is no base or the copy could not be made (the base is then left empty).
bool CopyToClipboard(BaseDD& source) {
  BaseDD* const clipboard = BaseDD::gPressePapier;
  if (clipboard == nullptr || clipboard == &source) return false;
  uint32_t const bytes = source.GetTailleSelection();
  clipboard->Unlock();
  if (LCalque* layers = clipboard->GetListeCalque()) layers->Vider();
  clipboard->Vider();
  if (!MakeRoom(*clipboard, 0, bytes)) return false;
  source.Unlock();
  if (source.Dupliquer(clipboard) != 0) return false;
  clipboard->ExecuteAllHistorique(1);
  return true;
}

}  // namespace

void BaseDD::Copier() { CopyToClipboard(*this); }

// The selection is deleted only once it is safe in the copy-and-paste base: a cut whose copy
// failed would lose it.
void BaseDD::Couper() {
  if (CopyToClipboard(*this)) Effacer(0);
}

void BaseDD::Coller(TZunDoc* doc) {
  BaseDD* const clipboard = gPressePapier;
  if (clipboard == nullptr || clipboard == this) return;
  uint32_t const bytes = clipboard->GetTailleData();
  if (bytes == 0) return;
  if (!MakeRoom(*this, 0, bytes)) return;
  DeselectAll(doc, 1);
  clipboard->Dupliquer(this);
  ExecuteAllHistorique(1);
}

// ---------------------------------------------------------------- per-element actions

void BaseDD::ActionSetCalque(ElemListe* record, void* layer) {
  auto* element = static_cast<ElemBase*>(record);
  if (element == nullptr || layer == nullptr || !element->Is(kElemSelected)) return;
  element->SetCalque(*static_cast<uint32_t const*>(layer));
}

void BaseDD::ActionSetDFlag(ElemListe* record, void* membership) {
  auto* element = static_cast<ElemBase*>(record);
  if (element == nullptr || membership == nullptr || !element->Is(kElemSelected)) return;
  element->SetDrawingFlags(*static_cast<DFlag const*>(membership));
}
