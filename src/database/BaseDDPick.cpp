// Which element lies near a point: the queries every tool and the snapping of a click ask.
#include "database/BaseDDPick.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <typeinfo>

#include "database/BaseDD.h"
#include "database/ExtentIndex.h"
#include "drawing/Projection.h"
#include "elements/curves/Segment3.h"
#include "drawing/TDessin.h"
#include "geometry/XDroite.h"
#include "model/ElemBase.h"
#include "model/ProcAction.h"
#include "model/ProcDessin.h"

namespace {

constexpr uint32_t kFrameFlag = 0x80000000u;

bool IsOneOf(ElemBase* element, std::initializer_list<uint32_t> types) {
  uint32_t const type = element->GetType();
  for (uint32_t t : types) {
    if (t == type) return true;
  }
  return false;
}

unsigned char RejectUnless(bool accepted) { return accepted ? 0 : 1; }

bool IsFamilyMember(ElemBase const* element) {
  return element->GetIDPere() != 0 || element->GetIDMere() != 0;
}

// The prefilters below run before the exact measures at every pointer move. Each answers true only
// when the exact measure could not pass whatever its rounding, so the searches find exactly what
// they found by measuring every element: the slack they allow is a billionth of the magnitudes
// involved, far above any rounding of the measures and far below any distance that matters.
constexpr double kSlack = 1e-9;

// Whether `p` lies farther than `reach` from the box of a and b along one of the axes: every point
// between a and b is then farther than `reach` from p.
bool ClearlyOutside(XPoint3 const& p, XPoint3 const& a, XPoint3 const& b, double reach) {
  double const pc[3] = {p.x, p.y, p.z};
  double const ac[3] = {a.x, a.y, a.z};
  double const bc[3] = {b.x, b.y, b.z};
  for (int k = 0; k < 3; ++k) {
    double const lo = std::min(ac[k], bc[k]);
    double const hi = std::max(ac[k], bc[k]);
    double const slack = reach + kSlack * (std::fabs(pc[k]) + std::fabs(lo) + std::fabs(hi) + std::fabs(reach));
    if (pc[k] < lo - slack || pc[k] > hi + slack) return true;
  }
  return false;
}

// The line of sight through the click as a unit direction: the distance from a point to it is a
// lower bound of the distance to the sight, whether that is a line or a segment on it.
class SightLine {
 public:
  SightLine(XPoint3 const& through, XVecteur3 const& direction) : fThrough(through) {
    double const n = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    fUsable = n > 0.0 && std::isfinite(n);
    if (fUsable) {
      fU[0] = direction.x / n;
      fU[1] = direction.y / n;
      fU[2] = direction.z / n;
    }
  }
  // True when `centre` is farther than `reach` from the line beyond any rounding; an answer the
  // arithmetic cannot give (a NaN) is never "beyond".
  bool ClearlyBeyond(XPoint3 const& centre, double reach) const {
    if (!fUsable) return false;
    double const w[3] = {centre.x - fThrough.x, centre.y - fThrough.y, centre.z - fThrough.z};
    double const w2 = w[0] * w[0] + w[1] * w[1] + w[2] * w[2];
    double const along = w[0] * fU[0] + w[1] * fU[1] + w[2] * fU[2];
    double const reach2 = reach * reach;
    return w2 - along * along > reach2 + kSlack * (w2 + reach2);
  }

 private:
  XPoint3 fThrough;
  double fU[3] = {0.0, 0.0, 0.0};
  bool fUsable = false;
};

}  // namespace

