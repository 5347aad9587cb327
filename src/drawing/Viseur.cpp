/*
 * Builds a volume of at most six planes round a line of sight or a point, tells which elements
 * reach into it, and measures their depth and lateral distance. The setters only store observer,
 * target, width and kind; CalculMasque must follow them, as it turns these into planes and then
 * into a mask list held in the object's own buffer. Points, segments and arcs are tested on the
 * planes, faces and boxes through the list, and the other elements are reduced to these. Distances
 * start from GetPointProche, whose point is projected onto the line of sight for the depth or
 * measured from it for the lateral distance.
 */
#include "drawing/Viseur.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "elements/blocks/Bloc.h"
#include "elements/contours/Contour.h"
#include "elements/curves/Cercle.h"
#include "elements/curves/Segment3.h"
#include "elements/dimensions/Cotation.h"
#include "geometry/GeometryFunctions.h"
#include "geometry/PointFunctions.h"
#include "geometry/PVX.h"
#include "base/BilanPers.h"
#include "hidden/Envelope.h"
#include "hidden/EqListe.h"

namespace {

constexpr char kClassName[] = "Viseur";
constexpr double kTour = 2.0 * std::numbers::pi;
// The dead band of the planes' side tests, on plane products (1000 times distances): a point is
// outside a plane only beyond it.
constexpr double kBande = 0.001;

// Brings an angle into one positive turn. fmod keeps the sign of its argument, hence the added
// turn: -pi / 2 becomes 3 pi / 2.
double NormaliseAngle(double angle) {
  angle = std::fmod(angle, kTour);
  return angle < 0.0 ? angle + kTour : angle;
}

}  // namespace

namespace zun {

XPoint3 SightArc::At(double angle) const {
  return centre + u * (radius * std::cos(angle)) + v * (radius * std::sin(angle));
}

// Takes its frame from the three points, so the sweep is positive whichever way the arc turns.
// Start (1, 0, 0), middle (0, 1, 0) and end (-1, 0, 0) give a normal along +z, u = (1, 0, 0), v =
// (0, 1, 0) and a sweep of pi; through (0, -1, 0) instead, normal and v flip and the sweep is
// again pi.
bool SightArc::FromCercle(Cercle const& circle, SightArc& out) {
  XPoint3 start;
  XPoint3 middle;
  XPoint3 end;
  circle.GetPDep(&start);
  circle.GetPInter(&middle);
  circle.GetPFin(&end);
  XPoint3 centre;
  if (CentreCercle3Pt(&start, &middle, &end, &centre) == 0) return false;
  // Three points met in order on a circle turn anticlockwise about this normal.
  XVecteur3 normal = (middle - start) ^ (end - middle);
  XVecteur3 u = start - centre;
  out.radius = u.Norme();
  // Checked before the vectors are normalised, since a null one has no direction. The radius is
  // already written by now, so `out` is meaningful only when the answer is true.
  if (out.radius == 0.0 || normal.EstVide()) return false;
  normal.Normer(1.0);
  u.Normer(1.0);
  out.centre = centre;
  out.u = u;
  out.v = normal ^ u;
  if (circle.Is(Cercle::kCercleEntier)) {
    out.sweep = kTour;
  } else {
    XVecteur3 const toEnd = end - centre;
    out.sweep = NormaliseAngle(std::atan2(toEnd * out.v, toEnd * out.u));
    // An end in the direction of the start gives the angle 0, which is taken as a full turn and
    // not as an empty arc.
    if (out.sweep == 0.0) out.sweep = kTour;
  }
  return true;
}

}  // namespace zun

// Like the other setters, leaves the state and the planes alone: a sight that was ready goes on
// answering with its former volume until CalculMasque runs.
void Viseur::SetPonctuel(XPoint3 const& target, double width) {
  SetObs();
  SetCible(target);
  SetLargeur(width);
  fType = kPonctuel;
}

void Viseur::SetConique(XPoint3 const& observer, XPoint3 const& target, double width) {
  SetObs(observer);
  SetCible(target);
  SetLargeur(width);
  fType = kConique;
}

void Viseur::SetAxoInfinie(XPoint3 const& observer, XPoint3 const& target, double width) {
  SetObs(observer);
  SetCible(target);
  SetLargeur(width);
  fType = kAxoInfinie;
}

