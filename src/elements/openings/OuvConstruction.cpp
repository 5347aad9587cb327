// Openings rebuilt from their construction records against the current faces of their wall: the
// corners are always intersections with the wall's face planes, so an opening follows its wall
// when the wall moves, thickens or tilts.
#include <algorithm>
#include <cstdint>

#include "database/BaseDD.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/BlockGeometry.h"
#include "elements/blocks/Ouv.h"
#include "elements/blocks/RecordReader.h"
#include "geometry/TMatrice4.h"
#include "geometry/XDroiteInfinie.h"
#include "geometry/XPlan.h"
#include "model/Historique.h"

namespace {

using zun::RecordReader;

// Lifted above the wall's box where the vertical through the point misses the reference face.
constexpr double kAuDessus = 10000.0;

// The wall an opening is built on, read from the database while this object lives.
class WallOf {
 public:
  WallOf(BaseDD* base, uint32_t id) : fBase(base) {
    if (base == nullptr) return;
    fWasLocked = base->IsLocked();
    ElemBase* found = base->ElementAt(id);
    // An element of another kind named as the father has no faces to build on.
    if (found != nullptr && found->GetType() == kTypeBloc) fWall = static_cast<Bloc*>(found);
  }
  ~WallOf() {
    if (fBase != nullptr && !fWasLocked) fBase->Unlock();
  }
  WallOf(WallOf const&) = delete;
  WallOf& operator=(WallOf const&) = delete;

  Bloc* operator->() const { return fWall; }
  explicit operator bool() const { return fWall != nullptr; }

 private:
  BaseDD* fBase;
  bool fWasLocked = false;
  Bloc* fWall = nullptr;
};

// Where the line through p along d meets the plane; false (q untouched) when it runs along it.
bool Carry(XPoint3 const& p, XVecteur3 const& d, XPlan const& plane, XPoint3& q) {
  XDroiteInfinie line;
  line.Init(p, d);
  return line.Intersection(plane, q);
}

// The first constrained point of a record; null when it has none.
PntC* FirstPoint(Historique* h) {
  PntC* point = nullptr;
  return h->GetPntCPtr(&point, 1) == 0 ? point : nullptr;
}

// Older records of the four- and two-point builders pack the face in the high half of the first
// point's first modifier and the reference edge in its low byte.
short PackedFace(Historique* h) {
  PntC const* point = FirstPoint(h);
  return point != nullptr ? static_cast<short>(static_cast<int16_t>(static_cast<uint32_t>(point->GetMod1()) >> 16))
                          : static_cast<short>(-1);
}

}  // namespace

// What the one-point builders hand to their shared body.
struct Ouv::PointPlacement {
  enum Frame { kWall, kFace } frame = kWall;
  uint32_t wall = 0;
  XPoint3 point;
  double width = 0.0;
  double height = 0.0;
  double sill = 0.0;  // above the wall's bottom (kWall), or from the reference point (kFace)
  short face = 0;
  short reference = 0;  // kFace: the face that sets the height reference
  int32_t mode = 2;
};

void Ouv::GetPlan2Vec(double width, int32_t mode, short face, XVecteur3 const& normal, XVecteur3 const& up,
                      XVecteur3& a, XVecteur3& b) {
  a = normal ^ up;
  b = a;
  if (mode == 2) {
    a.Normer(width / 2.0);
    b.Normer(width / 2.0);
    return;
  }
  if (mode != 1 && mode != 3) return;
  bool const front = face == 0 || face == 1 || face == 4;
  bool const back = face == 2 || face == 3 || face == 5;
  if (!front && !back) return;
  // The normal of a back face points the other way: the same side of the point needs the other end.
  bool const aFull = (mode == 1) == front;
  a.Normer(aFull ? width : 0.0);
  b.Normer(aFull ? 0.0 : width);
}

