/*
 * Turns an opening's contour of at most four bipoints into plane sets, which it appends to
 * equation lists or tests points against. Init copies the bipoints with their flags; SetTableaux
 * then refreshes the reveal flags against the wall and the cut, and IsIn, EstVide and the reveal
 * masks rely on them. The opening's own planes come from PlanTableau through GetEqTrouBase; those
 * depending on an observer come from GetPlanEqContour, one wall face at a time. EquationsMur nests
 * both kinds in sub-lists. Bipoint indices wrap round the count, so i + 1 closes the contour.
 */
#include "hidden/VolTrou.h"

#include <algorithm>

#include "base/BilanPers.h"
#include "hidden/EqListe.h"
#include "hidden/PVec3.h"
#include "hidden/PersPrm.h"
#include "hidden/VolFac.h"
#include "hidden/VolBloc.h"

namespace {
constexpr char const* kClass = "VolTrou";
}

uint32_t VolTrou::EvalueTaille(int32_t n) {
  // The record itself holds four bipoints, so n = 3 and n = 4 give the same size, while n = 6 adds
  // two aligned bipoints.
  return EvalueTaille() + static_cast<uint32_t>(std::max(n - kNbBip, 0)) * PersElem::Aligne(sizeof(BipO));
}

int32_t VolTrou::GetNbMax(uint32_t room) {
  if (room < EvalueTaille()) return 0;
  return kNbBip + static_cast<int32_t>((room - EvalueTaille()) / PersElem::Aligne(sizeof(BipO)));
}

VolTrou::VolTrou() {
  SetTailleMini();
  fTaille = 0;
}

void VolTrou::Init(BipO const* contour, int32_t n) {
  // The record and every plane set hold four bipoints: a longer contour would run past them.
  if (n > kNbBip) ZUN_SET_BUG(420, kClass);
  // The anomaly does not end the call: six bipoints offered are cut to the first four, and a
  // negative n gives an empty contour.
  fNb = std::clamp(std::min(n, GetNbMax()), 0, kNbBip);
  for (int32_t i = 0; i < fNb; ++i) fBip[i].Init(contour[i]);
  fTaille = 0;
}

void VolTrou::Init(int32_t k, BipO const* contour, int32_t n) {
  Init(contour, n);
  Entoure(k);
}

void VolTrou::GetContourTrou(XPoint3* out, int32_t i) const {
  if (i < fNb) {
    out[0] = GetBip(i).GetDeb();
    out[1] = GetBip(i + 1).GetDeb();
    out[2] = GetBip(i + 1).GetFin();
    out[3] = GetBip(i).GetFin();
    return;
  }
  // Four points are written whatever the count; with three bipoints, index 3 wraps to 0 and the
  // last point repeats the first.
  for (int32_t j = 0; j < kNbBip; ++j) out[j] = i == fNb ? GetBip(j).GetDeb() : GetBip(j).GetFin();
}

void VolTrou::PlanTableau(int32_t i, CodeVoir code, XPlan& plane) const {
  plane.Init(GetBip(i), GetBip(i + 1));
  // With four bipoints and i = 3, the plane passes through bipoints 3 and 0, and j = 5 and 6 let
  // bipoints 1 and 2 fix its side. The adjustments follow because they depend on which side is
  // visible.
  for (int32_t j = i + 2; j < i + fNb; ++j) plane.Orienter(GetBip(j), code);
  plane.AjusterVI(GetBip(i));
  plane.AjusterVI(GetBip(i + 1));
}

void VolTrou::GetDirTrou(XVecteur3* dirs) const {
  for (int32_t i = 0; i < fNb; ++i) {
    XPlan plane;
    PlanTableau(i, zun::kVisible, plane);
    dirs[i] = plane.GetNormal();
  }
}

int32_t VolTrou::GetTableaux(XPlan* planes, CodeVoir code) const { return Tableaux(planes, code, false); }

// The wall's planes are not needed: the reveal flags already say which reveals lie in it.
int32_t VolTrou::GetTableaux(XPlan* planes, VolBloc const&) const { return Tableaux(planes, zun::kHidden, true); }

