// The wall's equation sets: its six face planes turned into masks other than its hiding mask, for
// the builders, the envelope, the neighbour filters and the interactive tools. Each set is one
// orientation, one reference adjustment and one shift of the face planes, appended as one mask;
// the forms with openings wrap the wall's mask and its openings' masks in a sub-list.
#include "hidden/VolBloc.h"

#include "base/BilanPers.h"
#include "hidden/EqListe.h"
#include "hidden/PVec3.h"
#include "hidden/VolTrou.h"

namespace {

constexpr char const* kClass = "VolBloc";

// An anomaly with the line that names it, so that each keeps its own entry in the log when a
// shared helper records it.
struct Anomalie {
  int32_t code;
  int32_t line;
};

void Signale(Anomalie a) { gBilanPers.SetBug(a.code, a.line, zun::SourceName(__FILE__), kClass); }

enum class Orientation { kCach, kVisi };
enum class Reference { kAucune, kI, kE, kICA, kECA };

// The face planes oriented, adjusted to a reference and shifted `shifts` times by the plane
// thickness (positive: EcarterP, negative: EcarterM).
void Plans(VolBloc const& wall, XPlan* planes, Orientation orientation, Reference reference, int32_t shifts) {
  wall.CalculFaceS(planes);
  if (orientation == Orientation::kCach) {
    wall.MakeCachCentre(planes);
  } else {
    wall.MakeVisiCentre(planes);
  }
  switch (reference) {
    case Reference::kAucune: break;
    case Reference::kI: wall.AjusterI(planes); break;
    case Reference::kE: wall.AjusterE(planes); break;
    case Reference::kICA: wall.AjusterICA(planes); break;
    case Reference::kECA: wall.AjusterECA(planes); break;
  }
  for (int32_t f = 0; f < VolBloc::kNbFaces; ++f) {
    for (int32_t s = 0; s < shifts; ++s) planes[f].EcarterP();
    for (int32_t s = 0; s < -shifts; ++s) planes[f].EcarterM();
  }
}

// The faces whose presence flag is `present`, in face order; their count.
int32_t Presentes(VolBloc const& wall, XPlan const* planes, bool present, XPlan* out) {
  int32_t n = 0;
  for (int32_t f = 0; f < VolBloc::kNbFaces; ++f) {
    if (wall.IsFace(f) == present) out[n++] = planes[f];
  }
  return n;
}

// Opens a sub-list carrying the wall's id under a fixed '__PA' global mask; null, with the
// anomaly, without room.
EqListe* SousListe(VolBloc const& wall, EqListe& list, CodeVoir deciding, Anomalie anomaly) {
  EqListe* sub = list.GetSGroupe(deciding, zun::kPartial);
  if (sub == nullptr) {
    Signale(anomaly);
    return nullptr;
  }
  sub->SetIdElem(wall.GetIdElem());
  return sub;
}

// Visibility planes (anti = false: kept the faces not turned away, silhouettes hiding) or
// anti-visibility planes (anti = true) of the wall for the observer; their count.
int32_t PlansVisibilite(VolBloc const& wall, XPlan* out, PVec3 const& obs, bool anti) {
  XPlan planes[VolBloc::kNbFaces];
  if (anti) {
    Plans(wall, planes, Orientation::kVisi, Reference::kE, 0);
  } else {
    Plans(wall, planes, Orientation::kCach, Reference::kI, 0);
  }
  CodeVoir answers[VolBloc::kNbFaces];
  wall.CalculViFace(planes, answers, obs);
  CodeVoir const dropped = anti ? zun::kVisible : zun::kHidden;
  CodeVoir const code = anti ? zun::kVisible : zun::kHidden;
  int32_t n = 0;
  for (int32_t f = 0; f < VolBloc::kNbFaces; ++f) {
    if (answers[f] != dropped) VolBloc::AjoutePlan(out, n, planes[f]);
  }
  auto b = [&](int32_t i) -> XPoint3 const& { return wall.GetBas(i); };
  auto t = [&](int32_t i) -> XPoint3 const& { return wall.GetHaut(i); };
  for (int32_t i = 0; i < 4; ++i) {
    CodeVoir const side = answers[i + 1];
    if (side == zun::kPartial) continue;
    CodeVoir const w = side == zun::kHidden ? zun::kVisible : zun::kHidden;
    XPlan plane;
    if (answers[0] == w) {
      plane.Init(b(i), b(i + 1), obs, t(i + 2), t(i + 3), code);
      VolBloc::AjoutePlan(out, n, plane);
    }
    if (answers[(i + 3) % 4 + 1] == w) {
      plane.Init(b(i), t(i), obs, b(i + 2), t(i + 2), code);
      VolBloc::AjoutePlan(out, n, plane);
    }
    if (answers[5] == w) {
      plane.Init(t(i), t(i + 1), obs, b(i + 2), b(i + 3), code);
      VolBloc::AjoutePlan(out, n, plane);
    }
  }
  return n;
}

// A form with openings: the wall's part and each opening's, in a sub-list carrying the wall's id
// under a fixed '__PA' global mask, or without one (`wrap` false) straight into the list.
template <class PartBloc, class PartTrou>
void AvecOuvertures(VolBloc const& wall, EqListe& list, bool wrap, CodeVoir deciding, Anomalie empty, Anomalie room,
                    PartBloc const& bloc, PartTrou const& trou) {
  if (wall.EstVide()) {
    Signale(empty);
    return;
  }
  if (!wrap) {
    bloc(list);
    return;
  }
  EqListe* sub = SousListe(wall, list, deciding, room);
  if (sub == nullptr) return;
  bloc(*sub);
  VolTrou const* opening = wall.GetFirst();
  for (int32_t i = 0; i < wall.GetNb(); ++i, opening = VolBloc::GetNext(opening)) trou(*opening, *sub);
  list.AjouteLeSuivant();
}

}  // namespace