// The comparison is written so that a NaN width also falls back to the tolerance. A zero width
// would flatten the target square and leave its side planes undefined.
void Viseur::SetLargeur(double width) { fLargeur = width > 0.0 ? width : PVX::GetEpsilon(); }

void Viseur::SetLargeur() { fLargeur = PVX::GetEpsilon(); }

void Viseur::GetDroite(XDroite& line) const { line.Init(fObs, fCible); }

void Viseur::GetDroiteVisee(XDroite& line) const {
  switch (fType) {
    case kAxoInfinie:
      line.Init(fObs, fCible);
      break;
    case kAxoDemi:
    case kConique:
      line.InitFiniInfini(fObs, fCible);
      break;
    case kAxoFinie:
      line.InitFini(fObs, fCible);
      break;
    default:
      line.Init();
      break;
  }
}

XVecteur3 Viseur::DirMasque() const {
  XVecteur3 const d = GetDir();
  return d.EstVide() ? XVecteur3(0.0, 0.0, -1.0) : d;
}

// The corners go round the square, so corners i and i + 1 share an edge and the other two lie
// opposite it. The code that builds the side planes relies on this order.
void Viseur::GetContourCible(XPoint3* corners) const {
  XVecteur3 const d = DirMasque();
  XVecteur3 u = d.GetOrtho();
  XVecteur3 v = d ^ u;
  u.Normer(fLargeur);
  v.Normer(fLargeur);
  corners[0] = fCible + u + v;
  corners[1] = fCible + u - v;
  corners[2] = fCible - u - v;
  corners[3] = fCible - u + v;
}

void Viseur::InitMasque() {
  fNbPlans = 0;
  fFixe = zun::kPartial;
}

// A plane beyond the array's size is dropped silently. The kinds built by CalculMasque stay within
// it: four sides, plus at most two end planes.
void Viseur::AjoutePlan(XPlan const& plane) {
  if (fNbPlans < kMaxPlans) fPlans[fNbPlans++] = plane;
}

// Each side plane holds one edge of the square and the direction of sight. The two opposite
// corners then turn its hidden side inwards, which the tests need because they take the positive
// side of a plane as outside.
void Viseur::CotesPrisme(XPoint3 const* corners) {
  XVecteur3 const d = DirMasque();
  for (int i = 0; i < 4; ++i) {
    XPlan side;
    side.Init(corners[i], corners[(i + 1) % 4], d);
    side.MakeCach(corners[(i + 2) % 4]);
    side.MakeCach(corners[(i + 3) % 4]);
    AjoutePlan(side);
  }
}

void Viseur::CalculMasque() {
  fState = kPret;
  XPoint3 corners[4];
  XVecteur3 const d = DirMasque();
  switch (fType) {
    case kAxoInfinie:
    case kAxoDemi:
    case kAxoFinie: {
      InitMasque();
      GetContourCible(corners);
      CotesPrisme(corners);
      if (fType != kAxoInfinie) {
        XPlan near(fObs, d);
        near.MakeCach(fCible);
        AjoutePlan(near);
      }
      if (fType == kAxoFinie) {
        XPlan far(fCible, d);
        far.MakeCach(fObs);
        AjoutePlan(far);
      }
      break;
    }
    case kConique:
      InitMasque();
      GetContourCible(corners);
      // Each plane passes through the observer and one edge of the target square. The four meet at
      // the observer and open towards the target, so what lies behind the observer is already
      // outside and no near plane is needed.
      for (int i = 0; i < 4; ++i) {
        XPlan side(corners[i], corners[(i + 1) % 4], fObs);
        side.MakeCach(corners[(i + 2) % 4]);
        side.MakeCach(corners[(i + 3) % 4]);
        AjoutePlan(side);
      }
      break;
    case kPonctuel: {
      InitMasque();
      GetContourCible(corners);
      CotesPrisme(corners);
      // Two planes at the distance fLargeur before and behind the target close the prism into a
      // cube of side 2 * fLargeur.
      XVecteur3 e = d;
      e.Normer(fLargeur);
      XPlan front(fCible + e, d);
      front.MakeCach(fCible - e);
      AjoutePlan(front);
      XPlan back(fCible - e, d);
      back.MakeCach(fCible + e);
      AjoutePlan(back);
      break;
    }
    case kToujours:
      InitMasque();
      fFixe = zun::kHidden;
      break;
    case kJamais:
      InitMasque();
      fFixe = zun::kVisible;
      break;
    default:
      fState = kEchec;
      return;
  }
  ConstruitListe();
}

