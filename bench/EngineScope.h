// The engine's plane thickness and segment surplus table for the time of a benchmark.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/XPlan.h"
#include "hidden/CoupSeg.h"

class EngineScope {
 public:
  // `surplus` cut records of more than four breakpoints fit in the table.
  explicit EngineScope(int32_t surplus)
      : saved_(XPlan::fEcart), zone_(CoupSegM::Taille(surplus) / sizeof(int64_t) + 1) {
    XPlan::fEcart = 0.1;
    CoupSeg::InitSurplu(reinterpret_cast<char*>(zone_.data()), static_cast<uint32_t>(zone_.size() * sizeof(int64_t)));
  }
  ~EngineScope() {
    CoupSeg::InitSurplu(nullptr, 0);
    XPlan::fEcart = saved_;
  }
  EngineScope(EngineScope const&) = delete;
  EngineScope& operator=(EngineScope const&) = delete;

 private:
  double saved_;
  std::vector<int64_t> zone_;
};
