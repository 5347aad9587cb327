// The hidden-line result segment: the two ends of a model edge and its cut record, which says
// which stretches of it are visible. Empty (undecided) until its ends are set.
#pragma once

#include <cstdint>

#include "geometry/XPoint3.h"
#include "hidden/CoupSeg.h"
#include "hidden/PersObj.h"

class PersSeg : public PersObj {
 public:
  // Both ends at the origin, visibility undecided: an empty segment.
  PersSeg() = default;

  // The ends; the segment becomes wholly visible.
  void Init(XPoint3 const& a, XPoint3 const& b);

  XPoint3 const& GetDebut() const { return fA; }
  XPoint3 const& GetFin() const { return fB; }
  CoupSeg& GetCoup() { return fCoup; }
  CoupSeg const& GetCoup() const { return fCoup; }

  // The number of visible pieces.
  int32_t GetNbSousElement() const { return fCoup.GetNbSousSegment(); }
  // The ends of visible piece i, from 0; the origin for a piece that does not exist.
  XPoint3 GetDebutSousElement(int32_t i) const;
  XPoint3 GetFinSousElement(int32_t i) const;

  Envelope GetVolume() const override;
  void CacherTout() override { fCoup.Init(zun::kHidden); }
  void PartVisible(EqPers const& mask) override;

 private:
  XPoint3 fA;
  XPoint3 fB;
  CoupSeg fCoup;
};
