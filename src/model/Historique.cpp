/*
 * Keeps an element's construction record: points that store both a position and the rule to
 * recompute it, followed by numeric parameters. PntC::GetPt starts from the stored position and
 * lets the rule replace it by looking up elements by id in the database. Historique lays its
 * points and parameters out directly behind its head, so the counts in the head must be right
 * before either array is reached. Reading and writing use one transfer when the record fits and go
 * piece by piece otherwise, with the same bytes on file.
 */
#include "model/Historique.h"

#include <cstring>

#include "database/BaseDD.h"
#include "base/TZunFile.h"
#include "elements/curves/Intersections.h"
#include "geometry/PlanProj.h"
#include "geometry/TMatrice4.h"
#include "base/TMemo.h"
#include "geometry/XDroite.h"
#include "geometry/XPlan.h"
#include "model/ElemBase.h"

// ---------------------------------------------------------------- PntC

void PntC::Init(XPoint3* p) {
  fType = ePntCFree;
  fPoint = *p;
  fId1 = fId2 = 0;
  fMod1 = fMod2 = 0;
}

// Position, ids and options stay as they were.
void PntC::Init(XVecteur3* v) {
  fType = eVecteur;
  fVecteur = *v;
}

void PntC::Init(PntCType type, XPoint3* p, uint32_t id1, int32_t sub1, uint32_t id2, int32_t sub2, XVecteur3* v,
                unsigned char project, unsigned char vertical) {
  fType = type;
  // A null position or vector keeps the stored one. For the plane rules the two together define
  // the plane: a point on it and its normal.
  if (p != nullptr) fPoint = *p;
  fId1 = id1;
  fMod1 = sub1;
  fId2 = id2;
  fMod2 = sub2;
  if (v != nullptr) fVecteur = *v;
  fOptions = static_cast<uint16_t>((project ? kProject : 0) | (vertical ? kProjectVertically : 0));
}

// A nonzero id is enough here; whether the element exists is found out only in GetPt.
bool PntC::IsDefined() const {
  switch (fType) {
    case ePntCFree:
    case eVecteur:
      return true;
    case ePntCOnElement:
    case ePntCVertex:
    case ePntCNearest:
    case ePntCSegmentPlane:
    case ePntCFacePlane:
      return fId1 != 0;
    case ePntCIntersection:
      return fId1 != 0 && fId2 != 0;
    default:
      return false;
  }
}

void PntC::SetPt(XPoint3* p) {
  if (fType != eVecteur && fType != ePntCUndefined) fPoint = *p;
}

void PntC::ForceALaVole() {
  // A point that is already free returns with its ids untouched. Any other type, vectors included,
  // becomes free at its stored position.
  if (fType == ePntCFree) return;
  fType = ePntCFree;
  fId1 = fId2 = 0;
  fMod1 = fMod2 = 0;
}

namespace {

bool IsJunction(ElemBase const* e) {
  uint32_t const type = e->GetType();
  return type == kTypeRaccordL || type == kTypeRaccordT || type == kTypeRaccord0;
}

}  // namespace