// Must run once the planes are complete, since their number is handed over here. A fixed kind has
// no planes, and its constant answer takes their place in the list.
void Viseur::ConstruitListe() {
  EqListe* list = PersElem::Construit<EqListe>(fZoneMasque);
  list->Init(kTailleMasque, zun::kHidden);
  // A global mask that never answers the complement: the list always asks its members.
  list->AjouteFixe(zun::kPartial);
  if (IsFixe()) {
    list->AjouteFixe(fFixe);
  } else {
    list->AjouteFac(fPlans, fNbPlans);
  }
}

// The list lies inside this object, so the pointer must not outlive the sight nor be freed by the
// caller.
EqListe* Viseur::GetMasque() const {
  if (!IsReady()) {
    ZUN_SET_BUG(529, kClassName);
    return nullptr;
  }
  return reinterpret_cast<EqListe*>(const_cast<unsigned char*>(fZoneMasque));
}

// One plane with the point on its outer side settles the answer. A point lying on a plane only
// rules out the fully inside answer, and the loop goes on because a later plane may still exclude
// it. Without planes the answer is partial.
CodeVoir Viseur::VoirP(XPoint3 const& p) const {
  if (IsFixe()) return fFixe;
  bool allInside = fNbPlans > 0;
  for (int32_t i = 0; i < fNbPlans; ++i) {
    short const side = fPlans[i].Sens(p);
    if (side > 0) return zun::kVisible;
    if (side == 0) allInside = false;
  }
  return allInside ? zun::kHidden : zun::kPartial;
}

bool Viseur::IsInSight(XPoint3 const& p) const {
  if (!IsReady()) {
    ZUN_SET_BUG(455, kClassName);
    return true;
  }
  return VoirP(p) != zun::kVisible;
}

bool Viseur::IsInSight(XPoint3 const& a, XPoint3 const& b) const {
  if (!IsReady()) {
    ZUN_SET_BUG(456, kClassName);
    return true;
  }
  if (IsFixe()) return fFixe != zun::kVisible;
  // The part of the segment (parameters 0 to 1) inside every plane, cut down plane by plane.
  double low = 0.0;
  double high = 1.0;
  for (int32_t i = 0; i < fNbPlans; ++i) {
    double const fa = fPlans[i] * a;
    double const fb = fPlans[i] * b;
    bool const aOut = fa > kBande;
    bool const bOut = fb > kBande;
    if (aOut && bOut) return false;
    if (!aOut && !bOut) continue;
    // The parameter at which the segment crosses the edge of the dead band. With fa = 5.001 and fb
    // = -4.999, s = -5 / -10 = 0.5, and as a is outside, low rises to 0.5. The divisor cannot be
    // zero, since exactly one end is beyond the band.
    double const s = (kBande - fa) / (fb - fa);
    if (aOut) {
      low = std::max(low, s);
    } else {
      high = std::min(high, s);
    }
    // Catches a segment that crosses several planes yet misses the volume: if one plane keeps only
    // what follows 0.6 and another only what precedes 0.4, nothing is left.
    if (low > high) return false;
  }
  return true;
}

