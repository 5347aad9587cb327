// Drawing, primitives, extent, picking and transformation of multifaces.
#include <cmath>

#include "base/Utilitaires.h"
#include "database/BaseDD.h"
#include "drawing/TDessin.h"
#include "elements/multifaces/MultiFace.h"
#include "geometry/GeometryFunctions.h"
#include "geometry/PointFunctions.h"
#include "geometry/Section.h"
#include "geometry/TMatrice4.h"
#include "geometry/XDroite.h"
#include "model/Historique.h"
#include "model/PAInGreen.h"
#include "model/ProcDessin.h"
#include "prefs/PreferenceApp.h"
#include "prefs/StandardColours.h"

namespace {

// At most this many section segments are drawn on the working plane: a large mesh costs little there.
constexpr int32_t kMaxSections = 5;


}  // namespace

// ---------------------------------------------------------------- drawing

unsigned char MultiFace::Trace(TDessin* d) {
  if (!Is(kElemDrawnOnScreen)) return 1;
  bool const selected = Is(kElemSelected);
  // A junction face selects no pen here: it is drawn with whatever pen the drawing already holds.
  if (!Is(kElemJunctionFace)) {
    uint32_t style = 0, width = 0;
    if (!Is(kElemSimplified)) {
      style = static_cast<uint32_t>(fTexture);
      width = static_cast<uint32_t>(fEpaisseur);
      d->ResetPosInPatLine();
    }
    d->SelectPen(style, width, selected ? zun::SelectionColour() : GetCouleur(0));
    if (selected && zun::ShowsSelectedExtent()) TraceEncombrement(d);
  }
  // The facet mode belongs to the drawing and outlives this call. It is forced to 1 for a mesh
  // without kDrawFacets, then put back so the next multiface is not drawn in a mode meant for this
  // one.
  short const mode = d->fMultiFaceMode;
  if (!Is(kDrawFacets)) d->fMultiFaceMode = 1;
  d->DrawMultiFace(*this);
  d->fMultiFaceMode = mode;
  if (d->GetTypeClip() != 1) TraceGreen(d);
  return 0;
}

// Triangles are not cut. `out` needs room for kMaxSections pairs, and only facets that really cut
// the plane use one up: if quadrilaterals 2, 3, 5, 7, 8 and 9 cross it, the loop stops after 8 and
// 9 is left out.
int32_t MultiFace::Sections(XPoint3 const& origin, XVecteur3 const& normal, XPoint3 (*out)[2]) const {
  Section section;
  section.Init(origin, normal);
  int32_t n = 0;
  for (uint32_t i = 0; i < fNbFac4 && n < kMaxSections; ++i) {
    XPoint3 facet[4];
    GetFacette4(i, facet[0], facet[1], facet[2], facet[3]);
    ElemSec cut;
    if (section.Coupe(facet, cut, GetID(), static_cast<int32_t>(i)) != 0) {
      out[n][0] = cut.first;
      out[n][1] = cut.second;
      ++n;
    }
  }
  return n;
}

void MultiFace::TraceGreen(TDessin* d) {
  XPoint3 origin;
  XVecteur3 normal;
  d->GetPlanTravail(origin, normal);
  XPoint3 cuts[kMaxSections][2];
  int32_t const n = Sections(origin, normal, cuts);
  // The pen in use is read before any other is selected and chosen again at the end, so the caller
  // gets its own pen back.
  uint32_t saved[3];
  d->GetPenSelected(&saved[0], &saved[1], &saved[2]);
  bool const selected = Is(kElemSelected);
  if (!Is(kElemJunctionFace)) {
    d->SelectPen(0, 0, zun::CutColour());
  } else {
    // A selected wall has already chosen its own pen.
    ElemBase const* wall = GetPere();
    if (wall != nullptr && !wall->Is(kElemSelected)) d->SelectPen(0, 0, zun::CutColour());
  }
  d->StartPath();
  for (int32_t k = 0; k < n; ++k) d->DrawSegTrav(cuts[k][0], cuts[k][1]);
  if (selected) {
    for (int32_t k = 0; k < n; ++k) {
      d->DrawMarker(&cuts[k][0], 7, zun::SelectionColour());
      d->DrawMarker(&cuts[k][1], 7, zun::SelectionColour());
    }
    if (!Is(kElemJunctionFace)) d->SelectPen(0, 0, zun::SelectionColour());
  }
  d->EndPath();
  d->SelectPen(saved[0], saved[1], saved[2]);
}

