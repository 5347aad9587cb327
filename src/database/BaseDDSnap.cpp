// Snapping a click: the producers switched on gather constrained points near the click into a
// fixed table, and the one whose resolved position lies nearest the click wins.
#include <cstdint>

#include "database/BaseDD.h"
#include "drawing/Projection.h"
#include "drawing/TDessin.h"
#include "geometry/PlanProj.h"
#include "geometry/PointFunctions.h"
#include "geometry/XPlan.h"
#include "model/ElemBase.h"
#include "model/Historique.h"
#include "prefs/PrefSnap.h"

namespace {

// The table the candidates of one click are gathered into. A click runs nine producers at most,
// each adding one candidate; the table keeps the first eight, so the last producer of a tool mask
// that turns on all of them finds no room and is not run.
class SnapCandidates {
 public:
  static constexpr int kMax = 8;

  bool IsFull() const { return fCount >= kMax; }
  int Count() const { return fCount; }
  // The slot the next candidate is built in; it counts only once Add is called.
  PntC& Next() { return fEntries[fCount]; }
  void Add() { ++fCount; }
  PntC& operator[](int i) { return fEntries[i]; }

 private:
  PntC fEntries[kMax];
  int fCount = 0;
};

// The working plane of the view, read both as a plane (perpendicular projection) and as a
// projection plane (projection along the vertical).
struct WorkingPlane {
  explicit WorkingPlane(TDessin* drawing) {
    drawing->GetPlanTravail(origin, normal);
    plane.Init(origin, normal);
    along.Init(origin, normal);
  }
  XPoint3 Project(XPoint3 const& p, bool vertically) const {
    return vertically ? along.Projette(p, XVecteur3(0.0, 0.0, 1.0)) : plane.Projette(p);
  }

  XPoint3 origin;
  XVecteur3 normal;
  XPlan plane;
  PlanProj along;
};

// Sub-indices are stored as the signed 16-bit values the elements answer.
int32_t SubIndex(int32_t value) { return static_cast<int16_t>(value); }

// A face and a segment number packed as face × 65536 + segment; a negative segment borrows from
// the face part. The arithmetic wraps in 32 bits, as the stored word does.
int32_t FaceSegment(short face, short segment) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int32_t>(face)) * 65536u +
                              static_cast<uint32_t>(static_cast<int32_t>(segment)));
}

}  // namespace

unsigned char BaseDD::PntCIsOK(PntC* candidate, double* distance, XPoint3* click, double radius,
                               TDessin* drawing) {
  XPoint3 resolved;
  short const code = candidate->GetPt(&resolved, this);
  Projection* projection = drawing != nullptr ? drawing->GetProj() : nullptr;
  // A view without a projection cannot tell how far the candidate is seen from the click.
  if (projection == nullptr) {
    *distance = 2e20;
    return 0;
  }
  *distance = Distance(projection->Projette(resolved), projection->Projette(*click));
  return code == 0 && *distance <= radius ? 1 : 0;
}

