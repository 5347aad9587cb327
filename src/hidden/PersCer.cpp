#include "hidden/PersCer.h"

#include <algorithm>

#include "base/BilanPers.h"
#include "database/BaseDD.h"
#include "drawing/Projection.h"
#include "drawing/TDessin.h"
#include "elements/curves/Cercle.h"
#include "elements/multifaces/MultiFace.h"
#include "hidden/EqListe.h"
#include "hidden/PersApel.h"
#include "prefs/ElemParam.h"

namespace {

constexpr const char* kClasse = "PersCer";

// The segments a flat conversion may lay down for n visible arcs: each arc ends its steps once,
// and all of them together take at most one turn of steps.
uint64_t SegmentsPolyligne(uint32_t arcs) { return uint64_t{arcs} + 48; }

uint32_t TailleMultiFace(uint32_t segments) { return MultiFace::EvalueTaille(2 * segments, segments, 0, 0); }

// The room of the multifaces that hold `segments` segments, at most kMaxSegmentsMultiFace each.
uint64_t TailleMultiFaces(uint64_t segments) {
  uint64_t size = 0;
  for (uint64_t done = 0; done < segments; done += PersCer::kMaxSegmentsMultiFace) {
    size += TailleMultiFace(static_cast<uint32_t>(std::min<uint64_t>(segments - done, PersCer::kMaxSegmentsMultiFace)));
  }
  return size;
}

uint32_t Sature(uint64_t n) { return n > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(n); }

}  // namespace

uint32_t PersCer::DebutCoup() {
  static uint32_t const offset = [] {
    PersCer probe;
    return static_cast<uint32_t>(reinterpret_cast<char const*>(&probe.fCoup) - reinterpret_cast<char const*>(&probe));
  }();
  return offset;
}

// ---------------------------------------------------------------------------------------------
// Setting

void PersCer::Init() {
  SetAttribut();
  fCercle.Init();
  fCoup.Vider();
  fTaille = 0;
}

void PersCer::Init(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c) {
  SetAttribut();
  fCercle.Init(a, b, c);
  fCoup.Vider();
  fTaille = 0;
}

void PersCer::Init(XPoint3 const& centre, XVecteur3 const& axis, double radius) {
  SetAttribut();
  fCercle.Init(centre, axis, radius);
  fCoup.Vider();
  fTaille = 0;
}

void PersCer::Init(PersCer const& c) { Init(c, c.fCoup); }

void PersCer::Init(PersCer const& c, CoupSeg const& k) {
  if (&c != this) {
    SetAttribut(c);
    fCercle.Init(c.fCercle);
  }
  fCoup.Init(k);
  fTaille = 0;
}

void PersCer::SetCoupe(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c) {
  fCercle.SetCoupe(a, b, c);
  CoupSegE own;
  fCercle.GetCoupInterne(own);
  fCoup.Init(own);
  fTaille = 0;
}

void PersCer::SetCoupe(CoupSeg const& k) {
  fCoup.Init(k);
  fTaille = 0;
}

void PersCer::SetCoupe(CodeVoir code) {
  fCoup.Init(code);
  fTaille = 0;
}

XPoint3 PersCer::GetMillieuSousElement(int32_t i) const {
  int64_t const mid = (int64_t{GetCoefDebutSousElement(i)} + GetCoefFinSousElement(i)) / 2;
  return GetPoint(static_cast<int32_t>(mid));
}

// ---------------------------------------------------------------------------------------------
// Sizes: as for the segment, they follow the cut's capacity, not its content.

uint32_t PersCer::GetTailleCopie() const { return EvalueTaille(fCoup.GetNbCoupure()); }

void PersCer::CalculTaille() const { fTaille = EvalueTaille(fCoup.GetMaxCoupure()); }

void PersCer::SetTaille(uint32_t limit) {
  PersElem::SetTaille(limit);
  fCoup.SetMaxCoupure(limit > DebutCoup() ? CoupSeg::GetNbCoupure(limit - DebutCoup()) : CoupSeg::kMinCoupure);
  fTaille = 0;
}

void PersCer::SetVraieTaille() {
  fCoup.SetMaxCoupure(fCoup.GetEtat() == zun::kPartial ? fCoup.GetNbCoupure() : CoupSeg::kMinCoupure);
  fTaille = 0;
  PersElem::SetTaille(GetTaille());
}

PersObj* PersCer::Copie(void* place, uint32_t room) const {
  PersCer* c = Construit<PersCer>(place);
  c->SetTaille(room);
  c->Init(*this);
  return c;
}

// ---------------------------------------------------------------------------------------------
// Queries, lighting

bool PersCer::EstVide() const { return fCoup.EstVide() || fCoup.VisibleGlobal() == zun::kHidden; }