short PntC::GetPt(XPoint3* out, BaseDD* base) const {
  *out = fPoint;
  if (base == nullptr || fType == ePntCFree || fType == ePntCOnElement) return 0;
  // The lock state on entry is restored at the end, so a caller that already held the base locked
  // does not lose its lock here.
  bool const wasLocked = base->IsLocked();
  short code = 0;
  ElemBase* first = base->ElementAt(fId1);
  ElemBase* second = fType == ePntCIntersection ? base->ElementAt(fId2) : nullptr;
  // With an element missing the rule is skipped, and the status stays 0.
  bool const missing = first == nullptr || (fType == ePntCIntersection && second == nullptr);
  if (!missing) {
    TEST_STOP(IsJunction(first) || (second != nullptr && IsJunction(second)));
    // Serves as the cutting plane of the segment and face rules and as the projection plane
    // further down.
    XPlan const stored(fPoint, fVecteur);
    switch (fType) {
      case ePntCIntersection:
        code = IntersectionElement(first, second, out);
        break;
      case ePntCVertex:
        code = first->GetPt(out, static_cast<uint32_t>(fMod1));
        break;
      case ePntCNearest:
        first->PointProche(out);
        break;
      case ePntCSegmentPlane: {
        XDroite line;
        first->GetSeg(line, static_cast<uint32_t>(fMod1));
        XPoint3 crossing;
        // With no crossing, the stored position stays the answer.
        if (line.Intersection(stored, crossing)) *out = crossing;
        break;
      }
      case ePntCFacePlane: {
        XPlan face;
        first->GetPlan(face, static_cast<uint32_t>(fMod1));
        if (!face.EstVide()) {
          XDroite line;
          // The two planes meet in a line, and the point of it nearest the stored position is
          // taken. With the face z = 0 and a stored plane through (5, 2, 3) with normal x, the
          // line is x = 5, z = 0 and the answer (5, 2, 0).
          line.Init(face, stored);
          *out = line.PlusProche(fPoint);
        }
        break;
      }
      case ePntCNearestVertex: {
        // The corner is chosen afresh at each call from the stored position; fMod1 plays no part.
        short const k = first->CoinProche(out);
        code = first->GetPt(out, static_cast<uint32_t>(k));
        break;
      }
      default:
        break;
    }
    // Projection applies to these two rules alone. On the plane z = x, the point (4, 0, 0) goes to
    // (2, 0, 2) along the normal, but to (4, 0, 4) vertically, which keeps x and y.
    if ((fType == ePntCVertex || fType == ePntCNearest) && (fOptions & kProject) != 0) {
      if ((fOptions & kProjectVertically) == 0) {
        *out = stored.Projette(*out);
      } else {
        PlanProj plane;
        plane.Init(fPoint, fVecteur);
        *out = plane.Projette(*out, XVecteur3(0.0, 0.0, 1.0));
      }
    }
  }
  if (!wasLocked) base->Unlock();
  return code;
}

void PntC::Modifier(TMatrice4* m) {
  if (fType == eVecteur || fType == ePntCSegmentPlane || fType == ePntCFacePlane) {
    // A vector is transformed as the difference of its two ends, so that a translation cancels
    // out: (1, 0, 0) moved by 10 in x gives ends at 10 and 11, and still (1, 0, 0).
    XPoint3 ends[2] = {XPoint3(), XPoint3(fVecteur.x, fVecteur.y, fVecteur.z)};
    m->Transforme(ends, 2);
    fVecteur = ends[1] - ends[0];
  }
  m->Transforme(&fPoint, 1);
}

short PntC::Write(TZunFile* file) const {
  zun::FileRecord<kDiskSize> record;
  PutFields(record);
  return record.WriteTo(file);
}

short PntC::Read(TZunFile* file) {
  zun::FileFields<kDiskSize> fields(file);
  if (const unsigned char* bytes = fields.Take(kDiskSize)) Load(bytes);
  return fields.Code();
}

// The offsets follow PutFields. On file each id is followed by its sub-index, while in memory the
// two ids come first, so the bytes cannot be copied as one block. fReserve has no bytes on file.
void PntC::Load(const unsigned char* bytes) {
  using zun::file_order::LoadValue;
  fType = LoadValue<int16_t>(bytes);
  fOptions = LoadValue<uint16_t>(bytes + 2);
  fReserve = 0;
  zun::file_order::LoadTriple(bytes + 4, &fPoint);
  zun::file_order::LoadTriple(bytes + 28, &fVecteur);
  fId1 = LoadValue<uint32_t>(bytes + 52);
  fMod1 = LoadValue<int32_t>(bytes + 56);
  fId2 = LoadValue<uint32_t>(bytes + 60);
  fMod2 = LoadValue<int32_t>(bytes + 64);
}

// ---------------------------------------------------------------- Historique

void Historique::Init(uint32_t tool, uint32_t n, uint32_t p) {
  // The head comes first because Params() finds its place from the point count.
  SetHead(tool, n, p);
  // The room may hold anything: every point starts undefined and every parameter at 0.
  for (uint32_t k = 0; k < n; ++k) new (Points() + k) PntC();
  for (uint32_t k = 0; k < p; ++k) Params()[k] = 0.0;
}

short Historique::GetPntCPtr(PntC** out, uint32_t k) {
  if (k == 0 || k > fNbPntC) return -1;
  *out = Points() + (k - 1);
  return 0;
}

short Historique::SetPntC(PntC const& point, uint32_t k) {
  if (k == 0 || k > fNbPntC) return -1;
  Points()[k - 1] = point;
  return 0;
}

short Historique::GetParam(double* out, uint32_t k) const {
  if (k == 0 || k > fNbParam) return -1;
  *out = Params()[k - 1];
  return 0;
}

