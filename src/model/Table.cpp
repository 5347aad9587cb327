/*
 * Keeps equal-sized entries in one memory block that may move, so an address is obtained by
 * locking the block. Appending uses up spare capacity first and then enlarges the block; Resize
 * records the new capacity only once the block has taken its new size. ITable or TClone must set
 * the entry size before entries are stored, since every offset is computed from it. The cursor
 * runs from 0, before the first entry, up to the count.
 */
#include "model/Table.h"

#include <algorithm>

namespace {

constexpr uint32_t kGrowth = 10;

}  // namespace

short Table::ITable(uint32_t entrySize) {
  TEST_STOP(entrySize == 0);
  if (entrySize == 0) entrySize = 1;
  fTailleElem = entrySize;
  fNbElem = 0;
  fCurseur = 0;
  fCapacite = 0;
  // A table set up again keeps its block and only resizes it. Resize multiplies by the entry size,
  // which is why that is set above.
  if (fMemo.HasBlock()) return Resize(kGrowth);
  if (uint64_t{kGrowth} * entrySize > UINT32_MAX) return kMemoOutOfMemory;
  short err = fMemo.Init(kGrowth * entrySize);
  if (err == 0) fCapacite = kGrowth;
  return err;
}

void Table::SetNbElem(uint32_t n) {
  TEST_STOP(n > fCapacite);
  n = std::min(n, fCapacite);
  fNbElem = n;
  fCurseur = n;
}

unsigned char* Table::LockedBase() {
  void* base = nullptr;
  if (fMemo.Lock(&base) != 0) return nullptr;
  return static_cast<unsigned char*>(base);
}

void* Table::GetElementFast(uint32_t i) {
  unsigned char* base = LockedBase();
  if (base == nullptr) return nullptr;
  // The lock served only to read the address; the caller's own lock is what keeps it valid.
  fMemo.Unlock();
  return base + uint64_t{i - 1} * fTailleElem;
}

void Table::SetElement(uint32_t i, const void* data) {
  void* entry = GetElement(i);
  if (entry == nullptr) return;
  BlockMove(data, entry, static_cast<int32_t>(fTailleElem));
  fMemo.Unlock();
}

short Table::Resize(uint32_t capacity) {
  const uint64_t bytes = uint64_t{capacity} * fTailleElem;
  if (bytes > UINT32_MAX) return kMemoOutOfMemory;
  short err = fMemo.Resize(static_cast<uint32_t>(bytes));
  if (err == 0) fCapacite = capacity;
  return err;
}

short Table::AgrandirTable(uint32_t n) {
  if (uint64_t{fCapacite} + n > UINT32_MAX) return kMemoOutOfMemory;
  return Resize(fCapacite + n);
}

short Table::AjouterPossible() { return AjouterPossible(1); }

short Table::AjouterPossible(uint32_t n) {
  TEST_STOP(n == 0);
  if (uint64_t{fNbElem} + n <= fCapacite) return 0;
  // Growth is added to the capacity, not to the count: with capacity 10 and count 8, n = 3 gives
  // 20 and n = 25 gives 35.
  return AgrandirTable(std::max(n, kGrowth));
}

void* Table::GetNouveau() {
  if (fNbElem >= fCapacite && AgrandirTable(kGrowth) != 0) return nullptr;
  unsigned char* base = LockedBase();
  if (base == nullptr) return nullptr;
  ++fNbElem;
  return base + uint64_t{fNbElem - 1} * fTailleElem;
}

uint32_t Table::AjouterGrowing(const void* data) {
  void* entry = GetNouveau();
  if (entry == nullptr) return 0;
  BlockMove(data, entry, static_cast<int32_t>(fTailleElem));
  fMemo.Unlock();
  fCurseur = fNbElem;
  return fNbElem;
}

short Table::SupprimeElement(uint32_t i) {
  if (i == 0 || i > fNbElem) return -1;
  unsigned char* base = LockedBase();
  if (base == nullptr) return kMemoNoBlock;
  // Bytes behind the removed entry: with 5 entries of 4 bytes, removing entry 2 moves 12 bytes
  // from offset 8 to offset 4.
  const uint64_t after = uint64_t{fNbElem - i} * fTailleElem;
  BlockMove(base + uint64_t{i} * fTailleElem, base + uint64_t{i - 1} * fTailleElem,
            static_cast<int32_t>(after));
  fMemo.Unlock();
  --fNbElem;
  fCurseur = std::min(fCurseur, fNbElem);
  return 0;
}

short Table::Compacte() { return Resize(fNbElem); }

short Table::Vider() {
  fNbElem = 0;
  fCurseur = 0;
  return Compacte();
}

short Table::TClone(Table* destination) {
  if (destination == nullptr || destination == this) return -1;
  short err = destination->fMemo.Free();
  if (err != 0) return err;
  // Emptied before the copy, so that a failed Init leaves no count or capacity without storage
  // behind it.
  destination->fCapacite = 0;
  destination->fNbElem = 0;
  destination->fCurseur = 0;
  destination->fTailleElem = fTailleElem;
  err = destination->fMemo.Init(&fMemo);
  if (err != 0) return err;
  destination->fCapacite = fCapacite;
  destination->fNbElem = fNbElem;
  destination->fCurseur = fCurseur;
  return 0;
}

void* Table::GetPremier() {
  fCurseur = 0;
  return GetSuivant();
}

void* Table::GetSuivant() {
  // At the end the cursor stays on the last entry and no lock is taken; each entry returned leaves
  // one lock for the caller to release.
  if (fCurseur >= fNbElem) return nullptr;
  ++fCurseur;
  return GetElement(fCurseur);
}

void* Table::GetCourant() { return GetElement(fCurseur); }

short Table::Unlock() { return fMemo.Unlock(); }

short Table::UnlockAll() { return fMemo.UnlockAll(); }