unsigned char BaseDD::ChercherPntC(TDessin* drawing, XPoint3* click, PntC* result, PrefSnap* snap,
                                   double radius, uint32_t flags, unsigned char option,
                                   unsigned char (*filter)(ElemBase*)) {
  result->Init(click);
  bool const wasLocked = IsLocked();
  if (snap == nullptr || snap->Snap == 0 || drawing == nullptr) return 0;

  bool const z = snap->ZSnap != 0;
  bool const vertical = z && snap->VSnap != 0;
  WorkingPlane const workingPlane(drawing);
  XVecteur3 noVector;
  // The vector and options of the candidates found along the view: with Z they keep their
  // position on the working plane when they are resolved again.
  XVecteur3 viewVector = z ? workingPlane.normal : noVector;
  XVecteur3 planeNormal = workingPlane.normal;
  auto onPlane = [&](XPoint3 const& p) { return z ? workingPlane.Project(p, vertical) : p; };

  SnapCandidates candidates;
  XPoint3 at = *click;
  double seen = 0.0;

  if (snap->XSnap != 0) {
    ElemBase* first = nullptr;
    ElemBase* second = nullptr;
    ChercherDeuxSegCer(click, &first, &second, radius, flags);
    if (first != nullptr && second != nullptr) {
      PntC& c = candidates.Next();
      c.Init(ePntCIntersection, click, first->GetID(), SubIndex(first->CoinProche(&at)), second->GetID(),
             SubIndex(second->CoinProche(&at)), &noVector, 0, 0);
      if (PntCIsOK(&c, &seen, click, radius, drawing)) candidates.Add();
    }
    if (!wasLocked) Unlock();
  }

  // The nearest element serves four producers; it is looked up once, and read again by id where
  // other queries ran in between.
  uint32_t nearest = 0;
  if (snap->OSnap != 0 || snap->ExtremitySnap != 0 || snap->Green1Snap != 0 || snap->Green2Snap != 0) {
    ElemBase* e = ChercherUn(click, radius, flags, filter);
    if (e != nullptr) nearest = e->GetID();
  }
  if (nearest != 0 && snap->OSnap != 0 && !candidates.IsFull()) {
    PntC& c = candidates.Next();
    c.Init(ePntCNearest, click, nearest, -2, 0, 0, &noVector, 0, 0);
    if (PntCIsOK(&c, &seen, click, radius, drawing)) candidates.Add();
  }
  if (nearest != 0 && snap->ExtremitySnap != 0 && !candidates.IsFull()) {
    int32_t const corner = SubIndex(ElementAt(nearest)->CoinProche(&at));
    PntC& c = candidates.Next();
    c.Init(ePntCVertex, click, nearest, corner, 0, 0, &noVector, 0, 0);
    if (PntCIsOK(&c, &seen, click, radius, drawing)) candidates.Add();
  }

  // The producers that look along the view add what they find without further test.
  auto addSeen = [&](PntCType type, XPoint3 const& found, uint32_t id, int32_t sub) {
    XPoint3 stored = onPlane(found);
    candidates.Next().Init(type, &stored, id, sub, 0, 0, &viewVector, z ? 1 : 0,
                           vertical ? 1 : 0);
    candidates.Add();
  };
  XPoint3 found;
  uint32_t id = 0;
  short index = 0;
  short face = 0;
  short segment = 0;
  if (snap->PSnap != 0 && !candidates.IsFull() && ChercherPt(click, drawing, &found, &id, &index, radius)) {
    addSeen(ePntCVertex, found, id, index);
  }
  if (snap->OpeningPointSnap != 0 && !candidates.IsFull() &&
      GetPtOuv(click, drawing, &found, &id, &index, radius)) {
    addSeen(ePntCVertex, found, id, index);
  }
  if (snap->OnOpeningSnap != 0 && !candidates.IsFull() &&
      GetPtOnOuv(click, drawing, &found, &id, &face, &segment, radius, option)) {
    addSeen(ePntCNearest, found, id, FaceSegment(face, segment));
  }
  if (snap->LSnap != 0 && !candidates.IsFull() &&
      GetPtOnObj(click, drawing, &found, &id, &face, &segment, radius, filter)) {
    addSeen(ePntCNearest, found, id, FaceSegment(face, segment));
  }

  // The crossings with the working plane are read from the plane whatever Z says.
  if (nearest != 0 && snap->Green1Snap != 0 && !candidates.IsFull()) {
    int32_t const edge = SubIndex(ElementAt(nearest)->SegProche(&at, drawing));
    candidates.Next().Init(ePntCSegmentPlane, click, nearest, edge, 0, 0,
                           &planeNormal, 0, 0);
    candidates.Add();
  }
  if (nearest != 0 && snap->Green2Snap != 0 && !candidates.IsFull()) {
    int32_t const side = SubIndex(ElementAt(nearest)->FaceProche(&at, drawing, 0));
    candidates.Next().Init(ePntCFacePlane, click, nearest, side, 0, 0,
                           &planeNormal, 0, 0);
    candidates.Add();
  }
  if (!wasLocked) Unlock();

  if (candidates.Count() == 0) return 0;

  // The choice is made on resolved positions alone, measured from the click as the tool will
  // place it.
  XPoint3 const reference = onPlane(*click);
  double best = 2e20;
  int chosen = -1;
  for (int i = 0; i < candidates.Count(); ++i) {
    XPoint3 p;
    candidates[i].GetPt(&p, this);
    double const d = Distance(p, reference);
    if (d < best) {
      best = d;
      chosen = i;
    }
  }
  // Every resolved distance is finite in practice; a candidate that resolves to no number at all
  // never replaces the free point.
  if (chosen < 0) return 0;
  *result = candidates[chosen];
  return 1;
}