bool Viseur::IsInSight(zun::SightArc const& arc) const {
  if (!IsReady()) {
    ZUN_SET_BUG(457, kClassName);
    return true;
  }
  if (IsFixe()) return fFixe != zun::kVisible;
  // Along the arc each plane's product is c + A cos(a) + B sin(a); the part inside a plane is one
  // interval of angles. The arc meets the volume when some angle lies inside every plane: such a
  // set of angles, if not empty, holds one of the interval ends or a point between two
  // successive ends, so those are the only angles to try.
  struct Wave {
    double c, a, b;
    bool Inside(double angle) const {
      double const f = c + a * std::cos(angle) + b * std::sin(angle);
      // The angles tried include the interval ends, where f equals kBande except for rounding. The
      // small slack, in proportion to the size of the terms, keeps such an end from being refused.
      return f <= kBande + 1e-12 * (std::fabs(c) + std::hypot(a, b));
    }
  };
  Wave waves[kMaxPlans];
  double angles[2 + 2 * kMaxPlans];
  int count = 0;
  angles[count++] = 0.0;
  angles[count++] = arc.sweep;
  for (int32_t i = 0; i < fNbPlans; ++i) {
    Wave& w = waves[i];
    w.c = fPlans[i] * arc.centre;
    w.a = (fPlans[i] * arc.u) * arc.radius;
    w.b = (fPlans[i] * arc.v) * arc.radius;
    double const amplitude = std::hypot(w.a, w.b);
    // The product is then constant along the arc, so the plane has no interval ends; insideAll
    // still tests it through c.
    if (amplitude == 0.0) continue;
    // The product equals c + amplitude * cos(angle - phase), so it meets the band where the cosine
    // is k. With c = 0.001 and amplitude 5, k is 0 and the ends lie 90 degrees either side of
    // phase. Outside -1 to 1 there is no crossing: the whole circle is on one side, and insideAll
    // finds which.
    double const k = (kBande - w.c) / amplitude;
    if (k < -1.0 || k > 1.0) continue;
    double const phase = std::atan2(w.b, w.a);
    double const half = std::acos(k);
    for (double const end : {phase - half, phase + half}) {
      double const angle = NormaliseAngle(end);
      if (angle <= arc.sweep) angles[count++] = angle;
    }
  }
  // At most fourteen angles: an insertion sort (std::sort's unrolled insertion step trips a false
  // array-bounds warning on a fixed array this small).
  for (int i = 1; i < count; ++i) {
    double const angle = angles[i];
    int j = i;
    for (; j > 0 && angles[j - 1] > angle; --j) angles[j] = angles[j - 1];
    angles[j] = angle;
  }
  auto insideAll = [&](double angle) {
    for (int32_t i = 0; i < fNbPlans; ++i) {
      if (!waves[i].Inside(angle)) return false;
    }
    return true;
  };
  // Needs the angles sorted, so that each midpoint falls between neighbouring ends. For 0, 1 and 2
  // the angles tried are 0, 0.5, 1, 1.5 and 2.
  for (int i = 0; i < count; ++i) {
    if (insideAll(angles[i])) return true;
    if (i + 1 < count && insideAll((angles[i] + angles[i + 1]) / 2.0)) return true;
  }
  return false;
}

bool Viseur::IsInSight(Segment3 const& segment) const { return IsInSight(segment.GetPt1(), segment.GetPt2()); }

namespace {

// Runs `onArc` on the circle's arc, or `onChord` on its start and end when its points give no
// circle.
template <class OnArc, class OnChord>
auto WithArc(Cercle const& circle, OnArc&& onArc, OnChord&& onChord) {
  // Both callables must return the same type, because the return type is deduced from the two
  // calls.
  zun::SightArc arc;
  if (zun::SightArc::FromCercle(circle, arc)) return onArc(arc);
  XPoint3 start;
  XPoint3 end;
  circle.GetPDep(&start);
  circle.GetPFin(&end);
  return onChord(start, end);
}

}  // namespace

bool Viseur::IsInSight(Cercle const& circle) const {
  return WithArc(
      circle, [&](zun::SightArc const& arc) { return IsInSight(arc); },
      [&](XPoint3 const& a, XPoint3 const& b) { return IsInSight(a, b); });
}

// The fixed kinds have no line or target to measure from, so they get the plane's origin, as does
// a sight that is not ready.
XPoint3 Viseur::GetPointProche(XPlan const& plane) const {
  XPoint3 answer = plane.GetOrigine();
  if (!IsReady()) {
    ZUN_SET_BUG(451, kClassName);
    return answer;
  }
  if (IsFixe()) return answer;
  if (IsPonctuel()) return plane.Projette(fCible);
  if (IsDroiteVisee()) {
    XDroite line;
    GetDroiteVisee(line);
    answer = line.PlusProche(plane);
  }
  return answer;
}

