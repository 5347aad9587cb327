/*
 * Holds a block as eight stored corners and works out its faces, planes, edges and measures from
 * them on demand. Queries build a short-lived geometry over the corners through WithGeometry,
 * which places them through the database; edits pass through RunEdit, which moves the stored
 * corners and raises the modified state if the geometry reports a change. The stored corners stay
 * unplaced. ModifierElem either hands a matrix to the construction record or moves the corners
 * directly, while Read and Write must agree on one corner order.
 */
#include "elements/blocks/BlocGeo.h"

#include <algorithm>

#include "database/BaseDD.h"
#include "base/TZunFile.h"
#include "elements/blocks/BlockTopology.h"
#include "geometry/PointFunctions.h"
#include "geometry/TMatrice4.h"
#include "geometry/XPlan.h"
#include "model/ElemRecord.h"
#include "model/Historique.h"

void BlocGeo::Placement::TransformePt(XPoint3* p) const {
  // Without a database the point is left as it is, so a block that belongs to none reads back its
  // stored corners.
  if (fBase != nullptr) fBase->TransformePt(p);
}

BlocGeo::BlocGeo() { SetRoom(sizeof(BlocGeo)); }

BlocGeo::BlocGeo(BlocGeo const& other) : Element3D(other) {
  std::copy(other.fBas, other.fBas + 4, fBas);
  std::copy(other.fHaut, other.fHaut + 4, fHaut);
  // Set again after the base copy, so the room is this class's own size whatever the source
  // carried.
  SetRoom(sizeof(BlocGeo));
}

BlocGeo& BlocGeo::operator=(BlocGeo const& other) {
  if (this == &other) return *this;
  SetID(other.GetID());
  Element3D::operator=(other);
  std::copy(other.fBas, other.fBas + 4, fBas);
  std::copy(other.fHaut, other.fHaut + 4, fHaut);
  return *this;
}

// Stores the corners without raising the modified state: callers do that themselves, as the wall
// builders do with Modified().
void BlocGeo::SetPtBasHaut(XPoint3 const* bottom, XPoint3 const* top) {
  std::copy(bottom, bottom + 4, fBas);
  std::copy(top, top + 4, fHaut);
}

XPoint3* BlocGeo::GetPtBas(XPoint3* out, uint32_t i) const {
  *out = GetPtBas(i);
  return out;
}

XPoint3* BlocGeo::GetPtHaut(XPoint3* out, uint32_t i) const {
  *out = GetPtHaut(i);
  return out;
}

XPoint3 BlocGeo::GetPtBas(uint32_t i) const {
  // The mask wraps the index instead of refusing it: 5 gives corner 1.
  return WithGeometry([&](zun::BlockGeometry const& g) { return g.GetPtBas(i & 3); });
}

XPoint3 BlocGeo::GetPtHaut(uint32_t i) const {
  return WithGeometry([&](zun::BlockGeometry const& g) { return g.GetPtHaut(i & 3); });
}

void BlocGeo::GetPtBasHaut(XPoint3* bottom, XPoint3* top) const {
  WithGeometry([&](zun::BlockGeometry const& g) { g.GetPtBasHaut(bottom, top); });
}

short BlocGeo::GetPt8(XPoint3* out, uint32_t i) const {
  return WithGeometry([&](zun::BlockGeometry const& g) { return g.GetPt8(out, i); });
}

void BlocGeo::GetContourFace(short face, XPoint3* corners) const {
  WithGeometry([&](zun::BlockGeometry const& g) { g.GetContourFace(face, corners); });
}

short BlocGeo::GetFaceOppose(short face) { return zun::BlockTopology::GetFaceOppose(face); }

void BlocGeo::GetPlanCN(short face, XPoint3* origin, XVecteur3* normal) const {
  WithGeometry([&](zun::BlockGeometry const& g) { g.GetPlanCN(face, origin, normal); });
}

void BlocGeo::GetPlan(XPlan& plane, uint32_t face) const {
  WithGeometry([&](zun::BlockGeometry const& g) { g.GetPlan(plane, face); });
}

void BlocGeo::GetPlanOppose(XPlan& plane, uint32_t face) const {
  WithGeometry([&](zun::BlockGeometry const& g) { g.GetPlanOppose(plane, face); });
}

XVecteur3 BlocGeo::GetNormal(uint32_t face) const {
  return WithGeometry([&](zun::BlockGeometry const& g) { return g.GetNormal(face); });
}

short BlocGeo::GetPt(XPoint3* p, uint32_t i) const {
  return WithGeometry([&](zun::BlockGeometry const& g) { return g.GetPt(p, i); });
}

void BlocGeo::GetSegment(uint32_t i, XPoint3& a, XPoint3& b) const {
  WithGeometry([&](zun::BlockGeometry const& g) { g.GetSegment(i, a, b); });
}

// This order differs from the face numbering: index 4 is a top edge here, but the vertical edge
// B0-T0 there.
uint32_t BlocGeo::GetSegIndice(uint32_t* first, uint32_t* second) {
  return zun::BlockTopology::GetSegIndice(first, second);
}

