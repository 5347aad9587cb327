// Drawing, explosion and picking of blocks and walls: what a view draws, what a primitive
// visitor receives, the section by the working plane, and the nearest corner, edge and face.
#include "drawing/Projection.h"
#include "drawing/TDessin.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/BlockTopology.h"
#include "elements/blocks/Ouv.h"
#include "elements/multifaces/MultiFace.h"
#include "geometry/GeometryFunctions.h"
#include "geometry/PointFunctions.h"
#include "geometry/Section.h"
#include "geometry/XDroite.h"
#include "geometry/XPlan.h"
#include "base/BilanPers.h"
#include "hidden/EqListe.h"
#include "model/PAInGreen.h"
#include "model/ProcDessin.h"
#include "prefs/PreferenceApp.h"
#include "prefs/StandardColours.h"

namespace {

// The start of every nearest scan, and the distance of a point outside a block.
constexpr double kLoin = 2e20;
// How far outside a block a point may lie and still count as in it.
constexpr double kDedans = 1.0;

// Without a context, or without a projection in it, the answer is false, so callers do what they
// do outside a plan view.
bool PlanView(TDessin* d) {
  Projection* projection = d != nullptr ? d->GetProj() : nullptr;
  return projection != nullptr && projection->IsVerticale();
}

// The working plane of a context; an empty plane without a context.
XPlan WorkingPlane(TDessin const* d) {
  XPlan plane;
  if (d != nullptr) d->GetPlanTravail(plane);
  return plane;
}

// Of the traces of the faces on the working plane, the face not skipped (bit f of `skip`) that
// `accept` takes whose trace line lies nearest p; -1 when there is none.
template <class Accept>
short NearestTrace(ElemSec const* cuts, int32_t n, XPoint3* p, uint32_t skip, Accept accept) {
  // The comparison below is strict, so of two traces at the same distance the earlier one wins,
  // and `accept` is asked only about a trace that would take the lead.
  double best = kLoin;
  short nearest = -1;
  for (int32_t i = 0; i < n; ++i) {
    // A negative face has to be refused before the shift, since shifting by a negative count is
    // undefined.
    if (cuts[i].face < 0 || (skip & (1u << cuts[i].face)) != 0) continue;
    double const distance = DisPtDroite(&cuts[i].first, &cuts[i].second, p);
    if (distance < best && accept(cuts[i].face)) {
      best = distance;
      nearest = cuts[i].face;
    }
  }
  return nearest;
}

}  // namespace

// ---------------------------------------------------------------- blocks

short BlocGeo::DoExplosion(ProcAction& pa) const {
  // Bottom corners go to 0..3 and top corners to 4..7, the numbering the edge pairs index into.
  XPoint3 c[8];
  GetPtBasHaut(c, c + 4);
  uint32_t first[12], second[12];
  uint32_t const n = zun::BlockTopology::GetSegIndice(first, second);
  for (uint32_t i = 0; i < n; ++i) pa.ActionSeg(c[first[i]], c[second[i]]);
  return 0;
}

short BlocGeo::DoTrace(ProcDessin& pd) const {
  // The section selects its own pen. The colour of the edges is therefore selected after it when
  // it comes first, and the edges are finished before it when it comes last.
  if (pd.GreenFirst()) DoExplosionGreen(pd);
  pd.ActionPlume(0, 0, GetCouleur(pd.IsForEdit() ? 1 : 0), GetPattern());
  DoExplosion(pd);
  if (!pd.GreenFirst()) DoExplosionGreen(pd);
  return 0;
}

int32_t BlocGeo::CutByPlane(XPlan const& plane, ElemSec* out) const {
  // An empty plane leaves `out` untouched and counts 0 traces, which is how callers without a
  // context end up with nothing to draw or search. Otherwise `out` needs room for kBlockFaces
  // entries.
  if (plane.EstVide()) return 0;
  Section section;
  section.Init(plane.GetOrigine(), plane.GetNormal());
  XPoint3 bottom[4], top[4];
  GetPtBasHaut(bottom, top);
  return section.Coupe(bottom, top, GetID(), out, Section::kBlockFaces);
}

short BlocGeo::DoExplosionGreen(ProcDessin& pd) const {
  TDessin* d = pd.GetDessin();
  if (d == nullptr) return 0;
  pd.ActionPlume(0, 0, zun::CutColour(), GetPattern());
  ElemSec cuts[Section::kBlockFaces];
  int32_t const n = CutByPlane(WorkingPlane(d), cuts);
  for (int32_t i = 0; i < n; ++i) pd.ActionSeg(cuts[i].first, cuts[i].second);
  return 0;
}