int32_t VolTrou::Tableaux(XPlan* planes, CodeVoir code, bool utiles) const {
  int32_t count = 0;
  for (int32_t i = 0; i < fNb; ++i) {
    if (!EstTableau(i) || (utiles && !GetBip(i).EstUtile())) continue;
    XPoint3 const q[4] = {GetBip(i).GetDeb(), GetBip(i).GetFin(), GetBip(i + 1).GetFin(), GetBip(i + 1).GetDeb()};
    // Planes are packed: with reveals 0 and 2 kept they fill slots 0 and 1, so a slot number is
    // not a reveal number.
    planes[count++].Init(q, GetBip(i + 2).GetDeb(), code);
  }
  return count;
}

CodeVoir VolTrou::IsIn(XPoint3 const& p) const {
  XPlan planes[kNbBip];
  int32_t const n = GetTableaux(planes, zun::kHidden);
  CodeVoir answer = zun::kHidden;
  for (int32_t i = 0; i < n; ++i) {
    short const s = planes[i].Sens(p);
    // The inside is hidden, so the positive side of one plane already puts the point outside. A
    // zero is only remembered, as a later plane may still exclude the point. The wall faces are
    // not tested, and with no reveal flagged the answer is hidden.
    if (s > 0) return zun::kVisible;
    if (s == 0) answer = zun::kPartial;
  }
  return answer;
}

int32_t VolTrou::GetEqTrouBase2(XPlan* planes, CodeVoir code) const {
  int32_t count = 0;
  for (int32_t i = 0; i < fNb; ++i) {
    if (GetBip(i).EstUtile()) PlanTableau(i, code, planes[count++]);
  }
  return count;
}

int32_t VolTrou::GetEqTrouBase(XPlan* planes, CodeVoir code) const {
  int32_t count = GetEqTrouBase2(planes, code);
  for (bool const start : {true, false}) {
    XPlan& face = planes[count++];
    auto end = [&](int32_t j, bool first) -> XPoint3 const& {
      return first ? GetBip(j).GetDeb() : GetBip(j).GetFin();
    };
    // The face plane goes through three points of one contour and takes its side from the other
    // contour, across the wall. It is stored after the useful reveals: four of them put the faces
    // in slots 4 and 5, three in slots 3 and 4.
    face.Init(end(0, start), end(1, start), end(2, start));
    for (int32_t j = 0; j < fNb; ++j) face.Orienter(end(j, !start), code);
    for (int32_t j = 0; j < fNb; ++j) face.AjusterVI(end(j, start));
  }
  return count;
}

void VolTrou::Ajoute(EqListe& list, XPlan* planes, int32_t n, double d, bool face) {
  if (d != 0.0) {
    for (int32_t i = 0; i < n; ++i) planes[i].Ecarter(d);
  }
  if (face) {
    list.AjouteFac(n, planes);
  } else {
    list.AjouteClip(n, planes);
  }
}

void VolTrou::GetEqTrou(EqListe& list) const {
  XPlan planes[kNbPlans];
  Ajoute(list, planes, GetEqTrouBase(planes, zun::kVisible), 0.0, false);
}

void VolTrou::GetEqTrouLarge(EqListe& list) const {
  XPlan planes[kNbPlans];
  // Normals point to the visible side, here the inside, so with a positive fEcart the minus sign
  // moves the planes outwards and widens the opening.
  Ajoute(list, planes, GetEqTrouBase(planes, zun::kVisible), -XPlan::fEcart, false);
}

void VolTrou::GetEqTrou2(EqListe& list) const {
  XPlan planes[kNbPlans];
  Ajoute(list, planes, GetEqTrouBase2(planes, zun::kVisible), 0.0, false);
}

void VolTrou::GetAntiEqTrou(EqListe& list) const {
  XPlan planes[kNbPlans];
  Ajoute(list, planes, GetEqTrouBase(planes, zun::kHidden), 0.0, true);
}

void VolTrou::GetAntiEqTrouEtroite(EqListe& list) const {
  XPlan planes[kNbPlans];
  Ajoute(list, planes, GetEqTrouBase(planes, zun::kHidden), XPlan::fEcart, true);
}

void VolTrou::GetAntiEqTrouLarge(EqListe& list) const {
  XPlan planes[kNbPlans];
  // The normals now point out of the opening, so the same minus sign shrinks the hidden inside.
  Ajoute(list, planes, GetEqTrouBase(planes, zun::kHidden), -XPlan::fEcart, true);
}