unsigned char BlocSeul(ElemBase* e) { return RejectUnless(IsOneOf(e, {kTypeBloc})); }
unsigned char ContourSeul(ElemBase* e) {
  return RejectUnless(IsOneOf(e, {kTypeContour, kTypeContourPiece}));
}
unsigned char ContourPieceSeul(ElemBase* e) { return RejectUnless(IsOneOf(e, {kTypeContourPiece})); }
unsigned char Acc2DSeul(ElemBase* e) { return RejectUnless(IsOneOf(e, {kTypeAccessoire2D})); }
unsigned char CercleSeul(ElemBase* e) { return RejectUnless(IsOneOf(e, {kTypeCercle})); }
unsigned char SegmentSeul(ElemBase* e) { return RejectUnless(IsOneOf(e, {kTypeSegment3})); }
unsigned char SegmentBlocCercle(ElemBase* e) {
  return RejectUnless(IsOneOf(e, {kTypeSegment3, kTypeBloc, kTypeCercle}));
}
unsigned char SegmentOuCercle(ElemBase* e) {
  return RejectUnless(IsOneOf(e, {kTypeSegment3, kTypeCercle}));
}
unsigned char ElementAvecPlan(ElemBase* e) {
  return RejectUnless(IsOneOf(
      e, {kTypeBloc, kTypeTexte, kTypeCercle, kTypeCotationL, kTypeCotationA, kTypeContour}));
}
unsigned char UneCotation(ElemBase* e) {
  return RejectUnless((e->GetType() & 0xFFu) == kTypeCotation);
}
unsigned char UneCotationL(ElemBase* e) { return RejectUnless(IsOneOf(e, {kTypeCotationL})); }
unsigned char Acc3DSeul(ElemBase* e) {
  return RejectUnless(IsOneOf(e, {kTypeAccessoire3D}) && (e->GetFlags() & kFrameFlag) == 0);
}
unsigned char Visible(ElemBase* e) {
  if (IsOneOf(e, {kTypeOuv})) return 0;
  return RejectUnless(e->GetIDPere() == 0 && e->Is(kElemDrawnOnScreen));
}

ElemBase* BaseDD::ChercherUn(XPoint3* point, double radius, uint32_t flags,
                             unsigned char (*filter)(ElemBase*)) {
  bool const wasLocked = IsLocked();
  double best = radius;
  ElemBase* result = nullptr;
  SearchIds ids(GetNbElem());
  if (ExtentIndex* index = GetExtentIndex()) index->NearPoint(*point, radius, ids.FromIndex());
  for (uint32_t k = 0; k < ids.Size(); ++k) {
    ElemBase* element = ElementAt(ids[k]);
    if (element == nullptr) continue;
    if (filter != nullptr && filter(element) != 0) continue;
    if (!element->Is(flags)) continue;
    XPoint3 min, max;
    if (element->GetEncombrement(&min, &max) == 0) continue;
    // The box prefilter keeps its bounds: a point exactly at box + radius is still measured.
    if (point->x < min.x - radius || point->x > max.x + radius || point->y < min.y - radius ||
        point->y > max.y + radius || point->z < min.z - radius || point->z > max.z + radius) {
      continue;
    }
    double const d = element->DistPtElem(point);
    if (best >= d) {
      best = d;
      result = element;
    }
  }
  if (result == nullptr && !wasLocked) Unlock();
  return result;
}

void BaseDD::ChercherDeuxSegCer(XPoint3* point, ElemBase** first, ElemBase** second, double radius,
                                uint32_t flags) {
  bool const wasLocked = IsLocked();
  double d1 = radius, d2 = radius;
  ElemBase* nearest = nullptr;
  ElemBase* next = nullptr;
  SearchIds ids(GetNbElem());
  if (ExtentIndex* index = GetExtentIndex()) index->NearPointSegCer(*point, radius, ids.FromIndex());
  for (uint32_t k = 0; k < ids.Size(); ++k) {
    ElemBase* element = ElementAt(ids[k]);
    if (element == nullptr || !IsOneOf(element, {kTypeSegment3, kTypeCercle})) continue;
    if (!element->Is(flags)) continue;
    // A segment whose box lies beyond the farther of the two distances kept cannot take a place
    // (the exact class: only its distance is known to be the one to the stretch between its ends).
    if (typeid(*element) == typeid(Segment3)) {
      auto const* segment = static_cast<Segment3 const*>(element);
      if (ClearlyOutside(*point, segment->GetPt1(), segment->GetPt2(), d2)) continue;
    }
    double const d = element->DistPtElem(point);
    if (d < d1) {
      next = nearest;
      d2 = d1;
      nearest = element;
      d1 = d;
    } else if (d < d2) {
      next = element;
      d2 = d;
    }
  }
  if (first != nullptr) *first = nearest;
  if (second != nullptr) *second = next;
  if (nearest == nullptr && !wasLocked) Unlock();
}

