#include "hidden/PersPrm.h"

#include <algorithm>
#include <iterator>

#include "base/BilanPers.h"
#include "hidden/Envelope.h"
#include "hidden/EqListe.h"

namespace {

constexpr const char* kClassePrmCoupe = "PrmCoupe";
constexpr const char* kClassePrmPers = "PrmPers";

CodeVoir Inverse(CodeVoir v) {
  if (v == zun::kVisible) return zun::kHidden;
  if (v == zun::kHidden) return zun::kVisible;
  return v;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// PrmCoupe

void PrmCoupe::Copie(ModifAttribut& to, ModifAttribut const& from) {
  to.Attribut::Init(from);
  to.SetFlags(from);
  to.SetHachure(from.GetHachure(), from.GetBaseHachure());
}

void PrmCoupe::SetAttributPlan() {
  for (ModifAttribut& m : fAttPlan) {
    m.Init();
    m.LayerVariable();
  }
}

void PrmCoupe::SetAttributInter() {
  for (ModifAttribut& m : fAttInter) {
    m.Init();
    m.LayerVariable();
  }
}

void PrmCoupe::MakeCoupeInt() {
  for (uint32_t& flag : fCoupeInt) flag = 1;
}

void PrmCoupe::RAZAttributs() {
  SetAttributPlan();
  SetAttributInter();
  std::fill(std::begin(fOpaque), std::end(fOpaque), static_cast<unsigned char>(0));
  RAZClip();
  MakeCoupeInt();
  fPlanRef.Init();
}

void PrmCoupe::SetNbPlan(int32_t n) {
  fNbPlan = std::clamp(n, 0, kMaxPlans);
  if (fPrincipal >= fNbPlan) fPrincipal = fNbPlan > 0 ? fNbPlan - 1 : 0;
}

void PrmCoupe::SetPlan(XPlan const* planes, int32_t n, int32_t main) {
  fPrincipal = std::max(main, 0);
  SetNbPlan(n);
  for (int32_t i = 0; i < fNbPlan; ++i) fPlans[i] = planes[i];
}

void PrmCoupe::SetPlan(XPlan const& p) { SetPlan(&p, 1, 0); }

void PrmCoupe::SetPlan(XPlan const& p, double d1, double d2) {
  XPlan planes[3] = {p, p, p};
  planes[0].Ecarter(d2);
  planes[2].Ecarter(-d1);
  SetPlan(planes, 3, 1);
}

void PrmCoupe::Init(XPlan const& p, double d1, double d2) {
  SetPlan(p, d1, d2);
  RAZAttributs();
  fAttPlan[0].SetTextureFixe(-1);
  fAttPlan[1].SetTextureFixe(-1);
  fAttPlan[2].SetTextureFixe(0);
  for (int32_t k = 0; k < 3; ++k) fAttInter[k].SetTextureFixe(-1);
  fAttInter[3].SetTextureFixe(0);
  fOpaque[3] = 1;
  fType = kCoupeMulti;
}

void PrmCoupe::Init(XPoint3 const& o, double d1, double d2) { Init(XPlan(o, XVecteur3(0.0, 0.0, 1.0)), d1, d2); }

void PrmCoupe::Init() {
  Init(XPoint3(), kEcartDerriere, kEcartDevant);
  fType = kSansCoupe;
}

void PrmCoupe::InitCoupe(XPlan const& p) {
  SetPlan(p);
  RAZAttributs();
  fAttPlan[0].SetTextureFixe(0);
  fAttInter[0].SetTextureFixe(-1);
  fAttInter[1].TextureVariable();
  fOpaque[1] = 1;
  fType = kCoupeMulti;
}

void PrmCoupe::InitSection(XPlan const& p) {
  SetPlan(p);
  RAZAttributs();
  fAttPlan[0].SetTextureFixe(0);
  fAttInter[0].SetTextureFixe(-1);
  fAttInter[1].SetTextureFixe(-1);
  fOpaque[1] = 1;
  fType = kCoupeMulti;
}

void PrmCoupe::Init(PrmCoupe const& other) {
  if (&other == this) return;
  fType = other.fType;
  fNbPlan = std::clamp(other.fNbPlan, 0, kMaxPlans);
  // The main index names a plane slot: past the last slot it would read beyond the planes.
  fPrincipal = std::clamp(other.fPrincipal, 0, kMaxPlans - 1);
  fPlanRef = other.fPlanRef;
  for (int32_t k = 0; k < fNbPlan; ++k) {
    fPlans[k] = other.fPlans[k];
    Copie(fAttPlan[k], other.fAttPlan[k]);
    Copie(fAttInter[k], other.fAttInter[k]);
    fOpaque[k] = other.fOpaque[k];
    fCoupeInt[k] = other.fCoupeInt[k];
  }
  Copie(fAttInter[fNbPlan], other.fAttInter[fNbPlan]);
  fOpaque[fNbPlan] = other.fOpaque[fNbPlan];
  fClip = other.fClip;
  fNbClip = std::clamp(other.fNbClip, 0, kMaxPlans);
  for (int32_t k = 0; k < kMaxPlans; ++k) fPlansClip[k] = other.fPlansClip[k];
}

CodeVoir PrmCoupe::IsOnPlan(XPoint3 const& p, int32_t k) const { return fPlans[Slot(k)].Voir(p); }

CodeVoir PrmCoupe::IsOnPlan(Envelope const& e, int32_t k) const { return e.VisibleGlobal(fPlans[Slot(k)]); }

CodeVoir PrmCoupe::IsOnPlan(int32_t n, XPoint3 const* p, int32_t k) const {
  XPlan const& plane = fPlans[Slot(k)];
  bool visible = false;
  bool hidden = false;
  for (int32_t i = 0; i < n; ++i) {
    short const s = plane.Sens(p[i]);
    visible = visible || s > 0;
    hidden = hidden || s < 0;
  }
  if (!visible) return zun::kHidden;
  return hidden ? zun::kPartial : zun::kVisible;
}

// side(k) is the answer of plane k for the thing.
template <class Thing>
CodeVoir PrmCoupe::InterPlan(Thing const& side, int32_t k) const {
  int32_t const c = fNbPlan;
  if (c == 0) return zun::kHidden;
  // Nothing lies in a domain that does not exist.
  if (k < 0 || k > c) return zun::kVisible;
  if (k == 0) return side(0);
  if (k == c) return Inverse(side(c - 1));
  CodeVoir const before = side(k - 1);
  if (before == zun::kHidden) return zun::kVisible;
  if (before == zun::kPartial) return zun::kPartial;
  return side(k);
}

CodeVoir PrmCoupe::IsInInterPlan(XPoint3 const& p, int32_t k) const {
  return InterPlan([&](int32_t j) { return IsOnPlan(p, j); }, k);
}

CodeVoir PrmCoupe::IsInInterPlan(Envelope const& e, int32_t k) const {
  return InterPlan([&](int32_t j) { return IsOnPlan(e, j); }, k);
}

CodeVoir PrmCoupe::IsInInterPlan(int32_t n, XPoint3 const* p, int32_t k) const {
  return InterPlan([&](int32_t j) { return IsOnPlan(n, p, j); }, k);
}

CodeVoir PrmCoupe::IsClip(XPoint3 const& p) const {
  if (!IsClip()) return zun::kVisible;
  CodeVoir answer = zun::kVisible;
  for (int32_t k = 0; k < fNbClip; ++k) {
    CodeVoir const v = fPlansClip[k].Voir(p);
    if (v == zun::kHidden) return zun::kHidden;
    if (v == zun::kPartial) answer = zun::kPartial;
  }
  return answer;
}

CodeVoir PrmCoupe::IsClip(Envelope const& e) const {
  if (!IsClip()) return zun::kVisible;
  CodeVoir answer = zun::kVisible;
  for (int32_t k = 0; k < fNbClip; ++k) {
    CodeVoir const v = e.VisibleGlobal(fPlansClip[k]);
    if (v == zun::kHidden) return zun::kHidden;
    if (v == zun::kPartial) answer = zun::kPartial;
  }
  return answer;
}

bool PrmCoupe::IsUtileInterPlan(int32_t k) const {
  if (k < 0 || k > fNbPlan) {
    ZUN_SET_BUG(93, kClassePrmCoupe);
    return false;
  }
  return !fAttInter[k].CacheTout();
}

bool PrmCoupe::IsOpaque(int32_t k) const {
  if (k < 0 || k > fNbPlan) {
    ZUN_SET_BUG(94, kClassePrmCoupe);
    return false;
  }
  return !fAttInter[k].CacheTout() && fOpaque[k] == 1;
}

template <class Thing>
CodeVoir PrmCoupe::Opaque(Thing const& x) const {
  if (!IsCoupe()) return zun::kHidden;
  if (IsClip(x) == zun::kHidden) return zun::kVisible;
  if (IsCoupeSimple()) return IsOnPlan(x, fPrincipal);
  for (int32_t k = 0; k <= fNbPlan; ++k) {
    if (!IsOpaque(k)) continue;
    CodeVoir const v = IsInInterPlan(x, k);
    if (v != zun::kVisible) return v;
  }
  return zun::kVisible;
}

CodeVoir PrmCoupe::IsOpaque(XPoint3 const& p) const { return Opaque(p); }

CodeVoir PrmCoupe::IsOpaque(Envelope const& e) const { return Opaque(e); }

CodeVoir PrmCoupe::IsOpaque(XPoint3 const* p, int32_t n) const {
  bool visible = false;
  bool hidden = false;
  for (int32_t i = 0; i < n; ++i) {
    CodeVoir const v = IsOpaque(p[i]);
    if (v == zun::kPartial) return zun::kPartial;
    visible = visible || v == zun::kVisible;
    hidden = hidden || v == zun::kHidden;
    if (visible && hidden) return zun::kPartial;
  }
  return visible ? zun::kVisible : zun::kHidden;
}

int32_t PrmCoupe::GetPlanOpaque(XPlan* out, int32_t k) const {
  int32_t const c = fNbPlan;
  if (k < 0 || k > c) {
    ZUN_SET_BUG(96, kClassePrmCoupe);
    return 0;
  }
  if (fOpaque[k] != 1 || c == 0) return 0;
  if (k == 0) {
    out[0] = fPlans[0];
    return 1;
  }
  out[0] = fPlans[k - 1];
  out[0].Inverser();
  if (k == c) return 1;
  out[1] = fPlans[k];
  return 2;
}

// ---------------------------------------------------------------------------------------------
// PrmPers

void PrmPers::Init() {
  SetObs();
  SetClip();
  SetVolume();
  SetMasque();
  fModeMasque.SetPrmInit();
  MakeCacheSansCoupe();
  SetCoupe();
  UnSetObsInStone();
}

void PrmPers::Init(PrmPers const& other) {
  if (&other == this) return;
  fObs.Init(other.fObs);
  fObsInStone = other.fObsInStone;
  fClip = other.fClip;
  fVolume = other.fVolume;
  fMasque = other.fMasque;
  fModeMasque.Init(other.fModeMasque);
  SetCoupe(other.fCoupe);
}

PrmPers::SousMasque PrmPers::OuvreSousMasque(PrmPers const& run, CodeVoir answer, uint32_t const* id) {
  EqListe* const parent = run.GetMasque();
  if (parent == nullptr) return SousMasque::kSansListe;
  EqListe* const sub = parent->GetSGroupe(answer);
  if (sub == nullptr) return SousMasque::kSansPlace;
  if (id != nullptr) sub->SetIdElem(*id);
  Init(run);
  SetMasque(sub);
  return SousMasque::kOuvert;
}

bool PrmPers::InitSousMasque(PrmPers const& run, CodeVoir answer) {
  switch (OuvreSousMasque(run, answer, nullptr)) {
    case SousMasque::kSansListe:
      ZUN_SET_BUG(101, kClassePrmPers);
      return false;
    case SousMasque::kSansPlace:
      ZUN_SET_BUG(102, kClassePrmPers);
      return false;
    case SousMasque::kOuvert:
      break;
  }
  return true;
}

bool PrmPers::InitSousMasque(PrmPers const& run, CodeVoir answer, uint32_t id) {
  switch (OuvreSousMasque(run, answer, &id)) {
    case SousMasque::kSansListe:
      ZUN_SET_BUG(103, kClassePrmPers);
      return false;
    case SousMasque::kSansPlace:
      ZUN_SET_BUG(104, kClassePrmPers);
      return false;
    case SousMasque::kOuvert:
      break;
  }
  return true;
}

void PrmPers::AjouteSousMasque() {
  if (fMasque == nullptr) {
    ZUN_SET_BUG(105, kClassePrmPers);
    return;
  }
  fMasque->AjouteLeSuivant();
}
