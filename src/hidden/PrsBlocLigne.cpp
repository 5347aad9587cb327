// A line against the material of a wall or slab: the block is a convex solid bounded by its six
// face planes, and each of its displayed openings, a convex solid of the same kind, is a hole in
// it. Picking finds the first wall surface behind a click through these answers, the hidden-line
// family tests reach them through the element's hooks, and the quantity take-off measures the
// block's volume here.
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "base/BilanPers.h"
#include "drawing/Viseur.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/BlockGeometry.h"
#include "elements/blocks/BlockSolid.h"
#include "elements/blocks/Ouv.h"
#include "geometry/XDroite.h"
#include "geometry/XDroiteInfinie.h"
#include "geometry/XPlan.h"
#include "hidden/Envelope.h"
#include "hidden/EqListe.h"
#include "hidden/PFace4.h"
#include "hidden/PersPrm.h"
#include "hidden/VolBloc.h"
#include "hidden/VolFac.h"
#include "hidden/VolTrou.h"

namespace {

// The range InterBip3 examines reaches this far beyond both of its ends.
constexpr double kMarge = 10.0;
// Pieces of material shorter than this (model units) are the seams left where an opening's face
// lies in the block's face: no material there.
constexpr double kPieceMin = 1e-3;
// The room of the face clip of InterDroiteCoupe.
constexpr uint32_t kTailleFaclip = 512;

// The pieces of segment p-q inside the block's material, as parameters from 0 at p to 1 at q, in
// order; the displayed openings are holes unless `openings` is false.
std::vector<std::pair<double, double>> Morceaux(Bloc const& block, XPoint3 const& p, XPoint3 const& q,
                                                bool openings) {
  XPlan planes[6];
  zun::SolidPlanes(block, planes);
  double low = 0.0;
  double high = 0.0;
  if (!zun::SolidRange(planes, p, q, 0.0, low, high)) return {};
  low = std::max(low, 0.0);
  high = std::min(high, 1.0);
  if (low > high) return {};
  std::vector<std::pair<double, double>> pieces{{low, high}};
  if (openings) {
    block.ForEachEnfant([&](ElemBase* child) {
      if (child->GetType() != kTypeOuv || !child->Is(kElemDrawnOnScreen)) return true;
      XPlan hole[6];
      zun::SolidPlanes(*static_cast<Ouv*>(child), hole);
      double from = 0.0;
      double to = 0.0;
      if (!zun::SolidRange(hole, p, q, 0.0, from, to)) return true;
      zun::SubtractRange(pieces, from, to);
      return true;
    });
  }
  double const length = (q - p).Norme();
  std::erase_if(pieces, [&](auto const& piece) { return (piece.second - piece.first) * length <= kPieceMin; });
  return pieces;
}

// The ends of the pieces as distances from p, at most n.
int32_t Distances(Bloc const& block, XPoint3 const& p, XPoint3 const& q, double* t, int32_t n, bool openings) {
  double const length = (q - p).Norme();
  if (n <= 0 || length == 0.0) return 0;
  int32_t count = 0;
  for (auto const& [start, end] : Morceaux(block, p, q, openings)) {
    for (double const s : {start, end}) {
      if (count == n) return count;
      t[count++] = s * length;
    }
  }
  return count;
}

}  // namespace

int32_t Bloc::InterBip(XPoint3& p, XPoint3& q, double* t, int32_t n) { return Distances(*this, p, q, t, n, true); }

int32_t Bloc::InterBipSO(XPoint3& p, XPoint3& q, double* t, int32_t n) { return Distances(*this, p, q, t, n, false); }

int32_t Bloc::InterBip2(XDroite& line, double* t, int32_t n) {
  XPoint3 const a = line.GetExtremD();
  XPoint3 const b = line.GetExtremG();
  if (a == b) return 0;
  auto const pieces = Morceaux(*this, a, b, true);
  int32_t const k = static_cast<int32_t>(std::min<std::size_t>(pieces.size(), static_cast<std::size_t>(std::max(n, 0) / 2)));
  XVecteur3 const ab = b - a;
  for (int32_t i = 0; i < k; ++i) {
    t[2 * i] = line.GetPosition(a + ab * pieces[i].first);
    t[2 * i + 1] = line.GetPosition(a + ab * pieces[i].second);
  }
  return 2 * k;
}