void VolTrou::CalculEqT(EqListe& list) const {
  if (EstVide()) return;
  XPlan planes[kNbPlans];
  int32_t const n = GetEqTrouBase(planes, zun::kHidden);
  // Six planes mean four useful reveals, the one case where slots 4 and 5 are the two faces; with
  // fewer reveals the faces stay unmoved.
  if (n == kNbPlans) {
    planes[4].EcarterP();
    planes[5].EcarterP();
  }
  list.AjouteFac(n, planes);
}

void VolTrou::CalculCacheExt(EqListe& list) const {
  XPlan planes[kNbBip];
  int32_t count = 0;
  for (int32_t i = 0; i < fNb; ++i) {
    if (!GetBip(i).EstUtile() || !EstTableau(i)) continue;
    XPlan& plane = planes[count++];
    PlanTableau(i, zun::kHidden, plane);
    plane.EcarterM();
  }
  list.AjouteFac(count, planes);
}

void VolTrou::CalculEqCS(EqListe& list) const {
  XPlan planes[kNbBip];
  int32_t count = 0;
  for (int32_t i = 0; i < fNb; ++i) {
    if (!EstTableau(i)) continue;
    XPlan& plane = planes[count++];
    plane.Init(GetBip(i), GetBip(i + 1));
    for (int32_t j = i + 2; j < i + fNb; ++j) plane.MakeCach(GetBip(j));
    plane.AjusterCA(GetBip(i));
    plane.AjusterCA(GetBip(i + 1));
  }
  list.AjouteFac(count, planes);
}

bool VolTrou::EstVide() const {
  if (fNb < 3) return true;
  for (int32_t i = 0; i < fNb; ++i) {
    if (fBip[i].EstUtile() && fBip[i].EstTableau()) return false;
  }
  return true;
}

CodeVoir VolTrou::Voir(XPlan const& plane) const {
  bool visible = false;
  bool hidden = false;
  for (int32_t i = 0; i < fNb; ++i) {
    for (XPoint3 const* p : {&fBip[i].GetDeb(), &fBip[i].GetFin()}) {
      short const s = plane.Sens(*p);
      visible = visible || s > 0;
      hidden = hidden || s < 0;
    }
  }
  // Points lying in the plane set neither flag, so a contour wholly in the plane answers visible,
  // as does one without bipoints.
  if (visible && hidden) return zun::kPartial;
  return hidden ? zun::kHidden : zun::kVisible;
}

Envelope VolTrou::GetVolume() const {
  Envelope box;
  box.InitVide();
  for (int32_t i = 0; i < fNb; ++i) {
    box.Ajoute(fBip[i].GetDeb());
    box.Ajoute(fBip[i].GetFin());
  }
  return box;
}

void VolTrou::SetTableaux(XPlan const* wallPlanes) { Tableaux(wallPlanes, nullptr); }

void VolTrou::SetTableaux(XPlan const* wallPlanes, PrmCoupe& cut) { Tableaux(wallPlanes, &cut); }

void VolTrou::Tableaux(XPlan const* wallPlanes, PrmCoupe const* cut) {
  for (int32_t i = 0; i < fNb; ++i) {
    XPoint3 const q[4] = {GetBip(i).GetDeb(), GetBip(i).GetFin(), GetBip(i + 1).GetFin(), GetBip(i + 1).GetDeb()};
    bool const reveal = fBip[i].EstUtile() && VolBloc::IsTableau(wallPlanes, q) &&
                        (cut == nullptr || cut->IsOpaque(q, 4) != zun::kVisible);
    // The flag is written for both outcomes, so a repeated call drops reveals that no longer reach
    // the wall or that the cut now leaves visible.
    fBip[i].SetTableau(reveal ? 1 : 0);
  }
}

