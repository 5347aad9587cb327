// Walls, blocks and slabs made from clicked points rather than from a wall's two ends: a wall of
// the parameter length along two clicks, a block placed by one of its anchor points, a block on a
// four-point outline, and a triangular slab of three blocks (alone, or chained into a strip or a
// fan of triangles). Like the chain tool they fill a construction record and let the wall build
// itself; they make no junctions, and each starts over after its block.
#pragma once

#include <cstdint>

#include "tools/building/FoncCrBloc.h"

// The tools that make one block at their last click.
class FoncBlocSimple : public WallTool {
 public:
  // The block from the clicks so far and `current` as the last point, not added: the list left
  // locked, or null (the list unlocked).
  virtual Bloc* CalculBloc(PntC current) = 0;
  short Do() override;

 protected:
  // The constrained point of the last click.
  virtual PntC DernierPoint() const = 0;
  // A rubber band of the block with the cursor as its last point.
  void TraceCalcul();
};

class FoncBloc2Pt : public FoncBlocSimple {
 public:
  static constexpr short kCmdCentre = 1004;
  static constexpr short kCmdDepuisPremier = 1012;

  explicit FoncBloc2Pt(short command);
  Bloc* CalculBloc(PntC current) override;
  void Reticule(XPoint3& current) override;

 protected:
  PntC DernierPoint() const override { return GetPntC(2); }
};

class FoncBlocCentre : public FoncBlocSimple {
 public:
  static constexpr short kCmdAncre = 1005;

  explicit FoncBlocCentre(short command);
  Bloc* CalculBloc(PntC current) override;
  void Reticule(XPoint3& current) override;
  // The anchor code steps 3, 11, 0, 10, 20, 8, 2, 9, 1, 3 (a code outside the cycle stays); both
  // keys do the same.
  void SwapParam1() override;
  void SwapParam2() override { SwapParam1(); }

 protected:
  PntC DernierPoint() const override { return GetPntC(1); }
};

class FoncBloc4Pt : public FoncBlocSimple {
 public:
  static constexpr short kCmdNiveaux = 1003;
  static constexpr short kCmdPlanTravail = 1024;

  explicit FoncBloc4Pt(short command);
  Bloc* CalculBloc(PntC current) override;
  void Reticule(XPoint3& current) override;

 protected:
  PntC DernierPoint() const override { return GetPntC(4); }
};

class FoncBloc3Pt : public WallTool {
 public:
  static constexpr short kCmdNiveaux = 1020;
  static constexpr short kCmdPlanTravail = 1021;
  static constexpr short kCmdChaineNiveaux = 1022;
  static constexpr short kCmdChainePlanTravail = 1023;

  explicit FoncBloc3Pt(short command);
  // The first of the triangle's three blocks that builds with `current` as the third point.
  Bloc* CalculBloc(PntC current);
  void Reticule(XPoint3& current) override;
  short Do() override;
  // Between the triangles of a chain: strip and fan exchange, the first point with the first
  // point of the previous triangle.
  void SwapParam1() override;

  unsigned char GetBande() const { return fBande; }

 private:
  bool Chaine() const;
  // The record of the block at the first vertex of triangle (a, b, c).
  Record RecordBloc(PntC const& a, PntC const& b, PntC const& c) const;

  PntC fPntSauve;
  unsigned char fBande = 1;
};
