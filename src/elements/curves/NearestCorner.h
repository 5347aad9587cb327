// The characteristic point of an element nearest a point, among indices first..last: a candidate
// wins only when strictly nearer than the best so far, which starts at `far` with answer `none`,
// so ties keep the earlier index.
#pragma once

#include <cstdint>

#include "geometry/XPoint3.h"
#include "model/ElemBase.h"

namespace zun {

inline short NearestCorner(ElemBase const& element, XPoint3 const& p, short first, short last, double far,
                           short none) {
  double best = far;
  short nearest = none;
  for (short i = first; i <= last; ++i) {
    XPoint3 candidate;
    element.GetPt(&candidate, static_cast<uint32_t>(i));
    double const distance = (candidate - p).Norme();
    if (distance < best) {
      best = distance;
      nearest = i;
    }
  }
  return nearest;
}

}  // namespace zun
