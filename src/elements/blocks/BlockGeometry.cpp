/*
 * Derives edges, face planes, numbered points and sizes from the eight corners of a block, and
 * reshapes it by moving those corners. Points read through GetPtBas and GetPtHaut are copies with
 * the placement applied. A face is edited by giving it a new plane: AjusteSurPlan slides its
 * corners along the adjoining edges in a copy and stores that copy only on success. An edge is
 * edited in MoveEdge, which intersects two planes, writes the new ends and restores the old ones
 * if IsCoherent refuses the shape. The two junction functions at the end cut walls with
 * AjusteSurPlan.
 */
#include "elements/blocks/BlockGeometry.h"

#include <cmath>
#include <initializer_list>

#include "elements/blocks/BlockTopology.h"
#include "geometry/PointFunctions.h"
#include "base/Utilitaires.h"
#include "geometry/XDroite.h"
#include "base/BilanPers.h"
#include "hidden/Envelope.h"
#include "hidden/PFace4.h"

namespace zun {

namespace {

constexpr const char* kClasse = "BlocGeo";

// The corners P, Q, R from which a face plane is taken: for a side i, Bi, Bi+1, Ti+1; for the
// bottom B0, B2, B1; for the top T0, T2, T3. Chosen so that the normal points out of a block whose
// corners turn clockwise seen from the top.
constexpr int kPlaneCorners[6][3] = {{0, 1, 5}, {1, 2, 6}, {2, 3, 7}, {3, 0, 4}, {0, 2, 1}, {4, 6, 7}};

XVecteur3 Scaled1000(XVecteur3 v) {
  v.Normer0(1000.0);
  return v;
}

// Where the line through a and b meets the plane; false, q untouched, when it does not.
bool LineMeetsPlane(XPoint3 const& a, XPoint3 const& b, XPlan const& plane, XPoint3& q) {
  XDroite line;
  line.Init(a, b);
  return line.Intersection(plane, q);
}

}  // namespace

void BlockGeometry::CopyTo(BlockCorners& out) const {
  for (int i = 0; i < 4; ++i) {
    out.bas[i] = fBas[i];
    out.haut[i] = fHaut[i];
  }
}

// Const although it writes corners, because they live outside this object: a BlockGeometry is a
// view on a BlockCorners. ForceFaceAng relies on this when it edits a local copy through a second
// view.
void BlockGeometry::CopyFrom(BlockCorners const& in) const {
  for (int i = 0; i < 4; ++i) {
    fBas[i] = in.bas[i];
    fHaut[i] = in.haut[i];
  }
}

// The placement is applied to a copy, so the stored corner keeps its own coordinates.
XPoint3 BlockGeometry::GetPtBas(uint32_t i) const {
  XPoint3 p = fBas[i];
  Place(&p);
  return p;
}

XPoint3 BlockGeometry::GetPtHaut(uint32_t i) const {
  XPoint3 p = fHaut[i];
  Place(&p);
  return p;
}

void BlockGeometry::GetPtBasHaut(XPoint3* bas, XPoint3* haut) const {
  for (uint32_t i = 0; i < 4; ++i) {
    bas[i] = GetPtBas(i);
    haut[i] = GetPtHaut(i);
  }
}

// Indices 0..3 are bottom corners and 4..7 top corners; a larger index returns -1 and leaves `out`
// untouched.
short BlockGeometry::GetPt8(XPoint3* out, uint32_t i) const {
  if (i > 7) return -1;
  *out = i < 4 ? GetPtBas(i) : GetPtHaut(i - 4);
  return 0;
}

void BlockGeometry::GetSegment(uint32_t edge, XPoint3& first, XPoint3& second) const {
  XPoint3* a = nullptr;
  XPoint3* b = nullptr;
  // Tested before the cast to short, which could turn a large number into a valid edge: 65536
  // would become 0. An invalid edge leaves both points as they were.
  if (edge >= static_cast<uint32_t>(BlockTopology::kNbEdges)) return;
  GetSegPt(&a, &b, static_cast<short>(edge));
  first = *a;
  second = *b;
}

// Hands out the addresses of the stored corners, so a write through them changes the block, as
// MoveEdge does. The edge number comes back even when it is invalid, and then neither pointer is
// set.
short BlockGeometry::GetSegPt(XPoint3** first, XPoint3** second, short edge) const {
  if (!BlockTopology::IsEdge(edge)) return edge;
  int a = 0;
  int b = 0;
  BlockTopology::EdgeCorners(edge, &a, &b);
  *first = &Corner(a);
  *second = &Corner(b);
  return edge;
}

void BlockGeometry::GetContourFace(short face, XPoint3* out) const {
  if (!BlockTopology::IsFace(face)) return;
  int corners[4] = {};
  BlockTopology::FaceCorners(face, corners);
  for (int i = 0; i < 4; ++i) out[i] = Corner(corners[i]);
}

// The normal is the product (R - Q) ^ (Q - P) of the corners in kPlaneCorners, with length 1000,
// and the origin is P. For side 0 with B0 (0,0,0), B1 (0,100,0) and T1 (0,100,50), the factors run
// along +z and +y and give (-1000,0,0), away from a block that extends towards +x. An invalid face
// leaves both outputs untouched.
void BlockGeometry::GetPlanCN(short face, XPoint3* origin, XVecteur3* normal) const {
  if (!BlockTopology::IsFace(face)) return;
  XPoint3 p[3];
  for (int k = 0; k < 3; ++k) GetPt8(&p[k], static_cast<uint32_t>(kPlaneCorners[face][k]));
  // Both sides are brought to the same length first, so the size of the product depends on the
  // angle between them and not on how long the edges are.
  XVecteur3 a = Scaled1000(p[2] - p[1]);
  XVecteur3 c = Scaled1000(p[1] - p[0]);
  *normal = Scaled1000(a ^ c);
  *origin = p[0];
}

// The plane is finally turned so that the centre of the block, point 26, lies on its hidden side.
// The normal therefore points outward whichever way the corners turn, and the callers that move
// faces by a signed distance depend on it.
void BlockGeometry::GetPlan(XPlan& plane, uint32_t face) const {
  XPoint3 origin;
  XVecteur3 normal;
  if (face < static_cast<uint32_t>(BlockTopology::kNbFaces)) GetPlanCN(static_cast<short>(face), &origin, &normal);
  plane.Init(origin, normal);
  XPoint3 centre;
  GetPt(&centre, 26);
  plane.MakeCach(centre);
}

void BlockGeometry::GetPlanOppose(XPlan& plane, uint32_t face) const {
  if (face >= static_cast<uint32_t>(BlockTopology::kNbFaces)) {
    plane = XPlan();
    return;
  }
  GetPlan(plane, static_cast<uint32_t>(BlockTopology::GetFaceOppose(static_cast<short>(face))));
}

// Outward like the plane of GetPlan, but of length 1.
XVecteur3 BlockGeometry::GetNormal(uint32_t face) const {
  XPlan plane;
  GetPlan(plane, face);
  XVecteur3 n = plane.GetNormal();
  n.Normer(1.0);
  return n;
}

// Numbers the points of the block: 0..3 bottom corners, 4..7 top corners, 8..11 middles of bottom
// edges, 12..15 of upright edges, 16..19 of top edges, 20 the bottom centre, 21..24 the side
// centres, 25 the top centre, 26 the block's centre. Edge i joins corner i to the next, so 11 lies
// between b[3] and b[0]. Above 26 the answer is -1 and `out` is left reset.
short BlockGeometry::GetPt(XPoint3* out, uint32_t i) const {
  out->Init();
  if (i > 26) return -1;
  XPoint3 b[4];
  XPoint3 t[4];
  GetPtBasHaut(b, t);
  auto next = [](uint32_t k) { return (k + 1) % 4; };
  if (i < 4) {
    *out = b[i];
  } else if (i < 8) {
    *out = t[i - 4];
  } else if (i < 12) {
    *out = Milieu(b[i - 8], b[next(i - 8)]);
  } else if (i < 16) {
    *out = Milieu(b[i - 12], t[i - 12]);
  } else if (i < 20) {
    *out = Milieu(t[i - 16], t[next(i - 16)]);
  } else if (i == 20) {
    *out = Milieu(b[0], b[1], b[2], b[3]);
  } else if (i < 25) {
    // Point 24 gives k = 3, hence the corners b[3], b[0], t[0] and t[3] of side 3.
    uint32_t k = i - 21;
    *out = Milieu(b[k], b[next(k)], t[next(k)], t[k]);
  } else if (i == 25) {
    *out = Milieu(t[0], t[1], t[2], t[3]);
  } else {
    *out = Milieu(Milieu(b[0], b[1], b[2], b[3]), Milieu(t[0], t[1], t[2], t[3]));
  }
  return 0;
}

XVecteur3 BlockGeometry::GetVerticaleLocale() const {
  // The sum starts from a unit vertical, so a block whose top lies on its bottom still gets
  // (0,0,1). The result is not normalised.
  XVecteur3 v(0.0, 0.0, 1.0);
  for (int i = 0; i < 4; ++i) v += fHaut[i] - fBas[i];
  return v;
}

// Rounds to a whole model unit, so 300.4 gives 300; under the default rounding mode an exact half
// goes to the even neighbour.
double BlockGeometry::RoundedDistance(uint32_t a, uint32_t b) const {
  XPoint3 p;
  XPoint3 q;
  GetPt(&p, a);
  GetPt(&q, b);
  return std::nearbyint(Distance(p, q));
}

// Between the centres of the end faces 3 and 1.
double BlockGeometry::GetLongeur() const { return RoundedDistance(24, 22); }

// Between the centres of the bottom and top faces.
double BlockGeometry::GetHauteur() const { return RoundedDistance(20, 25); }

// Measured from the centre of side 0 square to the plane of side 2, not from centre to centre. If
// skewed ends shift the two centres by 30 along a wall 40 thick, the centres are 50 apart but the
// width is still 40.
double BlockGeometry::GetLargeur() const {
  XPoint3 a;
  GetPt(&a, 21);
  XPlan plane;
  GetPlan(plane, 2);
  return std::nearbyint(plane.Distance(a));
}

// Stops at the first defect, and each test on neighbouring corners or on a face reports a code of
// its own. Coinciding neighbours are ruled out first, so the flatness and convexity tests work on
// faces whose sides have a length. The editing methods use this as the condition for keeping a new
// shape.
bool BlockGeometry::IsCoherent() const {
  XPoint3 b[4];
  XPoint3 t[4];
  GetPtBasHaut(b, t);
  for (int i = 0; i < 4; ++i) {
    if (!b[i].IsCoherent() || !t[i].IsCoherent()) return false;
  }
  for (int i = 0; i < 4; ++i) {
    int j = (i + 1) % 4;
    if (b[i].EstProcheDe(b[j])) {
      ZUN_SET_BUG(552, kClasse);
      return false;
    }
    if (t[i].EstProcheDe(t[j])) {
      ZUN_SET_BUG(553, kClasse);
      return false;
    }
    if (b[i].EstProcheDe(t[i])) {
      ZUN_SET_BUG(554, kClasse);
      return false;
    }
  }
  // Faces in the order bottom, top, sides, with the codes of a face that is not flat and of one
  // that is not convex.
  struct FaceTest {
    XPoint3 const* ring;
    int32_t notFlat;
    int32_t notConvex;
  };
  for (FaceTest const& f : {FaceTest{b, 555, 556}, FaceTest{t, 557, 558}}) {
    PFace4 quad;
    quad.Init(f.ring);
    if (!quad.EstPresqueCoplanaire()) {
      ZUN_SET_BUG(f.notFlat, kClasse);
      return false;
    }
    if (!quad.EstConvexe()) {
      ZUN_SET_BUG(f.notConvex, kClasse);
      return false;
    }
  }
  for (int i = 0; i < 4; ++i) {
    int j = (i + 1) % 4;
    PFace4 quad;
    // The corners must follow the outline; with the two top ones exchanged the ring would cross
    // itself.
    quad.Init(b[i], b[j], t[j], t[i]);
    if (!quad.EstPresqueCoplanaire()) {
      ZUN_SET_BUG(559, kClasse);
      return false;
    }
    if (!quad.EstConvexe()) {
      ZUN_SET_BUG(560, kClasse);
      return false;
    }
  }
  return true;
}

// The order here is bottom, the four sides, top, so side k sits at k + 1, unlike the face numbers,
// where the sides are 0..3 and the bottom is 4. The planes come from the stored corners without
// the placement, and their orientation is not settled until MakeCachCentre has run.
void BlockGeometry::CalculFaceS(XPlan* planes) const {
  planes[0].Init(fBas[0], fBas[1], fBas[2]);
  for (int k = 0; k < 4; ++k) planes[k + 1].Init(fBas[k], fBas[(k + 1) % 4], fHaut[k]);
  planes[5].Init(fHaut[0], fHaut[1], fHaut[2]);
}

void BlockGeometry::MakeCachCentre(XPlan* planes) const {
  planes[0].MakeCach(fHaut[0]);
  // Side k is oriented by a bottom corner of the opposite side: k = 3 uses corner 1, which does
  // not belong to side 3.
  for (int k = 0; k < 4; ++k) planes[k + 1].MakeCach(fBas[(k + 2) % 4]);
  planes[5].MakeCach(fBas[0]);
}

// Classifies a cube of the given radius around p. One plane with the cube wholly on its outer side
// settles the answer, but a plane that cuts the cube does not, because a later plane may still put
// it outside.
CodeVoir BlockGeometry::Voir(XPoint3 const& p, double radius) const {
  XPlan planes[6];
  CalculFaceS(planes);
  MakeCachCentre(planes);
  Envelope cube;
  cube.Init(p, radius);
  bool touches = false;
  for (XPlan const& plane : planes) {
    CodeVoir const side = cube.VisibleGlobal(plane);
    if (side == kVisible) return kVisible;
    if (side == kPartial) touches = true;
  }
  return touches ? kPartial : kHidden;
}

// Returns 1 when the face now lies in the plane and 0 when nothing was changed, because a sliding
// edge missed the plane or the shape was refused. With `check` at 0 the caller has to test the
// shape itself, as ForceFaceAng does.
short BlockGeometry::AjusteSurPlan(XPlan const* plane, short face, unsigned char check) const {
  if (!BlockTopology::IsFace(face)) return 0;
  BlockCorners copy;
  CopyTo(copy);
  XPoint3 const* b = fBas;
  XPoint3 const* t = fHaut;
  if (face < 4) {
    // For face 0 this gives before 3, after 1 and beyond 2: corner 0 slides along the line to
    // corner 3 and corner 1 along the line to corner 2, at the bottom and at the top.
    int f = face;
    int before = (f + 3) % 4;
    int after = (f + 1) % 4;
    int beyond = (f + 2) % 4;
    // The corners of the face slide along the bottom and top edges of the two neighbouring faces.
    if (!LineMeetsPlane(b[f], b[before], *plane, copy.bas[f]) ||
        !LineMeetsPlane(b[after], b[beyond], *plane, copy.bas[after]) ||
        !LineMeetsPlane(t[f], t[before], *plane, copy.haut[f]) ||
        !LineMeetsPlane(t[after], t[beyond], *plane, copy.haut[after])) {
      return 0;
    }
  } else {
    // The bottom and top faces slide along the four upright edges instead.
    XPoint3* moved = face == 4 ? copy.bas : copy.haut;
    for (int i = 0; i < 4; ++i) {
      if (!LineMeetsPlane(b[i], t[i], *plane, moved[i])) return 0;
    }
  }
  // The candidate is tested through a temporary view on the copy, so the stored corners are still
  // the old ones if it is refused.
  if (check != 0 && !BlockGeometry(copy, fPlacement).IsCoherent()) return 0;
  CopyFrom(copy);
  return 1;
}

// A non-zero offset moves the face along its outward normal and `point` is ignored; with an offset
// of 0 the face is moved to pass through `point`, which must then be given. Returns 0 on success
// and -1 on failure.
short BlockGeometry::Elargir(XPoint3 const* point, double offset, short face, unsigned char both) {
  if (!BlockTopology::IsFace(face)) return -1;
  XPlan plane;
  GetPlan(plane, static_cast<uint32_t>(face));
  double shift = offset;
  if (offset != 0.0) {
    plane.Ecarter(offset);
  } else {
    if (point == nullptr) return -1;
    shift = plane.DistanceAlgebrique(*point);
    plane.SetOrigine(*point);
  }
  if (both != 0) {
    // The opposite face travels the same way, so the block is shifted rather than widened.
    XPlan opposite;
    GetPlanOppose(opposite, static_cast<uint32_t>(face));
    // The two normals point away from each other, hence the sign: a shift of 20 outward on one
    // face is 20 inward on the opposite one.
    opposite.Ecarter(-shift);
    if (AdjustFace(opposite, BlockTopology::GetFaceOppose(face)) == 0) return -1;
  }
  if (AdjustFace(plane, face) == 0) {
    // One more try 1 mm short of the target.
    plane.Ecarter(-100.0);
    if (AdjustFace(plane, face) == 0) return -1;
  }
  fModifie = true;
  return 0;
}

// Keeps `face` in place and brings the opposite face parallel to it at the given width. Here 0
// means done and 1 refused, the reverse of AjusteSurPlan.
short BlockGeometry::ForceLargeur(double width, short face) {
  if (width < 1.0 || !BlockTopology::IsFace(face)) return 1;
  XPlan plane;
  GetPlan(plane, static_cast<uint32_t>(face));
  XVecteur3 inward = plane.GetNormal();
  inward.Normer(width);
  // The vector still points outward, so it is subtracted to go into the block: from a face at x =
  // 0 with normal -x, a width of 200 puts the target at x = 200.
  XPlan target(plane.GetOrigine() - inward, plane.GetNormal());
  short done = AdjustFace(target, BlockTopology::GetFaceOppose(face));
  fModifie = true;
  return done != 0 ? 0 : 1;
}

short BlockGeometry::ForceLargeurSym(double width, short face) {
  if (width < 1.0 || !BlockTopology::IsFace(face)) return 1;
  short opposite = BlockTopology::GetFaceOppose(face);
  // For parallel faces the difference is twice the normal; for others it is a mean direction. Both
  // new planes take it as their normal, so the faces end parallel, and a width of 300 puts them
  // 150 either side of the centre.
  XVecteur3 v = GetNormal(static_cast<uint32_t>(face)) - GetNormal(static_cast<uint32_t>(opposite));
  v.Normer(width / 2.0);
  XPoint3 centre;
  GetPt(&centre, 26);
  short first = AdjustFace(XPlan(centre + v, v), face);
  short second = AdjustFace(XPlan(centre - v, v), opposite);
  fModifie = true;
  return first != 0 || second != 0 ? 0 : 1;
}

bool BlockGeometry::ShiftFace(short face, XPoint3 const& from, XPoint3 const& to) const {
  XPlan plane;
  GetPlan(plane, static_cast<uint32_t>(face));
  // Only the part of the move along the normal counts: with normal +x, going from (0,0,0) to
  // (30,40,0) shifts the face by 30, and a move within the plane shifts it by 0.
  plane.Ecarter(plane.DistanceAlgebrique(to) - plane.DistanceAlgebrique(from));
  return AdjustFace(plane, face) != 0;
}

short BlockGeometry::Dep4Faces(XPoint3 const* from, XPoint3 const* to) {
  // Faces 0 and 2 stay; each pair is moved first face first, and when that fails, the other face
  // first, so that a face blocked by its partner gets a second chance.
  static constexpr short kPairs[2][2] = {{1, 3}, {4, 5}};
  for (auto const& pair : kPairs) {
    if (ShiftFace(pair[0], *from, *to)) {
      if (!ShiftFace(pair[1], *from, *to)) return -1;
    } else {
      if (!ShiftFace(pair[1], *from, *to)) return -1;
      if (!ShiftFace(pair[0], *from, *to)) return -1;
    }
  }
  if (!IsCoherent()) return -1;
  fModifie = true;
  return 0;
}

// Tells which of the edge's two faces `face` is, 0 or 1, or -1 if it does not border the edge.
// Callers use the answer as an index, with 1 - k for the other face, so they have to rule out -1
// first.
int BlockGeometry::FaceAtEdge(short edge, short face) {
  if (!BlockTopology::IsEdge(edge) || !BlockTopology::IsFace(face)) return -1;
  short faces[2] = {-1, -1};
  BlockTopology::GetFaceLateralSeg(edge, faces);
  if (faces[0] == face) return 0;
  if (faces[1] == face) return 1;
  return -1;
}

// The new edge lies on the line where the two planes meet, cut off by the planes of the faces at
// its ends. Both ends are computed before a corner is written, since the end planes are themselves
// derived from the corners. With `raiseBeforeCheck` the block is marked modified even if the edge
// is then put back.
short BlockGeometry::MoveEdge(short edge, XPlan const& first, XPlan const& second, bool raiseBeforeCheck) {
  short ends[2] = {0, 0};
  BlockTopology::GetFaceExtremiteSeg(edge, ends);
  XDroite line;
  line.Init(first, second);
  XPlan endPlane;
  XPoint3 a;
  XPoint3 b;
  GetPlan(endPlane, static_cast<uint32_t>(ends[0]));
  if (!line.Intersection(endPlane, a)) return -1;
  GetPlan(endPlane, static_cast<uint32_t>(ends[1]));
  if (!line.Intersection(endPlane, b)) return -1;
  XPoint3* ca = nullptr;
  XPoint3* cb = nullptr;
  GetSegPt(&ca, &cb, edge);
  // IsCoherent can only judge the stored corners, so the new ends are written first and these
  // copies undo them on refusal.
  XPoint3 oldA = *ca;
  XPoint3 oldB = *cb;
  *ca = a;
  *cb = b;
  if (raiseBeforeCheck) fModifie = true;
  if (!IsCoherent()) {
    *ca = oldA;
    *cb = oldB;
    return -1;
  }
  fModifie = true;
  return 0;
}

// `p` must lie off the line of the edge, otherwise the three points fix no plane.
XPlan BlockGeometry::PlaneThroughEdge(XPoint3 const& p, short edge) const {
  XPoint3 a;
  XPoint3 b;
  GetSegment(static_cast<uint32_t>(edge), a, b);
  return XPlan(p, a, b);
}

short BlockGeometry::ChangeCoin(XPoint3 const* point, short edge) {
  if (!BlockTopology::IsEdge(edge)) return -1;
  short pivots[2] = {0, 0};
  BlockTopology::GetSegLateral(edge, pivots);
  // Each plane holds one of the two pivot edges and the point, so the line they share, and with it
  // the moved edge, passes through the point.
  return MoveEdge(edge, PlaneThroughEdge(*point, pivots[0]), PlaneThroughEdge(*point, pivots[1]),
                  true);
}

// The face turns about its edge opposite `edge`, while the other face at that edge keeps its
// plane. The edge must border the face, because k indexes the arrays below; both RotFace versions
// test this before calling.
short BlockGeometry::TurnFace(short edge, short face, XPoint3 const& through, bool raiseBeforeCheck) {
  int k = FaceAtEdge(edge, face);
  short faces[2] = {0, 0};
  BlockTopology::GetFaceLateralSeg(edge, faces);
  XPlan planes[2];
  planes[k] = PlaneThroughEdge(through, BlockTopology::GetSegOpposeFace(edge, face));
  GetPlan(planes[1 - k], static_cast<uint32_t>(faces[1 - k]));
  return MoveEdge(edge, planes[0], planes[1], raiseBeforeCheck);
}

short BlockGeometry::RotFace(XPoint3 const* point, short edge, short face) {
  if (FaceAtEdge(edge, face) < 0) return -1;
  return TurnFace(edge, face, *point, true);
}

short BlockGeometry::RotFace(double const* angle, short edge, short face) {
  if (FaceAtEdge(edge, face) < 0) return -1;
  XPoint3 e1;
  XPoint3 e2;
  GetSegment(static_cast<uint32_t>(edge), e1, e2);
  XPoint3 p1;
  XPoint3 p2;
  GetSegment(static_cast<uint32_t>(BlockTopology::GetSegOpposeFace(edge, face)), p1, p2);
  // The midpoint of the edge turns about the pivot, from within the face towards its outside.
  XPoint3 m = Milieu(e1, e2);
  // The foot of the perpendicular from m to the pivot line, which makes v the radius of the turn.
  XPoint3 h = m.PlusProcheD(p1, p2);
  XVecteur3 v = m - h;
  XVecteur3 n = GetNormal(static_cast<uint32_t>(face));
  // With the normal as long as the radius, the target stays on the circle: angle 0 gives m itself,
  // and a quarter turn, in radians as std::cos takes it, gives h + n.
  n.Normer(v.Norme());
  return TurnFace(edge, face, h + (v * std::cos(*angle) + n * std::sin(*angle)), false);
}

// Sets the slope of a face against the horizontal, pivoting on the middle of `edge`; unlike
// RotFace, the angle is absolute and 0 makes the face level. The edge must not be vertical, since
// w is built from its product with the vertical.
short BlockGeometry::ForceFaceAng(double const* angle, short edge, short face, unsigned char both) {
  int k = FaceAtEdge(edge, face);
  if (k < 0) return -1;
  short faces[2] = {0, 0};
  BlockTopology::GetFaceLateralSeg(edge, faces);
  BlockCorners copy;
  CopyTo(copy);
  // A view on the local copy, so the block is untouched until the final shape has passed the
  // check.
  BlockGeometry edited(copy, fPlacement);

  XPoint3 a;
  XPoint3 b;
  GetSegment(static_cast<uint32_t>(edge), a, b);
  XPoint3 m0 = Milieu(a, b);
  XPoint3 c;
  XPoint3 d;
  GetSegment(static_cast<uint32_t>(BlockTopology::GetSegOpposeFace(edge, face)), c, d);
  XPoint3 m1 = Milieu(c, d);

  XVecteur3 const z(0.0, 0.0, 1.0);
  XVecteur3 w = z ^ (b - a);
  w.Normer(1.0);
  // w points away from the face's interior.
  if (XPlan(m0, w).Sens(m1) > 0) w = -w;
  // Take an edge along x and a face reaching towards +y: w becomes (0,-1,0), and at 30 degrees u
  // is (0,-0.5,0.866). The face then climbs about 28.9 over 50 units of y, so a positive angle
  // raises it away from the edge.
  XVecteur3 u = z * std::cos(*angle) + w * std::sin(*angle);
  XPlan slope(m0, u);
  // Unchecked, because only the shape after both faces have moved has to be coherent.
  bool done = edited.AjusteSurPlan(&slope, face, 0) != 0;

  // The pivot of the opposite face is the middle of the edge across the neighbouring face,
  // directly opposite the edge that was given.
  short other = faces[1 - k];
  GetSegment(static_cast<uint32_t>(BlockTopology::GetSegOpposeFace(edge, other)), c, d);
  XPoint3 m2 = Milieu(c, d);
  if (done && both != 0) {
    // The opposite face follows parallel: the slab keeps its vertical thickness at the pivot side.
    XPlan parallel(m2, u);
    done = edited.AjusteSurPlan(&parallel, BlockTopology::GetFaceOppose(face), 0) != 0;
  }
  if (!done || !edited.IsCoherent()) return -1;
  CopyFrom(copy);
  fModifie = true;
  return 0;
}

short JoinBlocksT(BlockGeometry& moved, BlockGeometry const& target, short movedFace, short targetFace) {
  if (!BlockTopology::IsFace(targetFace)) return 0;
  XPlan plane;
  target.GetPlan(plane, static_cast<uint32_t>(targetFace));
  // Only `moved` changes, and the check is on, so a cut that would spoil its shape is refused with
  // 0.
  return moved.AjusteSurPlan(&plane, movedFace, 1);
}

namespace {

// The corner's diagonal plane: through the line where the two first planes meet and a point of
// the line where the two others meet. False when either pair is parallel.
bool Diagonal(XPlan const& p1, XPlan const& p2, XPlan const& q1, XPlan const& q2, XPlan& mitre) {
  XDroite outer;
  outer.Init(p1, p2);
  if (outer.EstVide()) return false;
  XDroite inner;
  inner.Init(q1, q2);
  if (inner.EstVide()) return false;
  // Two points of the outer line and one of the inner line fix the plane. With outer faces x = 0
  // and y = 0 and inner faces x = 20 and y = 20, it holds the origin, the vertical and (20,20),
  // which is the plane x = y.
  mitre.Init(outer.GetPoint(0.0), outer.GetPoint(1000.0), inner.GetPoint());
  return true;
}

}  // namespace

short JoinBlocksL(BlockGeometry& first, BlockGeometry& second, short* firstCode, short* secondCode) {
  // The high byte, signed, is the reference face; the low byte the end face.
  short f1 = static_cast<signed char>(static_cast<uint16_t>(*firstCode) >> 8);
  // A code of 513, that is 2 * 256 + 1, gives reference face 2 and end face 1.
  short g1 = static_cast<short>(*firstCode & 0xff);
  short f2 = static_cast<signed char>(static_cast<uint16_t>(*secondCode) >> 8);
  short g2 = static_cast<short>(*secondCode & 0xff);
  if (!BlockTopology::IsFace(f1) || !BlockTopology::IsFace(f2) || !BlockTopology::IsFace(g1) ||
      !BlockTopology::IsFace(g2)) {
    return 0;
  }
  XPlan p1;
  XPlan p2;
  XPlan q1;
  XPlan q2;
  first.GetPlan(p1, static_cast<uint32_t>(f1));
  second.GetPlan(p2, static_cast<uint32_t>(f2));
  first.GetPlanOppose(q1, static_cast<uint32_t>(f1));
  second.GetPlanOppose(q2, static_cast<uint32_t>(f2));
  XPlan mitre;
  if (!Diagonal(p1, p2, q1, q2, mitre)) return 0;

  // The far ends of the two blocks must lie on either side of the diagonal; otherwise it is the
  // other one, and the first reference face is the wrong side.
  XPoint3 t1;
  XPoint3 t2;
  XVecteur3 unused;
  // Only the origin is wanted: it is a corner of the far end face and stands for that end.
  first.GetPlanCN(BlockTopology::GetFaceOppose(g1), &t1, &unused);
  second.GetPlanCN(BlockTopology::GetFaceOppose(g2), &t2, &unused);
  if (mitre.Sens(t1) == mitre.Sens(t2)) {
    // Pairing each reference face with the other wall's opposite face gives the crossing diagonal:
    // x = 0 with y = 20 and x = 20 with y = 0 give the plane x + y = 20.
    if (!Diagonal(p1, q2, q1, p2, mitre)) return 0;
    f1 = BlockTopology::GetFaceOppose(f1);
  }

  if (first.AjusteSurPlan(&mitre, g1, 1) == 0) return 0;
  if (second.AjusteSurPlan(&mitre, g2, 1) == 0) return 0;
  *firstCode = static_cast<short>(f1 * 256 + g1);
  *secondCode = static_cast<short>(f2 * 256 + g2);
  // Reached only when both end faces have moved. The end faces keep their numbers; if the first
  // reference face was switched from 2 to its opposite 0, the code 513 has become 1.
  return 1;
}

}  // namespace zun