// ---- six-plane sets ----

void VolBloc::CalculCacheExt(EqListe& list) const {
  XPlan planes[kNbFaces];
  Plans(*this, planes, Orientation::kVisi, Reference::kE, -1);
  list.AjouteClip(kNbFaces, planes);
}

void VolBloc::CalculAntiEqSLarge(EqListe& list) const { CalculCacheExt(list); }

void VolBloc::CalculCacheFaces(EqListe& list) const {
  XPlan planes[kNbFaces];
  Plans(*this, planes, Orientation::kVisi, Reference::kICA, 1);
  list.AjouteClip(kNbFaces, planes);
}

void VolBloc::CalculEqCFiltre(EqListe& list) const {
  XPlan planes[kNbFaces];
  Plans(*this, planes, Orientation::kVisi, Reference::kAucune, -1);
  list.AjouteClip(kNbFaces, planes);
}

void VolBloc::CalculEqCS(EqListe& list) const {
  XPlan planes[kNbFaces];
  Plans(*this, planes, Orientation::kVisi, Reference::kAucune, 0);
  XPlan present[kNbFaces];
  int32_t const n = Presentes(*this, planes, true, present);
  if (n > 0) list.AjouteClip(n, present);
}

void VolBloc::MasqueFiltreRaccord(EqListe* list) const {
  if (EstVide()) {
    ZUN_SET_BUG(404, kClass);
    return;
  }
  if (list == nullptr) return;
  XPlan planes[kNbFaces];
  Plans(*this, planes, Orientation::kVisi, Reference::kI, 1);
  XPlan absent[kNbFaces];
  int32_t const n = Presentes(*this, planes, false, absent);
  if (n > 0) list->AjouteClip(n, absent);
}

void VolBloc::CalculMasqueFiltre(EqListe* list) const {
  if (EstVide()) {
    ZUN_SET_BUG(405, kClass);
    return;
  }
  if (list == nullptr) return;
  XPlan planes[kNbFaces];
  Plans(*this, planes, Orientation::kCach, Reference::kI, -1);
  MakeVisiCentre(planes);
  list->AjouteClip(kNbFaces, planes);
}

void VolBloc::CalculAirBag(EqListe& list) const {
  XPlan planes[kNbFaces];
  Plans(*this, planes, Orientation::kCach, Reference::kE, 1);
  list.AjouteFac(kNbFaces, planes);
}

void VolBloc::CalculBigAirBag(EqListe& list) const {
  XPlan planes[kNbFaces];
  Plans(*this, planes, Orientation::kCach, Reference::kE, 2);
  list.AjouteFac(kNbFaces, planes);
}