short MultiFace::DoExplosion(ProcAction& pa) const {
  if (Is(kElemJunctionFace)) return 0;
  pa.ActionPlume(static_cast<uint32_t>(fTexture), static_cast<uint32_t>(fEpaisseur),
                 GetCouleur(pa.IsForEdit() ? 1 : 0), GetPattern());
  for (uint32_t i = 0; i < fNbSegment; ++i) {
    XPoint3 a, b;
    GetSegment(i, a, b);
    if (a != b) pa.ActionSeg(a, b);
  }
  for (uint32_t i = 0; i < fNbFac3; ++i) {
    XPoint3 a, b, c;
    GetFacette3(i, a, b, c);
    if (EstPoint3(a, b, c)) continue;
    // The corner order decides the side the normal points to: (0,0,0), (1,0,0), (1,1,0) give
    // (-1,0,0) ^ (0,-1,0) = (0,0,1). Swapping two corners turns it round. It is sent just before
    // its facet.
    XVecteur3 n = (a - b) ^ (b - c);
    n.Normer(1.0);
    pa.ActionNormal(n);
    pa.ActionFac3(a, b, c);
  }
  for (uint32_t i = 0; i < fNbFac4; ++i) {
    XPoint3 a, b, c, d;
    GetFacette4(i, a, b, c, d);
    // Only a quadrilateral whose four corners coincide is skipped. The normal below comes from the
    // first three corners; the fourth has no say in it.
    if (EstPoint3(a, b, c) && c == d) continue;
    XVecteur3 n = (a - b) ^ (b - c);
    n.Normer(1.0);
    pa.ActionNormal(n);
    pa.ActionFac4(a, b, c, d);
  }
  return 0;
}

short MultiFace::DoExplosionGreen(ProcDessin& pd) const {
  if (Is(kElemJunctionFace) || pd.GetDessin() == nullptr) return 0;
  XPlan plane;
  pd.GetDessin()->GetPlanTravail(plane);
  XPoint3 cuts[kMaxSections][2];
  int32_t const n = Sections(plane.GetOrigine(), plane.GetNormal(), cuts);
  pd.ActionPlume(0, 0, zun::CutColour(), GetPattern());
  for (int32_t k = 0; k < n; ++k) pd.ActionSeg(cuts[k][0], cuts[k][1]);
  // Segments count only when both ends lie in the working plane; one that merely crosses it gives
  // nothing. TraceGreen draws the facet cuts without these segments.
  for (uint32_t i = 0; i < fNbSegment; ++i) {
    XPoint3 a, b;
    GetSegment(i, a, b);
    if (a != b && plane.Contient(a) && plane.Contient(b)) pd.ActionSeg(a, b);
  }
  return 0;
}

unsigned char MultiFace::CoupeGreen(TDessin* d) {
  unsigned char answer = 0;
  // The visitor receives the address of the answer, so the result comes back through it and not
  // through DoExplosionGreen's return value. For a junction face or a null drawing no action is
  // sent.
  PAInGreen visitor(d, &answer);
  DoExplosionGreen(visitor);
  return answer;
}

// ---------------------------------------------------------------- extent and picking

short MultiFace::CalculEncombrement() const {
  if (fNbPoint == 0) return 0;
  // The first point gathered starts the box. Starting from a zero point instead would stretch
  // every box to the origin: (5,5,0) and (9,7,0) must give a minimum of (5,5,0).
  bool any = false;
  XPoint3 min, max;
  auto gather = [&](XPoint3 const& p) {
    if (!any) {
      min = max = p;
      any = true;
    } else {
      min = Min(min, p);
      max = Max(max, p);
    }
  };
  // The box is built from segments and facets, not from the point table, because a point can be
  // there unused: AjouterFacette3 leaves its points behind when it refuses a facet.
  for (uint32_t i = 0; i < fNbSegment; ++i) {
    XPoint3 a, b;
    GetSegment(i, a, b);
    if (a == b) continue;
    gather(a);
    gather(b);
  }
  for (uint32_t i = 0; i < fNbFac3; ++i) {
    XPoint3 a, b, c;
    GetFacette3(i, a, b, c);
    if (EstPoint3(a, b, c)) continue;
    for (XPoint3 const& p : {a, b, c}) gather(p);
  }
  for (uint32_t i = 0; i < fNbFac4; ++i) {
    XPoint3 a, b, c, d;
    GetFacette4(i, a, b, c, d);
    if (EstPoint3(a, b, c) && c == d) continue;
    for (XPoint3 const& p : {a, b, c, d}) gather(p);
  }
  // With nothing but degenerate segments and facets the stored extent is left as it was.
  if (!any) return 0;
  SetEncombrement(&min, &max);
  return 1;
}

