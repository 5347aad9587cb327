// The element side of copying families: the clone table, the marks, the copy of one element and
// the remapping of the ids the copy holds.
#include <cstring>

#include "database/BaseDD.h"
#include "base/TMemo.h"
#include "model/ElemBase.h"
#include "model/Historique.h"
#include "model/TableCln.h"

namespace zun {

bool ReadCloneEntry(Table* table, uint32_t id, CloneEntry* out) {
  if (table == nullptr || id == 0 || table->GetTailleElem() != TableCln::kTailleEntree) return false;
  auto const* words = static_cast<uint32_t const*>(table->GetElement(id));
  if (words == nullptr) return false;
  out->mark = words[0];
  out->newId = words[1];
  out->reserve = words[2];
  table->Unlock();
  return true;
}

bool WriteCloneEntry(Table* table, uint32_t id, CloneEntry const& entry) {
  if (table == nullptr || id == 0 || table->GetTailleElem() != TableCln::kTailleEntree) return false;
  auto* words = static_cast<uint32_t*>(table->GetElement(id));
  if (words == nullptr) return false;
  words[0] = entry.mark;
  words[1] = entry.newId;
  words[2] = entry.reserve;
  table->Unlock();
  return true;
}

}  // namespace zun

namespace {

void SetCloneMark(uint32_t id, uint32_t mark) {
  CloneEntry entry;
  if (!zun::ReadCloneEntry(ElemBase::gCloneTable, id, &entry)) return;
  entry.mark = mark;
  zun::WriteCloneEntry(ElemBase::gCloneTable, id, entry);
}

}  // namespace

// ---------------------------------------------------------------- the table

short ElemBase::AtLaunch() { return InitCloneTable(); }

short ElemBase::AtExit() {
  EmptyCloneTable();
  DeleteCloneTable();
  return 0;
}

short ElemBase::InitCloneTable() {
  if (gCloneTable != nullptr) return 0;
  auto* table = new TableCln;  // null without memory
  if (table == nullptr) return kMemoOutOfMemory;
  short const code = table->ITable(TableCln::kTailleEntree);
  if (code != 0) {
    delete table;
    return code;
  }
  gCloneTable = table;
  return 0;
}

void ElemBase::EmptyCloneTable() {
  if (gCloneTable == nullptr) return;
  gCloneTable->UnlockAll();
  gCloneTable->SetNbElem(0);
}

void ElemBase::UnlockCloneTable() {
  if (gCloneTable != nullptr) gCloneTable->UnlockAll();
}

void ElemBase::DeleteCloneTable() {
  delete static_cast<TableCln*>(gCloneTable);
  gCloneTable = nullptr;
}

uint32_t ElemBase::ClnAjouter() {
  if (gCloneTable == nullptr) return 0;
  gCloneTable->UnlockAll();
  CloneEntry const zeros;
  uint32_t const words[3] = {zeros.mark, zeros.newId, zeros.reserve};
  return gCloneTable->Ajouter(words);
}

uint32_t ElemBase::GetNewPntCID(uint32_t id) {
  CloneEntry entry;
  if (!zun::ReadCloneEntry(gCloneTable, id, &entry) || entry.mark != 1) return 0;
  return entry.newId;
}

// ---------------------------------------------------------------- marks

void ElemBase::ClnMarquerFamille() {
  ForEachInFamille([](ElemBase& element) {
    CloneEntry entry;
    if (!zun::ReadCloneEntry(gCloneTable, element.GetID(), &entry)) return false;
    entry.mark = 1;
    zun::WriteCloneEntry(gCloneTable, element.GetID(), entry);
    return true;
  });
}

