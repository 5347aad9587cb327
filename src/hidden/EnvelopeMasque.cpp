// The mask operations of an envelope: its box as six face planes, as equations or anti-equations
// of a mask list, as a hiding mask of a run, and the large face where a plane cuts the box. The
// box is handed to a wall volume built on the stack from its eight corners, which does the work.
#include "geometry/CodeVoir.h"
#include "base/BilanPers.h"
#include "hidden/Envelope.h"
#include "hidden/EqListe.h"
#include "hidden/FoncPlan.h"
#include "hidden/PersFac.h"
#include "hidden/PersPrm.h"
#include "hidden/VolBloc.h"

namespace {

constexpr char const* kClass = "Envelope";

// The wall volume of the box's corners. A box flat along an axis (the envelope of coplanar faces)
// is first given depth there: its wall volume would be empty and give no plane at all, leaving a
// group's sub-list without its global mask. The deeper box holds the flat one, so its masks stay
// a true bound of what the box's members hide.
void MurDeLaBoite(Envelope const& box, VolBloc& wall) {
  Envelope deep(box);
  deep.Gonfle();
  XPoint3 bas[4];
  XPoint3 haut[4];
  deep.GetBasHaut(bas, haut);
  wall.SetTailleMini();
  wall.Init(bas, haut);
}

}  // namespace

CodeVoir Envelope::CreeAntiEq(XPlan* planes) const {
  if (EstPleine()) return zun::kVisible;
  if (!EstPrete()) return zun::kHidden;
  VolBloc wall;
  MurDeLaBoite(*this, wall);
  wall.CalculAntiFace(planes);
  return zun::kPartial;
}

void Envelope::CreeAntiEquation(EqListe& list, PVec3 const& obs) const {
  if (EstPleine()) {
    list.AjouteFixe(zun::kVisible);
  } else if (!EstPrete()) {
    list.AjouteFixe(zun::kHidden);
  } else {
    VolBloc wall;
    MurDeLaBoite(*this, wall);
    wall.CalculAntiEqS(list, obs);
  }
}

void Envelope::CreeEquation(EqListe& list, PVec3 const& obs) const {
  if (EstPleine()) {
    list.AjouteFixe(zun::kHidden);
  } else if (!EstPrete()) {
    list.AjouteFixe(zun::kVisible);
  } else {
    VolBloc wall;
    MurDeLaBoite(*this, wall);
    wall.CalculEqV(list, obs);
  }
}

void Envelope::CalculMasque(PrmPers& prm) const {
  EqListe* list = prm.GetMasque();
  if (list == nullptr) {
    ZUN_SET_BUG(248, kClass);
    return;
  }
  if (!EstVolume()) {
    int32_t const anomaly = EstVide() ? 249 : EstPoint() ? 250 : EstPleine() ? 251 : 534;
    ZUN_SET_BUG(anomaly, kClass);
    list->AjouteFixe(EstPleine() ? prm.GetCacheInt() : prm.GetCacheExt());
    return;
  }
  VolBloc wall;
  MurDeLaBoite(*this, wall);
  XPlan planes[VolBloc::kNbPlansMasque];
  int32_t const n = wall.MasqueBlocSeulEnv(prm, planes);
  if (n <= 0) {
    ZUN_SET_BUG(252, kClass);
    list->AjouteFixe(prm.GetCacheInt());
    return;
  }
  list->AjouteFaclip(planes, n, prm.GetCacheInt());
}

bool Envelope::GrandeFaceCoupe(PersFac& face, XPlan const& plane) const {
  face.Init();
  if (!EstPrete() || VisibleGlobal(plane) != zun::kPartial) return false;
  XPoint3 bas[4];
  XPoint3 haut[4];
  GetBasHaut(bas, haut);
  XPoint3 points[12];
  int32_t const n = VolBloc::CroiseAretes(plane, bas, haut, points);
  if (n < 3) return false;
  XPoint3 rectangle[4];
  if (!GetFaceEnglobante(plane, rectangle, points, n)) return false;
  face.InitRectangle(rectangle);
  return true;
}
