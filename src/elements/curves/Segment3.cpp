/*
 * Keeps a segment as two stored end points and derives direction, extents, distances and drawing
 * from them on demand. GetPt1 and GetPt2 return the ends placed by the base's transformation, and
 * the geometric queries go through them. Reading, writing, lengthening and transforming work on
 * the stored fields instead, so the two kinds of coordinates must not be mixed when a base is
 * present. ExecuteHisto recomputes the stored ends from a construction record.
 */
#include "elements/curves/Segment3.h"

#include <algorithm>

#include "database/BaseDD.h"
#include "base/TZunFile.h"
#include "drawing/TDessin.h"
#include "geometry/PointFunctions.h"
#include "geometry/TMatrice4.h"
#include "geometry/XDroite.h"
#include "geometry/XPlan.h"
#include "model/Historique.h"
#include "model/ProcAction.h"
#include "prefs/SegParam.h"

namespace {

enum : uint32_t {
  kSeg2Points = 1200,
  kSeg2PointsBis = 1201,
  kSegPerpendiculaire = 1202,
  kSegParallele = 1203,
  kSegTangent = 1204,
  kSegLongueur = 1205,
  kSegCentre = 1206,
  kSeg2PointsTer = 1207,
};

}  // namespace

Segment3::Segment3() { SetRoom(sizeof(Segment3)); }

Segment3::Segment3(Segment3 const& other) : ElementTE(other), fPt1(other.fPt1), fPt2(other.fPt2) {
  SetRoom(sizeof(Segment3));
}

Segment3& Segment3::operator=(Segment3 const& other) {
  if (this == &other) return *this;
  ElementTE::operator=(other);
  fPt1 = other.fPt1;
  fPt2 = other.fPt2;
  return *this;
}

void Segment3::ISegment3(XPoint3* a, XPoint3* b, BaseDD* base, ElemParam* param) {
  IElemBase(base, param);
  fPt1 = *a;
  fPt2 = *b;
}

XPoint3* Segment3::GetPt1(XPoint3* p) const {
  *p = fPt1;
  // Without a base the stored point is already the placed one.
  if (GetBase() != nullptr) GetBase()->TransformePt(p);
  return p;
}

XPoint3* Segment3::GetPt2(XPoint3* p) const {
  *p = fPt2;
  if (GetBase() != nullptr) GetBase()->TransformePt(p);
  return p;
}

XPoint3 Segment3::GetPt1() const {
  XPoint3 p;
  return *GetPt1(&p);
}

XPoint3 Segment3::GetPt2() const {
  XPoint3 p;
  return *GetPt2(&p);
}

XVecteur3 Segment3::GetDir() const { return GetPt2() - GetPt1(); }

// Moves one end to p's foot on the segment's line, which can shorten as well as lengthen. With
// ends (0, 0, 0) and (10, 0, 0), p (14, 3, 0) and a nonzero `end`, fPt2 becomes (14, 0, 0). p is
// taken in stored coordinates. Coinciding ends give no direction: -1, with both ends unchanged.
short Segment3::Allonger(XPoint3 p, short end) {
  XPlan plane;
  plane.Init(p, fPt2 - fPt1);
  XDroite line;
  line.Init(fPt1, fPt2);
  XPoint3 crossing;
  if (plane.EstVide() || !line.Intersection(plane, crossing)) return -1;
  if (end != 0) {
    fPt2 = crossing;
  } else {
    fPt1 = crossing;
  }
  return 0;
}

short Segment3::Edit(TZunDoc* doc) { return static_cast<short>(static_cast<unsigned char>(ElementTE::Edit(doc))); }

void Segment3::GetVElemParam(ElemParam* param) {
  if (param == nullptr) return;
  // The cast is unchecked: the caller must pass a SegParam.
  auto* segment = static_cast<SegParam*>(param);
  segment->Texture.Set(static_cast<int16_t>(GetTexture()));
  segment->Epaisseur.Set(static_cast<int16_t>(GetEpaisseur()));
  segment->Couleur.Set(GetCouleur(1));
  GetElemParam(param);
}

// Write emits the same fields in the same order; a change here must be matched there and in
// kDiskSize.
short Segment3::Read(TZunFile* file) {
  short code = ElementTE::Read(file);
  code |= file->Read(&fPt1, 1);
  code |= file->Read(&fPt2, 1);
  return code;
}

short Segment3::Write(TZunFile* file) {
  short code = ElementTE::Write(file);
  code |= file->Write(&fPt1, 1);
  code |= file->Write(&fPt2, 1);
  return code;
}

void Segment3::DoNeedDiskSpace(int32_t& size) {
  ElementTE::DoNeedDiskSpace(size);
  size += kDiskSize;
}

short Segment3::DoExplosion(ProcAction& pa) const {
  pa.ActionPlume(static_cast<uint32_t>(GetTexture()), static_cast<uint32_t>(GetEpaisseur()),
                 GetCouleur(pa.IsForEdit() ? 1 : 0), GetPattern());
  pa.ActionSeg(GetPt1(), GetPt2());
  return 0;
}

unsigned char Segment3::CoupeGreen(TDessin* d) {
  XPlan plane;
  d->GetPlanTravail(plane);
  short const side1 = plane.Sens(GetPt1());
  short const side2 = plane.Sens(GetPt2());
  // A Sens of 0 at either end counts as a cut, just like two ends with different answers.
  return side1 == 0 || side2 == 0 || side1 != side2 ? 1 : 0;
}

unsigned char Segment3::Trace(TDessin* d) {
  if (!Is(kElemDrawnOnScreen)) return 1;
  PrepareTrace(d);
  return static_cast<unsigned char>(d->DrawSegment3(*this));
}

