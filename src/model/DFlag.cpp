#include "model/DFlag.h"

#include "base/TZunFile.h"

namespace {

// Drawing n (from 1) of a block of four words.
bool BitOf(const uint32_t* words, uint32_t n) { return (words[(n - 1) / 32] >> ((n - 1) % 32)) & 1u; }
void SetBit(uint32_t* words, uint32_t n) { words[(n - 1) / 32] |= 1u << ((n - 1) % 32); }
void ClearBit(uint32_t* words, uint32_t n) { words[(n - 1) / 32] &= ~(1u << ((n - 1) % 32)); }
bool AllOn(const uint32_t* words) { return (words[0] & words[1] & words[2] & words[3]) == 0xFFFFFFFFu; }
void Fill(uint32_t* words, uint32_t value) {
  for (int i = 0; i < 4; ++i) words[i] = value;
}

}  // namespace

bool DFlag::IsOn(uint32_t n) const {
  if (n == kTous) return AllOn(fMots);
  if (n >= 1 && n <= kNbDessins) return BitOf(fMots, n);
  return false;
}

void DFlag::SetON(uint32_t n) {
  if (n == kTous) {
    Fill(fMots, 0xFFFFFFFFu);
  } else if (n >= 1 && n <= kNbDessins) {
    SetBit(fMots, n);
  }
}

void DFlag::SetOFF(uint32_t n) {
  if (n == kTous) {
    Fill(fMots, 0);
  } else if (n >= 1 && n <= kNbDessins) {
    ClearBit(fMots, n);
  }
}

short DFlag::Write(TZunFile* file) const {
  short err = 0;
  for (const uint32_t& word : fMots) err |= file->Write(&word);
  return err;
}

short DFlag::Read(TZunFile* file) {
  unsigned char bytes[16] = {};
  int32_t count = sizeof bytes;
  const short err = file->Read(bytes, &count);
  Load(bytes);
  return err;
}

bool DFlagDouble::IsOn(uint32_t n) const {
  if (n == kTous) return AllOn(fMotsHaut) && DFlag::IsOn(kTous);
  if (n >= 129 && n <= kNbDessins) return BitOf(fMotsHaut, n - 128);
  if (n <= DFlag::kNbDessins) return DFlag::IsOn(n);
  return false;
}

void DFlagDouble::SetON(uint32_t n) {
  if (n == kTous) {
    Fill(fMotsHaut, 0xFFFFFFFFu);
    DFlag::SetON(kTous);
  } else if (n >= 129 && n <= kNbDessins) {
    SetBit(fMotsHaut, n - 128);
  } else if (n <= DFlag::kNbDessins) {
    DFlag::SetON(n);
  }
}

void DFlagDouble::SetOFF(uint32_t n) {
  if (n == kTous) {
    Fill(fMotsHaut, 0);
    DFlag::SetOFF(kTous);
  } else if (n >= 129 && n <= kNbDessins) {
    ClearBit(fMotsHaut, n - 128);
  } else if (n <= DFlag::kNbDessins) {
    DFlag::SetOFF(n);
  }
}