CodeVoir PersCer::VisibleGlobal() const { return EstVide() ? zun::kHidden : fCoup.VisibleGlobal(); }

void PersCer::TestVide() {
  if (fCercle.EstVide()) SetCoupe(zun::kHidden);
}

void PersCer::LumiereSimple() { fCouleur = fAttribut.GetCouleurSeg(); }

void PersCer::Colorer(ColorLight const& light) {
  fCouleur = light.GetCouleur(fCercle.GetCentre(), fCouleur, fAttribut.GetCouleurSeg());
}

// ---------------------------------------------------------------------------------------------
// Cutting

void PersCer::PartVisible(EqPers const& mask) {
  if (fCoup.VisibleGlobal() == zun::kHidden) return;
  CoupSegE cut;
  mask.Couper(fCercle, cut);
  if (cut.VisibleGlobal() != zun::kVisible) fCoup.AjouterPA(cut, zun::kHidden);
}

void PersCer::PartieVisible(PersGroupe& vis, EqPers const& mask) const {
  if (fCoup.VisibleGlobal() == zun::kHidden) return;
  if (vis.GetTailleDispo() < EvalueTaille()) {
    ZUN_SET_BUG(268, kClasse);
    return;
  }
  CoupSegE cut;
  mask.Couper(fCercle, cut);
  cut.AjouterPA(fCoup, zun::kHidden);
  if (cut.VisibleGlobal() != zun::kHidden) vis.AjouteCer(*this, cut);
}

void PersCer::PartieCache(PersGroupe& cache, EqPers const& mask) const {
  if (cache.GetTailleDispo() < EvalueTaille()) {
    ZUN_SET_BUG(269, kClasse);
    return;
  }
  CoupSegE cut;
  mask.Couper(fCercle, cut);
  cut.AjouterPA(fCoup, zun::kHidden);
  if (cut.VisibleGlobal() == zun::kVisible) return;
  cut.Inverser();
  cache.AjouteCer(*this, cut);
}

void PersCer::PartieVisibleCache(PersGroupe& vis, PersGroupe& cache, EqPers const& mask) const {
  if (vis.GetTailleDispo() < EvalueTaille()) {
    ZUN_SET_BUG(270, kClasse);
    return;
  }
  CoupSegE seen;
  mask.Couper(fCercle, seen);
  CoupSegE hidden;
  hidden.Init(seen);
  seen.AjouterPA(fCoup, zun::kHidden);
  if (seen.VisibleGlobal() != zun::kHidden) vis.AjouteCer(*this, seen);
  hidden.Inverser();
  hidden.AjouterPA(fCoup, zun::kHidden);
  if (hidden.VisibleGlobal() != zun::kHidden) cache.AjouteCer(*this, hidden);
}

// ---------------------------------------------------------------------------------------------
// Drawing and conversion

void PersCer::Trace(TDessin* d) const {
  if (fAttribut.EstVide()) {
    ZUN_SET_BUG(590, kClasse);
    return;
  }
  SelectPen(d);
  if (EstPlein()) {
    XPoint3 const start = GetDebut();
    XPoint3 const end = GetFin();
    XPoint3 const middle = GetMillieu();
    d->DrawArc(&start, &end, &middle, 1);
    return;
  }
  int32_t const n = GetNbSousElement();
  for (int32_t i = 0; i < n; ++i) {
    XPoint3 const start = GetDebutSousElement(i);
    XPoint3 const end = GetFinSousElement(i);
    XPoint3 const middle = GetMillieuSousElement(i);
    d->DrawArc(&start, &end, &middle, 0);
  }
}

uint32_t PersCer::GetTailleBDD() const {
  auto const n = static_cast<uint32_t>(GetNbSousElement());
  if (n == 0) return 0;
  uint64_t const circles = uint64_t{sizeof(Cercle)} * n;
  return Sature(std::max(circles, TailleMultiFaces(SegmentsPolyligne(n))));
}

void PersCer::GetBDD(BaseDD* base) const {
  if (EstVide()) return;
  ElemParam param;
  fAttribut.GetElemParam(param);
  if (EstPlein()) {
    XPoint3 points[3] = {GetDebut(), GetMillieu(), GetFin()};
    base->AjouteCercle(points, 1, fAttribut, param);
    return;
  }
  int32_t const n = GetNbSousElement();
  for (int32_t i = 0; i < n; ++i) {
    XPoint3 points[3] = {GetDebutSousElement(i), GetMillieuSousElement(i), GetFinSousElement(i)};
    if (base->AjouteCercle(points, 0, fAttribut, param) == 0) return;
  }
}