int32_t Bloc::InterBip3(XDroiteInfinie const& line, double t0, double t1, double* t, int32_t n) {
  XPoint3 a = line.GetPointPosition(t0 - kMarge);
  XPoint3 b = line.GetPointPosition(t1 + kMarge);
  int32_t const count = InterBip(a, b, t, n);
  // Distances from a towards b, where a stands at position t0 - kMarge.
  for (int32_t i = 0; i < count; ++i) t[i] += t0 - kMarge;
  return count;
}

int32_t Bloc::InterDroite(XPoint3& p, XPoint3& q, double* t, int32_t n) {
  XDroiteInfinie line;
  line.Init(p, q);
  if (line.GetDir().EstVide()) return 0;
  XPoint3 const corner = GetPtBas(0);
  double const d = line.Distance(corner);
  XPoint3 min;
  XPoint3 max;
  GetEncombrement(&min, &max);
  double const diagonal = (max - min).Norme();
  if (diagonal < d) return 0;
  double const s = line.GetPosition(corner);
  double const r = d + diagonal;
  return InterBip3(line, s - r, s + r, t, n);
}

int32_t Bloc::InterDroiteCoupe(XPoint3& p, XPoint3& q, double* t, int32_t n, PrmCoupe& cut) {
  XDroiteInfinie line;
  line.Init(p, q);
  if (line.GetDir().EstVide() || EstTropLoin(line)) return 0;
  alignas(PersElem::kAlignement) unsigned char zone[kTailleFaclip];
  Faclip* clip = PersElem::Construit<Faclip>(zone);
  bool found = false;
  double lo = 0.0;
  double hi = 0.0;
  for (int32_t f = 0; f < 6; ++f) {
    PFace4 quad;
    Contour1Face(quad, f);
    XPlan support;
    quad.GetSupport(support);
    XPoint3 x;
    if (support.EstVide() || !support.Intersec(p, q, x)) continue;
    if (cut.IsAffichable(x) == zun::kHidden) continue;
    VolFac4 face;
    face.Init(quad);
    if (face.EstVide()) continue;
    clip->Init(kTailleFaclip);
    face.CalculEqC(*clip);
    if (clip->GetNb() == 0 || clip->VoirP(x) == zun::kHidden) continue;
    double const pos = line.GetPosition(x);
    lo = found ? std::min(lo, pos) : pos;
    hi = found ? std::max(hi, pos) : pos;
    found = true;
  }
  if (!found) return 0;
  return InterBip3(line, lo, hi, t, n);
}

bool Bloc::EstTropLoin(XDroiteInfinie const& line) const { return Distance(line, GetVolume()) != 0.0; }

bool Bloc::IsInSight(Viseur& sight) { return sight.IsInSight(*this); }

XPoint3 Bloc::GetPointProche(Viseur& sight) { return sight.GetPointProche(*this); }

double Bloc::DistanceOeil(Viseur& sight) { return sight.DistanceOeil(*this); }

double Bloc::DistanceLat(Viseur& sight) { return sight.DistanceLat(*this); }

double Bloc::GetMesureVolume() const {
  // Three pyramids from corner B0 over the three faces that do not hold it.
  XPoint3 b[4];
  XPoint3 h[4];
  GetPtBasHaut(b, h);
  XPoint3 const faces[3][4] = {{b[2], b[3], h[3], h[2]}, {b[1], b[2], h[2], h[1]}, {h[0], h[1], h[2], h[3]}};
  double volume = 0.0;
  for (auto const& corners : faces) {
    PFace4 face;
    face.Init(corners);
    volume += face.GetMesureVolumePyramide(b[0]);
  }
  return volume;
}

CodeVoir Bloc::IsInStone(XPoint3 const& p) const {
  ZUN_SET_BUG(217, "Bloc (2)");
  VolBloc volume;
  CreeVol(volume);
  CodeVoir answer = volume.IsIn(p);
  if (answer == zun::kVisible) return answer;
  for (Ouv* o = GetFirstOuverture(); o != nullptr; o = GetNextOuverture(o)) {
    VolTrou hole;
    o->CreeVol(hole);
    CodeVoir const inHole = hole.IsIn(p);
    if (inHole == zun::kHidden) return zun::kVisible;
    if (inHole == zun::kPartial) answer = zun::kPartial;
  }
  return answer;
}
