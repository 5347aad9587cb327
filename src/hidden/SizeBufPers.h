// The arena bytes one element (with its family) may lay down in a hidden-line run: volumes, masks
// without and with cut planes, and each kind of result object. Every field starts at zero, and
// every sum and product saturates: an estimate is an upper bound, and one that wrapped round would
// reserve a tiny arena.
#pragma once

#include <cstdint>

#include "hidden/PersObj.h"

class SizeBufPers {
 public:
  void Multiplie(uint32_t n) {
    for (uint32_t& f : fTailles) f = Sature(uint64_t{f} * n);
  }
  void Inc(SizeBufPers const& o) {
    for (int i = 0; i < kNb; ++i) fTailles[i] = Sature(uint64_t{fTailles[i]} + o.fTailles[i]);
  }

  void RAZTailleSeg() { fTailles[kSeg] = 0; }
  void RAZTailleFac() { fTailles[kFac] = 0; }
  void RAZTailleCer() { fTailles[kCer] = 0; }
  void RAZTaillePnt() { fTailles[kPnt] = 0; }
  void RAZTailleGroupe() { fTailles[kGroupe] = 0; }
  void RAZTailleObj() {
    for (int i = kSeg; i <= kGroupe; ++i) fTailles[i] = 0;
  }
  void SetTailleVol(uint32_t n) { fTailles[kVol] = n; }
  void SetTailleMasque(uint32_t n) { fTailles[kMasque] = n; }
  void SetTailleCoupe(uint32_t n) { fTailles[kCoupe] = n; }
  void SetTailleSeg(uint32_t n) { fTailles[kSeg] = n; }
  void SetTailleFac(uint32_t n) { fTailles[kFac] = n; }
  void SetTailleCer(uint32_t n) { fTailles[kCer] = n; }
  void SetTaillePnt(uint32_t n) { fTailles[kPnt] = n; }
  // One more empty result group.
  void IncTailleGroupe() { fTailles[kGroupe] = Sature(uint64_t{fTailles[kGroupe]} + PersGroupe::EvalueTaille()); }

  uint32_t GetTailleObj() const { return Somme(kSeg, kGroupe); }
  uint32_t GetTailleVol() const { return fTailles[kVol]; }
  uint32_t GetTailleMasques() const { return Somme(kMasque, kCoupe); }
  uint32_t GetSize() const { return Somme(kVol, kGroupe); }

 private:
  enum { kVol, kMasque, kCoupe, kSeg, kFac, kCer, kPnt, kGroupe, kNb };
  static uint32_t Sature(uint64_t n) { return n > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(n); }
  uint32_t Somme(int from, int to) const {
    uint64_t s = 0;
    for (int i = from; i <= to; ++i) s += fTailles[i];
    return Sature(s);
  }

  uint32_t fTailles[kNb] = {};
};
