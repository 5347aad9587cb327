// Helpers of the engine's cut tests: a surplus table for the test's records, the breakpoints of a
// record and the visibility it gives at one parameter.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "geometry/GeometryTestSupport.h"
#include "base/BilanPers.h"
#include "hidden/CoupFac.h"
#include "hidden/CoupSeg.h"

namespace zun::test {

// Engine tolerances, a segment surplus table of 40 slots and the face surplus tables for the time
// of one test.
class CutTest : public GeometryTest {
 protected:
  CutTest() {
    CoupSeg::InitSurplu(reinterpret_cast<char*>(fZone.data()), static_cast<uint32_t>(fZone.size() * sizeof(int64_t)));
    CoupFac::InitSurplu(reinterpret_cast<char*>(fFaces.data()), static_cast<uint32_t>(fFaces.size() * sizeof(int64_t)));
  }
  ~CutTest() override {
    CoupSeg::InitSurplu(nullptr, 0);
    CoupFac::InitSurplu(nullptr, 0);
  }
  std::vector<int64_t> fZone = std::vector<int64_t>(CoupSegM::Taille(40) / sizeof(int64_t) + 1);
  std::vector<int64_t> fFaces = std::vector<int64_t>(2000000 / sizeof(int64_t));
};

// The breakpoints of a record, read through its surplus slot when it has one.
inline std::vector<int32_t> Points(CoupSeg const& c) {
  std::vector<int32_t> v;
  for (int32_t i = 0; i < c.GetNbCoupure(); ++i) v.push_back(c.GetCoupure(i));
  return v;
}

// Whether the record shows the point at parameter t.
inline bool VisibleA(CoupSeg const& c, int32_t t) {
  CodeVoir const g = c.VisibleGlobal();
  if (g != zun::kPartial) return g == zun::kVisible;
  for (int32_t i = 0; i < c.GetNbSousSegment(); ++i) {
    if (c.GetDebutSousSegment(i) <= t && t < c.GetFinSousSegment(i)) return true;
  }
  return false;
}

// Whether t lies within `margin` of one of the values.
inline bool Pres(std::vector<int32_t> const& values, int32_t t, int64_t margin) {
  return std::any_of(values.begin(), values.end(), [&](int32_t b) { return std::abs(int64_t{b} - t) <= margin; });
}

// The codes recorded in the anomaly log, in order.
inline std::vector<int32_t> Anomalies() {
  std::vector<int32_t> codes;
  for (int32_t i = 0; i < gBilanPers.GetNbEntries(); ++i) codes.push_back(gBilanPers.GetEntry(i).code);
  return codes;
}

}  // namespace zun::test