ElemBase* BaseDD::ChercherEnfant(ElemBase* parent, XPoint3* point, uint32_t kind, double radius) {
  bool const wasLocked = IsLocked();
  ElemBase* result = nullptr;
  if (parent != nullptr) {
    double best = radius;
    // A damaged file can chain children in a ring: never walk more links than there are elements.
    uint32_t steps = GetNbElem();
    for (ElemBase* child = parent->GetFirstEnfant(kind); child != nullptr && steps-- > 0;
         child = parent->GetNextEnfant(child, kind)) {
      double const d = child->DistPtElem(point);
      if (d < best) {
        best = d;
        result = child;
      }
    }
  }
  if (result == nullptr && !wasLocked) Unlock();
  return result;
}

unsigned char BaseDD::TrouvePt(ElemBase* element, XPoint2* point2D, TDessin* drawing, double* best,
                             XPoint3* found, uint32_t* id, short* index) {
  Projection* projection = drawing != nullptr ? drawing->GetProj() : nullptr;
  if (element == nullptr || projection == nullptr) return 0;
  unsigned char better = 0;
  XPoint3 p;
  for (uint32_t n = 0; n <= 0x7FFF && element->GetPt(&p, n) == 0; ++n) {
    XPoint2 const q = projection->Projette(p);
    double const d = std::fabs(q.x - point2D->x) + std::fabs(q.y - point2D->y);
    if (*best > d) {
      *best = d;
      *found = p;
      *id = element->GetID();
      *index = static_cast<short>(n);
      better = 1;
    }
  }
  return better;
}

unsigned char BaseDD::ChercherPt(XPoint3* point, TDessin* drawing, XPoint3* found, uint32_t* id,
                                 short* index, double radius) {
  bool const wasLocked = IsLocked();
  *found = *point;
  Projection* projection = drawing != nullptr ? drawing->GetProj() : nullptr;
  // A view without a projection or an observer sees no point.
  if (projection == nullptr) return 0;
  PVec3 const observer = projection->GetObs();
  if (observer.IsNul()) return 0;
  XDroite sight;
  bool const axo = projection->EstDeTypeAxo();
  if (axo) {
    sight.Init(*point, observer.GetVecteur());
  } else {
    sight.Init(observer.GetPoint(), *point);
  }
  XVecteur3 const along = axo ? observer.GetVecteur() : *point - observer.GetPoint();
  SightLine const quick(*point, along);
  XPoint2 point2D = projection->Projette(*point);
  double best = radius;
  unsigned char any = 0;
  SearchIds ids(GetNbElem());
  if (ExtentIndex* index = GetExtentIndex()) index->NearLine(*point, along, 0.0, ids.FromIndex());
  for (uint32_t k = 0; k < ids.Size(); ++k) {
    ElemBase* element = ElementAt(ids[k]);
    if (element == nullptr || !element->Is(kElemDrawnOnScreen) || IsFamilyMember(element)) continue;
    XPoint3 centre;
    double size = 0.0;
    if (element->GetCentreRayonEncombrement(&centre, &size) == 0) continue;
    if (quick.ClearlyBeyond(centre, size) || !(sight.Distance(centre) < size)) continue;
    if (TrouvePt(element, &point2D, drawing, &best, found, id, index)) any = 1;
    element->ForEachEnfant([&](ElemBase* child) {
      if (!child->Is(kElemJunctionFace) && TrouvePt(child, &point2D, drawing, &best, found, id, index)) {
        any = 1;
      }
      return true;
    });
  }
  if (!wasLocked) Unlock();
  return any;
}

short BaseDD::Do(ProcAction& visitor) {
  bool const wasLocked = IsLocked();
  uint32_t const count = GetNbElem();
  for (uint32_t i = 1; i <= count; ++i) {
    ElemBase* element = ElementAt(i);
    if (element == nullptr || !visitor.ActionOnElem(element)) continue;
    switch (visitor.GetType()) {
      case 1:
      case 2:
        element->DoExplosion(visitor);
        break;
      case 3:
        // A tracing visitor is always a drawing visitor.
        element->DoTrace(static_cast<ProcDessin&>(visitor));
        break;
      default:
        break;
    }
  }
  if (!wasLocked) Unlock();
  return 0;
}

void BaseDD::Isoler() {
  uint32_t const count = GetNbElem();
  for (uint32_t i = 1; i <= count; ++i) {
    ElemBase* element = ElementAt(i);
    if (element == nullptr || !element->Is(kElemDisplayable)) continue;
    if (element->Is(kElemSelected) || IsFamilyMember(element)) continue;
    element->SetFlag(kElemNotHidden, false);
  }
  Unlock();
}
