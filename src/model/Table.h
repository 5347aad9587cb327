// A growable array of fixed-size entries, numbered from 1, in one relocatable block.
//
// Every address it hands out holds one lock on the block; Unlock releases one, UnlockAll all.
#pragma once

#include <cstdint>
#include <cstring>
#include <utility>

#include "base/TObject.h"
#include "base/TMemo.h"

class Table : public TObject {
 public:
  Table() = default;
  ~Table() = default;
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  // Capacity 10 of entries of `entrySize` bytes (never 0).
  short ITable(uint32_t entrySize);

  uint32_t GetNbElem() const { return fNbElem; }
  // Sets the count and the cursor; n never exceeds the capacity.
  void SetNbElem(uint32_t n);
  uint32_t GetCapacite() const { return fCapacite; }
  uint32_t GetTailleElem() const { return fTailleElem; }

  // Entry i (1..count), locked; null without a lock outside that range.
  void* GetElement(uint32_t i) {
    if (i == 0 || i > fNbElem) return nullptr;
    void* base = nullptr;
    if (fMemo.Lock(&base) != 0) return nullptr;
    return static_cast<unsigned char*>(base) + uint64_t{i - 1} * fTailleElem;
  }
  // Entry i without a lock or a range test: valid only while the caller holds a lock.
  void* GetElementFast(uint32_t i);
  void SetElement(uint32_t i, const void* data);
  // One more entry at the end, locked; null when the table cannot grow.
  void* GetNouveau();
  // Appends a copy of `data`; the new entry's number (also the cursor), 0 on failure. Inline
  // while there is room: a list adds an entry for every record it takes.
  uint32_t Ajouter(const void* data) {
    if (fNbElem >= fCapacite) return AjouterGrowing(data);
    void* base = nullptr;
    if (fMemo.Lock(&base) != 0) return 0;
    // The new entry lies past every entry, so it cannot overlap one of them. Most tables hold
    // offsets: a word is stored without a call.
    unsigned char* entry = static_cast<unsigned char*>(base) + uint64_t{fNbElem} * fTailleElem;
    if (fTailleElem == sizeof(uint32_t)) {
      std::memcpy(entry, data, sizeof(uint32_t));
    } else {
      std::memcpy(entry, data, fTailleElem);
    }
    ++fNbElem;
    fMemo.Unlock();
    fCurseur = fNbElem;
    return fNbElem;
  }

  // Appends a copy of the word `value` to a table of word entries whose block the caller holds
  // locked at `base` and which has room for it (count below capacity): no lock, no test. The new
  // entry's number, which is also the cursor.
  uint32_t AjouterHeld(unsigned char* base, uint32_t value) {
    std::memcpy(base + uint64_t{fNbElem} * sizeof(uint32_t), &value, sizeof(uint32_t));
    fCurseur = ++fNbElem;
    return fNbElem;
  }

  short AjouterPossible();
  short AjouterPossible(uint32_t n);
  short AgrandirTable(uint32_t n);
  // -1 when i is 0 or beyond the count.
  short SupprimeElement(uint32_t i);
  // Capacity = count.
  short Compacte();
  short Vider();
  short TClone(Table* destination);
  // Exchanges the whole storage of two tables.
  void Swap(Table& other) {
    fMemo.Swap(other.fMemo);
    std::swap(fCapacite, other.fCapacite);
    std::swap(fTailleElem, other.fTailleElem);
    std::swap(fNbElem, other.fNbElem);
    std::swap(fCurseur, other.fCurseur);
  }

  void* GetPremier();
  void* GetSuivant();
  void* GetCourant();

  short Unlock();
  short UnlockAll();
  bool IsLocked() const { return fMemo.GetLockCount() != 0; }

 private:
  unsigned char* LockedBase();
  uint32_t AjouterGrowing(const void* data);
  short Resize(uint32_t capacity);

  TMemo fMemo;
  uint32_t fCapacite = 0;
  uint32_t fTailleElem = 0;
  uint32_t fNbElem = 0;
  uint32_t fCurseur = 0;
};
