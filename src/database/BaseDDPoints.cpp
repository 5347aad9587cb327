// Points found along the line of sight of a view: on whatever element the user points at, where
// the sight enters an opening, and the characteristic points of openings seen near the click.
#include <algorithm>
#include <cmath>
#include <vector>

#include "database/BaseDD.h"
#include "database/ExtentIndex.h"
#include "drawing/Projection.h"
#include "drawing/TDessin.h"
#include "drawing/Viseur.h"
#include "elements/blocks/Bloc.h"
#include "geometry/XDroite.h"
#include "model/ElemBase.h"

namespace {

// Room for the crossings of one element (and its family) with the line of sight.
constexpr int32_t kMaxInter = 32;
constexpr double kProfondeurMax = 2e20;

// The point at distance t from `origin` along `unit`.
XPoint3 AtDistance(XPoint3 const& origin, XVecteur3 const& unit, double t) { return origin + unit * t; }

// Element fields and sub-indices of a found point.
void Retient(ElemBase* element, XPoint3 const& p, bool subIndices, XPoint3* found, uint32_t* id, short* face,
             short* segment) {
  *found = p;
  *id = element->GetID();
  XPoint3 at = p;
  *face = subIndices ? static_cast<short>(element->FaceProche(&at, nullptr, 0)) : 0;
  at = p;
  *segment = subIndices ? static_cast<short>(element->SegProche(&at, nullptr)) : 0;
}

}  // namespace

unsigned char BaseDD::GetPtOnObj(XPoint3* click, TDessin* drawing, XPoint3* found, uint32_t* id, short* face,
                                 short* segment, double radius, unsigned char (*filter)(ElemBase*)) {
  Projection* projection = drawing != nullptr ? drawing->GetProj() : nullptr;
  if (projection == nullptr) return 0;
  bool const wasLocked = IsLocked();
  XPoint3 min;
  XPoint3 max;
  GetEncombrement(&min, &max);
  Viseur sight = projection->GetViseurProj(*click, radius, min, max);
  XPoint3 o = sight.GetObs();
  XPoint3 c = sight.GetCible();
  sight.CalculMasque();
  XVecteur3 unit = c - o;
  unit.Normer(1.0);
  bool const conic = projection->EstDeTypeConique();

  double bestDepth = kProfondeurMax;
  double bestRatio = 1.0;
  unsigned char any = 0;
  double t[kMaxInter];
  // Along a line of sight, a wall answers only where the line meets it and a line-like element
  // only within the radius of the line: elements whose extent stays farther are not measured.
  SearchIds ids(GetNbElem());
  if (sight.IsReady() && sight.IsDroiteVisee() && !(c - o).EstVide()) {
    if (ExtentIndex* index = GetExtentIndex()) index->NearLine(o, unit, radius, ids.FromIndex());
  }
  for (uint32_t k = 0; k < ids.Size(); ++k) {
    ElemBase* element = ElementAt(ids[k]);
    if (element == nullptr) continue;
    if (filter != nullptr && filter(element) != 0) continue;
    if (!element->Is(kElemDrawnOnScreen)) continue;
    switch (element->GetType()) {
      case kTypeBloc: {
        // Walls compete by depth alone.
        int32_t const n = element->FInterDroite(o, c, t, kMaxInter);
        for (int32_t k = 0; k < n; ++k) {
          if (conic && t[k] < 0.0) continue;
          if (t[k] < bestDepth) {
            bestDepth = t[k];
            any = 1;
            Retient(element, AtDistance(o, unit, t[k]), true, found, id, face, segment);
          }
        }
        break;
      }
      case kTypeSegment3:
      case kTypeCercle:
      case kTypeContour:
      case kTypeCotationL:
      case kTypeCotationA: {
        // Line-like elements compete by the angle under which they are seen off the sight.
        if (!element->IsInSight(sight)) break;
        XPoint3 const p = element->GetPointProche(sight);
        double const depth = element->DistanceOeil(sight);
        double const lateral = element->DistanceLat(sight);
        double const ratio = depth == 0.0 ? 1.0 : lateral / depth;
        if (ratio < bestRatio && lateral < radius) {
          any = 1;
          bestDepth = depth;
          bestRatio = ratio;
          Retient(element, p, false, found, id, face, segment);
        }
        break;
      }
      default:
        break;
    }
  }
  if (!wasLocked) Unlock();
  return any;
}

