// The grid of n x n rooms 4 m square of the walls-in-every-run benchmark: walls 2.7 m high and
// 20 cm thick, each with a door and two windows, and the engine's tolerances for model units of
// 10 micrometres. Shared by the benchmarks that measure other kinds over the same floor.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "database/BaseDD.h"
#include "drawing/DessinSystem.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/BlockGeometry.h"
#include "elements/blocks/Ouv.h"
#include "geometry/PVX.h"
#include "geometry/XPlan.h"
#include "hidden/InitPers.h"
#include "prefs/ElemParam.h"
#include "support/PersTestKind.h"

namespace zun::bench {

using zun::BlockCorners;

constexpr double kM = 100000.0;  // one metre in model units
constexpr double kRoom = 4.0 * kM;
constexpr double kThick = 0.2 * kM;
constexpr double kHeight = 2.7 * kM;

// The walls along x (n + 1 rows of n) and along y (n + 1 columns of n, between the x walls), each
// with a door at 0.4 m and windows at 1.7 m and 2.9 m from its start.
struct RoomGrid {
  struct Hole {
    int wall;
    BlockCorners corners;
  };

  explicit RoomGrid(int n) {
    for (int j = 0; j <= n; ++j) {
      for (int i = 0; i < n; ++i) Wall(XPoint3(i * kRoom, j * kRoom, 0), XPoint3((i + 1) * kRoom, j * kRoom + kThick, kHeight));
    }
    for (int i = 0; i <= n; ++i) {
      for (int j = 0; j < n; ++j) {
        Wall(XPoint3(i * kRoom, j * kRoom + kThick, 0), XPoint3(i * kRoom + kThick, (j + 1) * kRoom, kHeight));
      }
    }
    centre = XPoint3(n * kRoom / 2, n * kRoom / 2, kHeight / 2);
  }

  void Wall(XPoint3 const& lo, XPoint3 const& hi) {
    BlockCorners c;
    c.bas[0] = XPoint3(lo.x, lo.y, lo.z);
    c.bas[1] = XPoint3(hi.x, lo.y, lo.z);
    c.bas[2] = XPoint3(hi.x, hi.y, lo.z);
    c.bas[3] = XPoint3(lo.x, hi.y, lo.z);
    for (int k = 0; k < 4; ++k) c.haut[k] = c.bas[k] + XVecteur3(0, 0, hi.z - lo.z);
    int const wall = static_cast<int>(walls.size());
    walls.push_back(c);
    bool const alongX = hi.x - lo.x > hi.y - lo.y;
    struct Opening {
      double along, width, sill, height;
    };
    for (Opening const o : {Opening{0.4, 0.9, 0.0, 2.1}, Opening{1.7, 0.9, 0.9, 1.3}, Opening{2.9, 0.9, 0.9, 1.3}}) {
      double const s0 = o.along * kM;
      double const s1 = (o.along + o.width) * kM;
      double const z0 = lo.z + o.sill * kM;
      double const z1 = z0 + o.height * kM;
      BlockCorners h;
      if (alongX) {
        h.bas[0] = XPoint3(lo.x + s0, lo.y, z0);
        h.bas[1] = XPoint3(lo.x + s1, lo.y, z0);
        h.bas[2] = XPoint3(lo.x + s1, hi.y, z0);
        h.bas[3] = XPoint3(lo.x + s0, hi.y, z0);
      } else {
        h.bas[0] = XPoint3(lo.x, lo.y + s0, z0);
        h.bas[1] = XPoint3(lo.x, lo.y + s1, z0);
        h.bas[2] = XPoint3(hi.x, lo.y + s1, z0);
        h.bas[3] = XPoint3(hi.x, lo.y + s0, z0);
      }
      for (int k = 0; k < 4; ++k) h.haut[k] = XPoint3(h.bas[k].x, h.bas[k].y, z1);
      holes.push_back({wall, h});
    }
  }

  // The view: parallel, azimuth 240 degrees, elevation 35 degrees.
  static XVecteur3 Direction() {
    double const a = 240.0 * 3.14159265358979323846 / 180.0;
    double const e = 35.0 * 3.14159265358979323846 / 180.0;
    return XVecteur3(std::cos(e) * std::cos(a), std::cos(e) * std::sin(a), std::sin(e));
  }

  std::vector<BlockCorners> walls;
  std::vector<Hole> holes;
  XPoint3 centre;
};

struct Engine {
  Engine() {
    PVX::epsilon = 2.0;
    XPlan::fEcart = 0.1;
    InitDessinSystem();
    InitPers();
  }
};

// The grid's walls and openings as elements of a base; the walls' ids.
inline std::vector<uint32_t> AddTo(RoomGrid const& grid, BaseDD& base) {
  ElemParam param;
  std::vector<uint32_t> ids;
  for (BlockCorners c : grid.walls) {
    ids.push_back(zun::test::AddPersKind<Bloc>(base, [&](Bloc& b) { b.IBloc(c.bas, c.haut, &base, &param, 0); }));
  }
  for (RoomGrid::Hole h : grid.holes) {
    uint32_t const wall = ids[static_cast<size_t>(h.wall)];
    zun::test::AddPersKind<Ouv>(base, [&](Ouv& o) { o.IOuv(h.corners.bas, h.corners.haut, &base, &param, 0, wall); });
  }
  for (uint32_t id : ids) {
    if (ElemBase* e = base.ElementAt(id)) e->MiseAJourFamille(0);
  }
  base.Unlock();
  return ids;
}

}  // namespace zun::bench
