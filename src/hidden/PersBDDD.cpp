// What 3D segments and point elements give a hidden-line run: no volume and no mask, one result
// segment or point each; in a section, the pieces that lie in a drawn plane or inside a domain;
// and the line tests with which picking and the automatic chain dimension find a segment. Also
// groups, which give nothing of their own, and texts, which stand as one result face each.
#include <cstdint>

#include "base/BilanPers.h"
#include "elements/curves/Segment3.h"
#include "elements/points/PntB.h"
#include "elements/texts/Texte.h"
#include "geometry/PointFunctions.h"
#include "geometry/XDroite.h"
#include "geometry/XPlan.h"
#include "hidden/Envelope.h"
#include "hidden/EqListe.h"
#include "hidden/PVec3.h"
#include "hidden/PersFac.h"
#include "hidden/PersObj.h"
#include "hidden/PersPnt.h"
#include "hidden/PersPrm.h"
#include "hidden/PersSeg.h"
#include "model/Groupe.h"
#include "model/StyleTexte.h"

namespace {

constexpr const char* kClasseSeg = "Segment3";
// The farthest a crossing may lie from the probe and still count.
constexpr double kDistanceSonde = 50.0;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Segment3

CodeVoir Segment3::ExactVisibleGlobal(EqListe& masks) {
  XPoint3 const ends[2] = {GetPt1(), GetPt2()};
  return masks.ExactVoirB(ends);
}

uint32_t Segment3::GetTailleSeg() const { return PersSeg::EvalueTaille(); }

uint32_t Segment3::GetTailleObj(PrmPers& prm) { return prm.IsSeg() ? GetTailleSeg() : 0; }

void Segment3::CreeSeg(PrmPers& prm) const {
  PersGroupe* group = prm.GetObjet();
  if (group == nullptr) return;
  XPoint3 const ends[2] = {GetPt1(), GetPt2()};
  group->AjouteSeg(ends, GetAttributPers(prm));
}

void Segment3::CreeObj(PrmPers& prm) const {
  if (prm.IsSeg()) CreeSeg(prm);
}

void Segment3::CreeObjCoupe(PrmPers& prm) const {
  PrmCoupe const& cut = prm.GetCoupe();
  for (int32_t k = 0; k < cut.GetNbPlan(); ++k) {
    if (cut.IsUtilePlan(k)) CreeFaceCoupe(prm, k);
  }
  // Undrawn domains too: their override hides everything, and an empty result is dropped.
  for (int32_t k = 0; k < cut.GetNbInterPlan(); ++k) CreeObjInterCoupe(prm, k);
}

void Segment3::CreeFaceCoupeSeule(PrmPers& prm, int32_t plane) const {
  PersGroupe* group = prm.GetObjet();
  if (!prm.IsSeg() || group == nullptr) return;
  XPlan p;
  prm.GetCoupe().GetPlan(p, plane);
  XPoint3 const a = GetPt1();
  XPoint3 const b = GetPt2();
  if (!p.ContientPresque(a) || !p.ContientPresque(b)) return;
  PersSeg s;
  s.Init(a, b, GetAttributPers(prm));
  if (!s.EstVide()) group->AjouteSeg(s);
}

void Segment3::CreeObjInterCoupe(PrmPers& prm, int32_t domain) const {
  PersGroupe* group = prm.GetObjet();
  EqListe* scratch = EqPers::GetAuxil();
  if (!prm.IsSeg() || group == nullptr || scratch == nullptr) return;
  PersSeg s;
  s.Init(GetPt1(), GetPt2(), GetAttributPers(prm));
  // The domain's masks go into the engine's scratch list, emptied again before returning.
  PrmPers work;
  work.Init(prm);
  work.SetMasque(scratch);
  scratch->Init(zun::kHidden);
  scratch->AjouteFixe(zun::kPartial);
  prm.GetCoupe().CreeMasqueInterPlan(work, domain);
  scratch->PartVisible(s);
  scratch->Init();
  ModifAttribut over;
  prm.GetCoupe().GetAttributInter(over, domain);
  s.Modifier(over);
  if (!s.EstVide()) group->AjouteSeg(s);
}

int32_t Segment3::InterBip(XPoint3& a, XPoint3& b, double* t, int32_t n) {
  if (n < 1) {
    ZUN_SET_BUG(170, kClasseSeg);
    return 0;
  }
  XDroite s;
  s.InitFini(fPt1, fPt2);
  XDroite probe;
  probe.InitFini(a, b);
  double u = 0.0;
  if (!s.Intersecte(probe, u)) u = 0.0;
  XPoint3 const x = s.GetPoint(u);
  if (probe.Distance(x) > kDistanceSonde) return 0;
  t[0] = Distance(a, x);
  return 1;
}

int32_t Segment3::InterDroite(XPoint3& a, XPoint3& b, double* t, int32_t n) {
  XDroite line;
  line.Init(a, b);
  return InterDroite2(line, t, n);
}

int32_t Segment3::InterDroite2(XDroite& line, double* t, int32_t n) {
  XPoint3 min;
  XPoint3 max;
  if (GetEncombrement(&min, &max) == 0) return 0;
  Envelope box;
  box.InitMinMax(min, max);
  // A segment parallel to a coordinate plane has a flat box: widened, it still has six faces.
  box.Gonfle();
  XPlan faces[6];
  if (box.CreeAntiEq(faces) != zun::kPartial) return 0;
  XDroite clipped;
  clipped.Init(line);
  for (XPlan const& face : faces) clipped.Raccourci(face);
  if (clipped.EstVide()) return 0;
  return InterBip2(clipped, t, n);
}

int32_t Segment3::InterBip2(XDroite& line, double* t, int32_t n) {
  // A caller without room gets nothing written.
  if (n < 1) {
    ZUN_SET_BUG(170, kClasseSeg);
    return 0;
  }
  XDroite s;
  s.InitFini(fPt1, fPt2);
  XPoint3 onLine;
  XPoint3 onSegment;
  if (!line.Intersection(s, onLine) || !s.Intersection(line, onSegment)) return 0;
  if (!onLine.EstProcheDe(onSegment)) return 0;
  t[0] = line.GetPosition(onLine);
  return 1;
}

int32_t Segment3::InterDroiteCoupe(XPoint3& a, XPoint3& b, double* t, int32_t n, PrmCoupe& cut) {
  XDroite line;
  line.Init(a, b);
  if (InterDroite2(line, t, n) == 0) return 0;
  return cut.IsAffichable(line.GetPointPosition(t[0])) == zun::kHidden ? 0 : 1;
}

// ---------------------------------------------------------------------------------------------
// PntB

namespace {

// A result point at p with the point's attribute changed by an override set.
void PointModifie(PrmPers& prm, XPoint3 const& p, Attribut at, ModifAttribut const& over) {
  PersGroupe* group = prm.GetObjet();
  if (group == nullptr) return;
  over.Modifier(at);
  group->AjoutePnt(p, at);
}

}  // namespace

CodeVoir PntB::ExactVisibleGlobal(EqListe& masks) { return masks.ExactVoirP(fPnt); }

void PntB::MAJTailles(PrmPers& prm) { prm.MAJTaiObj(GetTailleObj(prm)); }

uint32_t PntB::GetTaillePnt() const { return PersPnt::EvalueTaille(); }

uint32_t PntB::GetTailleObj(PrmPers& prm) { return prm.IsPnt() ? GetTaillePnt() : 0; }

void PntB::CreePnt(PrmPers& prm) const {
  PersGroupe* group = prm.GetObjet();
  if (group != nullptr) group->AjoutePnt(fPnt, GetAttributPers(prm));
}

void PntB::CreeObj(PrmPers& prm) const {
  if (prm.IsPnt()) CreePnt(prm);
}

bool PntB::IsObjCoupe(PrmPers& prm) const { return prm.GetCoupe().IsAffichable(fPnt) != zun::kVisible; }

void PntB::CreeObjCoupe(PrmPers& prm) const {
  if (IsObjCoupe(prm) && prm.IsPnt()) CreePnt(prm);
}

void PntB::CreeFaceCoupeSeule(PrmPers& prm, int32_t plane) const {
  if (!prm.IsPnt()) return;
  XPlan p;
  prm.GetCoupe().GetPlan(p, plane);
  if (!p.ContientPresque(fPnt)) return;
  ModifAttribut over;
  prm.GetCoupe().GetAttributPlan(over, plane);
  PointModifie(prm, fPnt, GetAttributPers(prm), over);
}

void PntB::CreeObjInterCoupe(PrmPers& prm, int32_t domain) const {
  PrmCoupe const& cut = prm.GetCoupe();
  if (!prm.IsPnt() || !cut.IsUtileInterPlan(domain) || cut.IsInInterPlan(fPnt, domain) != zun::kHidden) return;
  ModifAttribut over;
  cut.GetAttributInter(over, domain);
  PointModifie(prm, fPnt, GetAttributPers(prm), over);
}

// ---------------------------------------------------------------------------------------------
// Groupe

bool Groupe::IsChefDeFamille() const {
  // A lone member needs no sub-run of its own: it is built with the caller's parameters.
  int32_t members = 0;
  ForEachEnfant([&](ElemBase*) { return ++members < 2; });
  return members >= 2;
}

CodeVoir Groupe::ExactVisibleGlobal(EqListe& masks) {
  CodeVoir answer = zun::kUndecided;
  zun::FamilyDepth depth(GetBase());
  if (depth.Ok()) {
    ForEachEnfant([&](ElemBase* member) {
      CodeVoir const own = member->ExactVisibleGlobal(masks);
      if (own == zun::kPartial || (answer != zun::kUndecided && own != answer)) {
        answer = zun::kPartial;
        return false;
      }
      answer = own;
      return true;
    });
  }
  if (answer == zun::kUndecided) {
    ZUN_SET_BUG(528, "Groupe");
    return zun::kVisible;
  }
  return answer;
}

uint32_t Groupe::GetTailleSeg() const { return PersGroupe::EvalueTaille(); }

uint32_t Groupe::GetTailleFac() const { return PersGroupe::EvalueTaille(); }

uint32_t Groupe::GetTailleCer() const { return PersGroupe::EvalueTaille(); }

// ---------------------------------------------------------------------------------------------
// Texte

void Texte::GetContour(XPoint3* four) const { Get4Pt(four, nullptr); }

CodeVoir Texte::ExactVisibleGlobal(EqListe& masks) {
  XPoint3 four[4];
  GetContour(four);
  return masks.ExactVoir4P(four);
}

uint32_t Texte::GetTailleSeg() const { return PersFace::EvalueTaille() + PersGroupe::EvalueTaille(); }

uint32_t Texte::GetTailleObj(PrmPers& prm) { return prm.IsSeg() || prm.IsCer() ? GetTailleSeg() : 0; }

void Texte::CreeSeg(PrmPers& prm) const {
  PersGroupe* group = prm.GetObjet();
  if (group == nullptr) {
    ZUN_SET_BUG(683, "Texte");
    return;
  }
  PVec3 observer = prm.GetObs();
  if (VueDeProfil(observer)) return;
  XPoint3 four[4];
  GetContour(four);
  StyleTexte style;
  GetStyleTexte(style);
  XPoint3 origin;
  XVecteur3 height;
  XVecteur3 width;
  double spacing = 0.0;
  double paragraphWidth = 0.0;
  GetParamDessin(style, origin, height, width, spacing, paragraphWidth);
  PTexte placement;
  placement.Init(origin, height, width, spacing);
  group->AjouteFaceT(four, GetAttributPers(prm), placement);
}

void Texte::CreeObj(PrmPers& prm) const {
  if (prm.IsSeg() || prm.IsCer()) CreeSeg(prm);
}