unsigned char BaseDD::GetPtOnOuv(XPoint3* click, TDessin* drawing, XPoint3* found, uint32_t* id, short* face,
                                 short* segment, double /*radius*/, unsigned char option) {
  Projection* projection = drawing != nullptr ? drawing->GetProj() : nullptr;
  if (projection == nullptr) return 0;
  PVec3 const observer = projection->GetObs();
  bool const conic = projection->EstDeTypeConique();
  XPoint3 b = projection->Trav3ToProj3(*click);
  // The line of sight comes from the eye, or from far behind the click in a parallel view.
  XVecteur3 unit = conic ? b - observer.GetPoint() : -observer.GetVecteur();
  if (unit.EstVide()) return 0;
  unit.Normer(1.0);
  // Distances are measured from the eye in a conic view. In a parallel view the line starts so
  // far out that distances from there would keep no precision at the model's scale: they are
  // measured from the click instead, which shifts all of them alike and keeps their order.
  XPoint3 a = conic ? observer.GetPoint() : b;
  XPoint3 ahead = a + unit;
  // The click as the working plane holds it, for the option key's test.
  XPoint3 const onPlane = projection->Proj3ToTrav3(*click);

  bool const wasLocked = IsLocked();
  double best = kProfondeurMax;
  unsigned char any = 0;
  bool settled = false;
  double t[kMaxInter];
  // An opening the line misses gives no crossing: only those whose extent it may meet are tried.
  SearchIds ids(GetNbElem());
  if (ExtentIndex* index = GetExtentIndex()) index->NearLine(a, unit, 0.0, ids.FromIndex());
  for (uint32_t k = 0; k < ids.Size() && !settled; ++k) {
    ElemBase* element = ElementAt(ids[k]);
    if (element == nullptr || element->GetType() != kTypeOuv) continue;
    if (!element->Is(kElemDrawnOnScreen) || !element->Is(kElemSelectable)) continue;
    ElemBase* wall = element->GetPere();
    if (wall == nullptr || !wall->Is(kElemDrawnOnScreen)) continue;
    // The opening is intersected as the solid block it cuts.
    Bloc solid;
    static_cast<BlocGeo&>(solid) = *static_cast<BlocGeo*>(element);
    int32_t const n = solid.InterDroite(a, ahead, t, kMaxInter);
    for (int32_t k = 0; k < n; ++k) {
      if (conic && t[k] < 0.0) continue;
      if (option != 0 && solid.IsInStone(onPlane) != zun::kVisible) {
        // The opening holding the click's point wins over everything met later.
        best = t[k] + 1.0;
        settled = true;
      }
      if (t[k] < best) {
        best = t[k];
        any = 1;
        Retient(element, AtDistance(a, unit, t[k]), true, found, id, face, segment);
      }
    }
  }
  if (!wasLocked) Unlock();
  return any;
}

unsigned char BaseDD::GetPtOuv(XPoint3* click, TDessin* drawing, XPoint3* found, uint32_t* id, short* index,
                               double radius) {
  Projection* projection = drawing != nullptr ? drawing->GetProj() : nullptr;
  if (projection == nullptr) return 0;
  bool const wasLocked = IsLocked();
  double best = radius;
  unsigned char any = 0;
  XPoint2 c = projection->Projette(*click);
  // In a parallel view every point seen within the radius of the click lies within the radius of
  // the line through the click along the view: only the openings whose extent comes that near
  // are measured. Walls are still taken in id order and their openings in family order, so that
  // ties go where they go without the index.
  std::vector<uint32_t> openings;
  bool indexed = false;
  SearchIds walls(GetNbElem());
  XVecteur3 const along = projection->GetObs().GetVecteur();
  if (projection->EstDeTypeAxo() && !along.EstVide()) {
    if (ExtentIndex* extents = GetExtentIndex()) {
      extents->NearLine(*click, along, radius, openings);
      indexed = true;
      std::vector<uint32_t>& ids = walls.FromIndex();
      for (uint32_t k : openings) {
        ElemBase* opening = ElementAt(k);
        ElemBase* wall = opening != nullptr && opening->GetType() == kTypeOuv ? opening->GetPere() : nullptr;
        if (wall != nullptr) ids.push_back(wall->GetID());
      }
      std::sort(ids.begin(), ids.end());
      ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    }
  }
  for (uint32_t i = 0; i < walls.Size(); ++i) {
    ElemBase* wall = ElementAt(walls[i]);
    if (wall == nullptr || wall->GetType() != kTypeBloc || !wall->Is(kElemOnScreen)) continue;
    wall->ForEachEnfant([&](ElemBase* opening) {
      if (opening->GetType() == kTypeOuv && opening->Is(kElemSelectable) &&
          (!indexed || std::binary_search(openings.begin(), openings.end(), opening->GetID())) &&
          TrouvePt(opening, &c, drawing, &best, found, id, index)) {
        any = 1;
      }
      return true;
    });
  }
  if (!wasLocked) Unlock();
  return any;
}
