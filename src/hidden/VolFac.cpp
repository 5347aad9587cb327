/*
 * Turns the corners of a triangle or quadrilateral, together with an observer, into the planes
 * that bound what the face hides, and hands them to an equation list or a run's mask list. The
 * free functions hold the geometry for both corner counts, the template passes them its points and
 * flags, and the concrete classes add the emptiness checks. Equation planes depend on the edge
 * flags, which must be set before the planes are built; mask planes ignore the flags and use every
 * edge. A quadrilateral first offers each list or mask request to ParTriangles, which passes
 * collapsed or warped faces on to temporary triangles.
 */
#include "hidden/VolFac.h"

#include "geometry/PointFunctions.h"
#include "base/BilanPers.h"
#include "hidden/EqListe.h"
#include "hidden/PFace4.h"
#include "hidden/PersPrm.h"
#include "hidden/PVec3.h"

namespace {

constexpr char const* kFac3 = "VolFac3";
constexpr char const* kFac4 = "VolFac4";

// Corners in the plane count for nothing; corners on both sides make the answer partial.
CodeVoir VoirCoins(int32_t n, XPoint3 const* p, XPlan const& plane) {
  bool visible = false;
  bool hidden = false;
  for (int32_t i = 0; i < n; ++i) {
    short const s = plane.Sens(p[i]);
    visible = visible || s > 0;
    hidden = hidden || s < 0;
    if (visible && hidden) return zun::kPartial;
  }
  // With every corner in the plane neither flag is set and the answer is visible, not partial.
  return hidden ? zun::kHidden : zun::kVisible;
}

// The plane through edge i that holds the observer, the other corners on its visible side (or its
// hidden side); false when the plane is empty.
bool PlanBord(int32_t n, XPoint3 const* p, int32_t i, PVec3 const& obs, bool autresVisibles, XPlan& plane) {
  plane.Init(p[i], p[(i + 1) % n], obs);
  if (plane.EstVide()) return false;
  // The next corner off the edge gives the side. For edge 3 of a quadrilateral (P3 to P0) that is
  // P1, and P2 decides when P1 lies in the plane.
  short side = plane.Sens(p[(i + 2) % n]);
  if (side == 0 && n == 4) side = plane.Sens(p[(i + 3) % n]);
  if (autresVisibles) {
    plane.MakeVisi(side);
  } else {
    plane.MakeCach(side);
  }
  return true;
}

// The support plane first, then the flagged edges' planes. For equations the observer is on the
// support plane's visible side and the face's inside on the edge planes' hidden sides; the
// anti-equations take the opposite sides and keep the support plane where it is.
int32_t PlansEquation(int32_t n, XPoint3 const* p, unsigned char const* bord, XPlan* planes, PVec3 const& obs,
                      bool anti) {
  XPlan& support = planes[0];
  // The caller provides n + 1 slots. Only the first three corners define the support plane, even
  // for a quadrilateral; the loop below then takes the fourth into account.
  support.Init(p[0], p[1], p[2]);
  if (support.EstVide()) return 0;
  short const side = support.Sens(obs);
  if (anti) {
    support.MakeCach(side);
  } else {
    support.MakeVisi(side);
  }
  for (int32_t k = 0; k < n; ++k) {
    // The sign test relies on the orientation just chosen, and each corner is tested against the
    // plane as the previous adjustments left it.
    if (support.Sens(p[k]) < 0) support.AjusterVI(p[k]);
  }
  int32_t count = 1;
  for (int32_t i = 0; i < n; ++i) {
    // The count moves on only when a plane was built, so the slot of an empty one is reused. A
    // triangle with flags 1, 0, 1 gets the support in slot 0, edge 0 in slot 1, edge 2 in slot 2,
    // and returns 3.
    if (bord[i] != 0 && PlanBord(n, p, i, obs, anti, planes[count])) ++count;
  }
  // Comes after the corner loop, which would otherwise test the corners against a plane already
  // shifted.
  if (!anti) support.EcarterM();
  return count;
}

int32_t Bip(int32_t n, XPoint3 const* p, XPoint3* out, XPlan const& plane) {
  int32_t count = 0;
  // Starting from the last corner makes the closing edge the first one examined. Sides +, +, -
  // start with prev = -: corner 0 yields a crossing on edge 2-0, corner 1 nothing, corner 2 a
  // crossing on edge 1-2, so 2 points are returned.
  short prev = plane.Sens(p[n - 1]);
  for (int32_t i = 0; i < n; ++i) {
    short const s = plane.Sens(p[i]);
    // A corner in the plane is itself a point of the segment. It leaves prev at 0, so the edge
    // leaving it does not add a second point; sides 0, +, + therefore return 1.
    if (s == 0) {
      out[count++] = p[i];
    } else if (prev != 0 && s != prev) {
      out[count++] = plane.IntersectionI(p[i], p[(i + n - 1) % n]);
    } else {
      prev = s;
      continue;
    }
    // Callers provide room for two points, so the walk stops there even if more corners lie in the
    // plane.
    if (count == 2) break;
    prev = s;
  }
  return count;
}

// The right prism over the face along n, in clip mode; empty when f has no room for it.
void Prisme(int32_t nb, XPoint3 const* p, XVecteur3 const& normal, Faclip& f) {
  XPlan planes[4];
  int32_t count = 0;
  for (int32_t i = 0; i < nb; ++i) {
    XPlan& plane = planes[count];
    plane.Init(p[i], p[(i + 1) % nb], normal);
    if (plane.EstVide()) continue;
    short side = plane.Sens(p[(i + 2) % nb]);
    if (side == 0 && nb == 4) side = plane.Sens(p[(i + 3) % nb]);
    plane.MakeVisi(side);
    ++count;
  }
  if (f.GetTailleMax() < Faclip::EvalueTaille(count)) return;
  f.InitFaclip(count, planes, zun::kVisible);
}

// Edge i is on the outline of vol seen from obs unless vol lies on both sides of its observer plane.
void Silhouette(int32_t n, XPoint3 const* p, unsigned char* bord, VolPers const& vol, PVec3 const& obs) {
  for (int32_t i = 0; i < n; ++i) {
    if (obs.IsNul()) {
      bord[i] = 0;
      continue;
    }
    XPlan plane;
    plane.Init(p[i], p[(i + 1) % n], obs);
    // For a cube seen face-on by an eye on its axis, the plane through a front edge leaves the
    // cube on one side, so the edge is flagged. The plane through a back edge cuts the cube, the
    // answer is partial and the edge is dropped.
    bord[i] = vol.Voir(plane) == zun::kPartial ? 0 : 1;
  }
}

}  // namespace

