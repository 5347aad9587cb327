// What an element contributes to a hidden-line run by default: the root behaviour of the
// hidden-line hooks of ElemBase and the overrides of the flat elements. The composite hooks
// (sub-runs, masks from volumes, cut domains) work on the engine's run parameters, masks and
// result groups; an element kind that overrides none of the leaves contributes nothing to a run.
#include "elements/texts/ElementTx.h"
#include "base/BilanPers.h"
#include "model/Element3D.h"
#include "model/ElemBase.h"

bool ElemBase::IsChefDeFamille() const { return GetIDPere() == 0 && GetIDMere() == 0 && IsParent(); }

CodeVoir ElemBase::VisibleGlobal(EqListe& masks) { return ExactVisibleGlobal(masks); }

CodeVoir ElemBase::ExactVisibleGlobal(EqListe&) { return zun::kPartial; }

int32_t ElemBase::InterBip(XPoint3&, XPoint3&, double*, int32_t) { return 0; }

int32_t ElemBase::InterBipSO(XPoint3&, XPoint3&, double*, int32_t) { return 0; }

int32_t ElemBase::InterDroite(XPoint3&, XPoint3&, double*, int32_t) { return 0; }

int32_t ElemBase::InterDroiteCoupe(XPoint3&, XPoint3&, double*, int32_t, PrmCoupe&) { return 0; }

int32_t ElemBase::InterBip2(XDroite&, double*, int32_t) { return 0; }

int32_t ElemBase::InterDroite2(XDroite&, double*, int32_t) { return 0; }

bool ElemBase::IsInSight(Viseur&) { return false; }

XPoint3 ElemBase::GetPointProche(Viseur&) { return {}; }

double ElemBase::DistanceOeil(Viseur&) { return 0.0; }

double ElemBase::DistanceLat(Viseur&) { return 0.0; }

void ElemBase::MAJTailles(PrmPers&) {}

void ElemBase::MAJTaillesC(PrmPers&) {}

uint32_t ElemBase::GetTailleSeg() const { return 0; }

uint32_t ElemBase::GetTailleFac() const { return 0; }

uint32_t ElemBase::GetTailleCer() const { return 0; }

uint32_t ElemBase::GetTaillePnt() const { return 0; }

uint32_t ElemBase::GetTailleObj(PrmPers&) { return 0; }

uint32_t ElemBase::GetTailleObjCoupe(PrmPers&) { return 0; }

uint32_t ElemBase::GetTailleVolume() const { return 0; }

uint32_t ElemBase::GetTailleMasque() const { return 0; }

uint32_t ElemBase::GetTailleMasqueCoupe(PrmPers&) const { return 0; }

void ElemBase::CreeSeg(PrmPers&) const {}

void ElemBase::CreeFac(PrmPers&) const {}

void ElemBase::CreeCer(PrmPers&) const {}

void ElemBase::CreePnt(PrmPers&) const {}

void ElemBase::CreeObj(PrmPers&) const {}

void ElemBase::CreeObjOrient(PrmPers&) {}

void ElemBase::CreeVolume(PrmPers&) const {}

void ElemBase::CreeMasque(PrmPers&) const {}

void ElemBase::CreeMasqueGlobal(PrmPers&) const {}

void ElemBase::CreeObjMasque(PrmPers&) {}

void ElemBase::CreeObjMasqueCoupe(PrmPers&) {}

bool ElemBase::IsMasqueCoupe(PrmPers&) { return false; }

void ElemBase::CreeMasqueCoupe(PrmPers&) const {}

void ElemBase::CreeMasqueSansCoupe(PrmPers&) const {}

void ElemBase::CreeMasqueInterCoupe(PrmPers&, int32_t) const {}

bool ElemBase::IsObjCoupe(PrmPers&) const { return false; }

void ElemBase::CreeObjCoupe(PrmPers&) const {}

void ElemBase::CreeObjSansCoupe(PrmPers&) const {}

void ElemBase::CreeFaceCoupe(PrmPers&, int32_t) const {}

void ElemBase::CreeFaceCoupeSeule(PrmPers&, int32_t) const {}

void ElemBase::CoupeFace(PersFac&) const {}

void ElemBase::CreeObjInterCoupe(PrmPers&, int32_t) const {}

void ElemBase::FCreeObj(PrmPers&, unsigned char) const {}

void ElemBase::FCreeObjMasque(PrmPers&, EqListe*, unsigned char) {}

void ElemBase::FCreeObjMasqueCoupe(PrmPers&, EqListe*, unsigned char) {}

void ElemBase::FCreeObjCoupe(PrmPers&) const {}

void ElementPlat::CreeObjCoupe(PrmPers&) const {}

void ElementPlat::CreeFaceCoupeSeule(PrmPers&, int32_t) const {}

void ElementTx::CreeObjCoupe(PrmPers&) const {}

// ---------------------------------------------------------------- family line tests

namespace {

// The element's own test, then each child's family test after the positions already written; a
// full array records `anomaly` and answers the count reached.
template <class Own, class Family>
int32_t FamilyLineTest(ElemBase& head, double* t, int32_t n, int32_t anomaly, Own own, Family family) {
  int32_t count = own(head, t, n);
  if (count < 0) return count;
  zun::FamilyDepth depth(head.GetBase());
  if (!depth.Ok()) return count;
  head.ForEachEnfant([&](ElemBase* child) {
    int32_t const room = n - count;
    if (room < 1) {
      ZUN_SET_BUG(anomaly, "ElemBase Famille");
      return false;
    }
    int32_t const found = family(*child, t + count, room);
    if (found > 0) count += found;
    return true;
  });
  return count;
}

}  // namespace

int32_t ElemBase::FInterBip(XPoint3& a, XPoint3& b, double* t, int32_t n) {
  return FamilyLineTest(
      *this, t, n, 152, [&](ElemBase& e, double* at, int32_t room) { return e.InterBip(a, b, at, room); },
      [&](ElemBase& e, double* at, int32_t room) { return e.FInterBip(a, b, at, room); });
}

int32_t ElemBase::FInterBipSO(XPoint3& a, XPoint3& b, double* t, int32_t n) {
  return FamilyLineTest(
      *this, t, n, 152, [&](ElemBase& e, double* at, int32_t room) { return e.InterBipSO(a, b, at, room); },
      [&](ElemBase& e, double* at, int32_t room) { return e.FInterBipSO(a, b, at, room); });
}

int32_t ElemBase::FInterDroite(XPoint3& a, XPoint3& b, double* t, int32_t n) {
  return FamilyLineTest(
      *this, t, n, 153, [&](ElemBase& e, double* at, int32_t room) { return e.InterDroite(a, b, at, room); },
      [&](ElemBase& e, double* at, int32_t room) { return e.FInterDroite(a, b, at, room); });
}

int32_t ElemBase::FInterDroiteCoupe(XPoint3& a, XPoint3& b, double* t, int32_t n, PrmCoupe& cut) {
  return FamilyLineTest(
      *this, t, n, 154,
      [&](ElemBase& e, double* at, int32_t room) { return e.InterDroiteCoupe(a, b, at, room, cut); },
      [&](ElemBase& e, double* at, int32_t room) { return e.FInterDroiteCoupe(a, b, at, room, cut); });
}