// Both arrays need room for as many points as the section can have traces, up to kBlockFaces.
int32_t BlocGeo::GetSegGreen(TDessin* d, XPoint3* first, XPoint3* second) {
  ElemSec cuts[Section::kBlockFaces];
  int32_t const n = CutByPlane(WorkingPlane(d), cuts);
  for (int32_t i = 0; i < n; ++i) {
    first[i] = cuts[i].first;
    second[i] = cuts[i].second;
  }
  return n;
}

unsigned char BlocGeo::CoupeGreen(TDessin* d) {
  // Stays 0 unless the visitor, which holds its address, changes it while the section is played to
  // it.
  unsigned char answer = 0;
  PAInGreen visitor(d, &answer);
  DoExplosionGreen(visitor);
  return answer;
}

// Without a context the measure runs from p to the finite edge itself. With one it runs from p to
// the point where the edge crosses the working plane, and edges that do not cross are passed over.
// The answer is -1 when no edge qualifies.
int32_t BlocGeo::SegProche(XPoint3* p, TDessin* d) {
  double best = kLoin;
  int32_t nearest = -1;
  XPlan const plane = WorkingPlane(d);
  if (d != nullptr && plane.EstVide()) return -1;
  for (uint32_t e = 0; e < 12; ++e) {
    XPoint3 a, b;
    GetSegment(e, a, b);
    XDroite edge;
    edge.InitFini(a, b);
    double distance = kLoin;
    if (d == nullptr) {
      distance = edge.Distance(*p);
    } else {
      XPoint3 crossing;
      if (!edge.Intersection(plane, crossing)) continue;
      distance = Distance(crossing, *p);
    }
    if (distance < best) {
      best = distance;
      nearest = static_cast<int32_t>(e);
    }
  }
  return nearest;
}

// Without a context each face counts as its unbounded plane, so the nearest face may be one whose
// outline is far from p. With one, only faces that leave a trace on the working plane compete.
int32_t BlocGeo::FaceProche(XPoint3* p, TDessin* d, uint32_t skip) {
  double best = kLoin;
  int32_t nearest = -1;
  if (d == nullptr) {
    for (uint32_t f = 0; f < 6; ++f) {
      if ((skip & (1u << f)) != 0) continue;
      XPlan plane;
      GetPlan(plane, f);
      double const distance = plane.Distance(*p);
      if (distance < best) {
        best = distance;
        nearest = static_cast<int32_t>(f);
      }
    }
    return nearest;
  }
  ElemSec cuts[Section::kBlockFaces];
  int32_t const n = CutByPlane(WorkingPlane(d), cuts);
  return NearestTrace(cuts, n, p, skip, [](short) { return true; });
}

short BlocGeo::Face2LatProche(short face, XPoint3* p, TDessin* d, uint32_t skip) {
  // Slots that GetFaceLateral does not fill stay at -1 and so match no face.
  short candidates[4] = {-1, -1, -1, -1};
  GetFaceLateral(face, candidates);
  auto candidate = [&](short f) {
    for (short c : candidates) {
      if (c == f) return true;
    }
    return false;
  };
  double best = kLoin;
  short nearest = -1;
  // In plan view the four sides are measured directly, without a section, so faces 4 and 5 are
  // never the answer here.
  if (PlanView(d)) {
    XPoint3 b[4], t[4];
    GetPtBasHaut(b, t);
    for (short f = 0; f < 4; ++f) {
      if ((skip & (1u << f)) != 0) continue;
      // Three corners fix the plane of side f; for f = 3 they are t[3], b[3] and b[0].
      double const distance = DisPtPlan(&t[f], &b[f], &b[(f + 1) % 4], p);
      if (distance < best && candidate(f)) {
        best = distance;
        nearest = f;
      }
    }
    return nearest;
  }
  ElemSec cuts[Section::kBlockFaces];
  int32_t const n = CutByPlane(WorkingPlane(d), cuts);
  return NearestTrace(cuts, n, p, skip, candidate);
}

// A yes or no given as a distance: 0.0 for a point in the block or within kDedans of it, kLoin
// otherwise. The box test comes first and spares the test against the face planes. With max.x at
// 500, a p.x of 501 passes that side of the box, while 501.5 gives kLoin at once.
double BlocGeo::DistPtBloc(XPoint3* p) const {
  XPoint3 min, max;
  if (GetEncombrement(&min, &max) == 0) return kLoin;
  if (p->x > max.x + kDedans || p->x < min.x - kDedans || p->y > max.y + kDedans || p->y < min.y - kDedans ||
      p->z > max.z + kDedans || p->z < min.z - kDedans) {
    return kLoin;
  }
  return Voir(*p, kDedans) == zun::kVisible ? kLoin : 0.0;
}

