#include "hidden/PersSeg.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "database/BaseDD.h"
#include "drawing/Projection.h"
#include "drawing/TDessin.h"
#include "elements/curves/Segment3.h"
#include "elements/multifaces/MultiFace.h"
#include "geometry/PointFunctions.h"
#include "base/BilanPers.h"
#include "hidden/EqListe.h"
#include "hidden/PersApel.h"
#include "model/ProcAction.h"
#include "prefs/ElemParam.h"

namespace {

constexpr const char* kClasse = "PersSeg";

// The record sizes of what a conversion adds to a base.
uint32_t TailleMultiFace(uint32_t pieces) { return MultiFace::EvalueTaille(2 * pieces, pieces, 0, 0); }

}  // namespace

uint32_t PersSeg::DebutCoup() {
  static uint32_t const offset = [] {
    PersSeg probe;
    return static_cast<uint32_t>(reinterpret_cast<char const*>(&probe.fCoup) - reinterpret_cast<char const*>(&probe));
  }();
  return offset;
}

// ---------------------------------------------------------------------------------------------
// Setting

void PersSeg::Init() {
  SetAttribut();
  fA.Init();
  fB.Init();
  fCoup.Vider();
  fTaille = 0;
}

void PersSeg::SetContour(XPoint3 const& a, XPoint3 const& b) {
  fA = a;
  fB = b;
  fCoup.Init(zun::kVisible);
  fTaille = 0;
}

void PersSeg::Init(XPoint3 const& a, XPoint3 const& b) {
  SetAttribut();
  SetContour(a, b);
}

void PersSeg::Init(XPoint3 const& a, XPoint3 const& b, Attribut const& at) {
  SetAttribut(at);
  SetContour(a, b);
}

void PersSeg::Init(XPoint3 const* p, CoupSeg const& c, Attribut const& at) {
  SetAttribut(at);
  SetContour(p[0], p[1]);
  fCoup.Init(c);
}

void PersSeg::Init(PersSeg const& s) { Init(s, s.fCoup); }

void PersSeg::Init(PersSeg const& s, CoupSeg const& c) {
  if (&s != this) {
    SetAttribut(s);
    fA = s.fA;
    fB = s.fB;
  }
  fCoup.Init(c);
  fTaille = 0;
}

void PersSeg::SetCoupe(CodeVoir code) {
  fCoup.Init(code);
  fTaille = 0;
}

// ---------------------------------------------------------------------------------------------
// Sizes. A segment's size follows its cut's capacity, not its content, so that a member of a group
// keeps its size when masks change its cut.

uint32_t PersSeg::GetTailleCopie() const {
  if (EstVide()) return 0;
  return EvalueTaille(fCoup.GetNbCoupure());
}

void PersSeg::CalculTaille() const { fTaille = EvalueTaille(fCoup.GetMaxCoupure()); }

void PersSeg::SetTaille(uint32_t limit) {
  PersElem::SetTaille(limit);
  fCoup.SetMaxCoupure(limit > DebutCoup() ? CoupSeg::GetNbCoupure(limit - DebutCoup()) : CoupSeg::kMinCoupure);
  fTaille = 0;
}

void PersSeg::SetVraieTaille() {
  // A record in a surplus slot keeps its breakpoints there: the segment needs only its own four.
  fCoup.SetMaxCoupure(fCoup.GetEtat() == zun::kPartial ? fCoup.GetNbCoupure() : CoupSeg::kMinCoupure);
  fTaille = 0;
  PersElem::SetTaille(GetTaille());
}

PersObj* PersSeg::Copie(void* place, uint32_t room) const {
  PersSeg* s = Construit<PersSeg>(place);
  s->SetTaille(room);
  s->Init(*this);
  return s;
}

// ---------------------------------------------------------------------------------------------
// Queries

double PersSeg::GetLongueur() const { return Distance(fA, fB); }

double PersSeg::GetPosSousElement(XPoint3 const& q) const { return Distance(fA, q); }

XPoint3 PersSeg::GetPoint(int32_t t) const { return Coupe(fA, fB, t); }

XPoint3 PersSeg::GetDebutSousElement(int32_t i) const {
  if (i < 0 || i >= GetNbSousElement()) return XPoint3();
  return GetPoint(fCoup.GetDebutSousSegment(i));
}

XPoint3 PersSeg::GetFinSousElement(int32_t i) const {
  if (i < 0 || i >= GetNbSousElement()) return XPoint3();
  return GetPoint(fCoup.GetFinSousSegment(i));
}

bool PersSeg::AMemeContour(PersSeg const& o) const {
  return (fA == o.fA && fB == o.fB) || (fA == o.fB && fB == o.fA);
}

