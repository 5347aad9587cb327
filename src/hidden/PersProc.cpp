// The construction functors of the family walk, the per-element action of a run's build pass, and
// the size pass over a base.
#include "hidden/PersProc.h"

#include <cstdint>

#include "base/BilanPers.h"
#include "database/BaseDD.h"
#include "database/KbArret.h"
#include "hidden/Envelope.h"
#include "hidden/PersObj.h"
#include "model/ElemBase.h"

// ---------------------------------------------------------------- opening and merging sub-runs

namespace {

bool OuvreVolume(PrmPers& sub, PrmPers& run, int32_t anomaly, char const* label) {
  if (sub.InitSousVolume(run)) return true;
  ZUN_SET_BUG(anomaly, label);
  return false;
}

// A mask sub-list deciding as the run hides, seeded with the mask of the head's whole family.
bool OuvreMasque(PrmPers& sub, PrmPers& run, ElemBase const* head, int32_t anomaly, char const* label) {
  if (!sub.InitSousMasque(run, run.GetCacheInt())) {
    ZUN_SET_BUG(anomaly, label);
    return false;
  }
  head->FCreeMasqueGlobal(sub);
  return true;
}

bool OuvreObjet(PrmPers& sub, PrmPers& run, int32_t anomaly, char const* label) {
  if (sub.InitSousObjet(run)) return true;
  ZUN_SET_BUG(anomaly, label);
  return false;
}

bool OuvreObjMasque(PrmPers& sub, PrmPers& run, ElemBase const* head, int32_t anomaly, char const* label) {
  if (!sub.InitSousObjMasque(run, run.GetCacheInt())) {
    ZUN_SET_BUG(anomaly, label);
    return false;
  }
  head->FCreeMasqueGlobal(sub);
  return true;
}

void FermeMasque(PrmPers& sub, PrmPers& run) {
  run.AjouteSousMasque();
  run.SetObsInStone(sub);
}

void FermeObjMasque(PrmPers& sub, PrmPers& run) {
  run.AjouteSousObjMasque();
  run.SetObsInStone(sub);
}

}  // namespace

// ---------------------------------------------------------------- volumes and masks

bool CreePersVolume::NewPrm(PrmPers& sub, PrmPers& run, ElemBase const*) const {
  return OuvreVolume(sub, run, 828, "CreePersVolume");
}
void CreePersVolume::IncPrm(PrmPers&, PrmPers& run) const { run.AjouteSousVolume(); }
void CreePersVolume::ActionObj(PrmPers& prm, ElemBase const* e) const {
  if (!e->IsTransparent()) e->CreeVolume(prm);
}
void CreePersVolume::ActionEnf(PrmPers& prm, ElemBase const* child) const {
  if (!child->IsTransparent()) child->FCreeVolume(prm);
}

bool CreePersMasque::NewPrm(PrmPers& sub, PrmPers& run, ElemBase const* head) const {
  return OuvreMasque(sub, run, head, 827, "CreePersMasque");
}
void CreePersMasque::IncPrm(PrmPers& sub, PrmPers& run) const { FermeMasque(sub, run); }
void CreePersMasque::ActionObj(PrmPers& prm, ElemBase const* e) const {
  if (!e->IsTransparent()) e->CreeMasque(prm);
}
void CreePersMasque::ActionEnf(PrmPers& prm, ElemBase const* child) const {
  if (!child->IsTransparent()) child->FCreeMasque(prm);
}

bool CreePersMasqueCoupe::NewPrm(PrmPers& sub, PrmPers& run, ElemBase const* head) const {
  return OuvreMasque(sub, run, head, 820, "CreePersMasqueCoupe");
}
void CreePersMasqueCoupe::IncPrm(PrmPers& sub, PrmPers& run) const { FermeMasque(sub, run); }
void CreePersMasqueCoupe::ActionObj(PrmPers& prm, ElemBase const* e) const {
  if (!e->IsTransparent()) e->CreeMasqueCoupe(prm);
}
void CreePersMasqueCoupe::ActionEnf(PrmPers& prm, ElemBase const* child) const {
  if (!child->IsTransparent()) child->FCreeMasqueCoupe(prm);
}

