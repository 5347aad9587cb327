// Three small stacks on relocatable memory, each keeping its block locked for its whole life so
// that the address it holds stays valid: 32-bit values (LStack), fixed-size records (SStack) and
// variable-size records, texts by default (DStack).
#pragma once

#include <cstdint>

#include "base/TMemo.h"

class LStack : public TMemo {
 public:
  LStack() = default;
  ~LStack();

  // Room for `capacity` values; the stack grows by `step` values when full (0: fixed size).
  short InitStack(uint32_t capacity, uint32_t step);
  // -2 when full and the stack cannot grow.
  short Push(uint32_t value);
  // -3 when empty; the value is stored through `value` when it is not null.
  short Pop(uint32_t* value);
  // The sum of values 1 to k - 1 (value 0 left out): the offset of record k of a DStack.
  uint32_t ElemOffset(uint32_t k) const;

  uint32_t GetNbElem() const { return fNbElem; }
  uint32_t GetCapacite() const { return fCapacite; }

 private:
  uint32_t fCapacite = 0;
  uint32_t fPas = 0;
  uint32_t fNbElem = 0;
  uint32_t* fValeurs = nullptr;
  unsigned char fReserve = 0;
};

// Only the set-up is the stack's: its user pushes and pops records itself through the address.
class SStack : public TMemo {
 public:
  SStack() = default;
  ~SStack();

  short InitStack(uint32_t recordSize, uint32_t capacity, uint32_t step);

  uint32_t GetTailleRecord() const { return fTailleRecord; }
  uint32_t GetCapacite() const { return fCapacite; }
  uint32_t GetPas() const { return fPas; }
  uint32_t GetNbElem() const { return fNbElem; }
  void SetNbElem(uint32_t n) { fNbElem = n; }
  unsigned char* GetAdresse() const { return fAdresse; }

 private:
  uint32_t fTailleRecord = 0;
  uint32_t fCapacite = 0;
  uint32_t fPas = 0;
  uint32_t fNbElem = 0;
  unsigned char* fAdresse = nullptr;
  unsigned char fReserve = 0;
};

class DStack : public TMemo {
 public:
  DStack() = default;
  ~DStack();

  // Room for `capacity` records of `average` bytes (20 when 0), growing by `step` records.
  short InitStack(uint32_t average, uint32_t capacity, uint32_t step);
  // Copies `size` bytes; a size of 0 pushes the text `data` with its terminator. -1 for no data
  // or an empty text, -2 when the record does not fit.
  short Push(const void* data, uint32_t size);
  // Record k (from 1), or null.
  void* RawGetElem(int32_t k);
  void* operator[](int k) { return RawGetElem(k); }

  uint32_t GetNbElem() const { return fNbElem; }
  uint32_t GetTailleUtilisee() const { return fUtilise; }
  uint32_t GetTailleMaxPoussee() const { return fPlusGrand; }
  uint32_t GetDerniereTaille() const { return fDerniereTaille; }

 private:
  LStack* fTailles = nullptr;
  uint32_t fDerniereTaille = 0;
  uint32_t fMoyenne = 0;
  uint32_t fPlusGrand = 0;
  uint32_t fCapacite = 0;
  uint32_t fPas = 0;
  uint32_t fNbElem = 0;
  unsigned char* fAdresse = nullptr;
  uint32_t fUtilise = 0;
  unsigned char fReserve = 0;
};
