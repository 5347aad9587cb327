// What an element contributes to a hidden-line run by default: the root behaviour of the
// hidden-line hooks of ElemBase and the overrides of the flat elements. The composite hooks
// (sub-runs, masks from volumes, cut domains) work on the engine's run parameters, masks and
// result groups; an element kind that overrides none of the leaves contributes nothing to a run.
#include <algorithm>
#include <cstdint>

#include "drawing/Attribut.h"
#include "elements/texts/ElementTx.h"
#include "base/BilanPers.h"
#include "hidden/Envelope.h"
#include "hidden/EqListe.h"
#include "hidden/PersObj.h"
#include "hidden/PersPrm.h"
#include "hidden/VolGroupe.h"
#include "model/Element3D.h"
#include "model/ElemBase.h"

namespace {

constexpr const char* kClasseP = "ElemBase P";

uint32_t Sature(uint64_t n) { return n > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(n); }

// The envelope of an element's extent; an empty envelope without one.
Envelope Boite(ElemBase const& e) {
  Envelope box;
  XPoint3 min;
  XPoint3 max;
  if (e.GetEncombrement(&min, &max) != 0) {
    box.InitMinMax(min, max);
  } else {
    box.InitVide();
  }
  return box;
}

}  // namespace

namespace {

DFlag DessinUn() {
  DFlag d;
  d.SetON(1);
  return d;
}

}  // namespace

void ElemBase::SetAttribut(Attribut const& at) {
  SetCalque(at.GetLayer());
  SetCouleur(at.GetCouleurSeg());
  SetTexture(static_cast<uint32_t>(at.GetTextureSeg()));
  SetEpaisseur(static_cast<uint32_t>(at.GetEpaisSeg()));
  SetBrosse(at.GetBrosseSeg());
  SetDrawingFlags(DessinUn());
}

void ElemBase::SetAttributFac(Attribut const& at) {
  SetCalque(at.GetLayer());
  SetCouleur(at.GetCouleurFac());
  SetTexture(static_cast<uint32_t>(at.GetTextureFac()));
  SetEpaisseur(static_cast<uint32_t>(at.GetEpaisFac()));
  SetBrosse(at.GetBrosseFac());
  SetDrawingFlags(DessinUn());
}

bool ElemBase::IsChefDeFamille() const { return GetIDPere() == 0 && GetIDMere() == 0 && IsParent(); }

CodeVoir ElemBase::VisibleGlobal(EqListe& masks) {
  CodeVoir const r = masks.ExactVoir(Boite(*this));
  return r == zun::kPartial ? ExactVisibleGlobal(masks) : r;
}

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

void ElemBase::MAJTailles(PrmPers& prm) { prm.MAJTailles(GetTailleVolume(), GetTailleMasque(), GetTailleObj(prm)); }

void ElemBase::MAJTaillesC(PrmPers& prm) { prm.MAJTailles(GetTailleVolume(), GetTailleMasqueCoupe(prm), GetTailleObj(prm)); }

uint32_t ElemBase::GetTailleSeg() const { return 0; }

uint32_t ElemBase::GetTailleFac() const { return 0; }

uint32_t ElemBase::GetTailleCer() const { return 0; }

uint32_t ElemBase::GetTaillePnt() const { return 0; }

uint32_t ElemBase::GetTailleObj(PrmPers& prm) {
  uint64_t n = PersGroupe::EvalueTaille();
  if (prm.IsSeg()) n += GetTailleSeg();
  if (prm.IsFac()) n += GetTailleFac();
  if (prm.IsCer()) n += GetTailleCer();
  if (prm.IsPnt()) n += GetTaillePnt();
  return Sature(n);
}

uint32_t ElemBase::GetTailleObjCoupe(PrmPers& prm) {
  uint32_t const n = prm.IsCacheSansCoupe() ? 1u : static_cast<uint32_t>(prm.GetCoupe().GetNbDomaine(Boite(*this)));
  if (n == 0) return 0;
  return Sature(uint64_t{GetTailleObj(prm)} * n + PersGroupe::EvalueTaille());
}

uint32_t ElemBase::GetTailleVolume() const { return 0; }

uint32_t ElemBase::GetTailleMasque() const { return 0; }

uint32_t ElemBase::GetTailleMasqueCoupe(PrmPers&) const { return 0; }