bool CreePersMasqueSansCoupe::NewPrm(PrmPers& sub, PrmPers& run, ElemBase const* head) const {
  return OuvreMasque(sub, run, head, 821, "CreePersMasqueSansCoupe");
}
void CreePersMasqueSansCoupe::IncPrm(PrmPers& sub, PrmPers& run) const { FermeMasque(sub, run); }
void CreePersMasqueSansCoupe::ActionObj(PrmPers& prm, ElemBase* e) {
  if (!e->IsTransparent()) e->CreeMasqueSansCoupe(prm);
}
void CreePersMasqueSansCoupe::ActionEnf(PrmPers& prm, ElemBase* child) {
  if (!child->IsTransparent()) child->FCreeMasqueSansCoupe(prm);
}

bool CreePersMasqueInterCoupe::NewPrm(PrmPers& sub, PrmPers& run, ElemBase const* head) const {
  return OuvreMasque(sub, run, head, 822, "CreePersMasqueInterCoupe");
}
void CreePersMasqueInterCoupe::IncPrm(PrmPers& sub, PrmPers& run) const { FermeMasque(sub, run); }
void CreePersMasqueInterCoupe::ActionObj(PrmPers& prm, ElemBase* e) {
  if (!e->IsTransparent()) e->CreeMasqueInterCoupe(prm, fDomaine);
}
void CreePersMasqueInterCoupe::ActionEnf(PrmPers& prm, ElemBase* child) {
  if (!child->IsTransparent()) child->FCreeMasqueInterCoupe(prm, fDomaine);
}

// ---------------------------------------------------------------- objects

bool CreePersObj::NewPrm(PrmPers& sub, PrmPers& run, ElemBase const*) const {
  return OuvreObjet(sub, run, 830, "CreePersObj");
}
void CreePersObj::IncPrm(PrmPers&, PrmPers& run) const { run.AjouteSousObjet(); }
void CreePersObj::ActionObj(PrmPers& prm, ElemBase const* e) const { e->CreeObj(prm); }
void CreePersObj::ActionEnf(PrmPers& prm, ElemBase const* child) const { child->FCreeObj(prm, fAll); }

bool CreePersObjOrient::NewPrm(PrmPers& sub, PrmPers& run, ElemBase const*) const {
  return OuvreObjet(sub, run, 829, "CreePersObjOrient");
}
void CreePersObjOrient::IncPrm(PrmPers&, PrmPers& run) const { run.AjouteSousObjet(); }
void CreePersObjOrient::ActionObj(PrmPers& prm, ElemBase* e) { e->CreeObjOrient(prm); }
void CreePersObjOrient::ActionEnf(PrmPers& prm, ElemBase* child) { child->FCreeObjOrient(prm); }

bool CreePersObjCoupe::NewPrm(PrmPers& sub, PrmPers& run, ElemBase const*) const {
  return OuvreObjet(sub, run, 823, "CreePersObjCoupe");
}
void CreePersObjCoupe::IncPrm(PrmPers&, PrmPers& run) const { run.AjouteSousObjet(); }
void CreePersObjCoupe::ActionObj(PrmPers& prm, ElemBase const* e) const { e->CreeObjCoupe(prm); }
void CreePersObjCoupe::ActionEnf(PrmPers& prm, ElemBase const* child) const { child->FCreeObjCoupe(prm); }

bool CreePersObjSansCoupe::NewPrm(PrmPers& sub, PrmPers& run, ElemBase const*) const {
  return OuvreObjet(sub, run, 824, "CreePersObjSansCoupe");
}
void CreePersObjSansCoupe::IncPrm(PrmPers&, PrmPers& run) const { run.AjouteSousObjet(); }
void CreePersObjSansCoupe::ActionObj(PrmPers& prm, ElemBase* e) { e->CreeObjSansCoupe(prm); }
void CreePersObjSansCoupe::ActionEnf(PrmPers& prm, ElemBase* child) { child->FCreeObjSansCoupe(prm); }

