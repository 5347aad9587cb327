// Helpers of the block tests: the engine's tolerances for one test with an empty anomaly log, walls
// built from an axis the way the wall constructions number their corners, and point comparisons.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "database/BaseDD.h"
#include "elements/blocks/BlockGeometry.h"
#include "elements/multifaces/MultiFace.h"
#include "geometry/GeometryTestSupport.h"
#include "geometry/PVX.h"
#include "geometry/XPlan.h"
#include "geometry/XPoint3.h"
#include "geometry/XVecteur3.h"
#include "base/BilanPers.h"

namespace zun::test {

// The engine's tolerances (point tolerance 2.0, plane thickness 0.1) and an empty anomaly log for
// the life of the object; the previous tolerances come back after it.
class EngineTolerances {
 public:
  EngineTolerances() : fSavedEpsilon(PVX::epsilon), fSavedEcart(XPlan::fEcart) {
    PVX::epsilon = 2.0;
    XPlan::fEcart = 0.1;
    gBilanPers.RAZGenerale();
  }
  ~EngineTolerances() {
    PVX::epsilon = fSavedEpsilon;
    XPlan::fEcart = fSavedEcart;
    gBilanPers.RAZGenerale();
  }
  EngineTolerances(EngineTolerances const&) = delete;
  EngineTolerances& operator=(EngineTolerances const&) = delete;

 private:
  double fSavedEpsilon;
  double fSavedEcart;
};

class BlockTest : public ::testing::Test {
 private:
  EngineTolerances fTolerances;
};

// A wall on the axis from start to end (z of start is its base), its sides at width / 2 on either
// side. Clockwise seen from the top: face 0 on the left of the axis, face 2 on the right, face 3 at
// the start and face 1 at the end. Anticlockwise swaps the two sides.
inline BlockCorners WallCorners(XPoint3 const& start, XPoint3 const& end, double width, double height,
                                bool clockwise = true) {
  XVecteur3 axis = end - start;
  XVecteur3 left(-axis.y, axis.x, 0.0);
  left.Normer(width / 2.0);
  if (!clockwise) left = -left;
  XVecteur3 up(0.0, 0.0, height);
  BlockCorners c;
  c.bas[0] = start + left;
  c.bas[1] = end + left;
  c.bas[2] = end - left;
  c.bas[3] = start - left;
  for (int i = 0; i < 4; ++i) c.haut[i] = c.bas[i] + up;
  return c;
}

// The axis-aligned box from corner `min` to corner `max`, its corners numbered anticlockwise
// from `min` seen from the top.
inline BlockCorners AxisBox(XPoint3 const& min, XPoint3 const& max) {
  BlockCorners c;
  double const xs[4] = {min.x, max.x, max.x, min.x};
  double const ys[4] = {min.y, min.y, max.y, max.y};
  for (int i = 0; i < 4; ++i) {
    c.bas[i] = XPoint3(xs[i], ys[i], min.z);
    c.haut[i] = XPoint3(xs[i], ys[i], max.z);
  }
  return c;
}

// The standard wall of these tests: kL along x from the origin, kW wide, kH high.
inline constexpr double kL = 100000;
inline constexpr double kW = 20000;
inline constexpr double kH = 250000;

inline BlockCorners StandardWall(bool clockwise = true) {
  return WallCorners(XPoint3(0, 0, 0), XPoint3(kL, 0, 0), kW, kH, clockwise);
}

// Corners no construction gives (all on one vertical, each at its own height): what a block is
// set to before a build that may refuse, so that "untouched" can be checked.
inline BlockCorners MarkedCorners(double v) {
  BlockCorners c;
  for (int i = 0; i < 4; ++i) {
    c.bas[i] = XPoint3(v, v, v - i);
    c.haut[i] = XPoint3(v, v, -v + i);
  }
  return c;
}

inline ::testing::AssertionResult SameCorners(BlockCorners const& a, BlockCorners const& b, double tolerance = 1e-6) {
  for (int i = 0; i < 4; ++i) {
    auto bottom = Near3(a.bas[i], b.bas[i], tolerance);
    if (!bottom) return bottom << " (bottom corner " << i << ")";
    auto top = Near3(a.haut[i], b.haut[i], tolerance);
    if (!top) return top << " (top corner " << i << ")";
  }
  return ::testing::AssertionSuccess();
}

// A face multiface of `wall` in `base` for its face `face`, as a junction gives it, holding the
// segment from a to b when they differ; its id.
inline uint32_t AddFaceMultiFace(BaseDD& base, uint32_t wall, short face, XPoint3 const& a = XPoint3(),
                                 XPoint3 const& b = XPoint3()) {
  uint32_t const room = 4000;
  auto* mesh = new (base.GetNouveau(room)) MultiFace;
  mesh->SetTailleMax(room);
  mesh->IMultiFace(&base, nullptr, 0, 0, 0, 0);
  if (!(a == b)) mesh->AjouterSegment(a, b);
  mesh->SetTypeMF(face);
  mesh->SetIDPere(wall);
  mesh->FlagON(kElemJunctionFace);
  EXPECT_EQ(base.AjouterElement(mesh, 0, 0), 0);
  uint32_t const id = mesh->GetID();
  base.Unlock();
  base.ElementAt(wall)->MiseAJourFamille(0);
  base.Unlock();
  return id;
}

}  // namespace zun::test