short Segment3::CalculEncombrement() const {
  XPoint3 const a = GetPt1(), b = GetPt2();
  XPoint3 const min = Min(a, b), max = Max(a, b);
  SetEncombrement(&min, &max);
  return 1;
}

short Segment3::ModifierElem(TMatrice4* m, unsigned char mode) {
  Historique* record = nullptr;
  // With a record and a mode other than 1, only the record is changed and the stored ends keep
  // their values. Mode 1, or an element without a record, transforms the ends directly.
  if (GetHistorique(&record) == 0 && mode != 1) {
    record->Modifier(m);
  } else {
    m->Transforme(&fPt1, 1);
    m->Transforme(&fPt2, 1);
  }
  Modified();
  return 1;
}

double Segment3::DistPtElem(XPoint3* p) {
  XDroite line;
  line.InitFini(GetPt1(), GetPt2());
  return line.Distance(*p);
}

short Segment3::GetPt(XPoint3* p, uint32_t i) const {
  switch (i) {
    case 0:
      GetPt1(p);
      return 0;
    case 1:
      GetPt2(p);
      return 0;
    case 2:
      *p = Milieu(GetPt1(), GetPt2());
      return 0;
    default:
      return -1;
  }
}

// Indices 0 to 2 are those of GetPt: the two ends, then the midpoint.
short Segment3::CoinProche(XPoint3* p) { return NearestPointNumber(*p, 0, 2, 2e20); }

XPoint3* Segment3::PointProche(XPoint3* p) {
  XPlan plane;
  plane.Init(*p, GetDir());
  XDroite line;
  line.Init(GetPt1(), GetPt2());
  XPoint3 foot;
  // The foot is taken on the line, so it may fall beyond the ends. A segment of no length leaves p
  // where it was.
  if (!plane.EstVide() && line.Intersection(plane, foot)) *p = foot;
  return p;
}

// Perpendicular to both the segment and v, not brought to any set length; it is zero when v runs
// along the segment.
XVecteur3 Segment3::VecteurNormal(XVecteur3 v, XPoint3*) { return GetDir() ^ v; }

void Segment3::GetSegment(uint32_t, XPoint3& a, XPoint3& b) const {
  GetPt1(&a);
  GetPt2(&b);
}

// ---------------------------------------------------------------- construction records

short Segment3::ExecuteHisto(Historique* h) {
  switch (h->GetNumFonction()) {
    case kSeg2Points:
    case kSeg2PointsBis:
    case kSeg2PointsTer:
    case kSegLongueur:
    case kSegCentre:
      return FCreaSeg(h);
    case kSegPerpendiculaire:
    case kSegParallele:
      return FCreaSegPerPar(h);
    default:
      // The tangent construction (1204) needs the centre and radius of its circle.
      return -1;
  }
}

short Segment3::FCreaSeg(Historique* h) {
  Modified();
  BaseDD* base = GetBase();
  XPoint3 p1, p2;
  short code = h->GetPt(&p1, 1, base);
  code |= h->GetPt(&p2, 2, base);
  // Tested before the fields are written, so a refused record leaves the old ends in place.
  if (p1 == p2) return -1;
  fPt1 = p1;
  fPt2 = p2;
  uint32_t const tool = h->GetNumFonction();
  if (tool != kSegLongueur && tool != kSegCentre) return code;
  double length = 0.0;
  code |= h->GetParam(&length, 1);
  XVecteur3 v = p2 - p1;
  // The two points give only the direction here and the record gives the length. For points (0, 0,
  // 0) and (10, 0, 0) with length 4, kSegLongueur ends at (4, 0, 0), while kSegCentre keeps the
  // midpoint and runs from (3, 0, 0) to (7, 0, 0).
  if (tool == kSegLongueur) {
    v.Normer(length);
    fPt2 = fPt1 + v;
  } else {
    XPoint3 const middle = Milieu(p1, p2);
    v.Normer(length / 2.0);
    fPt1 = middle - v;
    fPt2 = middle + v;
  }
  return code;
}

// Point 1 of the record names the reference segment; points 2 and 3 give the start and a point
// that fixes how far the new segment reaches.
short Segment3::FCreaSegPerPar(Historique* h) {
  Modified();
  BaseDD* base = GetBase();
  PntC* reference = nullptr;
  if (h->GetPntCPtr(&reference, 1) != 0 || base == nullptr) return -1;
  ElemBase* named = base->ElementAt(reference->GetId1());
  if (named == nullptr) return -1;
  short code = h->GetPt(&fPt1, 2, base);
  code |= h->GetPt(&fPt2, 3, base);
  // The reference is read as a segment; any other kind cannot give a direction.
  if (named->GetType() != kTypeSegment3) return -1;
  auto const* segment = static_cast<Segment3 const*>(named);
  XPoint3 const a = segment->GetPt1(), b = segment->GetPt2();
  if (a == b) return -1;
  XVecteur3 const d = b - a;
  XPlan plane;
  // Both cases project onto a plane across the reference. With the reference along X, start (0, 2,
  // 0) and third point (7, 5, 0), the parallel slides the start along X to (7, 2, 0), and the
  // perpendicular brings the third point back to (0, 5, 0).
  if (h->GetNumFonction() == kSegParallele) {
    plane.Init(fPt2, d);
    fPt2 = plane.Projette(fPt1);
  } else {
    plane.Init(fPt1, d);
    fPt2 = plane.Projette(fPt2);
  }
  // The projection can fall on the start, as when the third point of a perpendicular lies straight
  // along the reference's direction from it.
  return fPt1 == fPt2 ? short{-1} : code;
}
