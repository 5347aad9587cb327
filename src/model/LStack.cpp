#include "model/LStack.h"

#include <algorithm>
#include <cstring>

namespace {

// Unlocks, resizes and relocks a stack's block; the address is refreshed whatever happened, and
// the answer says whether the block has its new size.
bool Regrow(TMemo* memo, uint64_t bytes, unsigned char** address) {
  if (bytes > UINT32_MAX) return false;
  *address = nullptr;
  short err = memo->Unlock();
  const short resized = err == 0 ? memo->Resize(static_cast<uint32_t>(bytes)) : err;
  void* base = nullptr;
  err = memo->Lock(&base);
  *address = static_cast<unsigned char*>(base);
  return resized == 0 && err == 0;
}

// Allocates and locks a stack's block for its whole life.
short InitLocked(TMemo* memo, uint64_t bytes, unsigned char** address) {
  if (bytes > UINT32_MAX) return kMemoOutOfMemory;
  short err = memo->Init(static_cast<uint32_t>(bytes));
  if (err != 0) return err;
  void* base = nullptr;
  err = memo->Lock(&base);
  *address = static_cast<unsigned char*>(base);
  return err;
}

}  // namespace

LStack::~LStack() {
  fValeurs = nullptr;
  Unlock();
}

short LStack::InitStack(uint32_t capacity, uint32_t step) {
  unsigned char* base = nullptr;
  short err = InitLocked(this, uint64_t{capacity} * sizeof(uint32_t), &base);
  if (err != 0) return err;
  fValeurs = reinterpret_cast<uint32_t*>(base);
  fCapacite = capacity;
  fPas = step;
  fNbElem = 0;
  fReserve = 0;
  return 0;
}

short LStack::Push(uint32_t value) {
  if (fNbElem >= fCapacite && fPas != 0 && fValeurs != nullptr) {
    unsigned char* base = nullptr;
    if (Regrow(this, (uint64_t{fCapacite} + fPas) * sizeof(uint32_t), &base)) fCapacite += fPas;
    fValeurs = reinterpret_cast<uint32_t*>(base);
  }
  if (fNbElem >= fCapacite || fValeurs == nullptr) return -2;
  fValeurs[fNbElem++] = value;
  return 0;
}

short LStack::Pop(uint32_t* value) {
  if (fNbElem == 0) return -3;
  --fNbElem;
  if (value != nullptr) *value = fValeurs[fNbElem];
  return 0;
}

uint32_t LStack::ElemOffset(uint32_t k) const {
  if (fNbElem == 0 || k == 0 || k > fNbElem) return 0;
  uint32_t offset = 0;
  for (uint32_t i = 1; i < k; ++i) offset += fValeurs[i];
  return offset;
}

SStack::~SStack() {
  fAdresse = nullptr;
  Unlock();
}

short SStack::InitStack(uint32_t recordSize, uint32_t capacity, uint32_t step) {
  short err = InitLocked(this, uint64_t{recordSize} * capacity, &fAdresse);
  if (err != 0) return err;
  fTailleRecord = recordSize;
  fCapacite = capacity;
  fPas = step;
  fNbElem = 0;
  fReserve = 0;
  return 0;
}

DStack::~DStack() {
  delete fTailles;
  fTailles = nullptr;
  fAdresse = nullptr;
  Unlock();
}

short DStack::InitStack(uint32_t average, uint32_t capacity, uint32_t step) {
  if (average == 0) average = 20;
  fTailles = new LStack;
  if (fTailles == nullptr) return kMemoOutOfMemory;
  short err = fTailles->InitStack(capacity, step);
  if (err != 0) {
    delete fTailles;
    fTailles = nullptr;
    return err;
  }
  err = InitLocked(this, uint64_t{average} * capacity, &fAdresse);
  if (err != 0) return err;
  fMoyenne = average;
  fCapacite = average * capacity;
  fPas = step;
  fDerniereTaille = 0;
  fPlusGrand = 0;
  fNbElem = 0;
  fUtilise = 0;
  fReserve = 0;
  // Value k of the size stack is then the size of record k.
  fTailles->Push(0);
  return 0;
}

short DStack::Push(const void* data, uint32_t size) {
  if (data == nullptr) return -1;
  if (size == 0) {
    const std::size_t length = std::strlen(static_cast<const char*>(data));
    if (length == 0 || length >= UINT32_MAX) return -1;
    size = static_cast<uint32_t>(length + 1);
  }
  if (fTailles == nullptr || fTailles->Push(size) != 0) return -2;
  const uint64_t needed = uint64_t{fUtilise} + size;
  if (needed > fCapacite && fPas != 0 && fAdresse != nullptr) {
    const uint64_t growth = std::max(uint64_t{fMoyenne} * fPas, uint64_t{size});
    if (Regrow(this, fCapacite + growth, &fAdresse)) fCapacite = static_cast<uint32_t>(fCapacite + growth);
  }
  if (needed > fCapacite || fAdresse == nullptr) {
    fTailles->Pop(nullptr);
    return -2;
  }
  std::memcpy(fAdresse + fUtilise, data, size);
  ++fNbElem;
  fDerniereTaille = size;
  fUtilise += size;
  fPlusGrand = std::max(fPlusGrand, size);
  return 0;
}

void* DStack::RawGetElem(int32_t k) {
  if (fNbElem == 0 || k < 1 || static_cast<uint32_t>(k) > fNbElem || fTailles == nullptr) return nullptr;
  const uint32_t offset = fTailles->ElemOffset(static_cast<uint32_t>(k));
  if (offset >= fUtilise) return nullptr;
  return fAdresse + offset;
}