short Ouv::BuildOnFace(PointPlacement const& pl) {
  WallOf wall(GetBase(), pl.wall);
  if (!wall) return -1;
  XPlan front, back;
  wall->GetPlan(front, static_cast<uint32_t>(pl.face));
  wall->GetPlan(back, static_cast<uint32_t>(GetFaceOppose(pl.face)));
  XVecteur3 const n = front.GetNormal();
  XVecteur3 up;
  XPlan sill;
  short first = pl.face;
  if (pl.frame == PointPlacement::kWall) {
    XPlan bottom;
    wall->GetPlan(bottom, 4);
    up = -bottom.GetNormal();
    up.Normer0(1.0);
    sill.Init(bottom.GetOrigine() + up * pl.sill, bottom.GetNormal());
  } else {
    XVecteur3 x;
    front.GetVecDir(x, up);
    XPoint3 min, max;
    wall->GetEncombrement(&min, &max);
    XPoint3 q(pl.point.x, pl.point.y, max.z + kAuDessus);
    XPlan reference;
    wall->GetPlan(reference, static_cast<uint32_t>(pl.reference));
    Carry(pl.point, XVecteur3(0.0, 0.0, 1.0), reference, q);
    sill.Init(q + up * pl.sill, up);
    first = 0;
  }
  XVecteur3 const h = up * pl.height;
  XVecteur3 a, b;
  GetPlan2Vec(pl.width, pl.mode, pl.face, n, up, a, b);
  XPoint3 c = pl.point;
  Carry(pl.point, up, sill, c);

  zun::BlockCorners corners;
  WithGeometry([&](zun::BlockGeometry const& g) { g.CopyTo(corners); });
  auto at = [&](int k) { return (first + k) % 4; };
  // A line that runs along the faces leaves its corner as it was.
  auto place = [&](XPoint3 const& p, XPoint3* ring, int onFront, int onBack) {
    Carry(p, n, front, ring[at(onFront)]);
    Carry(p, n, back, ring[at(onBack)]);
  };
  place(c + b, corners.bas, 0, 3);
  place(c + b + h, corners.haut, 0, 3);
  place(c - a, corners.bas, 1, 2);
  place(c - a + h, corners.haut, 1, 2);
  SetPtBasHaut(corners.bas, corners.haut);
  Modified();
  return IsCoherent() ? 0 : -1;
}

short Ouv::FCreaOuv(Historique* h) {
  RecordReader r(h, GetBase());
  PointPlacement pl;
  short status = 0;
  if (!r.HasParam(4)) {
    // An older record: the face and the wall are those the first point was taken on, and the
    // point is its stored position.
    PntC const* point = FirstPoint(h);
    if (point == nullptr) return -1;
    pl.point = point->GetStoredPoint();
    pl.face = static_cast<short>(static_cast<int16_t>(point->GetMod1() & 0xFFFF));
    pl.wall = point->GetId1();
  } else {
    pl.point = r.Pt(1, &status);
    pl.face = static_cast<short>(std::clamp(r.Int(4), -1, 0x7FFF));
    pl.wall = GetIDPere();
  }
  pl.width = r.Param(1);
  pl.height = r.Param(2);
  pl.sill = r.Param(3);
  if (r.Code() != 0) return r.Code();
  pl.mode = r.HasParam(5) ? r.Int(5) : 2;
  if (pl.face > 3) pl.face = 0;
  if (pl.face < 0) return -1;
  return BuildOnFace(pl);
}

short Ouv::FCreaOuvVert(Historique* h) {
  RecordReader r(h, GetBase());
  PointPlacement pl;
  pl.frame = PointPlacement::kFace;
  pl.point = r.Pt(1);
  pl.width = r.Param(1);
  pl.height = r.Param(2);
  pl.sill = r.Param(3);
  int32_t const face = r.Int(4);
  int32_t const reference = r.Int(5);
  if (r.Code() != 0) return r.Code();
  pl.mode = r.HasParam(6) ? r.Int(6) : 2;
  if (face < 0 || face > 5 || reference < 0 || reference > 5) return -1;
  pl.face = static_cast<short>(face);
  pl.reference = static_cast<short>(reference);
  // The height is measured across the face: the reference must be one of the faces beside it.
  if (pl.reference == pl.face || pl.reference == GetFaceOppose(pl.face)) return -1;
  pl.wall = GetIDPere();
  return BuildOnFace(pl);
}

short Ouv::FCreaOuvHuis(Historique* h) {
  RecordReader r(h, GetBase());
  PointPlacement pl;
  pl.point = r.Pt(1);
  pl.sill = r.Param(1);
  double const entry = r.Param(2);
  int32_t face = r.Int(3);
  if (r.Code() != 0) return r.Code();
  pl.mode = r.HasParam(4) ? r.Int(4) : 2;
  uint32_t const n = static_cast<uint32_t>(std::clamp(entry, 0.0, 4294967295.0));
  BaseDD* base = GetBase();
  BaseDD* frame = (n == 0 || base == nullptr) ? nullptr : base->GetHuiBase(n);
  if (frame == nullptr) return -1;
  XPoint3 min, max;
  frame->GetEncombrement(&min, &max);
  if (min == max) {
    // Never computed: the frame's own size, without the placement it is shown with.
    TMatrice4 matrix;
    XVecteur3 offset;
    frame->GetMatrice(&matrix, &offset);
    unsigned char const used = frame->UseMatrice();
    frame->SetUseMatrice(0);
    frame->CalculEncombrement(1);
    frame->GetEncombrement(&min, &max);
    frame->SetMatrice(&matrix, &offset);
    frame->SetUseMatrice(used);
  }
  pl.width = max.x - min.x;
  pl.height = max.z - min.z;
  if (face > 3) face = 0;
  if (face < 0) return -1;
  pl.face = static_cast<short>(face);
  pl.wall = GetIDPere();
  return BuildOnFace(pl);
}