bool CreePersObjInterCoupe::NewPrm(PrmPers& sub, PrmPers& run, ElemBase const*) const {
  return OuvreObjet(sub, run, 826, "CreePersObjInterCoupe");
}
void CreePersObjInterCoupe::IncPrm(PrmPers&, PrmPers& run) const { run.AjouteSousObjet(); }
void CreePersObjInterCoupe::ActionObj(PrmPers& prm, ElemBase* e) { e->CreeObjInterCoupe(prm, fDomaine); }
void CreePersObjInterCoupe::ActionEnf(PrmPers& prm, ElemBase* child) { child->FCreeObjInterCoupe(prm, fDomaine); }

bool CreePersFaceCoupe::NewPrm(PrmPers& sub, PrmPers& run, ElemBase const*) const {
  return OuvreObjet(sub, run, 825, "CreePersFaceCoupe");
}
void CreePersFaceCoupe::IncPrm(PrmPers&, PrmPers& run) const { run.AjouteSousObjet(); }
void CreePersFaceCoupe::ActionObj(PrmPers& prm, ElemBase* e) { e->CreeFaceCoupe(prm, fPlan); }
void CreePersFaceCoupe::ActionEnf(PrmPers& prm, ElemBase* child) { child->FCreeFaceCoupe(prm, fPlan); }

bool CreePersObjMasque::NewPrm(PrmPers& sub, PrmPers& run, ElemBase const* head) const {
  return OuvreObjMasque(sub, run, head, 676, "CreePersObjMasque");
}
void CreePersObjMasque::IncPrm(PrmPers& sub, PrmPers& run) const { FermeObjMasque(sub, run); }
void CreePersObjMasque::ActionObj(PrmPers& prm, ElemBase* e) { e->CreeObjMasque(prm); }
void CreePersObjMasque::ActionEnf(PrmPers& prm, ElemBase* child) {
  if (child->IsChildForPers(fClip, fAll)) child->FCreeObjMasque(prm, fClip, fAll);
}

bool CreePersObjMasqueCoupe::NewPrm(PrmPers& sub, PrmPers& run, ElemBase const* head) const {
  return OuvreObjMasque(sub, run, head, 819, "CreePersObjMasqueCoupe");
}
void CreePersObjMasqueCoupe::IncPrm(PrmPers& sub, PrmPers& run) const { FermeObjMasque(sub, run); }
void CreePersObjMasqueCoupe::ActionObj(PrmPers& prm, ElemBase* e) { e->CreeObjMasqueCoupe(prm); }
void CreePersObjMasqueCoupe::ActionEnf(PrmPers& prm, ElemBase* child) {
  if (child->IsChildForPers(fClip, fAll)) child->FCreeObjMasqueCoupe(prm, fClip, fAll);
}

// ---------------------------------------------------------------- the per-element action

void ActionBDD::Init(PrmPers* run) {
  fRun = run;
  fFiltre = run->GetFiltreBDD();
}

void ActionBDD::ActionObj(ElemBase const* e) const {
  if (!e->IsTransparent()) {
    if (fVolume != 0) e->FCreeVolume(*fRun);
    if (fMasque != 0) {
      e->FCreeMasque(*fRun);
    } else if (fCoupe != 0) {
      e->FCreeMasqueCoupe(*fRun);
    }
  }
  if (fFiltre.IsRien()) return;
  PrmPers sub;
  if (!sub.InitSousObjet(*fRun)) {
    ZUN_SET_BUG(791, "ActionBDD");
    return;
  }
  if (fCoupe != 0) {
    e->FCreeObjCoupe(sub);
  } else {
    e->FCreeObj(sub, sub.IsOnlySelect() ? 0 : 1);
  }
  fRun->AjouteSousObjet();
}

uint32_t ActionBDD::GetTailleObjet(ElemBase const* e) const { return CalculeTailleObjet(e).GetSize(); }

uint32_t ActionBDD::GetTailleObjet() const { return fRun->GetTailleActuelle(); }