int32_t VolTrou::GetPlanEqContour(XPlan const& face, XPlan* out, CodeVoir code, PVec3 const& obs) const {
  XVecteur3 dirs[kNbBip];
  GetDirTrou(dirs);
  int32_t k = 0;
  for (int32_t i = 0; i < fNb; ++i) {
    if (!GetBip(i).EstUtile()) continue;
    XPoint3 quad[4];
    GetContourTrou(quad, i);
    VolFac4 reveal;
    reveal.Init(quad);
    XPoint3 s[2];
    if (reveal.GetBip(s, face) != 2) continue;
    // Slot k advances only once the plane proves usable, so the next reveal overwrites an empty
    // one. The inward normals are indexed by i instead, and skipped reveals do not shift them.
    XPlan& plane = out[k];
    plane.Init(s[0], s[1], obs);
    // An observer on the crossing line gives no plane.
    if (plane.EstVide()) continue;
    // The side is read in the face itself: a helper plane through the crossing line and along the
    // face normal, turned towards the opening by the reveal's inward normal, gives the direction
    // that orients the observer's plane.
    XPlan inward;
    inward.Init(s[0], s[1], face.GetNormal());
    inward.MakeVisi(dirs[i]);
    plane.Orienter(inward.GetNormal(), code);
    plane.AjusterVI(s[0]);
    plane.AjusterVI(s[1]);
    ++k;
  }
  return k;
}

void VolTrou::GetEqContour(XPlan const& face, EqListe& list, PVec3 const& obs) const {
  XPlan planes[kNbBip];
  Ajoute(list, planes, GetPlanEqContour(face, planes, zun::kVisible, obs), 0.0, false);
}

void VolTrou::GetEqContourLarge(XPlan const& face, EqListe& list, PVec3 const& obs) const {
  XPlan planes[kNbBip];
  Ajoute(list, planes, GetPlanEqContour(face, planes, zun::kVisible, obs), -XPlan::fEcart, false);
}

void VolTrou::GetAntiEqContour(XPlan const& face, EqListe& list, PVec3 const& obs) const {
  XPlan planes[kNbBip];
  Ajoute(list, planes, GetPlanEqContour(face, planes, zun::kHidden, obs), 0.0, true);
}

void VolTrou::GetAntiEqContourLarge(XPlan const& face, EqListe& list, PVec3 const& obs) const {
  XPlan planes[kNbBip];
  Ajoute(list, planes, GetPlanEqContour(face, planes, zun::kHidden, obs), -XPlan::fEcart, true);
}

// The anomalies follow the order in which sub-lists are opened: outer, first inner, second inner.
struct VolTrou::EqMur {
  bool anti;  // face planes inside hidden, outer '__VI' and inner '__CA'
  void (VolTrou::*contour)(XPlan const&, EqListe&, PVec3 const&) const;
  void (VolTrou::*trou)(EqListe&) const;
  int32_t anomalies[3];  // 0: none
  bool trouSeulSansObs;   // a null observer takes the opening alone, no face
};

void VolTrou::EquationsMur(EqListe& list, PVec3 const& obs, VolBloc const& wall, EqMur const& how) const {
  CodeVoir const outer = how.anti ? zun::kVisible : zun::kHidden;
  CodeVoir const inner = how.anti ? zun::kHidden : zun::kVisible;
  EqListe* g = list.GetSGroupe(outer, zun::kPartial);
  if (g == nullptr) {
    ZUN_SET_BUG(how.anomalies[0], kClass);
    return;
  }
  EqListe* s = g->GetSGroupe(inner, zun::kPartial);
  if (s == nullptr) {
    ZUN_SET_BUG(how.anomalies[1], kClass);
    return;
  }
  bool const faces = !(how.trouSeulSansObs && obs.IsNul());
  XPlan planes[VolBloc::kNbFaces];
  CodeVoir answers[VolBloc::kNbFaces] = {};
  if (faces) {
    if (how.anti) {
      wall.CalculFace(planes);
    } else {
      wall.CalculAntiFace(planes);
    }
    wall.CalculViFace(planes, answers, obs);
    // Faces whose answer matches the outer list fill the first inner list; those matching the
    // inner one later share the second with the opening's own planes.
    for (int32_t f = 0; f < VolBloc::kNbFaces; ++f) {
      if (answers[f] == outer) (this->*how.contour)(planes[f], *s, obs);
    }
    // Neither sub-list has been accounted yet, so returning here drops both when no face gave a
    // contour plane.
    if (!how.anti && s->EstVide()) return;
    g->AjouteLeSuivant();
    s = g->GetSGroupe(inner, zun::kPartial);
    if (s == nullptr) {
      if (how.anomalies[2] != 0) ZUN_SET_BUG(how.anomalies[2], kClass);
      return;
    }
    for (int32_t f = 0; f < VolBloc::kNbFaces; ++f) {
      if (answers[f] == inner) (this->*how.contour)(planes[f], *s, obs);
    }
  }
  (this->*how.trou)(*s);
  // Inner before outer: the outer list must contain its last sub-list before it is added in turn.
  g->AjouteLeSuivant();
  list.AjouteLeSuivant();
}

