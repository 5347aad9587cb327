/*
 * Maintains a list of length units: fills it with presets, reads it from a file, and adds or
 * replaces a unit through an edit dialog. Each record holds one unit and a deletion mark. Presets
 * go through StoreUnite, while DialAdd edits an entry directly in a new room of the list and
 * commits it only once it is accepted and matches no existing one.
 */
#include "model/UniteListe.h"

#include <cstring>
#include <iterator>
#include <new>

#include "base/Utilitaires.h"
#include "database/BaseDD.h"
#include "model/DocumentParts.h"
#include "model/ListRecordHelpers.h"
#include "prefs/Messages.h"

// ---- ElemUnite

ElemUnite::ElemUnite() {
  SetTailleMax(sizeof(ElemUnite));
  SetTaille(sizeof(ElemUnite));
}

short ElemUnite::IElemUnite(Unite* unit) {
  fUnite.IUnite(unit);
  return 0;
}

char* ElemUnite::GetName(char* name) {
  std::strncpy(name, fUnite.GetNamePtr(), zun::kNameBufferSize - 1);
  // strncpy writes no terminator when the name fills the space, so the last byte is set here; the
  // caller's buffer must hold kNameBufferSize bytes.
  name[zun::kNameBufferSize - 1] = '\0';
  return name;
}

short ElemUnite::Effacer() {
  // Only marks the record: the unit stays in place, and Write stores the mark ahead of it.
  fDeleted = 1;
  return 0;
}

short ElemUnite::Read(TZunFile* file) { return zun::OrCodes({file->Read(&fDeleted), fUnite.Read(file)}); }

short ElemUnite::Write(TZunFile* file) { return zun::OrCodes({file->Write(&fDeleted), fUnite.Write(file)}); }

// ---- UniteListe

uint32_t UniteListe::StoreUnite(Unite* unit) {
  return zun::AppendRecord<ElemUnite>(this, [&](ElemUnite& entry) {
    entry.IElemUnite(unit);
    // IElemUnite cuts each part text to 4 characters; this second copy brings them back whole. A
    // null unit stays as centimetres.
    if (unit != nullptr) *entry.GetUnitePtr() = *unit;
  });
}

short UniteListe::AddSomeUnit() {
  Unite unit;
  static constexpr short kFractions[] = {2, 4, 8, 16, 32, 64, 128, 256};
  const auto store = [&] { return StoreUnite(&unit) != 0; };
  // Every unit below, in one move of the list's block.
  ReserverData(7 + 2 * std::size(kFractions) + 3, sizeof(ElemUnite));

  // One unit object serves for all presets, because each Init call overwrites every field. The
  // first failed store returns 1, and the units stored before it stay.
  unit.Initcm();
  if (!store()) return 1;
  unit.Initmm();
  if (!store()) return 1;
  unit.Init2cm();
  if (!store()) return 1;
  unit.Initmm_100();
  if (!store()) return 1;
  unit.Initm100();
  if (!store()) return 1;
  unit.Initm1000();
  if (!store()) return 1;
  unit.InitDemicm();
  if (!store()) return 1;
  for (short n : kFractions) {
    // With n = 8 this is feet, inches and eighths; the next loop makes the same fractions without
    // feet.
    unit.InitPouce3(n);
    if (!store()) return 1;
  }
  for (short n : kFractions) {
    unit.InitPouce2(n);
    if (!store()) return 1;
  }
  unit.InitPiedPouce();
  if (!store()) return 1;
  unit.InitPied1000();
  if (!store()) return 1;
  unit.InitPouce100();
  if (!store()) return 1;
  return 0;
}

short UniteListe::ReadListe(TZunFile* file) {
  return ReadRecords<ElemUnite>(file, ElemUnite::kDiskSize, sizeof(ElemUnite));
}

uint32_t UniteListe::DialAdd(TZunDoc* doc) {
  // The new unit starts as the document's length unit; without a document, as centimetres.
  Unite scratch;
  BaseDD* const base = zun::DocumentBase(doc);
  if (base != nullptr && base->GetUniteLongeur() != nullptr) scratch.IUnite(base->GetUniteLongeur());
  void* room = GetNouveau(sizeof(ElemUnite));
  if (room == nullptr) return 0;
  auto* entry = new (room) ElemUnite;
  entry->IElemUnite(&scratch);

  uint32_t result = 0;
  // Kept apart from result: replacing an existing entry yields a number too, yet leaves the new
  // room uncommitted.
  bool committed = false;
  while (entry->Edit(doc) == 1) {
    const uint32_t existing = ExisteElem(entry);
    if (existing == 0) {
      result = AjouterNouveau();
      committed = result != 0;
      break;
    }
    // Any other answer reopens the dialog, with the edits still in the entry.
    if (Question2(220) == zun::kAnswerOK) {
      // The existing entry keeps its position (documents and dimensions hold it) and takes the
      // edited unit.
      auto* old = static_cast<ElemUnite*>(GetElement(existing));
      *old->GetUnitePtr() = *entry->GetUnitePtr();
      result = existing;
      break;
    }
  }
  // An uncommitted room's entry goes; the room stays free.
  if (!committed) ActionDel(entry);
  if (result != 0) Modified(1);
  Unlock();
  return result;
}