XPoint3 Viseur::GetPointProche(XPoint3 const& a, XPoint3 const& b) const {
  if (!IsReady()) {
    ZUN_SET_BUG(452, kClassName);
    return a;
  }
  if (IsFixe()) return a;
  XDroite segment;
  segment.InitFini(a, b);
  if (IsPonctuel()) return segment.PlusProche(fCible);
  if (!IsDroiteVisee()) return a;
  XDroite sight;
  GetDroiteVisee(sight);
  // Every point of a parallel segment's line is equally far from the sight's line, so the end
  // nearer the observer is chosen, and a on a tie.
  if (sight.EstParallele(segment)) return DistanceOeil(a) <= DistanceOeil(b) ? a : b;
  // The plane holding the segment and the common perpendicular of the two lines: the sight's line
  // crosses it at its point nearest the segment's line.
  XVecteur3 const along = b - a;
  // For a sight along z through the origin and a segment from (-1, 3, 5) to (1, 3, 5), along is
  // (2, 0, 0) and across lies on y. The plane is z = 5, the sight crosses it at (0, 0, 5), and the
  // segment's nearest point is (0, 3, 5).
  XVecteur3 const across = sight.GetDir() ^ along;
  XPlan plane;
  plane.Init(a, along, across);
  return segment.PlusProche(GetPointProche(plane));
}

// Works in the arc's plane: the point found there for the sight is turned into an angle from the
// arc's start. An angle beyond the sweep falls back to the nearer end, the start on a tie: a half
// circle with the sight at 3 pi / 2 gives its start. At the centre all directions are equal, so
// the start is returned too.
XPoint3 Viseur::GetPointProche(zun::SightArc const& arc) const {
  XPoint3 const p = GetPointProche(XPlan(arc.centre, arc.Normal()));
  XVecteur3 const w = p - arc.centre;
  double const x = w * arc.u;
  double const y = w * arc.v;
  XPoint3 const start = arc.At(0.0);
  if (x == 0.0 && y == 0.0) return start;
  double const angle = NormaliseAngle(std::atan2(y, x));
  if (angle <= arc.sweep) return arc.At(angle);
  XPoint3 const end = arc.At(arc.sweep);
  return (end - p).Norme() < (start - p).Norme() ? end : start;
}

XPoint3 Viseur::GetPointProche(Segment3 const& segment) const {
  return GetPointProche(segment.GetPt1(), segment.GetPt2());
}

XPoint3 Viseur::GetPointProche(Cercle const& circle) const {
  return WithArc(
      circle, [&](zun::SightArc const& arc) { return GetPointProche(arc); },
      [&](XPoint3 const& a, XPoint3 const& b) { return GetPointProche(a, b); });
}

XPoint3 Viseur::CalculPosViseur(XPoint3 const& p) const {
  if (!IsDroiteVisee()) return p;
  XDroite line;
  GetDroiteVisee(line);
  return line.PlusProche(p);
}

// Measures straight from the observer. The DistanceOeil methods pass a point already moved onto
// the line of sight: with the observer at the origin looking along z, a point at (3, 0, 4) has
// depth 4 and lateral distance 3, not depth 5.
double Viseur::CalculeDistanceOeil(XPoint3 const& p) const {
  if (IsFixe()) {
    ZUN_SET_BUG(447, kClassName);
    return 0.0;
  }
  return (p - fObs).Norme();
}

// Without a line of sight there is nothing to be beside, so a point sight gives 0 for every
// element.
double Viseur::CalculeDistanceLat(XPoint3 const& p) const {
  if (!IsDroiteVisee()) return 0.0;
  return (p - CalculPosViseur(p)).Norme();
}

double Viseur::DistanceOeil(XPoint3 const& a, XPoint3 const& b) const {
  return CalculeDistanceOeil(GetPosViseur(GetPointProche(a, b)));
}

double Viseur::DistanceOeil(zun::SightArc const& arc) const {
  return CalculeDistanceOeil(GetPosViseur(GetPointProche(arc)));
}

double Viseur::DistanceOeil(Segment3 const& segment) const {
  return DistanceOeil(segment.GetPt1(), segment.GetPt2());
}

double Viseur::DistanceOeil(Cercle const& circle) const {
  return CalculeDistanceOeil(GetPosViseur(GetPointProche(circle)));
}

