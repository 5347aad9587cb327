// What an element contributes to a hidden-line run by default: the root behaviour of the
// hidden-line hooks of ElemBase and the overrides of the flat elements. The composite hooks
// (sub-runs, masks from volumes, cut domains) work on the engine's run parameters, masks and
// result groups; an element kind that overrides none of the leaves contributes nothing to a run.
// Also which elements take part in a run, the family sums of their estimates, and the family walk
// that builds a head and its children into one sub-run.
#include <algorithm>
#include <cstdint>

#include "drawing/Attribut.h"
#include "elements/texts/ElementTx.h"
#include "base/BilanPers.h"
#include "drawing/Viseur.h"
#include "geometry/XDroite.h"
#include "geometry/XPlan.h"
#include "hidden/ObjetsMasques.h"
#include "hidden/Envelope.h"
#include "hidden/PVec3.h"
#include "hidden/EqListe.h"
#include "hidden/PersFac.h"
#include "hidden/PersObj.h"
#include "hidden/PersSeg.h"
#include "hidden/VolPers.h"
#include "hidden/PersPrm.h"
#include "hidden/PersProc.h"
#include "hidden/VolGroupe.h"
#include "model/Element3D.h"
#include "model/ElemBase.h"

namespace {

constexpr const char* kClasseP = "ElemBase P";
constexpr const char* kClasseFamille = "ElemBase Famille";

uint32_t Sature(uint64_t n) { return n > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(n); }

// The mask list that cuts a section face by the element's own volumes.
constexpr uint32_t kTailleListeCoupe = 8192;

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

int32_t ElemBase::InterDroite2(XDroite& line, double* t, int32_t n) {
  XPlan faces[6];
  if (Boite(*this).CreeAntiEq(faces) != zun::kPartial) return 0;
  XDroite inside;
  inside.Init(line);
  for (XPlan const& face : faces) inside.Raccourci(face);
  if (inside.EstVide()) return 0;
  return InterBip2(inside, t, n);
}

bool ElemBase::IsInSight(Viseur& sight) {
  if (!sight.IsReady()) {
    ZUN_SET_BUG(144, kClasseP);
    return false;
  }
  EqListe* mask = sight.GetMasque();
  if (mask == nullptr) {
    ZUN_SET_BUG(526, kClasseP);
    return false;
  }
  return VisibleGlobal(*mask) != zun::kVisible;
}

XPoint3 ElemBase::GetPointProche(Viseur& sight) { return sight.GetPointProche(GetVolume()); }

double ElemBase::DistanceOeil(Viseur& sight) { return sight.DistanceOeil(GetVolume()); }

double ElemBase::DistanceLat(Viseur& sight) { return sight.DistanceLat(GetVolume()); }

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
  // The section faces of the drawn planes come on top of the objects of each domain.
  return Sature(uint64_t{GetTailleObj(prm)} * n + PersGroupe::EvalueTaille() + GetTailleFaceCoupe(prm));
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

void ElemBase::CreeObjOrient(PrmPers& prm) {
  // The element's own masks are gathered in the scratch list, headed by a fixed '__PA' answer,
  // and its objects hidden once by them before they join the run.
  EqListe* masks = EqPers::GetAuxil();
  PersGroupe* scratch = PersObj::fAuxil;
  if (masks == nullptr || scratch == nullptr) {
    CreeObj(prm);
    return;
  }
  PrmPers copy;
  copy.Init(prm);
  copy.SetMasque(masks);
  masks->AjouteFixe(zun::kPartial);
  CreeMasque(copy);
  if (masks->EstVide()) {
    CreeObj(prm);
  } else {
    copy.SetObjet(scratch);
    CreeObj(copy);
    copy.CalculVisibleOnce(prm.GetObjet());
    scratch->Vider();
    scratch->Init();
  }
  masks->Init();
}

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

namespace {


}  // namespace

void ElemBase::CreeObjMasque(PrmPers& prm) {
  zun::ObjetsSousSesMasques(
      prm, true, [this](PrmPers& p) { CreeMasque(p); }, [this](PrmPers& p) { CreeObj(p); });
}

void ElemBase::CreeObjMasqueCoupe(PrmPers& prm) {
  zun::ObjetsSousSesMasques(
      prm, false, [this](PrmPers& p) { CreeMasqueCoupe(p); }, [this](PrmPers& p) { CreeObjCoupe(p); });
}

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

void ElemBase::CreeObjCoupe(PrmPers& prm) const {
  PrmPers sub;
  if (!sub.InitSousObjet(prm)) {
    ZUN_SET_BUG(147, kClasseP);
    return;
  }
  PrmCoupe const& cut = prm.GetCoupe();
  for (int32_t p = 0; p < cut.GetNbPlan(); ++p) {
    if (cut.IsUtilePlan(p)) CreeFaceCoupe(sub, p);
  }
  for (int32_t d = 0; d < cut.GetNbInterPlan(); ++d) {
    if (cut.IsUtileInterPlan(d)) CreeObjInterCoupe(sub, d);
  }
  prm.AjouteSousObjet();
}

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

void ElemBase::CreeFaceCoupeSeule(PrmPers& prm, int32_t plane) const {
  if (!prm.ExistePlanCoupe()) {
    ZUN_SET_BUG(149, kClasseP);
    return;
  }
  PrmCoupe const& cut = prm.GetCoupe();
  XPlan p;
  cut.GetPlan(p, plane);
  PersFac face;
  if (!Boite(*this).GrandeFaceCoupe(face, p)) return;
  CoupeFace(face);
  ModifAttribut m;
  cut.GetAttributPlan(m, plane);
  face.Modifier(m);
  PersGroupe* group = prm.GetObjet();
  if (group == nullptr) return;
  if (prm.IsFac()) group->Ajoute(face);
  if (prm.IsSeg()) face.GetSegContour(*group);
}

void ElemBase::CoupeFace(PersFac& face) const {
  // The masks of the element's own volumes, hiding what lies outside them: what stays of the face
  // is the element's matter in the plane.
  VolGroupe* scratch = VolPers::GetAuxil();
  if (scratch == nullptr) return;
  alignas(PersElem::kAlignement) unsigned char buffer[kTailleListeCoupe];
  EqListe* list = PersElem::Construit<EqListe>(buffer);
  list->Init(kTailleListeCoupe, zun::kHidden);
  list->AjouteFixe(zun::kPartial);
  PrmPers own;
  own.InitSp6(scratch, list);
  CreeVolume(own);
  own.CalculMasque();
  scratch->Init();
  list->PartVisible(face);
}

uint32_t ElemBase::GetTailleFaceCoupe(PrmPers& prm) const {
  if (!prm.ExistePlanCoupe() || prm.IsRien()) return 0;
  PrmCoupe const& cut = prm.GetCoupe();
  Envelope const box = Boite(*this);
  if (box.EstVide()) return 0;
  uint64_t n = 0;
  for (int32_t k = 0; k < cut.GetNbPlan(); ++k) {
    XPlan p;
    cut.GetPlan(p, k);
    if (cut.IsUtilePlan(k) && box.VisibleGlobal(p) == zun::kPartial) n += TailleUneFaceCoupe(prm);
  }
  return Sature(n);
}

uint32_t ElemBase::TailleUneFaceCoupe(PrmPers& prm) {
  // A section face is a plane slice of convex volumes: a polygon of at most six sides, whose
  // outline the face's ribbons give in at most kSegContourCoupe pieces. A hatched face may be laid
  // down in a segments-only run too.
  uint64_t n = 0;
  if (prm.IsFac() || prm.IsSeg()) n += std::max(PersFac::EvalueTaille(), PersFace::EvalueTaille());
  if (prm.IsSeg()) n += uint64_t{kSegContourCoupe} * PersSeg::EvalueTaille();
  return Sature(n);
}

void ElemBase::CreeObjInterCoupe(PrmPers& prm, int32_t domain) const {
  PrmCoupe const& cut = prm.GetCoupe();
  if (!cut.IsUtileInterPlan(domain)) {
    ZUN_SET_BUG(150, kClasseP);
    return;
  }
  // The domain's mask is built in the scratch mask list; without it the objects could not be kept
  // inside the domain, and would be drawn across the others.
  EqListe* scratch = EqPers::GetAuxil();
  PrmPers sub;
  if (scratch == nullptr || !sub.InitSousObjet(prm)) {
    ZUN_SET_BUG(151, kClasseP);
    return;
  }
  if (!cut.IsOpaque(domain)) sub.UnSetFac();
  CreeObjSansCoupe(sub);
  uint32_t const room = scratch->GetTailleMax();
  scratch->Init(room, zun::kHidden);
  scratch->AjouteFixe(zun::kPartial);
  sub.SetMasque(scratch);
  cut.CreeMasqueInterPlan(sub, domain);
  scratch->PartVisible(*sub.GetObjet());
  scratch->Init(room, zun::kHidden);
  ModifAttribut m;
  cut.GetAttributInter(m, domain);
  sub.ModifierObjet(m);
  prm.AjouteSousObjet();
}

// ---------------------------------------------------------------- flat elements

bool ElementPlat::IsOnPlan(XPlan const& plane) const {
  XPlan own;
  GetPlan(own, 0);
  XPoint3 bas[4];
  XPoint3 haut[4];
  GetVolume().GetBasHaut(bas, haut);
  for (int i = 0; i < 4; ++i) {
    if (!plane.ContientPresque(own.Projette(bas[i]))) return false;
    if (!plane.ContientPresque(own.Projette(haut[i]))) return false;
  }
  return true;
}

bool ElementPlat::VueDeProfil(PVec3& eye) const {
  if (eye.IsNul()) return false;
  XPlan own;
  GetPlan(own, 0);
  return own.Voir(eye) == zun::kPartial;
}

void ElementPlat::CreeObjCoupe(PrmPers& prm) const {
  PrmPers sub;
  if (!sub.InitSousObjet(prm)) {
    ZUN_SET_BUG(685, "ElementPlat");
    return;
  }
  // Lying in a drawn plane, the element is drawn whole, uncut, as part of the section.
  PrmCoupe const& cut = prm.GetCoupe();
  for (int32_t p = 0; p < cut.GetNbPlan(); ++p) {
    XPlan plane;
    cut.GetPlan(plane, p);
    if (cut.IsUtilePlan(p) && IsOnPlan(plane)) {
      CreeObj(sub);
      prm.AjouteSousObjet();
      return;
    }
  }
  for (int32_t d = 0; d < cut.GetNbInterPlan(); ++d) {
    if (cut.IsUtileInterPlan(d)) CreeObjInterCoupe(sub, d);
  }
  prm.AjouteSousObjet();
}

void ElementPlat::CreeFaceCoupeSeule(PrmPers& prm, int32_t plane) const {
  XPlan p;
  prm.GetCoupe().GetPlan(p, plane);
  if (!IsOnPlan(p)) return;
  PrmPers sub;
  if (!sub.InitSousObjet(prm)) {
    ZUN_SET_BUG(205, "ElementPlat");
    return;
  }
  CreeObj(sub);
  prm.AjouteSousObjet();
}

void ElementTx::CreeObjCoupe(PrmPers& prm) const {
  // Texts and dimensions are drawn whole in a section, never cut.
  PrmPers sub;
  if (!sub.InitSousObjet(prm)) {
    ZUN_SET_BUG(884, "ElementTx");
    return;
  }
  CreeObj(sub);
  prm.AjouteSousObjet();
}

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

// ---------------------------------------------------------------- taking part in a run

bool ElemBase::IsChildForPers(EqPers* clip, unsigned char all) const {
  if (EstVide() || Is(kElemDead) || !Is(kElemDrawnOnScreen)) return false;
  if (all == 0 && !Is(kElemSelected | kElemIndependent | kElemSelectable)) return false;
  XPoint3 min;
  XPoint3 max;
  if (GetEncombrement(&min, &max) == 0) return false;
  if (clip == nullptr) return true;
  Envelope box;
  box.InitMinMax(min, max);
  return clip->ExactVoir(box) != zun::kHidden;
}

bool ElemBase::IsGoodForPers(EqPers* clip, unsigned char all) const {
  if (EstVide() || Is(kElemDead) || !Is(kElemDrawnOnScreen)) return false;
  if (GetIDPere() != 0 || GetIDMere() != 0) return false;
  return IsChildForPers(clip, all);
}

bool ElemBase::IsGoodForPers() const {
  return !EstVide() && !Is(kElemDead) && Is(kElemDrawnOnScreen) && GetIDPere() == 0 && GetIDMere() == 0;
}

Envelope ElemBase::GetVolume() const { return Boite(*this); }

void ElemBase::FGetEncombrement(Envelope& out) const {
  out = Boite(*this);
  zun::FamilyDepth depth(GetBase());
  if (!depth.Ok()) return;
  ForEachEnfant([&](ElemBase* child) {
    Envelope part;
    child->FGetEncombrement(part);
    out.Ajoute(part);
    return true;
  });
}

void ElemBase::FCreeMasqueGlobal(PrmPers& prm) const {
  Envelope family;
  FGetEncombrement(family);
  family.CalculMasque(prm);
}

void ElemBase::CreeMasqueGlobalSimple(PrmPers& prm) {
  if (prm.GetMasque() == nullptr) {
    ZUN_SET_BUG(882, kClasseP);
    return;
  }
  prm.GetMasque()->AjouteFixe(zun::kPartial);
}

namespace {

// The element's own value, a header more for a family head, and each child's family sum.
template <class Own, class Family>
uint32_t SommeFamille(ElemBase const& e, uint32_t header, Own own, Family family) {
  uint64_t n = own();
  if (e.IsChefDeFamille()) n += header;
  zun::FamilyDepth depth(e.GetBase());
  if (depth.Ok()) {
    e.ForEachEnfant([&](ElemBase* child) {
      n += family(*child);
      return n <= UINT32_MAX;
    });
  }
  return Sature(n);
}

uint32_t PlusUnDixieme(uint32_t n) { return Sature(uint64_t{n} + n / 10); }

}  // namespace

uint32_t ElemBase::FGetTailleVolume() const {
  return SommeFamille(*this, VolGroupe::EvalueTaille(), [&] { return GetTailleVolume(); },
                      [](ElemBase& c) { return c.FGetTailleVolume(); });
}

uint32_t ElemBase::FGetTailleMasque() const {
  return SommeFamille(*this, EqListe::EvalueTaille() + Faclip::EvalueTaille(11), [&] { return GetTailleMasque(); },
                      [](ElemBase& c) { return c.FGetTailleMasque(); });
}

uint32_t ElemBase::FGetTailleMasqueCoupe(PrmPers& prm) const {
  return SommeFamille(*this, EqListe::EvalueTaille() + Faclip::EvalueTaille(11),
                      [&] { return GetTailleMasqueCoupe(prm); },
                      [&](ElemBase& c) { return c.FGetTailleMasqueCoupe(prm); });
}

uint32_t ElemBase::FGetTailleObj(PrmPers& prm) {
  return SommeFamille(*this, PersGroupe::EvalueTaille(), [&] { return GetTailleObj(prm); },
                      [&](ElemBase& c) { return c.FGetTailleObj(prm); });
}

uint32_t ElemBase::FGetTailleObjCoupe(PrmPers& prm) {
  return SommeFamille(*this, PersGroupe::EvalueTaille(), [&] { return GetTailleObjCoupe(prm); },
                      [&](ElemBase& c) { return c.FGetTailleObjCoupe(prm); });
}

void ElemBase::FMAJTaillesC(PrmPers& prm) {
  uint32_t const v = FGetTailleVolume();
  uint32_t const m = FGetTailleMasqueCoupe(prm);
  uint32_t const o = std::max(FGetTailleObjCoupe(prm), FGetTailleObj(prm));
  prm.MAJTailles(PlusUnDixieme(v), PlusUnDixieme(m), PlusUnDixieme(o));
}

Attribut ElemBase::GetAttributPers(PrmPers& prm) const {
  Attribut at = GetAttributPers();
  if (prm.IsCouleurSegFixe()) at.SetCouleur(prm.GetCouleurSegFixe());
  return at;
}

Attribut ElemBase::GetAttributPers() const {
  Attribut at;
  at.Init();
  at.SetCouleur(GetCouleur(0));
  at.SetTextureSeg(GetTexture());
  at.SetTextureFac(GetTexture());
  at.SetEpaisSeg(GetEpaisseur());
  at.SetEpaisFac(GetEpaisseur());
  at.SetBrosseSeg(GetBrosse());
  at.SetBrosseFac(GetBrosse());
  at.SetLayer(GetCalque());
  at.SetId(GetID());
  at.SetBase(GetBase());
  return at;
}

// ---------------------------------------------------------------- the family walk

namespace {

// A family head is built into one sub-run that the functor opens and merges; an element that heads
// no family straight into the caller's parameters. Children that do not take part are left out
// with all their descendants.
template <class Functor, class Element>
void Famille(Element* e, PrmPers& run, Functor& f) {
  EqPers* const clip = run.GetClip();
  unsigned char const all = run.IsOnlySelect() ? 0 : 1;
  zun::FamilyDepth depth(e->GetBase());
  if (!depth.Ok()) return;
  auto children = [&](PrmPers& prm) {
    e->ForEachEnfant([&](ElemBase* child) {
      if (child->IsChildForPers(clip, all)) f.ActionEnf(prm, child);
      return true;
    });
  };
  if (e->IsChefDeFamille()) {
    PrmPers sub;
    if (!f.NewPrm(sub, run, e)) {
      ZUN_SET_BUG(0, kClasseFamille);
      return;
    }
    f.ActionObj(sub, e);
    children(sub);
    f.IncPrm(sub, run);
    return;
  }
  f.ActionObj(run, e);
  children(run);
}

}  // namespace

void ElemBase::DoFamilleP(PrmPers& run, CreePersM& f) { Famille(this, run, f); }

void ElemBase::DoFamillePK(PrmPers& run, CreePersK& f) const { Famille(this, run, f); }

void ElemBase::FCreeVolume(PrmPers& prm) const {
  CreePersVolume f;
  DoFamillePK(prm, f);
}

void ElemBase::FCreeMasque(PrmPers& prm) const {
  CreePersMasque f;
  DoFamillePK(prm, f);
}

void ElemBase::FCreeMasqueCoupe(PrmPers& prm) const {
  CreePersMasqueCoupe f;
  DoFamillePK(prm, f);
}

void ElemBase::FCreeMasqueSansCoupe(PrmPers& prm) {
  CreePersMasqueSansCoupe f;
  DoFamilleP(prm, f);
}

void ElemBase::FCreeMasqueInterCoupe(PrmPers& prm, int32_t domain) {
  CreePersMasqueInterCoupe f;
  f.Init(domain);
  DoFamilleP(prm, f);
}

void ElemBase::FCreeObj(PrmPers& prm, unsigned char all) const {
  CreePersObj f;
  f.Init(all);
  DoFamillePK(prm, f);
}

void ElemBase::FCreeObjOrient(PrmPers& prm) {
  CreePersObjOrient f;
  DoFamilleP(prm, f);
}

void ElemBase::FCreeObjCoupe(PrmPers& prm) const {
  CreePersObjCoupe f;
  DoFamillePK(prm, f);
}

void ElemBase::FCreeObjSansCoupe(PrmPers& prm) {
  CreePersObjSansCoupe f;
  DoFamilleP(prm, f);
}

void ElemBase::FCreeObjInterCoupe(PrmPers& prm, int32_t domain) {
  CreePersObjInterCoupe f;
  f.Init(domain);
  DoFamilleP(prm, f);
}

void ElemBase::FCreeFaceCoupe(PrmPers& prm, int32_t plane) {
  CreePersFaceCoupe f;
  f.Init(plane);
  DoFamilleP(prm, f);
}

void ElemBase::FCreeObjMasque(PrmPers& prm, EqPers* clip, unsigned char all) {
  CreePersObjMasque f;
  f.Init(clip, all);
  DoFamilleP(prm, f);
}

void ElemBase::FCreeObjMasqueCoupe(PrmPers& prm, EqPers* clip, unsigned char all) {
  CreePersObjMasqueCoupe f;
  f.Init(clip, all);
  DoFamilleP(prm, f);
}