// ---- shared by both kinds ----

template <int32_t N>
void VolFacN<N>::SetBordExt() const {
  for (unsigned char& b : fBord) b = 1;
}

template <int32_t N>
void VolFacN<N>::SetBordInt() const {
  for (unsigned char& b : fBord) b = 0;
}

template <int32_t N>
void VolFacN<N>::BordsPour(PVec3 const& obs) const {
  // Edge planes need an observer. Without one the cleared flags reduce the equations to the
  // support plane alone.
  if (obs.IsNul()) {
    SetBordInt();
  } else {
    SetBordExt();
  }
}

template <int32_t N>
void VolFacN<N>::SetBord(VolPers const& vol, PVec3 const& obs) const {
  Silhouette(N, fPoints, fBord, vol, obs);
}

template <int32_t N>
CodeVoir VolFacN<N>::Voir(XPlan const& plane) const {
  return VoirCoins(N, fPoints, plane);
}

template <int32_t N>
Envelope VolFacN<N>::GetVolume() const {
  Envelope box;
  box.Init(N, fPoints);
  return box;
}

template <int32_t N>
void VolFacN<N>::MAJ(Envelope& box) const {
  box.Ajoute(N, fPoints);
}

template <int32_t N>
uint32_t VolFacN<N>::GetTailleMasque() const {
  return Faclip::EvalueTaille(N + 1);
}