double Viseur::DistanceLat(XPoint3 const& a, XPoint3 const& b) const {
  return CalculeDistanceLat(GetPointProche(a, b));
}

double Viseur::DistanceLat(zun::SightArc const& arc) const { return CalculeDistanceLat(GetPointProche(arc)); }

double Viseur::DistanceLat(Segment3 const& segment) const {
  return DistanceLat(segment.GetPt1(), segment.GetPt2());
}

double Viseur::DistanceLat(Cercle const& circle) const { return CalculeDistanceLat(GetPointProche(circle)); }

// ---- faces, boxes, blocks and contours

namespace {

// Face k of a block in the sight's order (0 bottom, 1 to 4 the sides, 5 the top) in the block's
// own numbering (sides 0 to 3, 4 the bottom, 5 the top).
short FaceBloc(int32_t k) {
  // Numbers out of range go to the nearest end: -1 gives the bottom and 9 the top.
  if (k <= 0) return 4;
  if (k <= 4) return static_cast<short>(k - 1);
  return 5;
}

constexpr int32_t kNbFacesBloc = 6;

}  // namespace

bool Viseur::IsInSight(XPoint3 const* face) const {
  if (!IsReady()) {
    ZUN_SET_BUG(459, kClassName);
    return true;
  }
  return GetMasque()->ExactVoir4P(face) != zun::kVisible;
}

bool Viseur::IsInSight(Envelope const& box) const {
  if (!IsReady()) {
    ZUN_SET_BUG(458, kClassName);
    return true;
  }
  return GetMasque()->ExactVoir(box) != zun::kVisible;
}

bool Viseur::IsInSight(Bloc const& block, int32_t face) const {
  XPoint3 corners[4];
  block.GetContourFace(FaceBloc(face), corners);
  return IsInSight(corners);
}

bool Viseur::IsInSight(Bloc const& block) const {
  XPoint3 min;
  XPoint3 max;
  block.GetEncombrement(&min, &max);
  Envelope box;
  box.InitMinMax(min, max);
  if (!IsInSight(box)) return false;
  for (int32_t k = 0; k < kNbFacesBloc; ++k) {
    if (IsInSight(block, k)) return true;
  }
  return false;
}

bool Viseur::IsInSight(Contour const& contour) const {
  XPlan plane;
  contour.GetPlan(plane, 0);
  XPoint3 p = GetPointProche(plane);
  if (!IsInSight(p)) return false;
  if (contour.Contient(&p) != 0) return true;
  return IsInSight(contour.GetProche(p));
}

// Starts from the position on the sight nearest the face's middle and drops it onto the face's
// plane. Planes raised on the four edges, with the face on their visible side, tell whether that
// point lies within the face.
XPoint3 Viseur::GetPointProche(XPoint3 const* face) const {
  XPoint3 const pos = GetPosViseur(Milieu(face));
  XPlan support;
  support.Init(face);
  XPoint3 const q = support.Projette(pos);
  XVecteur3 const n = GetNormal(face[0], face[1], face[2], face[3]);
  XPlan edges[4];
  for (int i = 0; i < 4; ++i) {
    edges[i].Init(face[i], face[(i + 1) % 4], n);
    edges[i].MakeVisi(face[(i + 2) % 4]);
    edges[i].MakeVisi(face[(i + 3) % 4]);
  }
  for (int i = 0; i < 4; ++i) {
    if (edges[i].Voir(q) == zun::kVisible) continue;
    XPoint3 const r = edges[i].Projette(q);
    // r is q brought onto edge i; if it runs past a neighbouring edge, the shared corner is
    // nearest. On the square (0, 0), (1, 0), (1, 1), (0, 1), q = (2, -1) fails edge 0, r = (2, 0)
    // fails edge 1, and the answer is face[1] = (1, 0).
    if (edges[(i + 1) % 4].Voir(r) != zun::kVisible) return face[(i + 1) % 4];
    if (edges[(i + 3) % 4].Voir(r) != zun::kVisible) return face[i];
    return r;
  }
  return q;
}

