// A storeyed office building for the hidden-line engine's comparison with its exact peer and for
// the benchmarks: per storey a 25 cm slab of 20 x 12 m and 40 walls 2.7 m high (outer walls 20 cm,
// partitions 10 cm around a corridor, one at 45 degrees, one free-standing) with 36 windows and 24
// doors. Walls butt without junctions, so that each is one plain solid for the peer too. The seed
// picks the window widths and moves the openings along their walls.
//
// Header only, without GoogleTest, so that bench/ can use it too.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/BilanPers.h"
#include "database/BaseDD.h"
#include "drawing/DessinSystem.h"
#include "drawing/Photo.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/BlockGeometry.h"
#include "elements/blocks/Ouv.h"
#include "prefs/ElemParam.h"
#include "prefs/StandardColours.h"
#include "geometry/XPoint3.h"
#include "geometry/XVecteur3.h"
#include "hidden/InitPers.h"
#include "hidden/PVec3.h"
#include "hidden/PersPrm.h"
#include "support/NativeFileWriter.h"
#include "support/PersTestKind.h"

namespace zun::test {

class Building {
 public:
  static constexpr double kM = 100000.0;  // one metre in model units (1/100 mm)
  static constexpr double kStorey = 2.95 * kM;
  static constexpr double kSlab = 0.25 * kM;
  static constexpr double kWallHeight = 2.7 * kM;

  struct Hole {
    int box;               // the wall it goes through
    BlockCorners corners;  // the opening as the model holds it: the wall's thickness exactly
    bool door;
  };
  struct Camera {
    XPoint3 eye;
    XPoint3 target;
    bool conic;
  };

  Building(int storeys, uint32_t seed) : fSeed(seed) {
    for (int s = 0; s < storeys; ++s) Storey(s);
  }

  std::vector<BlockCorners> const& Boxes() const { return fBoxes; }
  std::vector<Hole> const& Holes() const { return fHoles; }
  double Top() const { return fTop; }

  // The street view: conic, the eye 30 m from the footprint's centre at azimuth 240 degrees (from
  // the x axis), 1.7 m high, looking level at the centre.
  static Camera Street() {
    double const a = 240.0 * kPi / 180.0;
    XPoint3 const target(10 * kM, 6 * kM, 1.7 * kM);
    return {XPoint3(target.x + 30 * kM * std::cos(a), target.y + 30 * kM * std::sin(a), 1.7 * kM), target, true};
  }
  // The axonometric view: parallel, azimuth 240 degrees, elevation 35 degrees.
  Camera Axonometric() const {
    double const a = 240.0 * kPi / 180.0;
    double const e = 35.0 * kPi / 180.0;
    XPoint3 const target(10 * kM, 6 * kM, fTop / 2);
    XVecteur3 const d(std::cos(e) * std::cos(a), std::cos(e) * std::sin(a), std::sin(e));
    return {target + d * (100 * kM), target, false};
  }

  // Sets up a run of the engine alone that sees the building as the peer does: from the eye in a
  // conic view, along the direction to the eye in a parallel one, with no cone clip. The anomaly
  // log and the engine's surplus tables start empty.
  static void PrepareRun(PrmPers& run, Camera const& camera) {
    gBilanPers.RAZGenerale();
    RAZBufPers();
    run.Init();
    PVec3 obs;
    if (camera.conic) {
      obs.Init(camera.eye);
    } else {
      obs.Init(camera.eye - camera.target);
    }
    run.SetObs(obs);
    run.MaskMode().SetStandard();
    run.SetCalculVolume();
  }

  // The blocks and openings as elements of the base; answers the count of elements added.
  // They stand on the first layer and are drawn in black, as the wall tools' defaults make them.
  int AddTo(BaseDD& base) const {
    ElemParam param;
    uint32_t const black = zun::StandardColourIndex(0);
    std::vector<uint32_t> ids;
    for (BlockCorners c : fBoxes) {
      ids.push_back(AddPersKind<Bloc>(base, [&](Bloc& b) {
        b.IBloc(c.bas, c.haut, &base, &param, 0);
        b.SetCouleur(black);
      }));
    }
    int n = static_cast<int>(ids.size());
    for (Hole h : fHoles) {
      uint32_t const wall = ids[static_cast<size_t>(h.box)];
      AddPersKind<Ouv>(base, [&](Ouv& o) {
        o.IOuv(h.corners.bas, h.corners.haut, &base, &param, 0, wall);
        o.SetCouleur(black);
      });
      ++n;
    }
    for (uint32_t id : ids) {
      if (ElemBase* e = base.ElementAt(id)) e->MiseAJourFamille(0);
    }
    base.Unlock();
    return n;
  }

