/*
 * Keeps a run of volume records laid end to end behind a group header and answers for them as one
 * volume. A record is first built at the group's end, then accounted, which raises the count and
 * size and widens the envelope; the end then moves past it, so the next record must wait for that
 * step. Queries walk from the first member, each member's size giving the address of the next. The
 * envelope goes first: it can settle a plane test or a section domain alone, and it heads the
 * sub-list opened for several members.
 */
#include "hidden/VolGroupe.h"

#include "hidden/VolBloc.h"

#include "base/BilanPers.h"
#include "hidden/EqListe.h"
#include "hidden/PersPrm.h"
#include "hidden/VolFac.h"

namespace {

constexpr char const* kClass = "VolGroupe";

}  // namespace

void VolPers::InitAuxil(char* zone, uint32_t size) {
  if (zone == nullptr || size < VolGroupe::EvalueTaille()) {
    fAuxil = nullptr;
    return;
  }
  fAuxil = PersElem::Construit<VolGroupe>(zone);
  fAuxil->Init(size);
}

void VolGroupe::Init() {
  fNb = 0;
  fTaille = EvalueTaille();
  fEnvelope.Init();
}

void VolGroupe::Init(uint32_t room) {
  Init();
  SetTaille(room);
}

void VolGroupe::CalculTaille() const {
  uint64_t size = EvalueTaille();
  VolPers const* member = GetFirst();
  // The step after the last member only forms an address, which the count keeps from being read.
  // The members' own sizes must be right beforehand, since they also drive the walk.
  for (int32_t i = 0; i < fNb; ++i, member = GetNext(member)) size += member->GetTaille();
  fTaille = static_cast<uint32_t>(size);
}

VolGroupe* VolGroupe::GetSGroupe() {
  uint32_t const room = GetTailleDispo();
  if (room < EvalueTaille()) {
    ZUN_SET_BUG(328, kClass);
    return nullptr;
  }
  // The parent's count and size stay as they are, so a second call before AjouteLeSuivant would
  // build over this sub-group.
  VolGroupe* group = PersElem::Construit<VolGroupe>(GetSuivant());
  group->Init(room);
  return group;
}

void VolGroupe::AjouteLeSuivant() {
  auto const* next = reinterpret_cast<VolPers const*>(GetSuivant());
  uint32_t const size = next->GetTaille();
  if (size > GetTailleDispo()) {
    ZUN_SET_BUG(329, kClass);
    return;
  }
  ++fNb;
  // A group of 200 bytes taking a member of 96 ends at 296. GetSuivant then points past the
  // member, which is why its address was taken before.
  fTaille = GetTaille() + size;
  next->MAJ(fEnvelope);
}

template <class Face>
void VolGroupe::AjouteFace(XPoint3 const* corners, int32_t anomaly, int32_t line) {
  // Room is tested before construction, which already writes past the group's end. The wrapper
  // supplies anomaly and line, so the report points to AjouteFac3 or AjouteFac4.
  if (GetTailleDispo() < Face::EvalueTaille()) {
    gBilanPers.SetBug(anomaly, line, zun::SourceName(__FILE__), kClass);
    return;
  }
  Face* face = PersElem::Construit<Face>(GetSuivant());
  face->Init(corners);
  ++fNb;
  fTaille = GetTaille() + face->GetTaille();
  face->MAJ(fEnvelope);
}

void VolGroupe::AjouteFac3(XPoint3 const* corners) { AjouteFace<VolFac3>(corners, 330, __LINE__); }

void VolGroupe::AjouteFac4(XPoint3 const* corners) { AjouteFace<VolFac4>(corners, 332, __LINE__); }

uint32_t VolGroupe::GetTailleMasque() const {
  uint64_t size = EqListe::EvalueTaille() + Faclip::EvalueTaille(11);
  VolPers const* member = GetFirst();
  for (int32_t i = 0; i < fNb; ++i, member = GetNext(member)) size += member->GetTailleMasque();
  // Saturates instead of wrapping, so that an enormous need cannot come out as a small one.
  return size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(size);
}

