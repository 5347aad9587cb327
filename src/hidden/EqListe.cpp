#include "hidden/EqListe.h"

#include "hidden/BilanPers.h"
#include "hidden/Envelope.h"

namespace {

constexpr char const* kClasseListe = "EqListe";
constexpr char const* kClasseAlias = "EqAlias";

}  // namespace

// ---------------------------------------------------------------- EqFixe

void EqFixe::Init(CodeVoir answer) {
  EqPers::Init();
  SetVue(answer);
}

void EqFixe::Init(CodeVoir answer, CodeVoir cut) {
  EqPers::Init();
  SetVue(answer, cut);
}

void EqFixe::SetVue(CodeVoir answer) {
  fVue = answer;
  fVueCoupe = answer == zun::kPartial ? zun::kVisible : answer;
}

// ---------------------------------------------------------------- EqAlias

void EqAlias::Init(EqPers* target) {
  EqPers::Init();
  fCible = target;
}

CodeVoir EqAlias::Voir(Envelope const& box) const {
  if (fCible == nullptr) {
    ZUN_SET_BUG(37, kClasseAlias);
    return zun::kHidden;
  }
  return fCible->Voir(box);
}

CodeVoir EqAlias::ExactVoir(Envelope const& box) const {
  if (fCible == nullptr) {
    ZUN_SET_BUG(42, kClasseAlias);
    return zun::kHidden;
  }
  return fCible->ExactVoir(box);
}

// ---------------------------------------------------------------- Faclip

void Faclip::InitFaclip(CodeVoir vue) {
  EqPers::Init();
  if (vue == zun::kVisible) {
    SetVue(zun::kHidden, zun::kVisible);
  } else {
    SetVue(zun::kVisible, vue);
  }
}

void Faclip::InitFaclip(int32_t n, XPlan const* planes, CodeVoir vue) {
  InitFaclip(vue);
  SetPlan(n, planes);
}

void Faclip::SetPlan(int32_t n, XPlan const* planes) {
  fNb = n > 0 ? n : 0;
  XPlan* room = Plans();
  for (int32_t i = 0; i < fNb; ++i) new (room + i) XPlan(planes[i]);
  fTaille = 0;
}

CodeVoir Faclip::Voir(Envelope const& box) const {
  CodeVoir r = fVueDefaut;
  XPlan const* planes = GetPlans();
  for (int32_t i = 0; i < fNb; ++i) {
    CodeVoir const a = box.VisibleGlobal(planes[i]);
    if (a == fVue) return fVue;
    if (a == zun::kPartial) r = zun::kPartial;
  }
  return r;
}

// ---------------------------------------------------------------- EqListe

void EqListe::Init() {
  EqPers::Init();
  SetVue();
}

void EqListe::Init(CodeVoir deciding) {
  EqPers::Init();
  SetVue(deciding);
}

void EqListe::Init(uint32_t limit, CodeVoir deciding) {
  Init(deciding);
  SetTaille(limit);
}

void EqListe::SetVue(CodeVoir deciding) {
  fVue = deciding;
  fVueC = deciding == zun::kHidden ? zun::kVisible : deciding == zun::kVisible ? zun::kHidden : kNonDecide;
}

EqPers* EqListe::GetGlobal() const {
  if (fNb <= 0) {
    ZUN_SET_BUG(10, kClasseListe);
    return nullptr;
  }
  return reinterpret_cast<EqPers*>(const_cast<char*>(reinterpret_cast<char const*>(this)) + EvalueTaille());
}

EqPers* EqListe::GetFirst() const {
  if (EstVide()) return nullptr;
  return GetNext(GetGlobal());
}

bool EqListe::Tient(uint32_t size) const {
  // A list whose size could not be measured has no place to build at: its next object would
  // land on its own header.
  return GetTaille() >= EvalueTaille() && size <= GetTailleDispo();
}

