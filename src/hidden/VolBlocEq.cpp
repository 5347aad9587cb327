// The wall's equation sets: its six face planes turned into masks other than its hiding mask, for
// the builders, the envelope, the neighbour filters and the interactive tools. Each set is one
// orientation, one reference adjustment and one shift of the face planes, appended as one mask;
// the forms with openings wrap the wall's mask and its openings' masks in a sub-list.
#include "hidden/VolBloc.h"

#include "hidden/BilanPers.h"
#include "hidden/EqListe.h"
#include "hidden/OpeningMasks.h"
#include "hidden/PVec3.h"
#include "hidden/VolTrou.h"

namespace {

constexpr char const* kClass = "VolBloc";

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
EqListe* SousListe(VolBloc const& wall, EqListe& list, CodeVoir deciding, int32_t anomaly) {
  EqListe* sub = list.GetSGroupe(deciding, zun::kPartial);
  if (sub == nullptr) {
    ZUN_SET_BUG(anomaly, kClass);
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
  if (EstVide()) {
    ZUN_SET_BUG(561, kClass);
    return;
  }
  XPlan planes[kNbFaces];
  Plans(*this, planes, Orientation::kCach, Reference::kECA, 0);
  if (fNb == 0) {
    list.AjouteFac(kNbFaces, planes);
    return;
  }
  EqListe* sub = SousListe(*this, list, zun::kVisible, 562);
  if (sub == nullptr) return;
  sub->AjouteFac(kNbFaces, planes);
  VolTrou const* trou = GetFirst();
  for (int32_t i = 0; i < fNb; ++i, trou = GetNext(trou)) trou->GetEqTrou2(*sub);
  list.AjouteLeSuivant();
}

// ---- forms with openings ----

void VolBloc::CalculEqV(EqListe& list, PVec3 const& obs) const {
  if (EstVide()) {
    ZUN_SET_BUG(388, kClass);
    return;
  }
  if (fNb == 0) {
    CalculVEq(list, obs);
    return;
  }
  EqListe* sub = SousListe(*this, list, zun::kVisible, 389);
  if (sub == nullptr) return;
  CalculVEq(*sub, obs);
  VolTrou const* trou = GetFirst();
  for (int32_t i = 0; i < fNb; ++i, trou = GetNext(trou)) opening::CalculEqLarge(*trou, *sub, obs, *this);
  list.AjouteLeSuivant();
}

void VolBloc::CalculAntiEq(EqListe& list, PVec3 const& obs) const {
  if (EstVide()) {
    ZUN_SET_BUG(394, kClass);
    return;
  }
  EqListe* sub = SousListe(*this, list, zun::kHidden, 395);
  if (sub == nullptr) return;
  CalculAntiEqS(*sub, obs);
  VolTrou const* trou = GetFirst();
  for (int32_t i = 0; i < fNb; ++i, trou = GetNext(trou)) opening::CalculAntiEqu(*trou, *sub, obs, *this);
  list.AjouteLeSuivant();
}

void VolBloc::CalculAntiEqLarge(EqListe& list) const {
  if (EstVide()) {
    ZUN_SET_BUG(396, kClass);
    return;
  }
  EqListe* sub = SousListe(*this, list, zun::kHidden, 397);
  if (sub == nullptr) return;
  CalculAntiEqSLarge(*sub);
  PVec3 const none;
  VolTrou const* trou = GetFirst();
  for (int32_t i = 0; i < fNb; ++i, trou = GetNext(trou)) opening::CalculAntiEqLarge(*trou, *sub, none, *this);
  list.AjouteLeSuivant();
}

void VolBloc::CalculEqT(EqListe& list, short k) const {
  if (EstVide()) {
    ZUN_SET_BUG(392, kClass);
    return;
  }
  EqListe* sub = SousListe(*this, list, zun::kVisible, 393);
  if (sub == nullptr) return;
  CalculEqTS(*sub, k);
  PVec3 const none;
  VolTrou const* trou = GetFirst();
  for (int32_t i = 0; i < fNb; ++i, trou = GetNext(trou)) opening::CalculEq(*trou, *sub, none, *this);
  list.AjouteLeSuivant();
}

void VolBloc::CalculEqC(EqListe& list) const {
  CalculEqCS(list);
  VolTrou const* trou = GetFirst();
  for (int32_t i = 0; i < fNb; ++i, trou = GetNext(trou)) trou->CalculEqCS(list);
}
