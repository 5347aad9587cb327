/*
 * Carries a point element through hiding, colouring, drawing and storing as one indivisible thing,
 * whose single state says whether it is seen. The hiding methods ask the mask for its exact answer
 * at the position, then either change that state or pass the whole point to a result group.
 * Drawing and database output read attribute, position and force, and give nothing for a hidden
 * point.
 */
#include "hidden/PersPnt.h"

#include "base/BilanPers.h"
#include "database/BaseDD.h"
#include "drawing/Projection.h"
#include "drawing/TDessin.h"
#include "elements/points/PntB.h"
#include "geometry/XPlan.h"
#include "hidden/EqListe.h"
#include "hidden/PersApel.h"
#include "prefs/ElemParam.h"

void PersPnt::Init() { Init(XPoint3()); }

void PersPnt::Init(XPoint3 const& q) {
  SetAttribut();
  fPosition = q;
  fForce = 0.0;
  fEtat = zun::kVisible;
  fTaille = 0;
}

void PersPnt::Init(PersPnt const& p) {
  if (&p != this) {
    SetAttribut(p);
    fPosition = p.fPosition;
    fForce = p.fForce;
    fEtat = p.fEtat;
  }
  // Reset even when p is this very point, so a size computed earlier does not survive;
  // CalculTaille sets it again.
  fTaille = 0;
}

void PersPnt::CalculTaille() const { fTaille = EvalueTaille(); }

PersObj* PersPnt::Copie(void* place, uint32_t room) const {
  PersPnt* p = Construit<PersPnt>(place);
  p->SetTaille(room);
  p->Init(*this);
  return p;
}

Envelope PersPnt::GetVolume() const {
  Envelope e;
  e.Init(fPosition);
  return e;
}

void PersPnt::MAJVolume(Envelope& e) const { e.Ajoute(fPosition); }

void PersPnt::LumiereSimple() { fCouleur = fAttribut.GetCouleurSeg(); }

// The light gets the current colour beside the attribute's own, so what LumiereSimple or an
// earlier light left can count in the result.
void PersPnt::Colorer(ColorLight const& light) { fCouleur = light.GetCouleur(fPosition, fCouleur, fAttribut.GetCouleurSeg()); }

void PersPnt::PartVisible(EqPers const& mask) {
  if (EstVide()) return;
  if (mask.ExactVoirP(fPosition) == zun::kHidden) fEtat = zun::kHidden;
}

void PersPnt::PartieVisible(PersGroupe& vis, EqPers const& mask) const {
  if (EstVide()) return;
  if (mask.ExactVoirP(fPosition) == zun::kVisible) vis.Ajoute(*this);
}

void PersPnt::PartieCache(PersGroupe& cache, EqPers const& mask) const {
  if (EstVide()) return;
  if (mask.ExactVoirP(fPosition) == zun::kHidden) cache.Ajoute(*this);
}

void PersPnt::PartieVisibleCache(PersGroupe& vis, PersGroupe& cache, EqPers const& mask) const {
  if (EstVide()) return;
  if (mask.ExactVoirP(fPosition) == zun::kVisible) {
    vis.Ajoute(*this);
  } else {
    cache.Ajoute(*this);
  }
}

void PersPnt::Intersection(PersGroupe& out, XPlan const& plane) {
  if (plane.Distance(fPosition) <= fForce) out.Ajoute(*this);
}

void PersPnt::Trace(TDessin* d) const {
  // Tested before the state, so a hidden point with an empty attribute is reported too.
  if (fAttribut.EstVide()) {
    ZUN_SET_BUG(591, "PersPnt");
    return;
  }
  if (EstVide()) return;
  ElemParam param;
  fAttribut.GetElemParam(param);
  PntB point;
  // IPntB takes the address of a local copy, which keeps it off the stored position.
  XPoint3 q = fPosition;
  point.IPntB(&q, fAttribut.GetBase(), &param, fForce);
  d->DrawPntB(point);
}

// Zero for a hidden point matches GetBDD, which then adds nothing to the base.
uint32_t PersPnt::GetTailleBDD() const { return EstVide() ? 0 : static_cast<uint32_t>(sizeof(PntB)); }

void PersPnt::GetBDD(BaseDD* base) const {
  if (EstVide()) return;
  ElemParam param;
  fAttribut.GetElemParam(param);
  base->AjoutePntB(fPosition, fForce, fAttribut, param);
}

void PersPnt::GetBDD(BaseDD* base, Projection* proj) const {
  if (EstVide()) return;
  ElemParam param;
  fAttribut.GetElemParam(param);
  base->AjoutePntB(proj->BDDToProj2Z0(fPosition), fForce, fAttribut, param);
}