// ---- prisms and tubes ----

void VolBloc::CalculCacheAretes(EqListe& list) const {
  XPlan f[kNbFaces];
  Plans(*this, f, Orientation::kVisi, Reference::kICA, 1);
  EqListe* sub = list.GetSGroupe(zun::kVisible, zun::kPartial);
  if (sub == nullptr) {
    ZUN_SET_BUG(650, kClass);
    return;
  }
  sub->AjouteClip(f[0], f[5], f[1], f[3]);
  sub->AjouteClip(f[0], f[5], f[2], f[4]);
  sub->AjouteClip(f[1], f[2], f[3], f[4]);
  list.AjouteLeSuivant();
}

void VolBloc::CalculEqTS(EqListe& list, short k) const {
  XPlan f[kNbFaces];
  Plans(*this, f, Orientation::kCach, Reference::kECA, 1);
  // k counts the bloc element's faces: its lateral faces 0 to 3 are this volume's 1 to 4.
  switch (k) {
    case 1:
    case 3: list.AjouteFac(f[0], f[5], f[1], f[3]); break;
    case 0:
    case 2: list.AjouteFac(f[0], f[5], f[2], f[4]); break;
    case 4:
    case 5: list.AjouteFac(f[1], f[2], f[3], f[4]); break;
    default: break;
  }
}

// ---- for an observer ----

void VolBloc::CalculVEq(EqListe& list, PVec3 const& obs) const {
  XPlan planes[kNbPlansMasque];
  int32_t const n = PlansVisibilite(*this, planes, obs, false);
  list.AjouteFac(n, planes);
}

void VolBloc::CalculAntiEqS(EqListe& list, PVec3 const& obs) const {
  XPlan planes[kNbPlansMasque];
  int32_t const n = PlansVisibilite(*this, planes, obs, true);
  list.AjouteClip(n, planes);
}

void VolBloc::CalculAutoCache(EqListe& list) const {
  auto bloc = [&](EqListe& l) {
    XPlan planes[kNbFaces];
    Plans(*this, planes, Orientation::kCach, Reference::kECA, 0);
    l.AjouteFac(kNbFaces, planes);
  };
  AvecOuvertures(*this, list, fNb > 0, zun::kVisible, {561, __LINE__},
                 {562, __LINE__}, bloc, [](VolTrou const& t, EqListe& l) { t.GetEqTrou2(l); });
}

// ---- forms with openings ----

void VolBloc::CalculEqV(EqListe& list, PVec3 const& obs) const {
  AvecOuvertures(
      *this, list, fNb > 0, zun::kVisible, {388, __LINE__},
      {389, __LINE__}, [&](EqListe& l) { CalculVEq(l, obs); },
      [&](VolTrou const& t, EqListe& l) { t.CalculEqLarge(l, obs, *this); });
}

void VolBloc::CalculAntiEq(EqListe& list, PVec3 const& obs) const {
  AvecOuvertures(
      *this, list, true, zun::kHidden, {394, __LINE__},
      {395, __LINE__}, [&](EqListe& l) { CalculAntiEqS(l, obs); },
      [&](VolTrou const& t, EqListe& l) { t.CalculAntiEqu(l, obs, *this); });
}

void VolBloc::CalculAntiEqLarge(EqListe& list) const {
  PVec3 const none;
  AvecOuvertures(
      *this, list, true, zun::kHidden, {396, __LINE__},
      {397, __LINE__}, [&](EqListe& l) { CalculAntiEqSLarge(l); },
      [&](VolTrou const& t, EqListe& l) { t.CalculAntiEqLarge(l, none, *this); });
}

void VolBloc::CalculEqT(EqListe& list, short k) const {
  PVec3 const none;
  AvecOuvertures(
      *this, list, true, zun::kVisible, {392, __LINE__},
      {393, __LINE__}, [&](EqListe& l) { CalculEqTS(l, k); },
      [&](VolTrou const& t, EqListe& l) { t.CalculEq(l, none, *this); });
}

void VolBloc::CalculEqC(EqListe& list) const {
  CalculEqCS(list);
  VolTrou const* trou = GetFirst();
  for (int32_t i = 0; i < fNb; ++i, trou = GetNext(trou)) trou->CalculEqCS(list);
}
