// Helpers of the geometry and engine tests: tolerances set for one test and restored after it, an
// empty anomaly log, and point comparisons with readable failures.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "geometry/PVX.h"
#include "geometry/XPlan.h"
#include "geometry/XPoint2.h"
#include "geometry/XPoint3.h"
#include "geometry/XVecteur3.h"
#include "base/BilanPers.h"

inline void PrintTo(XPoint3 const& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ", " << p.z << ")"; }
inline void PrintTo(XVecteur3 const& v, std::ostream* os) { *os << "<" << v.x << ", " << v.y << ", " << v.z << ">"; }
inline void PrintTo(XPoint2 const& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }

namespace zun::test {

// The engine's tolerances for the time of one test (point tolerance and plane thickness as the
// engine's start-up sets them by default), with an empty anomaly log.
class GeometryTest : public ::testing::Test {
 protected:
  explicit GeometryTest(double epsilon = 2.0, double ecart = 0.1)
      : fSavedEpsilon(PVX::epsilon), fSavedEcart(XPlan::fEcart) {
    PVX::epsilon = epsilon;
    XPlan::fEcart = ecart;
    gBilanPers.RAZGenerale();
  }
  ~GeometryTest() override {
    PVX::epsilon = fSavedEpsilon;
    XPlan::fEcart = fSavedEcart;
    gBilanPers.RAZGenerale();
  }

 private:
  double fSavedEpsilon;
  double fSavedEcart;
};

template <typename A, typename B>
::testing::AssertionResult Near3(A const& a, B const& b, double tolerance = 1e-9) {
  if (std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not within " << tolerance
                                       << " of (" << b.x << ", " << b.y << ", " << b.z << ")";
}

inline ::testing::AssertionResult Near2(XPoint2 const& a, XPoint2 const& b, double tolerance = 1e-9) {
  if (std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ") is not within " << tolerance << " of ("
                                       << b.x << ", " << b.y << ")";
}

// The codes of the anomalies in the log, in entry order.
inline std::vector<int32_t> AnomalyCodes() {
  std::vector<int32_t> codes;
  for (int32_t i = 0; i < gBilanPers.GetNbEntries(); ++i) codes.push_back(gBilanPers.GetEntry(i).code);
  return codes;
}

}  // namespace zun::test