short BlocGeo::GetSegPt(XPoint3** first, XPoint3** second, short edge) {
  // EditGeometry rather than RunEdit: the caller moves the corners after this returns, so it must
  // call Modified() itself. The addresses point into the block, not into the temporary geometry,
  // and last as long as the block.
  return EditGeometry([&](zun::BlockGeometry& g) { return g.GetSegPt(first, second, edge); });
}

XVecteur3 BlocGeo::GetVerticaleLocale() const {
  return WithGeometry([](zun::BlockGeometry const& g) { return g.GetVerticaleLocale(); });
}

double BlocGeo::GetLongeur() const {
  return WithGeometry([](zun::BlockGeometry const& g) { return g.GetLongeur(); });
}

double BlocGeo::GetHauteur() const {
  return WithGeometry([](zun::BlockGeometry const& g) { return g.GetHauteur(); });
}

double BlocGeo::GetLargeur() const {
  return WithGeometry([](zun::BlockGeometry const& g) { return g.GetLargeur(); });
}

bool BlocGeo::IsCoherent() const {
  return WithGeometry([](zun::BlockGeometry const& g) { return g.IsCoherent(); });
}

CodeVoir BlocGeo::Voir(XPoint3& p, double radius) const {
  return WithGeometry([&](zun::BlockGeometry const& g) { return g.Voir(p, radius); });
}

void BlocGeo::CalculFaceS(XPlan* planes) const {
  WithGeometry([&](zun::BlockGeometry const& g) { g.CalculFaceS(planes); });
}

void BlocGeo::MakeCachCentre(XPlan* planes) const {
  WithGeometry([&](zun::BlockGeometry const& g) { g.MakeCachCentre(planes); });
}

// The modified state follows what the geometry reports, not the answer, which goes back unchanged;
// BuildAxisWall takes 0 as a refusal.
short BlocGeo::AjusteSurPlan(XPlan* plane, short face, unsigned char check) {
  return RunEdit([&](zun::BlockGeometry& g) { return g.AjusteSurPlan(plane, face, check); });
}

short BlocGeo::Elargir(XPoint3* point, double offset, short face, unsigned char both) {
  return RunEdit([&](zun::BlockGeometry& g) { return g.Elargir(point, offset, face, both); });
}

short BlocGeo::ForceLargeur(double width, short face) {
  return RunEdit([&](zun::BlockGeometry& g) { return g.ForceLargeur(width, face); });
}

short BlocGeo::ForceLargeurSym(double width, short face) {
  return RunEdit([&](zun::BlockGeometry& g) { return g.ForceLargeurSym(width, face); });
}

short BlocGeo::Dep4Faces(XPoint3* from, XPoint3* to) {
  return RunEdit([&](zun::BlockGeometry& g) { return g.Dep4Faces(from, to); });
}

short BlocGeo::CalculEncombrement() const {
  XPoint3 b[4], t[4];
  // Placed corners, so the box is in the database's placement and not in stored coordinates.
  GetPtBasHaut(b, t);
  XPoint3 const min = Min(Min(b[0], b[1], b[2], b[3]), Min(t[0], t[1], t[2], t[3]));
  XPoint3 const max = Max(Max(b[0], b[1], b[2], b[3]), Max(t[0], t[1], t[2], t[3]));
  SetEncombrement(&min, &max);
  return 1;
}

short BlocGeo::ModifierElem(TMatrice4* m, unsigned char force) {
  Modified();
  Historique* record = nullptr;
  // A block with a record passes the matrix to it and leaves its corners alone here. A force of 1
  // skips the record, as FCreaBlocRotVal needs when it turns corners it has just set during a
  // rebuild.
  if (GetHistorique(&record) == 0 && force != 1) {
    record->Modifier(m);
    return 1;
  }
  m->Transforme(fBas, 4);
  m->Transforme(fHaut, 4);
  return 1;
}

// The common fields, the spatial part's and the corners come in one transfer, and go out in one.
short BlocGeo::Read(TZunFile* file) {
  zun::FileFields<kFieldsSize + Element3D::kDiskSize + kDiskSize> fields(file);
  TakeCommonFields(fields);
  Modified();
  Take3DFields(fields);
  // The corners, bottom and top in turn, checked once.
  if (const unsigned char* corners = fields.Take(kDiskSize)) {
    for (int i = 0; i < 4; ++i) {
      // Each pair takes 48 bytes, two points of three 8-byte numbers: for i = 2 the bottom corner
      // starts at byte 96 and the top one at 120.
      zun::file_order::LoadTriple(corners + 48 * i, &fBas[i]);
      zun::file_order::LoadTriple(corners + 48 * i + 24, &fHaut[i]);
    }
  }
  return fields.Code();
}

short BlocGeo::Write(TZunFile* file) {
  return WriteRecord<Element3D::kDiskSize + kDiskSize>(file, HeadOfRecord(), [&](auto& record) {
    Put3DFields(record);
    // Bottom and top alternate, B0, T0, B1, T1 and so on; Read relies on this order, so change
    // both together.
    for (int i = 0; i < 4; ++i) {
      record.Put(fBas[i]);
      record.Put(fHaut[i]);
    }
  });
}

void BlocGeo::DoNeedDiskSpace(int32_t& size) {
  Element3D::DoNeedDiskSpace(size);
  // Adds to the base class's share: 8 corners of 24 bytes make the 192. It must grow with anything
  // Write adds.
  size += kDiskSize;
}
