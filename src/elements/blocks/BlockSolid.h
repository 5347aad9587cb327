// A block as a convex solid: its six face planes turned so that its inside lies on their hidden
// side, and where a line runs inside it. Walls use it for their material and their openings' holes.
#pragma once

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "elements/blocks/BlocGeo.h"
#include "elements/blocks/BlockGeometry.h"
#include "geometry/XPlan.h"
#include "geometry/XPoint3.h"

namespace zun {

// The six face planes of the block's placed corners, its inside on their hidden side.
inline void SolidPlanes(BlocGeo const& block, XPlan* planes) {
  BlockCorners corners;
  block.GetPtBasHaut(corners.bas, corners.haut);
  BlockGeometry const geometry(corners);
  geometry.CalculFaceS(planes);
  geometry.MakeCachCentre(planes);
}

// The parameters s of the points a + s (b - a) inside the solid the planes bound, widened by
// `margin` model units beyond each plane, as the range [low, high]; false when the line misses it.
inline bool SolidRange(XPlan const* planes, XPoint3 const& a, XPoint3 const& b, double margin, double& low,
                       double& high) {
  low = -std::numeric_limits<double>::infinity();
  high = std::numeric_limits<double>::infinity();
  for (int i = 0; i < 6; ++i) {
    double const widen = margin * planes[i].GetNormal().Norme();
    double const fa = planes[i] * a - widen;
    double const slope = planes[i] * b - widen - fa;
    if (slope == 0.0) {
      if (fa > 0.0) return false;
      continue;
    }
    double const s = -fa / slope;
    if (slope > 0.0) {
      high = std::min(high, s);
    } else {
      low = std::max(low, s);
    }
  }
  return low <= high;
}

// Takes the range [from, to] out of the ranges of `pieces` (sorted, apart).
inline void SubtractRange(std::vector<std::pair<double, double>>& pieces, double from, double to) {
  std::vector<std::pair<double, double>> left;
  for (auto const& [start, end] : pieces) {
    if (to <= start || from >= end) {
      left.emplace_back(start, end);
      continue;
    }
    if (start < from) left.emplace_back(start, from);
    if (to < end) left.emplace_back(to, end);
  }
  pieces = std::move(left);
}

}  // namespace zun