void PersSeg::Balayage(ProcAction& v) const {
  int32_t const n = GetNbSousElement();
  for (int32_t i = 0; i < n; ++i) v.ActionSeg(GetDebutSousElement(i), GetFinSousElement(i));
}

Envelope PersSeg::GetVolume() const {
  Envelope e;
  e.Init(fA, fB);
  return e;
}

void PersSeg::MAJVolume(Envelope& e) const {
  e.Ajoute(fA);
  e.Ajoute(fB);
}

// ---------------------------------------------------------------------------------------------
// Attributes and lighting

void PersSeg::ModifierSeg(ModifAttribut const& m) { m.Modifier(fAttribut); }

void PersSeg::ModifierSegFixe(ModifAttribut const& m) {
  // Every fixed value but the colours.
  ModifAttribut sansCouleur;
  sansCouleur.Init(m);
  sansCouleur.CouleurVariable();
  sansCouleur.Modifier(fAttribut);
}

void PersSeg::LumiereSimple() { fCouleur[0] = fCouleur[1] = fAttribut.GetCouleurSeg(); }

void PersSeg::Colorer(ColorLight const& light) {
  fCouleur[0] = light.GetCouleur(fA, fCouleur[0], fAttribut.GetCouleurSeg());
  fCouleur[1] = light.GetCouleur(fB, fCouleur[1], fAttribut.GetCouleurSeg());
}

// ---------------------------------------------------------------------------------------------
// Cutting

void PersSeg::KillPetitSeg() {
  double const length = GetLongueur();
  if (length == 0.0) {
    fCoup.Vider();
    return;
  }
  // One model unit in parameter units, never below 10.
  double const unit = std::trunc(static_cast<double>(CoupSeg::kFin) / length);
  int32_t n = 10;
  if (unit <= static_cast<double>(std::numeric_limits<int32_t>::max()) && unit > 10.0) n = static_cast<int32_t>(unit);
  fCoup.KillPetitSeg(n);
}

void PersSeg::PartVisible(EqPers const& mask) {
  if (fCoup.VisibleGlobal() == zun::kHidden) return;
  XPoint3 const ends[2] = {fA, fB};
  CoupSegE cut;
  mask.Couper(ends, cut);
  if (cut.VisibleGlobal() != zun::kVisible) fCoup.AjouterPA(cut, zun::kHidden);
}

void PersSeg::PartieVisible(PersGroupe& vis, EqPers const& mask) const {
  if (fCoup.VisibleGlobal() == zun::kHidden) return;
  if (vis.GetTailleDispo() < EvalueTaille()) {
    ZUN_SET_BUG(259, kClasse);
    return;
  }
  XPoint3 const ends[2] = {fA, fB};
  CoupSegE cut;
  mask.Couper(ends, cut);
  cut.AjouterPA(fCoup, zun::kHidden);
  if (cut.VisibleGlobal() != zun::kHidden) vis.AjouteSeg(*this, cut);
}

void PersSeg::PartieCache(PersGroupe& cache, EqPers const& mask) const {
  if (cache.GetTailleDispo() < EvalueTaille()) {
    ZUN_SET_BUG(260, kClasse);
    return;
  }
  XPoint3 const ends[2] = {fA, fB};
  CoupSegE cut;
  mask.Couper(ends, cut);
  cut.AjouterPA(fCoup, zun::kHidden);
  if (cut.VisibleGlobal() == zun::kVisible) return;
  cut.Inverser();
  cache.AjouteSeg(*this, cut);
}

void PersSeg::PartieVisibleCache(PersGroupe& vis, PersGroupe& cache, EqPers const& mask) const {
  if (vis.GetTailleDispo() < EvalueTaille() && cache.GetTailleDispo() < EvalueTaille()) {
    ZUN_SET_BUG(261, kClasse);
    return;
  }
  // A segment already wholly hidden gives neither part whatever the mask says: it is not cut.
  if (fCoup.VisibleGlobal() == zun::kHidden) return;
  XPoint3 const ends[2] = {fA, fB};
  CoupSegE seen;
  mask.Couper(ends, seen);
  CoupSegE hidden;
  hidden.Init(seen);
  seen.AjouterPA(fCoup, zun::kHidden);
  if (seen.VisibleGlobal() != zun::kHidden) vis.AjouteSeg(*this, seen);
  hidden.Inverser();
  hidden.AjouterPA(fCoup, zun::kHidden);
  if (hidden.VisibleGlobal() != zun::kHidden) cache.AjouteSeg(*this, hidden);
}

// ---------------------------------------------------------------------------------------------
// Drawing and conversion