short Historique::SetParam(double value, uint32_t k) {
  if (k == 0 || k > fNbParam) return -1;
  Params()[k - 1] = value;
  return 0;
}

short Historique::GetPt(XPoint3* out, uint32_t k, BaseDD* base) const {
  if (k == 0 || k > fNbPntC) return -1;
  return Points()[k - 1].GetPt(out, base);
}

short Historique::GetVec(XVecteur3* out, uint32_t k) const {
  if (k == 0 || k > fNbPntC) return -1;
  return Points()[k - 1].GetVec(out);
}

short Historique::Modifier(TMatrice4* m) {
  if (fNbPntC == 0) return 0;
  for (uint32_t k = 0; k < fNbPntC; ++k) Points()[k].Modifier(m);
  return 1;
}

void Historique::DoNeedDiskSpace(int32_t& size) const {
  size += static_cast<int32_t>(TailleDisque(fNbPntC, fNbParam));
}

short Historique::Write(TZunFile* file) const {
  auto const putHead = [this](auto& record) {
    record.Put(fNbPntC);
    record.Put(fNumFonction);
    record.Put(fNbParam);
  };
  // Most elements of a document carry a record, so most records go straight into the file's
  // buffer in one span, as the elements' own fields do; one across the buffer's end goes piece by
  // piece.
  int64_t const bytes = TailleDisque(fNbPntC, fNbParam);
  // The size is held in 64 bits and narrowed only after the comparison with the buffer size.
  if (unsigned char* room = bytes <= TZunFile::kBufferSize ? file->WriteSpan(static_cast<int32_t>(bytes)) : nullptr) {
    zun::SpanRecord record(room);
    putHead(record);
    for (uint32_t k = 0; k < fNbPntC; ++k) Points()[k].PutFields(record);
    for (uint32_t k = 0; k < fNbParam; ++k) record.Put(Params()[k]);
    return 0;
  }
  zun::FileRecord<kDiskHeadSize> head;
  putHead(head);
  short code = head.WriteTo(file);
  for (uint32_t k = 0; k < fNbPntC; ++k) code |= Points()[k].Write(file);
  for (uint32_t k = 0; k < fNbParam; ++k) code |= file->Write(Params() + k);
  return code;
}

short Historique::Read(TZunFile* file, uint32_t room) {
  uint32_t n = 0, tool = 0, p = 0;
  short code = 0;
  {
    zun::FileFields<12> head(file);
    head.Get(&n);
    head.Get(&tool);
    head.Get(&p);
    code = head.Code();
  }
  if (code != 0) return code;
  // The order matters: once n is at most 100 and p at most 8, Taille is at most 16 + 7200 + 64 =
  // 7280 and cannot overflow. Two points and one parameter need 168 bytes of room, though they
  // take 156 on file.
  if (n > kMaxPntC || tool > kMaxFonction || p > kMaxParam || Taille(n, p) > room) return -1;
  // Most records (a few points and parameters) come in one transfer, checked once, rather than a
  // transfer per point and per parameter: nearly every element of a building carries one. Each
  // point is made from its bytes at once, not made undefined first.
  int64_t const body = TailleDisque(n, p) - kDiskHeadSize;
  if (body > 0 && body <= TZunFile::kSpanSize) {
    TZunFile::Span const span = file->ReadSpan(static_cast<int32_t>(body));
    // A failed transfer returns before the head is set, so the record in memory is left as it was.
    if (span.bytes == nullptr) return span.code;
    SetHead(tool, n, p);
    // Points are 68 bytes apart in the span but 72 in memory; with two points the parameters start
    // at byte 136.
    for (uint32_t k = 0; k < n; ++k) new (Points() + k) PntC(span.bytes + std::size_t{PntC::kDiskSize} * k);
    const unsigned char* const params = span.bytes + std::size_t{PntC::kDiskSize} * n;
    for (uint32_t k = 0; k < p; ++k) Params()[k] = zun::file_order::LoadValue<double>(params + 8 * k);
    return 0;
  }
  // Reached by records with an empty body or one too long for a span. Initialising first means
  // that a point whose read fails stays undefined instead of holding whatever was in the room.
  Init(tool, n, p);
  if (body == 0) return 0;
  for (uint32_t k = 0; k < n; ++k) code |= Points()[k].Read(file);
  for (uint32_t k = 0; k < p; ++k) code |= file->Read(Params() + k);
  return code;
}