template <int32_t N>
int32_t VolFacN<N>::GetBip(XPoint3* out, XPlan const& plane) const {
  return Bip(N, fPoints, out, plane);
}

template <int32_t N>
int32_t VolFacN<N>::Plans(XPlan* planes, PVec3 const& obs, bool anti) const {
  return PlansEquation(N, fPoints, fBord, planes, obs, anti);
}

template <int32_t N>
int32_t VolFacN<N>::GetPlanMasque(XPlan* planes, PrmPers const& run, PVec3 const& obs) const {
  int32_t count = 0;
  for (int32_t i = 0; i < N; ++i) {
    XPlan& plane = planes[count];
    // Every edge is tried whatever its flag, and an empty plane's slot is reused by the next edge.
    if (!PlanBord(N, fPoints, i, obs, true, plane)) continue;
    if (run.IsSBordInt()) {
      plane.EcarterM();
    } else if (run.IsSBordExt()) {
      plane.EcarterP();
    }
    if (run.IsCacheInt()) plane.Inverser();
    ++count;
  }
  // The support plane comes last here, whereas the equation planes have it first.
  XPlan& support = planes[count];
  if constexpr (N == 4) {
    support.Init4(fPoints);
  } else {
    support.Init(fPoints);
  }
  if (support.EstVide()) return count;
  // Turned to the observer before the shift so that the shift has a fixed reference; the final
  // orientation is chosen only afterwards.
  support.MakeVisi(obs);
  if (run.IsSFaceInt()) {
    support.EcarterM();
  } else if (run.IsSFaceExt()) {
    support.EcarterP();
  }
  // Completes the edge planes' orientation: under interior hiding the region behind the face is on
  // the hidden side of the planes, otherwise on their visible side.
  if (run.IsCacheInt()) {
    support.MakeVisi(obs);
  } else {
    support.MakeCach(obs);
  }
  return count + 1;
}

template <int32_t N>
void VolFacN<N>::Masque(PrmPers const& run, int32_t k) const {
  PVec3 const obs = run.GetObs();
  EqListe* list = run.GetMasque();
  if (obs.IsNul() || list == nullptr) return;
  // The edge planes, the support plane and up to two section bounds.
  XPlan planes[N + 3];
  int32_t n = GetPlanMasque(planes, run, obs);
  if (n == 0) return;
  PrmCoupe const& cut = run.GetCoupe();
  if (k >= 0 && cut.IsOpaque(k)) {
    CodeVoir const r = cut.IsInInterPlan(N, fPoints, k);
    // A visible answer drops the whole mask, a partial one adds section planes, and a hidden one
    // keeps the mask uncut.
    if (r == zun::kVisible) return;
    if (r == zun::kPartial) {
      XPlan bounds[2];
      int32_t const m = cut.GetPlanOpaque(bounds, k);
      // The limit of two matches the array: a triangle uses at most 3 edge planes, 1 support plane
      // and 2 bounds, which is N + 3 = 6.
      for (int32_t j = 0; j < m && j < 2; ++j) {
        XPoint3 seg[2];
        // A bound that misses the face or touches it at one corner gives no segment to build a
        // plane on.
        if (GetBip(seg, bounds[j]) != 2) continue;
        XPlan& plane = planes[n];
        plane.Init(seg[0], seg[1], obs);
        // The first corner off the bound orients the new plane: it ends on the same side of that
        // plane as it has against the bound. One corner is enough, hence the break.
        for (XPoint3 const& p : fPoints) {
          short const s = bounds[j].Sens(p);
          if (s == 0) continue;
          short const side = plane.Sens(p);
          if (s > 0) {
            plane.MakeVisi(side);
          } else {
            plane.MakeCach(side);
          }
          break;
        }
        if (run.IsCacheExt()) plane.Inverser();
        ++n;
      }
    }
  }
  list->AjouteFaclip(planes, n, run.GetCacheInt());
}

