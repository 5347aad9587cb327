// The hidden-line result segment: the two ends of a model edge and which stretches of it are
// visible. Until the masks of the engine cut segments, a segment is either undecided (empty) or
// wholly visible.
#pragma once

#include <cstdint>

#include "geometry/CodeVoir.h"
#include "geometry/XPoint3.h"

class PersSeg {
 public:
  // Both ends at the origin, visibility undecided: an empty segment.
  PersSeg() = default;

  // The ends; the segment becomes wholly visible.
  void Init(XPoint3 const& a, XPoint3 const& b);

  // The number of visible pieces.
  int32_t GetNbSousElement() const { return fVoir == zun::kVisible ? 1 : 0; }
  // The ends of visible piece i, from 0; the origin for a piece that does not exist.
  XPoint3 GetDebutSousElement(int32_t i) const;
  XPoint3 GetFinSousElement(int32_t i) const;

 private:
  // Undecided until the ends are set.
  static constexpr CodeVoir kIndecis = static_cast<CodeVoir>(zun::FourCC("__ND"));

  XPoint3 fA;
  XPoint3 fB;
  CodeVoir fVoir = kIndecis;
};