CodeVoir VolGroupe::Voir(XPlan const& plane) const {
  CodeVoir const global = fEnvelope.VisibleGlobal(plane);
  if (global != zun::kPartial) return global;
  bool visible = false;
  bool hidden = false;
  VolPers const* member = GetFirst();
  for (int32_t i = 0; i < fNb; ++i, member = GetNext(member)) {
    CodeVoir const v = member->Voir(plane);
    if (v == zun::kPartial) return zun::kPartial;
    visible = visible || v == zun::kVisible;
    hidden = hidden || v == zun::kHidden;
    if (visible && hidden) return zun::kPartial;
  }
  return hidden ? zun::kHidden : zun::kVisible;
}

void VolGroupe::Equations(EqListe& list, PVec3 const& obs, bool anti) const {
  if (fNb <= 0) return;
  if (fNb == 1) {
    if (anti) {
      GetFirst()->CalculAntiEq(list, obs);
    } else {
      GetFirst()->CalculEqV(list, obs);
    }
    return;
  }
  EqListe* sub = list.GetSGroupe(anti ? zun::kVisible : zun::kHidden);
  if (sub == nullptr) {
    if (anti) {
      ZUN_SET_BUG(335, kClass);
    } else {
      ZUN_SET_BUG(334, kClass);
    }
    return;
  }
  sub->SetIdElem(GetIdElem());
  if (anti) {
    fEnvelope.CreeAntiEquation(*sub, obs);
  } else {
    fEnvelope.CreeEquation(*sub, obs);
  }
  VolPers const* member = GetFirst();
  for (int32_t i = 0; i < fNb; ++i, member = GetNext(member)) {
    if (anti) {
      member->CalculAntiEq(*sub, obs);
    } else {
      member->CalculEqV(*sub, obs);
    }
  }
  list.AjouteLeSuivant();
}

void VolGroupe::CalculEqV(EqListe& list, PVec3 const& obs) const { Equations(list, obs, false); }

void VolGroupe::CalculAntiEq(EqListe& list, PVec3 const& obs) const { Equations(list, obs, true); }

// Descends through nested groups and stops at the first member of another kind; an empty group
// answers true.
bool VolGroupe::QueDesBlocs() const {
  VolPers const* member = GetFirst();
  for (int32_t i = 0; i < fNb; ++i, member = GetNext(member)) {
    if (dynamic_cast<VolBloc const*>(member) != nullptr) continue;
    auto const* group = dynamic_cast<VolGroupe const*>(member);
    if (group == nullptr || !group->QueDesBlocs()) return false;
  }
  return true;
}

void VolGroupe::CalculMasque(PrmPers& run) const {
  if (fNb == 0) return;
  if (fNb == 1) {
    GetFirst()->CalculMasque(run);
    return;
  }
  PrmPers sub;
  EqListe* const list = run.GetMasque();
  auto const* const at = list != nullptr ? reinterpret_cast<EqPers const*>(list->GetSuivant()) : nullptr;
  int32_t const before = list != nullptr ? list->GetNb() : 0;
  if (!sub.InitSousMasque(run, run.GetCacheInt(), GetIdElem())) {
    ZUN_SET_BUG(336, kClass);
    return;
  }
  fEnvelope.CalculMasque(sub);
  VolPers const* member = GetFirst();
  // The family's masks hide only behind its box when each is a bloc's mask hiding on the inside:
  // the hiding step then meets the family only with what lies behind that box.
  bool const blocs = run.IsCacheInt() && !run.GetObs().IsNul() && QueDesBlocs();
  for (int32_t i = 0; i < fNb; ++i, member = GetNext(member)) member->CalculMasque(sub);
  run.AjouteSousMasque();
  run.SetObsInStone(sub);
  // With 5 masks before and 6 now, the entry at the address noted above is the family's sub-list.
  // Any other count means there is no single new entry, and no volume is noted.
  if (blocs && list->GetNb() == before + 1) run.NoteMasqueVolume(at, fEnvelope);
}

void VolGroupe::CalculMasqueInterCoupe(PrmPers& run, int32_t k) const {
  // Nested groups repeat this test on their own envelope, so the walk drops a whole branch at the
  // first box on the visible side.
  if (run.GetCoupe().IsInInterPlan(fEnvelope, k) == zun::kVisible) return;
  VolPers const* member = GetFirst();
  for (int32_t i = 0; i < fNb; ++i, member = GetNext(member)) member->CalculMasqueInterCoupe(run, k);
}