namespace {

// The polylines of a flat conversion, laid into multifaces that each hold at most
// PersCer::kMaxSegmentsMultiFace segments: a multiface's counts are 16-bit on file, so a longer
// run of segments would not fit the record it was sized for.
class Polylignes {
 public:
  Polylignes(BaseDD* base, Attribut const& at, uint64_t bound) : fBase(base), fAt(at), fReste(bound) {}
  ~Polylignes() { Termine(); }
  Polylignes(Polylignes const&) = delete;
  Polylignes& operator=(Polylignes const&) = delete;

  // False once no multiface could be had: the rest is dropped.
  bool Ajoute(XPoint3 const& p, XPoint3 const& q) {
    if (fEchec) return false;
    if (fMf != nullptr && fDans == fCapacite) Termine();
    if (fMf == nullptr && !Ouvre()) return false;
    fMf->AjouterSegment(p, q);
    ++fDans;
    return true;
  }

 private:
  bool Ouvre() {
    fCapacite = static_cast<uint32_t>(std::clamp<uint64_t>(fReste, 1, PersCer::kMaxSegmentsMultiFace));
    fWasLocked = fBase->IsLocked();
    fMf = fBase->GetMultiFace(TailleMultiFace(fCapacite), fAt);
    if (fMf == nullptr) {
      ZUN_SET_BUG(638, kClasse);
      fEchec = true;
      return false;
    }
    fMf->FlagON(MultiFace::kDrawFacets);
    if (fMf->SetNbPointSegFac3Fac4(0, 0, 0, 0) != 0) {
      ZUN_SET_BUG(639, kClasse);
      fMf = nullptr;
      fEchec = true;
      Relache();
      return false;
    }
    fDans = 0;
    return true;
  }
  void Termine() {
    if (fMf == nullptr) return;
    fMf->SetAttribut(fAt);
    fBase->AjouterElement(fMf, 0, 0);
    fMf = nullptr;
    fReste = fReste > fDans ? fReste - fDans : 0;
    Relache();
  }
  // The base's list stays locked for a caller that walks it.
  void Relache() {
    if (!fWasLocked) fBase->Unlock();
  }

  BaseDD* fBase;
  Attribut const& fAt;
  uint64_t fReste;
  MultiFace* fMf = nullptr;
  uint32_t fCapacite = 0;
  uint32_t fDans = 0;
  bool fWasLocked = false;
  bool fEchec = false;
};

}  // namespace

void PersCer::GetBDD(BaseDD* base, Projection* proj) const {
  auto const n = static_cast<uint32_t>(GetNbSousElement());
  if (n == 0) return;
  Polylignes lines(base, fAttribut, SegmentsPolyligne(n));
  for (uint32_t i = 0; i < n; ++i) {
    int32_t const a = GetCoefDebutSousElement(static_cast<int32_t>(i));
    int32_t const b = GetCoefFinSousElement(static_cast<int32_t>(i));
    XPoint3 p = proj->BDDToProj2Z0(GetPoint(a));
    // A step that lands on the last point is skipped: the next one starts from it.
    for (int64_t t = int64_t{a} + kPasPolyligne; t < b; t += kPasPolyligne) {
      XPoint3 const q = proj->BDDToProj2Z0(GetPoint(static_cast<int32_t>(t)));
      if (q.EstProcheDe(p)) continue;
      if (!lines.Ajoute(p, q)) return;
      p = q;
    }
    XPoint3 const q = proj->BDDToProj2Z0(GetPoint(b));
    if (!q.EstProcheDe(p) && !lines.Ajoute(p, q)) return;
  }
}

// ---------------------------------------------------------------------------------------------
// The result group's circle appenders

PersCer* PersGroupe::GetSCer() {
  uint32_t const room = GetTailleDispo();
  if (room < PersCer::EvalueTaille()) {
    ZUN_SET_BUG(786, "PersGroupe");
    return nullptr;
  }
  PersCer* c = Construit<PersCer>(GetSuivant());
  c->SetTaille(room);
  return c;
}

void PersGroupe::AjouteSuivantCer(PersCer& c) {
  if (reinterpret_cast<char*>(&c) != GetSuivant()) {
    ZUN_SET_BUG(298, "PersGroupe");
    return;
  }
  AjouteLeSuivant();
}

void PersGroupe::AjouteCer(PersCer const& c, CoupSeg const& k) {
  PersCer* p = GetSCer();
  if (p == nullptr) {
    ZUN_SET_BUG(284, "PersGroupe");
    return;
  }
  p->Init(c, k);
  AjouteSuivantCer(*p);
}

void PersGroupe::AjouteCer(PersCer const& c) {
  PersCer* p = GetSCer();
  if (p == nullptr) {
    ZUN_SET_BUG(282, "PersGroupe");
    return;
  }
  p->Init(c);
  AjouteSuivantCer(*p);
}
