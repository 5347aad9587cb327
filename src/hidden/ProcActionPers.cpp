#include "hidden/ProcActionPers.h"

#include "base/BilanPers.h"
#include "geometry/PointFunctions.h"
#include "hidden/CoupFac.h"
#include "hidden/PSeg.h"
#include "hidden/PersCer.h"
#include "hidden/PersFac.h"
#include "hidden/PersObj.h"
#include "hidden/PersSeg.h"

namespace {

uint32_t Sature(uint64_t n) { return n > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(n); }

// A result circle through the three points with the cut `set` gives it, added to the group.
template <class SetCut>
void AjouteCercle(PersGroupe& group, Attribut const& at, XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3,
                  SetCut set) {
  PersCer c;
  c.Init(p1, p2, p3);
  set(c);
  c.SetAttribut(at);
  group.AjouteCer(c);
}

}  // namespace

short ProcActionSegPers::ActionSeg(XPoint3 const& a, XPoint3 const& b) {
  if (fGroupe == nullptr) {
    ZUN_SET_BUG(792, "ProcActionSegPers");
    return 0;
  }
  fGroupe->AjouteSeg(a, b, fAttribut);
  return 0;
}

// The room estimates saturate rather than wrap: a wrapped estimate would reserve a tiny arena.
uint32_t ProcActionNbSegPers::GetTailleNecessaire() const { return Sature(uint64_t{fNbSeg} * PersSeg::EvalueTaille()); }

short ProcActionNbSegPers::ActionSeg(XPoint3 const&, XPoint3 const&) {
  ++fNbSeg;
  return 0;
}

short ProcActionCerPers::ActionSeg(XPoint3 const& a, XPoint3 const& b) {
  if (fGroupe == nullptr) {
    ZUN_SET_BUG(793, "ProcActionCerPers");
    return 0;
  }
  fGroupe->AjouteSeg(a, b, fAttribut);
  return 0;
}

short ProcActionCerPers::ActionCer(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3) {
  if (fGroupe == nullptr) {
    ZUN_SET_BUG(794, "ProcActionCerPers");
    return 0;
  }
  AjouteCercle(*fGroupe, fAttribut, p1, p3, p2, [](PersCer& c) { c.SetCoupe(zun::kVisible); });
  return 0;
}

short ProcActionCerPers::ActionArc(XPoint3 const& start, XPoint3 const& end, XPoint3 const& middle) {
  if (fGroupe == nullptr) {
    ZUN_SET_BUG(795, "ProcActionCerPers");
    return 0;
  }
  AjouteCercle(*fGroupe, fAttribut, start, middle, end,
               [&](PersCer& c) { c.SetCoupe(start, middle, end); });
  return 0;
}

uint32_t ProcActionNbCerPers::GetTailleNecessaire() const {
  return Sature(uint64_t{fNbSeg} * PersSeg::EvalueTaille() + uint64_t{fNbCer} * PersCer::EvalueTaille());
}

short ProcActionNbCerPers::ActionSeg(XPoint3 const&, XPoint3 const&) {
  ++fNbSeg;
  return 0;
}

short ProcActionNbCerPers::ActionCer(XPoint3 const&, XPoint3 const&, XPoint3 const&) {
  ++fNbCer;
  return 0;
}

short ProcActionNbCerPers::ActionArc(XPoint3 const&, XPoint3 const&, XPoint3 const&) {
  ++fNbCer;
  return 0;
}

void ProcActionConcave::Init(PersSur* face) {
  fFace = face;
  if (fFace != nullptr) fFace->SetCoupe(zun::kHidden);
}

short ProcActionConcave::ActionSeg(XPoint3 const& a, XPoint3 const& b) {
  if (fFace != nullptr) fFace->AjouteBordConcave(a, b);
  return 0;
}

short ProcActionPointProche::ActionSeg(XPoint3 const& a, XPoint3 const& b) {
  PSeg s;
  s.Init(a, b);
  ActionPoint(s.GetProche(fCible));
  return 0;
}

void ProcActionPointProche::ActionPoint(XPoint3 const& p) {
  double const d = Distance(p, fCible);
  if (fPremier != 0) {
    fPremier = 0;
    fMeilleur = d;
    fProche = p;
    return;
  }
  if (d < fMeilleur) {
    fMeilleur = d;
    fProche = p;
  }
}

XPoint3 ProcActionPointProche::GetPointProche() const {
  if (fPremier != 0) {
    ZUN_SET_BUG(812, "ProcActionPointProche");
    return fCible;
  }
  return fProche;
}