void PersSeg::Trace(TDessin* d) const {
  if (fAttribut.EstVide()) {
    ZUN_SET_BUG(589, kClasse);
    return;
  }
  SelectPen(d);
  int32_t const n = GetNbSousElement();
  for (int32_t i = 0; i < n; ++i) d->DrawSegSansClip(GetDebutSousElement(i), GetFinSousElement(i));
}

uint32_t PersSeg::GetTailleBDD() const {
  uint32_t const n = static_cast<uint32_t>(GetNbSousElement());
  if (n == 1) return sizeof(Segment3);
  uint64_t size = 0;
  for (uint32_t done = 0; done < n; done += kMaxSegmentsMultiFace) size += TailleMultiFace(std::min(n - done, kMaxSegmentsMultiFace));
  return size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(size);
}

uint32_t PersSeg::GetTailleBDDSeg() const {
  return static_cast<uint32_t>(sizeof(Segment3)) * static_cast<uint32_t>(GetNbSousElement());
}

template <class Place>
void PersSeg::EnMultiFaces(BaseDD* base, Place place, int32_t noRoom, int32_t noReset) const {
  uint32_t const n = static_cast<uint32_t>(GetNbSousElement());
  // A multiface counts fewer than 16384 segments: longer runs of pieces go to further multifaces,
  // each sized for the pieces it holds.
  for (uint32_t done = 0; done < n; done += kMaxSegmentsMultiFace) {
    uint32_t const count = std::min(n - done, kMaxSegmentsMultiFace);
    // The base's list stays locked for a caller that walks it.
    bool const wasLocked = base->IsLocked();
    auto release = [&] {
      if (!wasLocked) base->Unlock();
    };
    MultiFace* mf = base->GetMultiFace(TailleMultiFace(count), fAttribut);
    if (mf == nullptr) {
      ZUN_SET_BUG(noRoom, kClasse);
      return;
    }
    mf->FlagON(MultiFace::kDrawFacets);
    if (mf->SetNbPointSegFac3Fac4(0, 0, 0, 0) != 0) {
      ZUN_SET_BUG(noReset, kClasse);
      release();
      return;
    }
    for (uint32_t i = done; i < done + count; ++i) {
      mf->AjouterSegment(place(GetDebutSousElement(static_cast<int32_t>(i))),
                         place(GetFinSousElement(static_cast<int32_t>(i))));
    }
    mf->SetAttribut(fAttribut);
    base->AjouterElement(mf, 0, 0);
    release();
  }
}

void PersSeg::GetBDD(BaseDD* base) const {
  if (EstVide()) return;
  if (GetNbSousElement() == 1) {
    XPoint3 a = GetDebutSousElement(0);
    XPoint3 b = GetFinSousElement(0);
    ElemParam param;
    fAttribut.GetElemParam(param);
    base->AjouteSeg(&a, &b, fAttribut, &param);
    return;
  }
  EnMultiFaces(base, [](XPoint3 const& p) { return p; }, 262, 648);
}

void PersSeg::GetBDD(BaseDD* base, Projection* proj) const {
  if (EstVide()) return;
  if (GetNbSousElement() == 1) {
    XPoint3 a = proj->BDDToProj2Z0(GetDebutSousElement(0));
    XPoint3 b = proj->BDDToProj2Z0(GetFinSousElement(0));
    ElemParam param;
    fAttribut.GetElemParam(param);
    base->AjouteSeg(&a, &b, fAttribut, &param);
    return;
  }
  EnMultiFaces(base, [proj](XPoint3 const& p) { return proj->BDDToProj2Z0(p); }, 263, 832);
}

void PersSeg::GetBDDSeg(BaseDD* base) const {
  if (EstVide()) return;
  ElemParam param;
  fAttribut.GetElemParam(param);
  int32_t const n = GetNbSousElement();
  for (int32_t i = 0; i < n; ++i) {
    XPoint3 a = GetDebutSousElement(i);
    XPoint3 b = GetFinSousElement(i);
    if (base->AjouteSeg(&a, &b, fAttribut, &param) == 0) {
      ZUN_SET_BUG(264, kClasse);
      return;
    }
  }
}

void PersSeg::GetBDDSeg(BaseDD* base, Projection* proj) const {
  if (EstVide()) return;
  ElemParam param;
  fAttribut.GetElemParam(param);
  int32_t const n = GetNbSousElement();
  for (int32_t i = 0; i < n; ++i) {
    XPoint3 a = proj->BDDToProj2Z0(GetDebutSousElement(i));
    XPoint3 b = proj->BDDToProj2Z0(GetFinSousElement(i));
    if (a.EstProcheDe(b)) continue;
    if (base->AjouteSeg(&a, &b, fAttribut, &param) == 0) {
      ZUN_SET_BUG(265, kClasse);
      return;
    }
  }
}
