// What circles and dimensions give a hidden-line run. Neither hides anything: a circle gives the
// result circles and arcs of its own explosion, a dimension one result face that stands for it
// and through which the drawing places it. Also the engine circles of a circle element and of an
// angular dimension's arc, which the pick sight and the drawing context use outside any run.
#include <cmath>
#include <cstdint>

#include "base/BilanPers.h"
#include "database/BaseDD.h"
#include "elements/curves/Cercle.h"
#include "elements/dimensions/Cotation.h"
#include "geometry/TMatrice4.h"
#include "geometry/XPlan.h"
#include "hidden/CoupSeg.h"
#include "hidden/EqListe.h"
#include "hidden/FoncPlan.h"
#include "hidden/PCercle.h"
#include "hidden/PVec3.h"
#include "hidden/PersCer.h"
#include "hidden/PersFac.h"
#include "hidden/PersObj.h"
#include "hidden/PersPrm.h"
#include "hidden/ProcActionPers.h"

namespace {

constexpr const char* kClasseCercle = "Cercle";
constexpr const char* kClasseCotation = "Cotation";

}  // namespace

// ---------------------------------------------------------------------------------------------
// Cercle

void Cercle::GetSupport(PCercle& circle) const {
  XPoint3 centre;
  GetCentre(&centre);
  circle.Init(centre, GetNormal(0), GetRayon());
}

void Cercle::GetCoup(PCercle& circle) const {
  if (Is(kCercleEntier)) {
    circle.SetEntier();
    return;
  }
  XPoint3 start, middle, end;
  GetPDep(&start);
  GetPInter(&middle);
  GetPFin(&end);
  circle.SetCoupe(start, middle, end);
}

void Cercle::GetSupportArc(PCercle& circle) const {
  GetSupport(circle);
  GetCoup(circle);
}

void Cercle::GetCoup(PersCer const& circle, CoupSeg& cut) const {
  if (Is(kCercleEntier)) {
    cut.Init(zun::kVisible);
    return;
  }
  XPoint3 start, middle, end;
  GetPDep(&start);
  GetPInter(&middle);
  GetPFin(&end);
  int32_t const a = circle.GetPos(start);
  int32_t const b = circle.GetPos(end);
  if (a == b) {
    cut.Init(zun::kHidden);
    ZUN_SET_BUG(200, kClasseCercle);
    return;
  }
  int32_t const lo = a < b ? a : b;
  int32_t const hi = a < b ? b : a;
  cut.Init(lo, hi, CoupSeg::kFin);
  // The arc runs through the intermediate point: outside lo..hi it is the rest of the turn.
  int32_t const m = circle.GetPos(middle);
  if (m < lo || m > hi) cut.Inverser();
}

CodeVoir Cercle::ExactVisibleGlobal(EqListe& masks) {
  PCercle whole;
  GetSupport(whole);
  return masks.ExactVoirC(whole);
}

uint32_t Cercle::GetTailleCer() const {
  ProcActionNbCerPers count;
  count.RAZ();
  if (DoExplosion(count) != 0) ZUN_SET_BUG(744, kClasseCercle);
  return count.GetTailleNecessaire();
}

uint32_t Cercle::GetTailleObj(PrmPers& prm) { return prm.IsCer() ? GetTailleCer() : 0; }

void Cercle::CreeCer(PrmPers& prm) const {
  PersGroupe* group = prm.GetObjet();
  if (group == nullptr) {
    ZUN_SET_BUG(745, kClasseCercle);
    return;
  }
  ProcActionCerPers collect;
  collect.SetBuffer(group);
  collect.SetAttribut(GetAttributPers(prm));
  if (DoExplosion(collect) != 0) ZUN_SET_BUG(746, kClasseCercle);
}

void Cercle::CreeObj(PrmPers& prm) const {
  if (prm.IsCer()) CreeCer(prm);
}

// ---------------------------------------------------------------------------------------------
// Cotation

namespace {

// The box of a dimension; false when its extent gives no rectangle in its plane.
bool BoiteCotation(Cotation const& c, XPoint3* four) {
  XPoint3 min;
  XPoint3 max;
  if (c.GetEncombrement(&min, &max) == 0) return false;
  // The extent is computed from the explosion, which emits placed points: it is in world
  // coordinates already and is not placed a second time.
  XPoint3 corners[8];
  for (int32_t k = 0; k < 8; ++k) {
    corners[k] = XPoint3((k & 4) != 0 ? max.x : min.x, (k & 2) != 0 ? max.y : min.y, (k & 1) != 0 ? max.z : min.z);
  }
  XPlan plane;
  c.GetPlan(plane, 0);
  return GetFaceEnglobante(plane, four, corners, 8);
}

}  // namespace

void Cotation::GetContour(XPoint3* four) const {
  if (BoiteCotation(*this, four)) return;
  XPoint3 origin;
  GetOrigine(&origin);
  for (int32_t k = 0; k < 4; ++k) four[k] = origin;
}

CodeVoir Cotation::ExactVisibleGlobal(EqListe& masks) {
  XPoint3 four[4];
  GetContour(four);
  return masks.ExactVoir4P(four);
}

uint32_t Cotation::GetTailleSeg() const { return PersFace::EvalueTaille(); }

uint32_t Cotation::GetTailleObj(PrmPers& prm) { return prm.IsSeg() || prm.IsCer() ? GetTailleSeg() : 0; }

void Cotation::CreeSeg(PrmPers& prm) const {
  PersGroupe* group = prm.GetObjet();
  if (group == nullptr) {
    ZUN_SET_BUG(579, kClasseCotation);
    return;
  }
  PVec3 observer = prm.GetObs();
  if (VueDeProfil(observer)) return;
  XPoint3 four[4];
  // A dimension whose extent spans no rectangle of its plane has nothing to stand on.
  if (!BoiteCotation(*this, four)) return;
  TMatrice4 placement;
  if (GetBase() != nullptr) GetBase()->GetMatrice(&placement, nullptr);
  group->AjouteFaceC(four, GetAttributPers(prm), placement);
}

void Cotation::CreeObj(PrmPers& prm) const {
  if (prm.IsSeg() || prm.IsCer()) CreeSeg(prm);
}

void CotationA::GetSupportArc(PCercle& circle) const {
  XVecteur3 const n = GetNormal(0);
  XPoint3 origin, extremity, centre;
  GetOrigine(&origin);
  GetExtremite(&extremity);
  GetCentre(&centre);
  XVecteur3 const a = origin - centre;
  circle.Init(centre, n, a.Norme());
  XVecteur3 unit = n;
  unit.Normer(1.0);
  XVecteur3 const b = unit ^ a;
  double const half = GetAngle().GetAngleRadian() / 2.0;
  XPoint3 const middle = centre + a * std::cos(half) + b * std::sin(half);
  circle.SetCoupe(origin, middle, extremity);
}