// ---------------------------------------------------------------- walls

unsigned char Bloc::Trace(TDessin* d) {
  if (!Is(kElemDrawnOnScreen)) return 1;
  // Only a selected wall gets its pen here. Otherwise the pen already in the context is used,
  // which is why TraceFamille selects the colour before it calls.
  if (Is(kElemSelected)) {
    d->SelectPen(0, 0, zun::SelectionColour());
    if (PlanView(d) && zun::ShowsSelectedExtent()) TraceEncombrement(d);
  }
  return static_cast<unsigned char>(d->DrawBloc(*this));
}

unsigned char Bloc::TraceFamille(TDessin* d) {
  if (!Is(kElemDrawnOnScreen)) return 1;
  // The OpenGL route returns before any pen is selected or any child is visited below.
  if (d->UseOpenGL()) {
    ProcDessin* pd = d->GetProcDessin();
    TraceGL(pd);
    TraceGreenGL(pd);
    return 1;
  }
  uint32_t const colour = GetCouleur(0);
  d->SelectPen(0, 0, colour);
  Trace(d);
  // The mode is switched for the multi-face children alone and put back before the openings, so
  // the value found on entry survives the call.
  short const mode = d->fMultiFaceMode;
  d->fMultiFaceMode = 1;
  ForEachEnfant([&](ElemBase* child) {
    if (child->GetType() == kTypeMultiFace) child->Trace(d);
    return true;
  });
  d->fMultiFaceMode = mode;
  ForEachEnfant([&](ElemBase* child) {
    if (child->GetType() != kTypeOuv) return true;
    // Selected again for each opening, since Trace may have left the selection pen and an earlier
    // child its own.
    d->SelectPen(0, 0, colour);
    child->TraceFamille(d);
    return true;
  });
  return 1;
}

short Bloc::DoTrace(ProcDessin& pd) const {
  // A selected wall leaves for the base class version; for the others fVisibilite decides below
  // which of the twelve edges are drawn.
  if (Is(kElemSelected)) return BlocGeo::DoTrace(pd);
  if (pd.GreenFirst()) DoExplosionGreen(pd);
  XPoint3 c[8];
  GetPtBasHaut(c, c + 4);
  pd.ActionPlume(0, 0, GetCouleur(pd.IsForEdit() ? 1 : 0), GetPattern());
  uint32_t first[12], second[12];
  uint32_t const n = zun::BlockTopology::VisibleEdgePairs(fVisibilite, first, second);
  for (uint32_t i = 0; i < n; ++i) pd.ActionSeg(c[first[i]], c[second[i]]);
  if (!pd.GreenFirst()) DoExplosionGreen(pd);
  return 0;
}

short Bloc::DoExplosion(ProcAction& pa) const {
  pa.ActionPlume(static_cast<uint32_t>(GetTexture()), static_cast<uint32_t>(GetEpaisseur()),
                 GetCouleur(pa.IsForEdit() ? 1 : 0), GetPattern());
  // The wall's own answer is combined by OR with that of each opening, so a non-zero bit from one
  // of them is not lost.
  short answer = DoSegFac34(pa);
  ForEachEnfant([&](ElemBase* child) {
    if (child->GetType() == kTypeOuv) answer = static_cast<short>(answer | child->DoExplosion(pa));
    return true;
  });
  return answer;
}

short Bloc::DoExplosionGreen(ProcDessin& pd) const {
  TDessin* d = pd.GetDessin();
  if (d == nullptr) return 0;
  pd.ActionPlume(0, 2, zun::CutColour(), GetPattern());
  XPlan plane = WorkingPlane(d);
  DoGreenSegFac34(pd, plane);
  return 0;
}

// Numbers 0 to 26 take in the corners, the middles of edges, the centres of faces and the centre
// of the block, whereas CoinProche8 stops at 7, the last corner.
short Bloc::CoinProche(XPoint3* p) { return NearestPointNumber(*p, 0, 26, kLoin); }

short Bloc::CoinProche8(XPoint3* p) { return NearestPointNumber(*p, 0, 7, kLoin); }

bool Bloc::IsIn(EqListe* masks) {
  EqPers const* mask = masks != nullptr ? masks->GetFirst() : nullptr;
  // Without a real mask there is no region to be in.
  if (mask == nullptr) return false;
  // Counts the corners outside the first mask, the only one consulted. Four of the eight outside
  // still give true, five give false.
  int outside = 0;
  for (uint32_t i = 0; i < 4; ++i) {
    for (XPoint3 const& corner : {GetPtBas(i), GetPtHaut(i)}) {
      if (mask->ExactVoirP(corner) == zun::kVisible) ++outside;
    }
  }
  return outside <= 4;
}
