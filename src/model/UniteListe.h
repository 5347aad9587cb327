// The application's list of display units: the 26 built-in units and those the user adds. The
// document's length unit and the dimensions name an entry by its position, so entries are never
// removed one by one: deleting one only marks it.
#pragma once

#include <cstdint>

#include "model/ElemListe.h"
#include "model/ListeTrier.h"
#include "model/Unite.h"

class ElemUnite : public ElemListe {
 public:
  // Bytes of an entry on file: the deleted byte and the unit.
  static constexpr int32_t kDiskSize = 1 + Unite::kDiskSize;

  ElemUnite();
  ~ElemUnite() override = default;

  // The entry's unit becomes a copy of `unit` with its part texts cut to 4 characters
  // (centimetres for a null unit); 0.
  short IElemUnite(Unite* unit);
  Unite* GetUnitePtr() { return &fUnite; }

  // The unit's name, cut to the caller's zun::kNameBufferSize bytes.
  char* GetName(char* name) override;
  bool EstEffacable() override { return fDeleted != 0; }
  // Marks the entry deleted; 0.
  short Effacer() override;
  // The unit editor: 1 when the user confirmed and the entry took the edited unit.
  short Edit(TZunDoc* doc) override;
  short Read(TZunFile* file) override;
  short Write(TZunFile* file) override;
  void DoNeedDiskSpace(int32_t& size) override { size += kDiskSize; }

 private:
  unsigned char fDeleted = 0;
  Unite fUnite;
};

class UniteListe : public ListeTrier {
 public:
  // Entries of the built-in units.
  static constexpr uint32_t kBuiltInCount = 26;

  UniteListe() = default;
  ~UniteListe() override = default;

  // Appends an entry holding an exact copy of the unit (texts uncut); its id, 0 when there is no
  // room.
  uint32_t StoreUnite(Unite* unit);
  // Appends the 26 built-in units in their fixed order: 0, or 1 when one could not be stored
  // (those before it stay).
  short AddSomeUnit();
  // Reads a unit-list chunk whose tag the caller has read; the list is emptied first.
  short ReadListe(TZunFile* file) override;
  // The unit editor on a new unit: the id of the new entry, or of the existing entry of the same
  // name that the user chose to replace (its unit becomes the edited one); 0 when nothing changed.
  uint32_t DialAdd(TZunDoc* doc) override;
};