  // The building as a document, the street camera current (conic, slot 2).
  bool WriteDocument(std::string const& path) const {
    // The colour table, so that the elements are stored with the index of black.
    InitDessinSystem();
    BaseDD base;
    base.IBaseDD(nullptr, 0, 1);
    base.Unlock();
    AddTo(base);
    Camera const street = Street();
    XPoint3 target = street.target, eye = street.eye;
    XPoint2 origin(0, 0);
    base.Annex().cameraSlot = 2;
    base.Annex().camera = Photo(target, eye, 1, 5000, origin);
    short head = 0, body = 0;
    return WriteNative(base, path, head, body);
  }

  // The scene file of the peer: every box, every hole 1 cm beyond both wall faces (a door also 1 cm
  // below its sill), and the camera; lengths in model units.
  bool WriteScene(std::string const& path, Camera const& camera) const {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr) return false;
    for (BlockCorners const& c : fBoxes) {
      std::fputs("box", f);
      Corners(f, c);
    }
    for (Hole const& h : fHoles) {
      std::fprintf(f, "hole %d", h.box);
      Corners(f, Enlarged(h));
    }
    std::fprintf(f, "camera %.3f %.3f %.3f %.3f %.3f %.3f %s\n", camera.eye.x, camera.eye.y, camera.eye.z,
                 camera.target.x, camera.target.y, camera.target.z, camera.conic ? "conic" : "parallel");
    return std::fclose(f) == 0;
  }

 private:
  static constexpr double kPi = 3.14159265358979323846;

  static void Corners(std::FILE* f, BlockCorners const& c) {
    for (XPoint3 const& p : c.bas) std::fprintf(f, " %.3f %.3f %.3f", p.x, p.y, p.z);
    for (XPoint3 const& p : c.haut) std::fprintf(f, " %.3f %.3f %.3f", p.x, p.y, p.z);
    std::fputc('\n', f);
  }

  // The hole through its wall's whole thickness with 1 cm to spare on either face.
  BlockCorners Enlarged(Hole const& h) const {
    BlockCorners c = h.corners;
    // Corners 0-1 lie on one face, 3-2 on the other: each pair moves away from the other.
    for (int k = 0; k < 2; ++k) {
      XVecteur3 across = c.bas[3 - k] - c.bas[k];
      across.Normer(0.01 * kM);
      c.bas[k] = c.bas[k] - across;
      c.haut[k] = c.haut[k] - across;
      c.bas[3 - k] = c.bas[3 - k] + across;
      c.haut[3 - k] = c.haut[3 - k] + across;
    }
    if (h.door) {
      for (XPoint3& p : c.bas) p.z -= 0.01 * kM;
    }
    return c;
  }

  double Next() {
    fSeed = fSeed * 1103515245u + 12345u;
    return static_cast<double>((fSeed >> 8) % 1000000u) / 1000000.0;
  }

  // A wall on its axis from (x0, y0) to (x1, y1) in metres, `width` metres thick; its index.
  int Wall(double x0, double y0, double x1, double y1, double width) {
    XVecteur3 axis(x1 - x0, y1 - y0, 0);
    XVecteur3 left(-axis.y, axis.x, 0);
    left.Normer(width / 2 * kM);
    XPoint3 const a(x0 * kM, y0 * kM, fBase), b(x1 * kM, y1 * kM, fBase);
    BlockCorners c;
    c.bas[0] = a + left;
    c.bas[1] = b + left;
    c.bas[2] = b - left;
    c.bas[3] = a - left;
    for (int i = 0; i < 4; ++i) c.haut[i] = c.bas[i] + XVecteur3(0, 0, kWallHeight);
    fBoxes.push_back(c);
    fTop = std::max(fTop, fBase + kWallHeight);
    return static_cast<int>(fBoxes.size()) - 1;
  }