SizeBufPers ActionBDD::FGetTailleObjet(ElemBase const* e) const {
  SizeBufPers s;
  if (fFiltre.IsSeg()) s.SetTailleSeg(e->GetTailleSeg());
  if (fFiltre.IsFac()) s.SetTailleFac(e->GetTailleFac());
  if (fFiltre.IsCer()) s.SetTailleCer(e->GetTailleCer());
  if (fFiltre.IsPnt()) s.SetTaillePnt(e->GetTaillePnt());
  s.RAZTailleGroupe();
  s.IncTailleGroupe();
  s.IncTailleGroupe();
  if (fVolume != 0) s.SetTailleVol(e->GetTailleVolume());
  if (fMasque != 0) {
    s.SetTailleMasque(e->GetTailleMasque());
  } else if (fCoupe != 0) {
    s.SetTailleCoupe(e->GetTailleMasqueCoupe(*fRun));
  }
  if (e->IsChefDeFamille()) s.IncTailleGroupe();
  zun::FamilyDepth depth(e->GetBase());
  if (!depth.Ok()) return s;
  e->ForEachEnfant([&](ElemBase* child) {
    s.Inc(FGetTailleObjet(child));
    return true;
  });
  return s;
}

SizeBufPers ActionBDD::FGetTailleFaceCoupe(ElemBase const* e) const {
  SizeBufPers s;
  s.RAZTailleGroupe();
  s.SetTailleFac(e->GetTailleFaceCoupe(*fRun));
  zun::FamilyDepth depth(e->GetBase());
  if (!depth.Ok()) return s;
  e->ForEachEnfant([&](ElemBase* child) {
    s.Inc(FGetTailleFaceCoupe(child));
    return true;
  });
  return s;
}

SizeBufPers ActionBDD::CalculeTailleObjet(ElemBase const* e) const {
  // The family's volumes and masks are built whatever the filter asks, so they stay in the
  // estimate; the objects only when the filter lets some through.
  SizeBufPers s = FGetTailleObjet(e);
  if (fFiltre.IsRien()) {
    s.RAZTailleObj();
    return s;
  }
  uint32_t n = 1;
  if (!fRun->IsCacheSansCoupe()) n = static_cast<uint32_t>(fRun->GetCoupe().GetNbDomaine(e->GetVolume()));
  if (n == 0) s.RAZTailleObj();
  s.Multiplie(n);
  // In a section run, the section faces of the family come once, not once per domain.
  if (n != 0 && fCoupe != 0) s.Inc(FGetTailleFaceCoupe(e));
  return s;
}

bool ActionBDD::GetOnlySelection() const { return fRun->IsOnlySelect(); }

EqPers* ActionBDD::GetClip() const { return fRun->GetClip(); }

void ActionBDD::InitGrisaille() { fRun->UnSetObsInStone(); }

void ActionBDD::Cliper() { fRun->AppliqueClipping(); }

void ActionBDD::TermineGrisaille() { fRun->AppliqueGrisaille(); }

// ---------------------------------------------------------------- the passes over a base

uint32_t BaseDD::GetTaillePers(PrmPers& prm) {
  unsigned char const all = prm.IsOnlySelect() ? 0 : 1;
  EqPers* const clip = prm.GetClip();
  prm.RAZTailles();
  uint32_t count = 0;
  if (!prm.IsRien()) {
    uint32_t const n = GetNbElem();
    for (uint32_t id = 1; id <= n; ++id) {
      ElemBase* e = ElementAt(id);
      if (e == nullptr || !e->IsGoodForPers(clip, all)) continue;
      ++count;
      e->FMAJTaillesC(prm);
    }
  }
  prm.AjusteTailles();
  Unlock();
  return count;
}

void BaseDD::DoPers(ActionBDD& action) {
  action.InitGrisaille();
  EqPers* const clip = action.GetClip();
  unsigned char const all = action.GetOnlySelection() ? 0 : 1;
  uint32_t const n = GetNbElem();
  for (uint32_t id = 1; id <= n; ++id) {
    if (KbArret() != 0) break;
    ElemBase const* e = ElementAt(id);
    if (e == nullptr || !e->IsGoodForPers(clip, all)) continue;
    uint64_t const before = action.GetTailleObjet();
    uint64_t const estimate = action.GetTailleObjet(e);
    action.ActionObj(e);
    if (action.GetTailleObjet() > before + estimate) ZUN_SET_BUG(691, "BaseDD");
  }
  action.Cliper();
  Unlock();
  if (KbArret() == 0) action.TermineGrisaille();
}