short Ouv::BuildFrom4Points(XPoint3 const* points, short face, int32_t vertical) {
  if (face < 0 || face > 5) return -1;
  WallOf wall(GetBase(), GetIDPere());
  if (!wall) return -1;
  XPoint3 origin;
  XVecteur3 d;
  wall->GetPlanCN(face, &origin, &d);
  if (vertical == 1) d.Init(0.0, 0.0, 1.0);
  XPlan front, back;
  wall->GetPlan(front, static_cast<uint32_t>(face));
  wall->GetPlan(back, static_cast<uint32_t>(GetFaceOppose(face)));
  // Point k goes to corner kRing[k][1] of ring kRing[k][0] (0 bottom, 1 top) on the face, and to
  // kRing[k][2] on the opposite face.
  static constexpr int kRing[4][3] = {{0, 1, 2}, {1, 1, 2}, {1, 0, 3}, {0, 0, 3}};
  zun::BlockCorners corners;
  for (int k = 0; k < 4; ++k) {
    XPoint3* ring = kRing[k][0] == 0 ? corners.bas : corners.haut;
    // A point that cannot be carried onto both faces refuses the whole opening.
    if (!Carry(points[k], d, front, ring[kRing[k][1]]) || !Carry(points[k], d, back, ring[kRing[k][2]])) {
      return -1;
    }
  }
  SetPtBasHaut(corners.bas, corners.haut);
  Modified();
  return IsCoherent() ? 0 : -1;
}

short Ouv::FCreaOuv4Pt(Historique* h) {
  RecordReader r(h, GetBase());
  short const face = r.HasParam(1) ? static_cast<short>(std::clamp(r.Int(1), -1, 0x7FFF)) : PackedFace(h);
  int32_t const vertical = r.Int(2);
  if (face == -1) return -1;
  XPoint3 points[4];
  RecordReader points4(h, GetBase());
  for (uint32_t k = 0; k < 4; ++k) points[k] = points4.Pt(k + 1);
  if (points4.Code() != 0) return points4.Code();
  return BuildFrom4Points(points, face, vertical);
}

short Ouv::FCreaOuv2Pt(Historique* h) {
  RecordReader r(h, GetBase());
  short const face = r.HasParam(1) ? static_cast<short>(std::clamp(r.Int(1), -1, 0x7FFF)) : PackedFace(h);
  int32_t edge = 0;
  if (r.HasParam(2)) {
    edge = r.Int(2);
  } else if (PntC const* point = FirstPoint(h)) {
    edge = point->GetMod1() & 0xFF;
  }
  int32_t const vertical = r.Int(3);
  if (face == -1 || edge == 0xFFFF) return -1;
  if (edge < 0 || edge > 11) return -1;
  RecordReader two(h, GetBase());
  XPoint3 const p1 = two.Pt(1);
  XPoint3 const p2 = two.Pt(2);
  if (two.Code() != 0) return two.Code();
  XVecteur3 e;
  {
    WallOf wall(GetBase(), GetIDPere());
    if (!wall) return -1;
    XPoint3 a, b;
    wall->GetSegment(static_cast<uint32_t>(edge), a, b);
    e = b - a;
  }
  // The other two corners of the rectangle with sides along and across the reference edge.
  XPoint3 p2a, p4a;
  if (!Carry(p2, e, XPlan(p1, e), p2a) || !Carry(p1, e, XPlan(p2, e), p4a)) return -1;
  XPoint3 const points[4] = {p1, p2a, p2, p4a};
  return BuildFrom4Points(points, face, vertical);
}

short Ouv::ExecuteHisto(Historique* h) {
  if (h == nullptr) return -1;
  switch (h->GetNumFonction()) {
    case 1100:
      return FCreaOuv(h);
    case 1118:
      return FCreaOuv4Pt(h);
    case 1119:
      return FCreaOuv2Pt(h);
    case 1120:
      return FCreaOuvVert(h);
    case 1121:
      return FCreaOuvHuis(h);
    default:
      return -1;
  }
}