  // An opening of the wall `box` from `along` metres after its start, `width` wide, from `sill` to
  // `sill` + `height` above the wall's base.
  void Opening(int box, double along, double width, double sill, double height, bool door) {
    BlockCorners const& w = fBoxes[static_cast<size_t>(box)];
    XVecteur3 axis = w.bas[1] - w.bas[0];
    axis.Normer(1.0);
    BlockCorners c;
    double const s0 = along * kM, s1 = (along + width) * kM;
    double const z0 = w.bas[0].z + sill * kM, z1 = z0 + height * kM;
    XPoint3 const side[2] = {w.bas[0], w.bas[3]};
    c.bas[0] = side[0] + axis * s0;
    c.bas[1] = side[0] + axis * s1;
    c.bas[2] = side[1] + axis * s1;
    c.bas[3] = side[1] + axis * s0;
    for (int i = 0; i < 4; ++i) {
      c.haut[i] = c.bas[i];
      c.bas[i].z = z0;
      c.haut[i].z = z1;
    }
    fHoles.push_back({box, c, door});
  }

  // n windows spread along a wall of `length` metres, moved a little by the seed.
  void Windows(int box, double length, int n) {
    double const pitch = length / n;
    for (int i = 0; i < n; ++i) {
      double const width = Next() < 0.5 ? 1.0 : 0.9;
      double const slack = pitch - width - 0.3;
      Opening(box, i * pitch + 0.15 + slack * Next(), width, 0.9, 1.4, false);
    }
  }
  void Door(int box, double along) { Opening(box, along + 0.3 * Next(), 0.9, 0.0, 2.1, true); }

  void Storey(int s) {
    fBase = s * kStorey;
    fBoxes.push_back({{XPoint3(0, 0, fBase), XPoint3(20 * kM, 0, fBase), XPoint3(20 * kM, 12 * kM, fBase),
                       XPoint3(0, 12 * kM, fBase)},
                      {XPoint3(0, 0, fBase + kSlab), XPoint3(20 * kM, 0, fBase + kSlab),
                       XPoint3(20 * kM, 12 * kM, fBase + kSlab), XPoint3(0, 12 * kM, fBase + kSlab)}});
    fBase += kSlab;
    // Outer walls: south and north in five pieces of 4 m with three windows each, west and east in
    // two pieces with two and one windows.
    for (int i = 0; i < 5; ++i) Windows(Wall(4.0 * i, 0.1, 4.0 * i + 4, 0.1, 0.2), 4.0, 3);
    for (int i = 0; i < 5; ++i) Windows(Wall(4.0 * i + 4, 11.9, 4.0 * i, 11.9, 0.2), 4.0, 3);
    Windows(Wall(0.1, 11.8, 0.1, 6.0, 0.2), 5.8, 2);
    Windows(Wall(0.1, 6.0, 0.1, 0.2, 0.2), 5.8, 2);
    Windows(Wall(19.9, 0.2, 19.9, 6.0, 0.2), 5.8, 1);
    Windows(Wall(19.9, 6.0, 19.9, 11.8, 0.2), 5.8, 1);
    // The corridor's two walls, each in five pieces with a door on either side's room.
    static constexpr double kPieces[6] = {0.2, 4.0, 8.0, 12.0, 16.0, 19.8};
    for (double y : {5.35, 6.65}) {
      for (int i = 0; i < 5; ++i) {
        double const length = kPieces[i + 1] - kPieces[i];
        int const wall = Wall(kPieces[i], y, kPieces[i + 1], y, 0.1);
        Door(wall, 0.4);
        Door(wall, length - 1.6);
      }
    }
    // Partitions between the rooms, one door each on the south side.
    for (int i = 1; i <= 4; ++i) {
      int const south = Wall(4.0 * i, 0.2, 4.0 * i, 5.3, 0.1);
      Wall(4.0 * i, 6.7, 4.0 * i, 11.8, 0.1);
      Door(south, 2.0);
    }
    // A closet wall in each north room and in one south room, one wall at 45 degrees, one
    // free-standing.
    for (int i = 0; i < 5; ++i) {
      double const x = i == 0 ? 0.2 : 4.0 * i + 0.05;
      Wall(x, 9.8, x + 1.5, 9.8, 0.1);
    }
    Wall(8.05, 4.5, 9.55, 4.5, 0.1);
    Wall(1.0, 1.0, 2.5, 2.5, 0.1);
    Wall(17.0, 2.5, 19.0, 2.5, 0.1);
  }

  uint32_t fSeed;
  double fBase = 0;
  double fTop = 0;
  std::vector<BlockCorners> fBoxes;
  std::vector<Hole> fHoles;
};

}  // namespace zun::test