// The template's members are defined in this source file, so other units can link only against the
// corner counts instantiated here.
template class VolFacN<3>;
template class VolFacN<4>;

// ---- triangle ----

VolFac3::VolFac3() {
  SetTailleMini();
  fTaille = EvalueTaille();
}

void VolFac3::Init(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c) {
  fPoints[0] = a;
  fPoints[1] = b;
  fPoints[2] = c;
  SetBordInt();
}

bool VolFac3::EstVide() const {
  // The comparison is exact and covers only equal corners. Distinct corners with an empty support
  // plane pass, and show up later as a count of 0.
  for (int32_t i = 0; i < kNbCoins; ++i) {
    if (fPoints[i] == fPoints[(i + 1) % kNbCoins]) {
      ZUN_SET_BUG(337, kFac3);
      return true;
    }
  }
  return false;
}

int32_t VolFac3::CalculVEq(XPlan* planes, PVec3 const& obs) const {
  // Uses the flags as they stand. VolConvexe sets them with SetBord and then calls this directly,
  // so resetting them here would lose the outline.
  int32_t const n = Plans(planes, obs, false);
  if (n == 0) ZUN_SET_BUG(338, kFac3);
  return n;
}

int32_t VolFac3::CalculAntiEqS(XPlan* planes, PVec3 const& obs) const {
  int32_t const n = Plans(planes, obs, true);
  if (n == 0) ZUN_SET_BUG(339, kFac3);
  return n;
}

void VolFac3::CalculEqV(EqListe& list, PVec3 const& obs) const {
  if (EstVide()) return;
  // Must precede CalculVEq, which reads the flags; it overwrites whatever an earlier SetBord left.
  BordsPour(obs);
  XPlan planes[kNbCoins + 1];
  int32_t const n = CalculVEq(planes, obs);
  if (n > 0) list.AjouteFac(n, planes);
}

void VolFac3::CalculAntiEq(EqListe& list, PVec3 const& obs) const {
  if (EstVide()) return;
  BordsPour(obs);
  XPlan planes[kNbCoins + 1];
  int32_t const n = CalculAntiEqS(planes, obs);
  if (n > 0) list.AjouteClip(n, planes);
}

void VolFac3::CalculEqC(Faclip& f) const {
  // Done before any test, so that an early return still leaves f initialised.
  f.Init();
  if (EstVide()) {
    ZUN_SET_BUG(341, kFac3);
    return;
  }
  Prisme(kNbCoins, fPoints, GetNormal3(fPoints), f);
}

void VolFac3::CalculMasque(PrmPers& run) const {
  if (EstVide()) {
    ZUN_SET_BUG(342, kFac3);
    return;
  }
  // A negative domain index switches off the section step in Masque.
  Masque(run, -1);
}

void VolFac3::CalculMasqueInterCoupe(PrmPers& run, int32_t k) const {
  if (EstVide()) {
    ZUN_SET_BUG(343, kFac3);
    return;
  }
  Masque(run, k);
}

// ---- quadrilateral ----

VolFac4::VolFac4() {
  SetTailleMini();
  fTaille = EvalueTaille();
}

void VolFac4::Init(XPoint3 const* corners) {
  for (int32_t i = 0; i < kNbCoins; ++i) fPoints[i] = corners[i];
  SetBordInt();
}

void VolFac4::Init(PFace4 const& face) { Init(face.GetPoints()); }

bool VolFac4::IsFac3(VolFac3& t) const {
  for (int32_t i = 0; i < kNbCoins; ++i) {
    if (GetPoint(i).EstProcheDe(GetPoint(i + 1))) {
      // The kept corners stay in turning order: when P3 is close to P0, i = 3 gives P3, P1, P2.
      t.Init(GetPoint(i), GetPoint(i + 2), GetPoint(i + 3));
      return true;
    }
  }
  return false;
}