template <class Mask, class Fill>
void EqListe::AjouteMembre(uint32_t size, int32_t anomaly, int32_t line, Fill const& fill) {
  if (!Tient(size)) {
    gBilanPers.SetBug(anomaly, line, zun::SourceName(__FILE__), kClasseListe);
    return;
  }
  uint32_t const room = GetTailleDispo();
  Mask* member = Construit<Mask>(GetSuivant());
  member->SetTaille(room);
  fill(*member);
  AjouteLeSuivant();
}

void EqListe::AjouteFixe(CodeVoir answer) {
  AjouteMembre<EqFixe>(EqFixe::EvalueTaille(), 16, __LINE__, [&](EqFixe& m) { m.Init(answer); });
}

void EqListe::AjouteFaclip(XPlan const* planes, int32_t n, CodeVoir vue) {
  AjouteMembre<Faclip>(Faclip::EvalueTaille(n), 0, __LINE__, [&](Faclip& m) { m.InitFaclip(n, planes, vue); });
}

void EqListe::AjouteFac(int32_t n, XPlan const* planes) {
  AjouteMembre<Faclip>(Faclip::EvalueTaille(n), 15, __LINE__,
                       [&](Faclip& m) { m.InitFaclip(n, planes, zun::kHidden); });
}

void EqListe::AjouteClip(int32_t n, XPlan const* planes) {
  AjouteMembre<Faclip>(Faclip::EvalueTaille(n), 14, __LINE__,
                       [&](Faclip& m) { m.InitFaclip(n, planes, zun::kVisible); });
}

void EqListe::AjouteAlias(EqPers* target) {
  AjouteMembre<EqAlias>(EqAlias::EvalueTaille(), 17, __LINE__, [&](EqAlias& m) { m.Init(target); });
}

void EqListe::AjouteLeSuivant() {
  if (GetTaille() < EvalueTaille()) {
    ZUN_SET_BUG(20, kClasseListe);
    return;
  }
  auto const* next = reinterpret_cast<EqPers const*>(GetSuivant());
  if (next->EstVide()) return;
  uint32_t const size = next->GetTaille();
  if (size > GetTailleDispo()) {
    ZUN_SET_BUG(22, kClasseListe);
    return;
  }
  fTaille = GetTaille() + size;
  ++fNb;
}

void EqListe::EnleveLeDernier() {
  if (fNb <= 0) {
    ZUN_SET_BUG(569, kClasseListe);
    return;
  }
  --fNb;
  fTaille = 0;
}

void EqListe::CalculTaille() const {
  uint64_t size = EvalueTaille();
  EqPers const* member = fNb > 0 ? GetGlobal() : nullptr;
  for (int32_t i = 0; i < fNb; ++i) {
    size += member->GetTaille();
    if (size > fTailleMax) {
      ZUN_SET_BUG(866, kClasseListe);
      fTaille = 0;
      return;
    }
    member = GetNext(member);
  }
  fTaille = static_cast<uint32_t>(size);
}

CodeVoir EqListe::ReponseVide() const { return fVueC == kNonDecide ? zun::kVisible : fVueC; }

CodeVoir EqListe::Voir(Envelope const& box) const {
  if (EstVide()) {
    ZUN_SET_BUG(23, kClasseListe);
    return ReponseVide();
  }
  return GetGlobal()->Voir(box) == fVueC ? fVueC : zun::kPartial;
}

CodeVoir EqListe::ExactVoir(Envelope const& box) const {
  if (EstVide()) {
    ZUN_SET_BUG(28, kClasseListe);
    return ReponseVide();
  }
  EqPers const* member = GetGlobal();
  if (member->Voir(box) == fVueC) return fVueC;
  CodeVoir r = fVueC;
  for (int32_t i = 1; i < fNb; ++i) {
    member = GetNext(member);
    CodeVoir const a = member->ExactVoir(box);
    if (a == fVue) return fVue;
    if (a == zun::kPartial) r = zun::kPartial;
  }
  return r;
}
