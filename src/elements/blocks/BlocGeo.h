// The shape walls, slabs and openings share: a hexahedron given by four bottom corners B0..B3 and
// four top corners T0..T3 (Ti above Bi). Everything else (faces, planes, edges, characteristic
// points) is recomputed from the corners when asked for.
//
// Faces: lateral face i (0..3) joins corners i and i+1; 4 is the bottom, 5 the top. Edges, face
// numbering: 0-3 bottom edges Bi-Bi+1, 4-7 vertical edges Bi-Ti, 8-11 top edges Ti-Ti+1.
#pragma once

#include <cstdint>

#include "elements/blocks/BlockGeometry.h"
#include "elements/blocks/BlockTopology.h"
#include "geometry/CodeVoir.h"
#include "geometry/XPoint3.h"
#include "geometry/XVecteur3.h"
#include "model/Element3D.h"

class ElemSec;

class BlocGeo : public Element3D {
 public:
  static constexpr int32_t kDiskSize = 192;

  BlocGeo();
  BlocGeo(BlocGeo const& other);
  // The element fields, family links and eight corners; this block keeps its own room.
  BlocGeo& operator=(BlocGeo const& other);

  void SetPtBas(XPoint3 const& p, uint32_t i) { fBas[i & 3] = p; }
  void SetPtHaut(XPoint3 const& p, uint32_t i) { fHaut[i & 3] = p; }
  void SetPtBasHaut(XPoint3 const* bottom, XPoint3 const* top);
  // Corners with the database's placement applied.
  XPoint3* GetPtBas(XPoint3* out, uint32_t i) const;
  XPoint3* GetPtHaut(XPoint3* out, uint32_t i) const;
  XPoint3 GetPtBas(uint32_t i) const;
  XPoint3 GetPtHaut(uint32_t i) const;
  void GetPtBasHaut(XPoint3* bottom, XPoint3* top) const;
  // 0..3 bottom corners, 4..7 top corners; -1 (out untouched) for any other index.
  short GetPt8(XPoint3* out, uint32_t i) const;

  // The stored corners of a face in face order; a face outside 0..5 writes nothing.
  void GetContourFace(short face, XPoint3* corners) const;
  static short GetFaceOppose(short face);
  // A point of the face and its normal of length 1000, oriented by the corner order.
  void GetPlanCN(short face, XPoint3* origin, XVecteur3* normal) const;
  void GetPlanOppose(XPlan& plane, uint32_t face) const;

  short Read(TZunFile* file) override;
  short Write(TZunFile* file) override;
  void DoNeedDiskSpace(int32_t& size) override;
  short CalculEncombrement() const override;
  short ModifierElem(TMatrice4* m, unsigned char force) override;
  short GetPt(XPoint3* p, uint32_t i) const override;
  void GetPlan(XPlan& plane, uint32_t face) const override;
  uint32_t GetNbSegment() const override { return 12; }
  void GetSegment(uint32_t i, XPoint3& a, XPoint3& b) const override;
  XVecteur3 GetNormal(uint32_t face) const override;
  // The twelve edges as pairs of corner indices 0..7 (bottom, top, then vertical edges); the count.
  virtual uint32_t GetSegIndice(uint32_t* first, uint32_t* second);

  // ---- drawing, explosion and picking (BlocTrace.cpp)
  // The twelve edges as segments, no pen; 0.
  short DoExplosion(ProcAction& pa) const override;
  // Pen, the explosion and the working-plane section (first when the visitor asks for it).
  short DoTrace(ProcDessin& pd) const override;
  // The section of the block by the visitor's working plane, in the cut colour; 0.
  short DoExplosionGreen(ProcDessin& pd) const override;
  // 1 when the working plane cuts the block into a segment of some length.
  unsigned char CoupeGreen(TDessin* d) override;
  // The section segments by the context's working plane (room for 6 in each array); their count.
  int32_t GetSegGreen(TDessin* d, XPoint3* first, XPoint3* second);
  // Nearest edge 0..11 (face numbering): without a context by distance to the bounded edges, with
  // one by where the edges pierce its working plane; -1 when none qualifies.
  int32_t SegProche(XPoint3* p, TDessin* d) override;
  // Nearest face 0..5 not skipped (bit f of `skip` skips face f): without a context by distance to
  // the outward planes, with one by distance to the face's trace on the working plane; -1 if none.
  int32_t FaceProche(XPoint3* p, TDessin* d, uint32_t skip) override;
  // The face nearest the point among the four beside `face`: in a plan view only lateral faces,
  // measured to their planes; otherwise by their traces on the working plane. -1 when none.
  short Face2LatProche(short face, XPoint3* p, TDessin* d, uint32_t skip);
  // The addresses of the two stored corners of an edge, so that an edit can move them in place;
  // answers the edge (outputs untouched outside 0..11).
  short GetSegPt(XPoint3** first, XPoint3** second, short edge);