void ElemBase::CreeSeg(PrmPers&) const {}

void ElemBase::CreeFac(PrmPers&) const {}

void ElemBase::CreeCer(PrmPers&) const {}

void ElemBase::CreePnt(PrmPers&) const {}

void ElemBase::CreeObj(PrmPers& prm) const {
  PrmPers sub;
  if (!sub.InitSousObjet(prm)) {
    ZUN_SET_BUG(145, kClasseP);
    return;
  }
  if (sub.IsSeg()) CreeSeg(sub);
  if (sub.IsFac()) CreeFac(sub);
  if (sub.IsCer()) CreeCer(sub);
  if (sub.IsPnt()) CreePnt(sub);
  prm.AjouteSousObjet();
}

void ElemBase::CreeObjOrient(PrmPers&) {}

void ElemBase::CreeVolume(PrmPers&) const {}

namespace {

// The element's volumes gathered in the scratch volume group and turned into masks of the run;
// `between` runs on the copy before the masks are made, `masks` makes them.
template <class Between, class Masks>
void MasquesParVolumes(ElemBase const& e, PrmPers& prm, Between between, Masks masks) {
  VolGroupe* scratch = VolPers::GetAuxil();
  if (scratch == nullptr) return;
  PrmPers copy;
  copy.Init(prm);
  copy.SetVolume(scratch);
  e.CreeVolume(copy);
  between(copy);
  masks(copy);
  scratch->Init();
  prm.SetObsInStone(copy);
}

}  // namespace

void ElemBase::CreeMasque(PrmPers& prm) const {
  MasquesParVolumes(*this, prm, [](PrmPers&) {}, [](PrmPers& c) { c.CalculMasque(); });
}

void ElemBase::CreeMasqueGlobal(PrmPers& prm) const {
  Envelope const box = Boite(*this);
  if (box.EstVide()) {
    if (prm.GetMasque() == nullptr) {
      ZUN_SET_BUG(146, kClasseP);
      return;
    }
    prm.GetMasque()->AjouteFixe(zun::kPartial);
    return;
  }
  box.CalculMasque(prm);
}

void ElemBase::CreeObjMasque(PrmPers&) {}

void ElemBase::CreeObjMasqueCoupe(PrmPers&) {}

bool ElemBase::IsMasqueCoupe(PrmPers& prm) { return prm.GetCoupe().IsOpaque(Boite(*this)) != zun::kVisible; }

void ElemBase::CreeMasqueCoupe(PrmPers& prm) const {
  CodeVoir const opaque = prm.GetCoupe().IsOpaque(Boite(*this));
  if (opaque == zun::kVisible) return;
  if (opaque == zun::kHidden) {
    CreeMasqueSansCoupe(prm);
    return;
  }
  for (int32_t d = 0; d < prm.GetCoupe().GetNbInterPlan(); ++d) {
    if (prm.GetCoupe().IsOpaque(d)) CreeMasqueInterCoupe(prm, d);
  }
}

void ElemBase::CreeMasqueSansCoupe(PrmPers& prm) const {
  MasquesParVolumes(*this, prm, [](PrmPers& c) { c.UnSetCoupe(); }, [](PrmPers& c) { c.CalculMasque(); });
}

void ElemBase::CreeMasqueInterCoupe(PrmPers& prm, int32_t domain) const {
  MasquesParVolumes(*this, prm, [](PrmPers&) {}, [domain](PrmPers& c) { c.CalculMasqueInterCoupe(domain); });
}

bool ElemBase::IsObjCoupe(PrmPers& prm) const { return prm.GetCoupe().IsAffichable(Boite(*this)) != zun::kVisible; }

void ElemBase::CreeObjCoupe(PrmPers&) const {}

void ElemBase::CreeObjSansCoupe(PrmPers& prm) const {
  PrmPers copy;
  copy.Init(prm);
  copy.UnSetCoupe();
  CreeObj(copy);
}

void ElemBase::CreeFaceCoupe(PrmPers& prm, int32_t plane) const {
  if (!prm.GetCoupe().IsUtilePlan(plane)) {
    ZUN_SET_BUG(148, kClasseP);
    return;
  }
  CreeFaceCoupeSeule(prm, plane);
}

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