void ElemBase::ClnVerifier(unsigned char sameBase) {
  CloneEntry entry;
  if (!zun::ReadCloneEntry(gCloneTable, GetID(), &entry)) return;
  // Into another database a kind's own leniency would leave a copy pointing at a stranger.
  bool const fatherOk = sameBase != 0 ? ClnAutorisationPere() : ElemBase::ClnAutorisationPere();
  bool const motherOk = sameBase != 0 ? ClnAutorisationMere() : ElemBase::ClnAutorisationMere();
  if ((fIDPere != 0 && !fatherOk) || (fIDMere != 0 && !motherOk)) SetCloneMark(GetID(), 0);
}

// ---------------------------------------------------------------- one copy

short ElemBase::Cln(BaseDD* destination, unsigned char mode) {
  if (destination == nullptr) return -1;
  BaseDD* const source = fBase;
  uint32_t const id = GetID();
  uint32_t const size = GetTaille();
  void* room = destination->GetNouveau(size);
  TEST_STOP(room == nullptr);
  if (room == nullptr) return -1;
  // Making room may have moved the list this element lives in.
  ElemBase* self = this;
  if (source == destination) self = source->ElementAt(id);
  if (self == nullptr) return -1;
  auto* copy = static_cast<ElemBase*>(room);
  self->MakeCln(copy);
  copy->fBase = destination;
  copy->fNbUtilisation = 0;
  Historique* record = nullptr;
  if (copy->GetHistorique(&record) == 0 && copy->CleanUpHistorique(record, source) != 0) {
    // The copy keeps its geometry but no longer depends on anything.
    uint32_t const recordStart = static_cast<uint32_t>(reinterpret_cast<unsigned char*>(record) -
                                                       reinterpret_cast<unsigned char*>(copy));
    copy->FlagOFF(kElemHasHistorique);
    copy->SetRoom(recordStart);
  }
  short const code = destination->AjouterElement(copy, mode, 0);
  if (code == 0) {
    CloneEntry entry;
    if (zun::ReadCloneEntry(gCloneTable, id, &entry)) {
      entry.newId = copy->GetID();
      zun::WriteCloneEntry(gCloneTable, id, entry);
    }
  }
  return code;
}

short ElemBase::CleanUpHistorique(Historique* record, BaseDD* source) {
  if (record == nullptr) return -1;
  short code = 0;
  for (uint32_t k = 1; k <= record->GetNbPntC(); ++k) {
    PntC* point = nullptr;
    if (record->GetPntCPtr(&point, k) != 0) continue;
    if (point->IsVecteur()) continue;
    XPoint3 position;
    code = static_cast<short>(code | point->GetPt(&position, source));
    point->SetId1(GetNewPntCID(point->GetId1()));
    point->SetId2(GetNewPntCID(point->GetId2()));
    if (!point->IsDefined()) point->Init(&position);
  }
  return code;
}

// ---------------------------------------------------------------- links of the copies

void ElemBase::ClnMajParent() {
  for (uint32_t* parent : {&fIDPere, &fIDMere}) {
    if (*parent == 0) continue;
    CloneEntry entry;
    if (!zun::ReadCloneEntry(gCloneTable, *parent, &entry)) {
      *parent = 0;
    } else if (entry.newId != 0) {
      *parent = entry.newId;
    }
  }
  fIDFils = 0;
  fIDFrereP = 0;
  fIDFrereM = 0;
}

void ElemBase::ClnMajFrere() {
  uint32_t const father = fIDPere;
  uint32_t const mother = fIDMere;
  if (father != 0) ClnMajGrandFrere(father);
  if (mother != 0) ClnMajGrandFrere(mother);
}

void ElemBase::ClnMajGrandFrere(uint32_t parent) {
  ElemBase* head = Lien(parent);
  if (head == nullptr) return;
  uint32_t const me = GetID();
  uint32_t const last = head->GetLastEnfantID();
  if (last == me) return;
  if (last == 0) {
    head->fIDFils = me;
    return;
  }
  ElemBase* previous = Lien(last);
  if (previous == nullptr) return;
  if (previous->fIDPere == parent) {
    previous->fIDFrereP = me;
  } else if (previous->fIDMere == parent) {
    previous->fIDFrereM = me;
  }
}