// Treats the box as a sphere of its radius, so the point need not lie on the box. With radius 5
// and a line passing 8 from the centre, the answer is 5 from the centre towards the line, 3 away
// from it. A line that passes within the sphere gives its own point and a lateral distance of 0.
XPoint3 Viseur::GetPointProche(Envelope const& box) const {
  XPoint3 const o = box.GetCentre();
  XPoint3 const pos = GetPosViseur(o);
  XVecteur3 v = pos - o;
  double const radius = box.GetRayon();
  if (v.Norme() > radius) {
    v.Normer(radius);
    return o + v;
  }
  return pos;
}

XPoint3 Viseur::GetPointProche(Bloc const& block, int32_t face) const {
  XPoint3 corners[4];
  block.GetContourFace(FaceBloc(face), corners);
  return GetPointProche(corners);
}

XPoint3 Viseur::GetPointProche(Bloc const& block) const {
  XPoint3 best = GetPointProche(block, 0);
  // For a sight without a line every lateral distance is 0, so no later face is strictly nearer
  // and the bottom face's point is kept.
  double lateral = CalculeDistanceLat(best);
  for (int32_t k = 1; k < kNbFacesBloc; ++k) {
    XPoint3 const p = GetPointProche(block, k);
    double const d = CalculeDistanceLat(p);
    if (d < lateral) {
      best = p;
      lateral = d;
    }
  }
  return best;
}

XPoint3 Viseur::GetPointProche(Contour const& contour) const {
  XPlan plane;
  contour.GetPlan(plane, 0);
  XPoint3 p = GetPointProche(plane);
  if (contour.Contient(&p) != 0) return p;
  return contour.GetProche(p);
}

double Viseur::DistanceOeil(Envelope const& box) const { return CalculeDistanceOeil(GetPosViseur(GetPointProche(box))); }

double Viseur::DistanceOeil(Bloc const& block) const {
  return CalculeDistanceOeil(GetPosViseur(GetPointProche(block)));
}

double Viseur::DistanceOeil(Contour const& contour) const {
  return CalculeDistanceOeil(GetPosViseur(GetPointProche(contour)));
}

double Viseur::DistanceLat(Envelope const& box) const { return CalculeDistanceLat(GetPointProche(box)); }

double Viseur::DistanceLat(Bloc const& block) const { return CalculeDistanceLat(GetPointProche(block)); }

double Viseur::DistanceLat(Contour const& contour) const { return CalculeDistanceLat(GetPointProche(contour)); }

// ---- linear dimensions

namespace {

// The dimension's first and last points; a point it cannot give records its anomaly and stays
// where it was.
void BornesCotation(CotationL const& dimension, XPoint3& first, XPoint3& last, int32_t firstBug, int32_t lastBug,
                    int32_t line) {
  // The caller passes its own line and numbers, so an anomaly shows which query failed and for
  // which end; __LINE__ taken here would be the same for all of them.
  if (dimension.GetPt(&first, 0) != 0) gBilanPers.SetBug(firstBug, line, zun::SourceName(__FILE__), kClassName);
  // The number of sub-dimensions is also the index of the last point: three of them run over
  // points 0 to 3.
  if (dimension.GetPt(&last, static_cast<uint32_t>(dimension.GetNbSousCotL())) != 0) {
    gBilanPers.SetBug(lastBug, line, zun::SourceName(__FILE__), kClassName);
  }
}

}  // namespace

// Only the two extreme points count; the intermediate ones are not consulted. The query goes on
// even after an anomaly, with the point as it was constructed.
bool Viseur::IsInSight(CotationL const& dimension) const {
  XPoint3 first;
  XPoint3 last;
  BornesCotation(dimension, first, last, 914, 915, __LINE__);
  return IsInSight(first, last);
}

XPoint3 Viseur::GetPointProche(CotationL const& dimension) const {
  XPoint3 first;
  XPoint3 last;
  BornesCotation(dimension, first, last, 912, 913, __LINE__);
  return GetPointProche(first, last);
}

double Viseur::DistanceOeil(CotationL const& dimension) const {
  XPoint3 first;
  XPoint3 last;
  BornesCotation(dimension, first, last, 910, 911, __LINE__);
  return DistanceOeil(first, last);
}

double Viseur::DistanceLat(CotationL const& dimension) const {
  XPoint3 first;
  XPoint3 last;
  BornesCotation(dimension, first, last, 908, 909, __LINE__);
  return DistanceLat(first, last);
}
