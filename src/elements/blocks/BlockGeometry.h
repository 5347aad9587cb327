// The geometry of an eight-corner block (walls, slabs, openings), computed from its corners alone:
// faces and their planes, characteristic points, dimensions, the validity test, and the edits that
// move whole faces.
//
// A BlockGeometry is a short-lived view over the corner arrays of a block: it keeps the addresses
// of the corners it was made on, so it must not outlive them nor be kept across an unlock of the
// block that holds them. Readers of "placed" corners pass each stored corner through the owner's
// placement; the stored corners are what the edits change.
#pragma once

#include <cstdint>

#include "geometry/CodeVoir.h"
#include "geometry/XPlan.h"
#include "geometry/XPoint3.h"
#include "geometry/XVecteur3.h"

namespace zun {

// Where the owner of a block shows it (a library document's walls drawn at their insertion).
class CornerPlacement {
 public:
  virtual void TransformePt(XPoint3* p) const = 0;

 protected:
  ~CornerPlacement() = default;
};

// Eight corners held by value: the scratch copy an edit works on before it commits.
struct BlockCorners {
  XPoint3 bas[4];
  XPoint3 haut[4];
};

class BlockGeometry {
 public:
  BlockGeometry(XPoint3* bas, XPoint3* haut, CornerPlacement const* placement = nullptr)
      : fBas(bas), fHaut(haut), fPlacement(placement) {}
  BlockGeometry(BlockCorners& corners, CornerPlacement const* placement = nullptr)
      : BlockGeometry(corners.bas, corners.haut, placement) {}

  // Stored corners.
  XPoint3* Bas() const { return fBas; }
  XPoint3* Haut() const { return fHaut; }
  void CopyTo(BlockCorners& out) const;
  void CopyFrom(BlockCorners const& in) const;
  // Stored corner 0..7: 0-3 bottom, 4-7 top.
  XPoint3& Corner(int i) const { return i < 4 ? fBas[i] : fHaut[i - 4]; }

  // Placed corners (the index is not tested: 0..3).
  XPoint3 GetPtBas(uint32_t i) const;
  XPoint3 GetPtHaut(uint32_t i) const;
  void GetPtBasHaut(XPoint3* bas, XPoint3* haut) const;
  // 0..3 bottom, 4..7 top; -1 with the out point untouched for any other index.
  short GetPt8(XPoint3* out, uint32_t i) const;

  // Stored corners of an edge (face numbering); outputs untouched outside 0..11.
  void GetSegment(uint32_t edge, XPoint3& first, XPoint3& second) const;
  // Addresses of the stored corners of an edge; answers the edge.
  short GetSegPt(XPoint3** first, XPoint3** second, short edge) const;
  // Stored corners of a face in contour order; nothing written outside 0..5.
  void GetContourFace(short face, XPoint3* out) const;

  // A point of the face and its normal (1000 long), oriented by the corner order: outward for
  // corners clockwise seen from the top. Outputs untouched outside 0..5.
  void GetPlanCN(short face, XPoint3* origin, XVecteur3* normal) const;
  // The face plane with the block centre on its hidden side; an empty plane outside 0..5.
  void GetPlan(XPlan& plane, uint32_t face) const;
  void GetPlanOppose(XPlan& plane, uint32_t face) const;
  // Outward normal of length 1.
  XVecteur3 GetNormal(uint32_t face) const;
  // Characteristic point 0..26; -1 and (0, 0, 0) for any other index.
  short GetPt(XPoint3* out, uint32_t i) const;
  // The block's own vertical, from the stored corners, never zero.
  XVecteur3 GetVerticaleLocale() const;
  // Dimensions, rounded to whole model units (ties to even).
  double GetLongeur() const;
  double GetHauteur() const;
  double GetLargeur() const;

  // Every corner a valid number, no two neighbouring corners close, every face nearly plane and
  // convex (placed corners). The first failure is recorded in the anomaly log.
  bool IsCoherent() const;
  // How a ball of that radius about the point stands to the block (stored corners): '__VI' outside
  // one face, '__PA' touching, '__CA' inside.
  CodeVoir Voir(XPoint3 const& p, double radius) const;
  // The six face planes (bottom, sides 0..3, top) through stored corners, then turned so that the
  // block's inside is on their hidden side.
  void CalculFaceS(XPlan* planes) const;
  void MakeCachCentre(XPlan* planes) const;

  // Face edits. Their answers are those of the element operations of the same names; whether the
  // block's modified state is to be raised is left in Modifie().
  short AjusteSurPlan(XPlan const* plane, short face, unsigned char check) const;
  short Elargir(XPoint3 const* point, double offset, short face, unsigned char both);
  short ForceLargeur(double width, short face);
  short ForceLargeurSym(double width, short face);
  short Dep4Faces(XPoint3 const* from, XPoint3 const* to);
  short ChangeCoin(XPoint3 const* point, short edge);
  short RotFace(XPoint3 const* point, short edge, short face);
  short RotFace(double const* angle, short edge, short face);
  short ForceFaceAng(double const* angle, short edge, short face, unsigned char both);

  bool Modifie() const { return fModifie; }

 private:
  // Moves the face onto the plane after an edit's own validity step; see AjusteSurPlan.
  short AdjustFace(XPlan const& plane, short face) const { return AjusteSurPlan(&plane, face, 1); }
  // Turns the two faces meeting at an edge onto the two planes and moves the edge's corners to
  // where their common line meets the end faces; restores the corners of an invalid result.
  short MoveEdge(short edge, XPlan const& first, XPlan const& second, bool raiseBeforeCheck);
  // Turns the named face (one of the two meeting at the edge) about its edge parallel to the given
  // one so that it passes through a point; the other face keeps its plane.
  short TurnFace(short edge, short face, XPoint3 const& through, bool raiseBeforeCheck);
  // The plane through a point and the two stored corners of an edge.
  XPlan PlaneThroughEdge(XPoint3 const& p, short edge) const;
  // The distance between two characteristic points, rounded to whole units, ties to even (the
  // current rounding mode's default).
  double RoundedDistance(uint32_t a, uint32_t b) const;
  // Index (0 or 1) of the face among the two faces meeting at the edge, -1 when it does not meet it.
  static int FaceAtEdge(short edge, short face);
  // Moves the face along its normal by the difference of the signed distances of the two points.
  bool ShiftFace(short face, XPoint3 const& from, XPoint3 const& to) const;
  void Place(XPoint3* p) const {
    if (fPlacement != nullptr) fPlacement->TransformePt(p);
  }

  XPoint3* fBas;
  XPoint3* fHaut;
  CornerPlacement const* fPlacement;
  bool fModifie = false;
};

// The junction geometry on two blocks. T: the moved face of the first block onto the outward plane
// of the target face of the second; L: both end faces onto the corner's diagonal plane, the codes
// packing reference face * 256 + end face. Answers 1 on success, else 0.
short JoinBlocksT(BlockGeometry& moved, BlockGeometry const& target, short movedFace, short targetFace);
short JoinBlocksL(BlockGeometry& first, BlockGeometry& second, short* firstCode, short* secondCode);

}  // namespace zun
