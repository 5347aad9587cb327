#include "hidden/VolConvexe.h"

#include "base/BilanPers.h"
#include "hidden/EqListe.h"
#include "hidden/PVec3.h"
#include "hidden/VolFac.h"

namespace {

constexpr char const* kClass = "VolConvexe";

// A face turns to the observer when its plane has the observer on one side and the solid's centre
// on the other.
bool TourneVers(XPlan const& support, XPoint3 const& centre, PVec3 const& obs) {
  short const o = support.Sens(obs);
  short const c = support.Sens(centre);
  return o != 0 && c != 0 && o != c;
}

}  // namespace

uint32_t VolConvexe::EvalueTaille(int32_t faces) {
  uint32_t const face = VolFac4::EvalueTaille() > VolFac3::EvalueTaille() ? VolFac4::EvalueTaille() : VolFac3::EvalueTaille();
  return EvalueTaille() + static_cast<uint32_t>(faces > 0 ? faces : 0) * face;
}

void VolConvexe::Init() {
  fNb = 0;
  fTaille = EvalueTaille();
}

void VolConvexe::CalculTaille() const {
  uint32_t size = EvalueTaille();
  VolPers const* face = GetFirst();
  for (int32_t i = 0; i < fNb; ++i, face = GetNext(face)) size += face->GetTaille();
  fTaille = size;
}

void VolConvexe::AjouteFac3(XPoint3 const* corners) {
  if (GetTailleDispo() < VolFac3::EvalueTaille()) {
    ZUN_SET_BUG(351, kClass);
    return;
  }
  VolFac3* face = PersElem::Construit<VolFac3>(GetSuivant());
  face->Init(corners[0], corners[1], corners[2]);
  ++fNb;
  fTaille = GetTaille() + face->GetTaille();
}

void VolConvexe::AjouteFac4(XPoint3 const* corners) {
  if (GetTailleDispo() < VolFac4::EvalueTaille()) {
    ZUN_SET_BUG(353, kClass);
    return;
  }
  VolFac4* face = PersElem::Construit<VolFac4>(GetSuivant());
  face->Init(corners);
  ++fNb;
  fTaille = GetTaille() + face->GetTaille();
}

void VolConvexe::MAJ(Envelope& box) const {
  VolPers const* face = GetFirst();
  for (int32_t i = 0; i < fNb; ++i, face = GetNext(face)) face->MAJ(box);
}

Envelope VolConvexe::GetVolume() const {
  Envelope box;
  box.InitVide();
  MAJ(box);
  return box;
}

uint32_t VolConvexe::GetTailleMasque() const { return Faclip::EvalueTaille(4 * fNb); }

CodeVoir VolConvexe::Voir(XPlan const& plane) const {
  bool visible = false;
  bool hidden = false;
  VolPers const* face = GetFirst();
  for (int32_t i = 0; i < fNb; ++i, face = GetNext(face)) {
    CodeVoir const v = face->Voir(plane);
    if (v == zun::kPartial) return zun::kPartial;
    visible = visible || v == zun::kVisible;
    hidden = hidden || v == zun::kHidden;
  }
  if (visible && hidden) return zun::kPartial;
  return hidden ? zun::kHidden : zun::kVisible;
}

void VolConvexe::Equations(EqListe& list, PVec3 const& obs, bool anti) const {
  if (EstVide()) {
    if (anti) {
      ZUN_SET_BUG(357, kClass);
    } else {
      ZUN_SET_BUG(355, kClass);
    }
    return;
  }
  if (list.GetTailleDispo() < Faclip::EvalueTaille()) {
    if (anti) {
      ZUN_SET_BUG(358, kClass);
    } else {
      ZUN_SET_BUG(356, kClass);
    }
    return;
  }
  uint32_t const room = list.GetTailleDispo();
  Faclip* f = PersElem::Construit<Faclip>(list.GetSuivant());
  f->Init(room);
  if (anti) {
    f->SetClip();
  } else {
    f->SetFac();
  }
  XPoint3 const centre = GetVolume().GetCentre();
  VolPers const* face = GetFirst();
  for (int32_t i = 0; i < fNb; ++i, face = GetNext(face)) {
    XPlan planes[5];
    int32_t n = 0;
    // Quadrilaterals take part like triangles: the same silhouette test on each of their edges.
    if (auto const* t = dynamic_cast<VolFac3 const*>(face)) {
      t->SetBord(*this, obs);
      n = anti ? t->CalculAntiEqS(planes, obs) : t->CalculVEq(planes, obs);
    } else if (auto const* q = dynamic_cast<VolFac4 const*>(face)) {
      q->SetBord(*this, obs);
      n = anti ? q->CalculAntiEqS(planes, obs) : q->CalculVEq(planes, obs);
    }
    if (n == 0) continue;
    // Only the faces turned to the observer bound what the solid hides. Every support plane has
    // the observer on its visible side once built, so that test alone would keep the far faces
    // too, and their planes would leave nothing hidden.
    if (!obs.IsNul() && !TourneVers(planes[0], centre, obs)) continue;
    if (f->GetTailleDispo() < static_cast<uint32_t>(n) * sizeof(XPlan)) break;
    f->AjouteEq(n, planes);
  }
  list.AjouteLeSuivant();
}

void VolConvexe::CalculEqV(EqListe& list, PVec3 const& obs) const { Equations(list, obs, false); }

void VolConvexe::CalculAntiEq(EqListe& list, PVec3 const& obs) const { Equations(list, obs, true); }