bool VolFac4::IsGauche(VolFac3& t1, VolFac3& t2) const {
  PFace4 face;
  face.Init(fPoints);
  if (face.EstCoplanaire()) return false;
  t1.Init(fPoints[0], fPoints[1], fPoints[2]);
  t2.Init(fPoints[2], fPoints[3], fPoints[0]);
  return true;
}

template <class Do>
bool VolFac4::ParTriangles(Do const& act) const {
  VolFac3 t1;
  VolFac3 t2;
  // Tested before warping: if P2 and P3 nearly coincide, the split would make a sliver of (P2, P3,
  // P0), while this rule gives one sound triangle.
  if (IsFac3(t1)) {
    act(t1);
    return true;
  }
  if (IsGauche(t1, t2)) {
    act(t1);
    act(t2);
    return true;
  }
  return false;
}

bool VolFac4::EstVide() const {
  PFace4 face;
  face.Init(fPoints);
  if (face.IsCoherent()) return false;
  // Callers add their own anomaly after this one, so an incoherent face records two.
  ZUN_SET_BUG(344, kFac4);
  return true;
}

int32_t VolFac4::CalculVEq(XPlan* planes, PVec3 const& obs) const {
  return Plans(planes, obs, false);
}

int32_t VolFac4::CalculAntiEqS(XPlan* planes, PVec3 const& obs) const {
  int32_t const n = Plans(planes, obs, true);
  if (n == 0) ZUN_SET_BUG(347, kFac4);
  return n;
}

void VolFac4::CalculEqV(EqListe& list, PVec3 const& obs) const {
  // Each triangle answers as a complete face with its own flags, so a warped face can add two
  // entries to the list, and the shared diagonal counts as an edge in both.
  if (ParTriangles([&](VolFac3 const& t) { t.CalculEqV(list, obs); })) return;
  if (EstVide()) {
    ZUN_SET_BUG(835, kFac4);
    return;
  }
  BordsPour(obs);
  XPlan planes[kNbCoins + 1];
  int32_t const n = CalculVEq(planes, obs);
  if (n > 0) list.AjouteFac(n, planes);
}

void VolFac4::CalculAntiEq(EqListe& list, PVec3 const& obs) const {
  if (ParTriangles([&](VolFac3 const& t) { t.CalculAntiEq(list, obs); })) return;
  if (EstVide()) {
    ZUN_SET_BUG(841, kFac4);
    return;
  }
  BordsPour(obs);
  XPlan planes[kNbCoins + 1];
  int32_t const n = CalculAntiEqS(planes, obs);
  if (n > 0) list.AjouteClip(n, planes);
}

void VolFac4::CalculEqC(Faclip& f) const {
  f.Init();
  VolFac3 t;
  if (IsFac3(t)) {
    t.CalculEqC(f);
    return;
  }
  // A warped face is not split here: each triangle's prism would replace the other's, so the
  // prism stands on all four edges about the mean normal instead.
  PFace4 face;
  face.Init(fPoints);
  // Coherence is required only of a coplanar face; a warped one goes straight to the prism.
  if (face.EstCoplanaire() && EstVide()) {
    ZUN_SET_BUG(847, kFac4);
    return;
  }
  Prisme(kNbCoins, fPoints, GetNormal(fPoints), f);
}

void VolFac4::CalculMasque(PrmPers& run) const {
  if (ParTriangles([&](VolFac3 const& t) { t.CalculMasque(run); })) return;
  if (EstVide()) {
    ZUN_SET_BUG(348, kFac4);
    return;
  }
  Masque(run, -1);
}

void VolFac4::CalculMasqueInterCoupe(PrmPers& run, int32_t k) const {
  // Each triangle is compared with the domain separately, so one may be cut by its bounds while
  // the other is dropped or kept whole.
  if (ParTriangles([&](VolFac3 const& t) { t.CalculMasqueInterCoupe(run, k); })) return;
  if (EstVide()) {
    ZUN_SET_BUG(349, kFac4);
    return;
  }
  Masque(run, k);
}