  // Face and edge relations (zun::BlockTopology); outputs untouched outside the tables.
  static void GetFaceLateral(short face, short* faces) { zun::BlockTopology::GetFaceLateral(face, faces); }
  static void GetFaceLateralSeg(short edge, short* faces) { zun::BlockTopology::GetFaceLateralSeg(edge, faces); }
  static void GetSegLateral(short edge, short* edges) { zun::BlockTopology::GetSegLateral(edge, edges); }
  static void GetFaceExtremiteSeg(short edge, short* faces) { zun::BlockTopology::GetFaceExtremiteSeg(edge, faces); }
  static void GetSegLateralFace(short face, short* edges) { zun::BlockTopology::GetSegLateralFace(face, edges); }
  static short GetSegOpposeFace(short edge, short face) { return zun::BlockTopology::GetSegOpposeFace(edge, face); }

  // The block's own vertical from the stored corners, not normalised, never zero.
  XVecteur3 GetVerticaleLocale() const;
  // Length (between the centres of the end faces 3 and 1), height and width (from the centre of
  // face 0 to the plane of face 2), rounded to whole model units, ties to even.
  double GetLongeur() const;
  double GetHauteur() const;
  double GetLargeur() const;

  // Every corner a valid number and every face nearly plane and convex; the first failure goes to
  // the anomaly log.
  bool IsCoherent() const;
  // The ball of that radius about the point against the six outward face planes: '__VI' outside,
  // '__PA' touching, '__CA' inside. Works on the stored corners.
  CodeVoir Voir(XPoint3& p, double radius) const;
  void CalculFaceS(XPlan* planes) const;
  void MakeCachCentre(XPlan* planes) const;

  // Face edits; their answers are part of their contract (see zun::BlockGeometry).
  short AjusteSurPlan(XPlan* plane, short face, unsigned char check);
  short Elargir(XPoint3* point, double offset, short face, unsigned char both);
  short ForceLargeur(double width, short face);
  short ForceLargeurSym(double width, short face);
  short Dep4Faces(XPoint3* from, XPoint3* to);

  // The database's placement, as the block geometry reads placed corners through it.
  class Placement final : public zun::CornerPlacement {
   public:
    explicit Placement(BaseDD const* base) : fBase(base) {}
    void TransformePt(XPoint3* p) const override;

   private:
    BaseDD const* fBase;
  };

  // Runs `use(geometry)` on the geometry of this block's corners, placed through its database.
  // The geometry lives for the call only: it holds the corners' addresses.
  template <class Use>
  auto WithGeometry(Use&& use) const {
    Placement const placement(GetBase());
    zun::BlockGeometry geometry(const_cast<XPoint3*>(fBas), const_cast<XPoint3*>(fHaut), &placement);
    return use(static_cast<zun::BlockGeometry const&>(geometry));
  }
  // The same for the edits, which move the stored corners.
  template <class Use>
  auto EditGeometry(Use&& use) {
    Placement const placement(GetBase());
    zun::BlockGeometry geometry(fBas, fHaut, &placement);
    return use(geometry);
  }

 protected:
  // 0.0 when the point lies in the block within 1.0, else 2e20 (walls and openings).
  double DistPtBloc(XPoint3* p) const;
  // The section segments of the placed block by a plane; needs room for 6.
  int32_t CutByPlane(XPlan const& plane, ElemSec* out) const;
  // Runs one edit on the geometry and raises the modified state when the edit says so.
  template <class Edit>
  short RunEdit(Edit&& edit) {
    return EditGeometry([&](zun::BlockGeometry& geometry) {
      short const answer = edit(geometry);
      if (geometry.Modifie()) Modified();
      return answer;
    });
  }

 private:
  XPoint3 fBas[4];
  XPoint3 fHaut[4];
};