double DistancePt2Seg(XPoint3 const& p, XPoint3 const& a, XPoint3 const& b, double& d) {
  XDroite line;
  line.Init(a, b);
  XPlan across;
  // The plane through p perpendicular to a-b meets the line at the foot of the perpendicular. For
  // p (3,4,0), a (0,0,0), b (1,0,0) the foot is (3,0,0) and the distance 4; the bounded version
  // measures to b and finds about 4.47.
  across.Init(p, b - a);
  XPoint3 foot;
  if (!across.EstVide() && line.Intersection(across, foot)) d = std::min(d, Distance(p, foot));
  return d;
}

double DistancePt2SegFini(XPoint3 const& p, XPoint3 const& a, XPoint3 const& b, double& d) {
  XDroite segment;
  segment.InitFini(a, b);
  // d is read as well as written, so the caller must set it first; successive calls then keep the
  // smallest distance.
  d = std::min(d, segment.Distance(p));
  return d;
}

bool MultiFace::FaceContient(XPoint3 p, XPoint3 const* poly, uint16_t n) {
  if (n < 3) return false;
  // The first three corners set the positive turning direction. If they form a reflex corner the
  // reference is reversed, which only changes the sign of the sum: -1 turn is as odd as 1.
  XVecteur3 const reference = (poly[0] - poly[1]) ^ (poly[1] - poly[2]);
  double sum = 0.0;
  for (uint16_t i = 0; i < n; ++i) {
    XPoint3 const& A = poly[i];
    XPoint3 const& B = poly[(i + 1) % n];
    double const angle = Angle3Pt(&A, &p, &B).GetAngleDegres();
    // Each edge adds the angle it spans seen from p, signed by its turning direction. From the
    // centre of a square the four angles of 90 make 360, one turn, so inside; from a point of its
    // plane outside it they cancel to 0.
    sum += EstDeMemeSens((A - p) ^ (B - p), reference) ? angle : -angle;
  }
  return (arrondit(sum / 360.0) & 1) != 0;
}

double MultiFace::DistPtElem(XPoint3* p) {
  // This is also the answer when there is nothing to measure.
  double d = 2e20;
  // Edges are measured as bounded segments: a click far along an edge's prolongation is not near.
  for (uint32_t i = 0; i < fNbSegment; ++i) {
    XPoint3 a, b;
    GetSegment(i, a, b);
    if (a != b) DistancePt2SegFini(*p, a, b, d);
  }
  for (uint32_t i = 0; i < fNbFac3; ++i) {
    XPoint3 c[3];
    GetFacette3(i, c[0], c[1], c[2]);
    if (EstPoint3(c[0], c[1], c[2])) continue;
    for (int k = 0; k < 3; ++k) DistancePt2SegFini(*p, c[k], c[(k + 1) % 3], d);
    // The edges alone would put the centre of a 100 by 100 facet at 50, so a point inside is set
    // to 0.
    if (FaceContient(*p, c, 3)) d = 0.0;
  }
  for (uint32_t i = 0; i < fNbFac4; ++i) {
    XPoint3 c[4];
    GetFacette4(i, c[0], c[1], c[2], c[3]);
    if (EstPoint3(c[0], c[1], c[2]) && c[2] == c[3]) continue;
    for (int k = 0; k < 4; ++k) DistancePt2SegFini(*p, c[k], c[(k + 1) % 4], d);
    if (FaceContient(*p, c, 4)) d = 0.0;
  }
  return d;
}

short MultiFace::GetPt(XPoint3* p, uint32_t i) const {
  // GetPoint answers a zero point past the end; the test here lets the caller tell that from a
  // real point, and leaves *p alone.
  if (i >= fNbPoint) return -1;
  *p = GetPoint(i);
  return 0;
}

XPoint3* MultiFace::PointProche(XPoint3* p) {
  double best = 2e20;
  XPoint3 nearest;
  for (uint32_t i = 0; i < fNbPoint; ++i) {
    XPoint3 const candidate = GetPoint(i);
    double const distance = Distance(*p, candidate);
    // The strict comparison keeps the lowest index among equally near points. *p is overwritten
    // only after the loop, which still measures from it.
    if (distance < best) {
      best = distance;
      nearest = candidate;
    }
  }
  *p = nearest;
  return p;
}

short MultiFace::ModifierElem(TMatrice4* m, unsigned char mode) {
  Modified();
  Historique* record = nullptr;
  // A multiface with a construction record passes the matrix to the record and leaves its points
  // alone, since a replay rebuilds them. Mode 1 moves the points directly even when there is a
  // record.
  if (GetHistorique(&record) == 0 && mode != 1) {
    record->Modifier(m);
    return 1;
  }
  for (uint32_t i = 0; i < fNbPoint; ++i) {
    XPoint3 p = GetPoint(i);
    m->Transforme(&p, 1);
    SetPoint(i, p);
  }
  return 1;
}