void VolTrou::CalculEq(EqListe& list, PVec3 const& obs, VolBloc const& wall) const {
  EquationsMur(list, obs, wall, {false, &VolTrou::GetEqContour, &VolTrou::GetEqTrou, {421, 422, 0}, false});
}

void VolTrou::CalculEqLarge(EqListe& list, PVec3 const& obs, VolBloc const& wall) const {
  EquationsMur(list, obs, wall, {false, &VolTrou::GetEqContourLarge, &VolTrou::GetEqTrouLarge, {423, 424, 425}, false});
}

void VolTrou::CalculAntiEqu(EqListe& list, PVec3 const& obs, VolBloc const& wall) const {
  EquationsMur(list, obs, wall, {true, &VolTrou::GetAntiEqContour, &VolTrou::GetAntiEqTrou, {429, 430, 431}, false});
}

void VolTrou::CalculAntiEqLarge(EqListe& list, PVec3 const& obs, VolBloc const& wall) const {
  EquationsMur(list, obs, wall,
               {true, &VolTrou::GetAntiEqContourLarge, &VolTrou::GetAntiEqTrouLarge, {432, 433, 434}, true});
}

void VolTrou::MasquesInOuv(EqListe* list, XPoint3 const& obs, XPlan const* clips, int32_t n) const {
  if (list == nullptr) return;
  for (int32_t i = 0; i < std::min(fNb, kNbBip); ++i) {
    if (!EstTableau(i)) continue;
    // Room for the reveal clipped by up to two planes: each clip adds at most one point per edge.
    XPoint3 p[16];
    GetContourTrou(p, i);
    int32_t m = 4;
    // A reveal starts with 4 points, and two clips can bring it to 6; with 2 or fewer no surface
    // is left to mask with.
    for (int32_t j = 0; j < n && m > 2; ++j) m = clips[j].Cacher(p, std::min(m, 10));
    if (m <= 2) continue;
    m = std::min(m, 10);
    XPlan planes[11];
    for (int32_t j = 0; j < m; ++j) {
      XPlan& plane = planes[j];
      // Each side plane holds the observer and one edge, the modulo joining the last corner to the
      // first. The following corner marks the hidden side, which supposes a convex outline.
      plane.Init(p[j], p[(j + 1) % m], obs);
      plane.MakeCach(p[(j + 2) % m]);
      plane.AjusterVI(p[j]);
      plane.AjusterVI(p[(j + 1) % m]);
      plane.EcarterM();
    }
    // The reveal's own plane, visible from the observer, closes the mask so that it hides what
    // lies beyond the reveal; four corners give five planes.
    XPlan& support = planes[m];
    support.InitVI(p, m, obs);
    for (int32_t j = 0; j < m; ++j) support.AjusterVI(p[j]);
    support.EcarterM();
    list->AjouteFac(m + 1, planes);
  }
}

void VolTrou::CalculMasqueInOuv(PrmPers const& run, EqListe* list, XPoint3 const& obs) const {
  XPlan clip;
  int32_t n = 0;
  if (run.IsCacheCoupe()) {
    run.GetCoupe().GetPlanPrincipal(clip);
    clip.Inverser();
    n = 1;
  }
  // Without a cut, n is still 0 here and the clip plane is not read.
  MasquesInOuv(list, obs, &clip, n);
}

void VolTrou::CalculMasqueInOuv(PrmPers const& run, int32_t k, EqListe* list, XPoint3 const& obs) const {
  XPlan clips[2];
  int32_t n = 0;
  // When section domain k is of no use, n stays 0 and the reveals mask unclipped.
  if (run.IsCacheCoupe() && run.GetCoupe().IsUtileInterPlan(k)) {
    n = std::min(run.GetCoupe().GetPlanOpaque(clips, k), 2);
    for (int32_t j = 0; j < n; ++j) clips[j].Inverser();
  }
  MasquesInOuv(list, obs, clips, n);
}
