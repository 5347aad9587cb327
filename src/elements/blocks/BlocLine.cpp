// A line against the material of a wall or slab: the block is a convex solid bounded by its six
// face planes, and each of its displayed openings, a convex solid of the same kind, is a hole in
// it. Picking finds the first wall surface behind a click through these answers.
#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "elements/blocks/Bloc.h"
#include "elements/blocks/BlockGeometry.h"
#include "elements/blocks/BlockSolid.h"
#include "elements/blocks/Ouv.h"
#include "geometry/XDroiteInfinie.h"
#include "geometry/XPlan.h"
#include "base/BilanPers.h"

namespace {

// The range InterBip3 examines reaches this far beyond both of its ends.
constexpr double kMarge = 10.0;
// Pieces of material shorter than this (model units) are the seams left where an opening's face
// lies in the block's face: no material there.
constexpr double kPieceMin = 1e-3;

// The point against the solid the planes bound: '__VI' outside one, '__PA' on one and outside
// none, '__CA' inside all.
CodeVoir CoteSolide(XPlan const* planes, XPoint3 const& p) {
  CodeVoir answer = zun::kHidden;
  for (int i = 0; i < 6; ++i) {
    short const side = planes[i].Sens(p);
    if (side > 0) return zun::kVisible;
    if (side == 0) answer = zun::kPartial;
  }
  return answer;
}

}  // namespace

int32_t Bloc::InterBip(XPoint3& p, XPoint3& q, double* t, int32_t n) {
  double const length = (q - p).Norme();
  if (n <= 0 || length == 0.0) return 0;
  XPlan planes[6];
  zun::SolidPlanes(*this, planes);
  double low = 0.0;
  double high = 0.0;
  if (!zun::SolidRange(planes, p, q, 0.0, low, high)) return 0;
  std::vector<std::pair<double, double>> pieces{{std::max(low, 0.0), std::min(high, 1.0)}};
  ForEachEnfant([&](ElemBase* child) {
    if (child->GetType() != kTypeOuv || !child->Is(kElemDrawnOnScreen)) return true;
    XPlan hole[6];
    zun::SolidPlanes(*static_cast<Ouv*>(child), hole);
    double from = 0.0;
    double to = 0.0;
    if (!zun::SolidRange(hole, p, q, 0.0, from, to)) return true;
    zun::SubtractRange(pieces, from, to);
    return true;
  });
  int32_t count = 0;
  for (auto const& [start, end] : pieces) {
    if ((end - start) * length <= kPieceMin) continue;
    for (double const s : {start, end}) {
      if (count == n) return count;
      t[count++] = s * length;
    }
  }
  return count;
}

int32_t Bloc::InterBip3(XDroiteInfinie const& line, double t0, double t1, double* t, int32_t n) {
  XPoint3 a = line.GetPointPosition(t0 - kMarge);
  XPoint3 b = line.GetPointPosition(t1 + kMarge);
  int32_t const count = InterBip(a, b, t, n);
  // Distances from a towards b, where a stands at position t0 - kMarge.
  for (int32_t i = 0; i < count; ++i) t[i] += t0 - kMarge;
  return count;
}

int32_t Bloc::InterDroite(XPoint3& p, XPoint3& q, double* t, int32_t n) {
  XDroiteInfinie line;
  line.Init(p, q);
  if (line.GetDir().EstVide()) return 0;
  XPoint3 const corner = GetPtBas(0);
  double const d = line.Distance(corner);
  XPoint3 min;
  XPoint3 max;
  GetEncombrement(&min, &max);
  double const diagonal = (max - min).Norme();
  if (diagonal < d) return 0;
  XVecteur3 unit = line.GetDir();
  unit.Normer(1.0);
  double const s = (corner - p) * unit;
  double const r = d + diagonal;
  return InterBip3(line, s - r, s + r, t, n);
}

CodeVoir Bloc::IsInStone(XPoint3 const& p) const {
  ZUN_SET_BUG(217, "Bloc (2)");
  XPlan planes[6];
  zun::SolidPlanes(*this, planes);
  CodeVoir answer = CoteSolide(planes, p);
  if (answer == zun::kVisible) return answer;
  ForEachEnfant([&](ElemBase* child) {
    if (child->GetType() != kTypeOuv) return true;
    XPlan hole[6];
    zun::SolidPlanes(*static_cast<Ouv*>(child), hole);
    CodeVoir const inHole = CoteSolide(hole, p);
    if (inHole == zun::kHidden) {
      answer = zun::kVisible;
      return false;
    }
    if (inHole == zun::kPartial) answer = zun::kPartial;
    return true;
  });
  return answer;
}
