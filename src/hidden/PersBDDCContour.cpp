// What contours and rooms give a hidden-line run. A contour never gives a volume: a room's mean
// height plays no part. It gives its outline and its hatching as result segments; one filled with
// a pattern is opaque and also gives one facet, the region its outline encloses, and the masks
// that hide what lies behind it. Also the contour's own facet, clip and polygon masks, which the
// drawing context and the area measure use outside any run.
#include <cstdint>
#include <cstring>

#include "base/BilanPers.h"
#include "database/BaseDD.h"
#include "drawing/Attribut.h"
#include "elements/contours/Contour.h"
#include "geometry/PointFunctions.h"
#include "geometry/XPlan.h"
#include "hidden/Envelope.h"
#include "hidden/EqListe.h"
#include "hidden/PVec3.h"
#include "hidden/PersFac.h"
#include "hidden/PersMesure.h"
#include "hidden/PersObj.h"
#include "hidden/PersPrm.h"
#include "hidden/PersSeg.h"
#include "hidden/ProcActionPers.h"
#include "model/StyleHachure.h"

namespace {

constexpr const char* kClasse = "Contour";

uint32_t Sature(uint64_t n) { return n > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(n); }

int16_t Genre(SousElContour const* s) {
  SousElContour header;
  std::memcpy(&header, s, sizeof header);
  return header.fType;
}

// The contour is opaque and the observer does not see its plane edge-on: it casts masks.
bool MasqueUtile(Contour const& c, PVec3 const& observer) {
  if (!c.IsOpaque() || observer.IsNul()) return false;
  XVecteur3 const n = c.GetNormal(0);
  if (observer.IsVecteur()) return !EstPresqueOrtho(n, observer.GetXVecteur());
  XPoint3 first;
  c.GetPt(&first, 0);
  return !EstPresqueOrtho(n, observer.GetXPoint() - first);
}

// Walks the first run's points as a closed polygon: f(a, b) for each side.
template <class F>
void PolygoneDuPremier(Contour const& c, F const& f) {
  SousElContour const* first = c.GetFirstSousElem();
  uint32_t const n = Contour::NbPointsStockes(first);
  for (uint32_t i = 0; i < n; ++i) f(c.GetPnt(first, i), c.GetPnt(first, (i + 1) % n));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Fill

int Contour::TypeRemplissage() const {
  ContourStyle const style(*this);
  return style ? static_cast<int>(style->GetTypeRemplissage()) : static_cast<int>(StyleHachure::kHatch);
}

bool Contour::IsOpaque() const { return Is(kRempli) && TypeRemplissage() == StyleHachure::kPattern; }

void Contour::SetAttributHachure(Attribut& a) const {
  a.Init();
  if (Is(kUni)) {
    a.SetTextureSeg(0);
    a.SetEpaisSeg(0);
    a.SetBrosseSeg(0);
    a.SetLayer(GetCalque());
    a.SetCouleurSeg(GetCouleur(0));
    a.SetCouleurFac(GetCouleurInt());
    return;
  }
  ContourStyle const style(*this);
  if (!style) {
    a.Init(GetAttributPers());
    ZUN_SET_BUG(747, kClasse);
    return;
  }
  a.SetTextureSeg(style->GetTexture());
  a.SetEpaisSeg(style->GetEpaisseur());
  a.SetBrosseSeg(style->GetPattern());
  a.SetLayer(GetCalque());
  a.SetCouleur(style->GetCouleur(nullptr, 1));
}

bool Contour::GetPlanSupport(XPlan& plane) const {
  if (IsPlan() == 0) return false;
  GetPlan(plane, 0);
  return !plane.EstVide();
}

bool Contour::GetFaceEnglobante(XPoint3* four) const {
  XPlan plane;
  if (!GetPlanSupport(plane)) {
    ZUN_SET_BUG(201, kClasse);
    return false;
  }
  FaceEnglobante box;
  box.Init(plane);
  if (DoExplosionContour(box) != 0) {
    ZUN_SET_BUG(748, kClasse);
    return false;
  }
  return box.GetEnglobante(four);
}

bool Contour::Converti(PersFac& face) const {
  XPoint3 four[4];
  if (!GetFaceEnglobante(four)) return false;
  Attribut a;
  SetAttributHachure(a);
  face.Init(four, a);
  ProcActionConcave outline;
  outline.Init(&face);
  if (DoExplosionContour(outline) != 0) {
    ZUN_SET_BUG(0, kClasse);
    return false;
  }
  outline.Termine();
  return true;
}

// ---------------------------------------------------------------------------------------------
// Masks

void Contour::GetFac(EqListe& list, XPoint3 const& eye, XVecteur3 const& side) const {
  EqConcave* polygon = list.GetSEqConcave();
  if (polygon == nullptr) {
    ZUN_SET_BUG(0, kClasse);
    return;
  }
  polygon->SetVue(zun::kHidden, zun::kVisible);
  PolygoneDuPremier(*this, [&](XPoint3 const& a, XPoint3 const& b) { polygon->AjouteFaceContour(a, b, eye, side); });
  list.AjouteLeSuivant();
}

void Contour::GetFac(EqListe& list, XVecteur3 const& view, XVecteur3 const& side) const {
  EqConcave* polygon = list.GetSEqConcave();
  if (polygon == nullptr) {
    ZUN_SET_BUG(0, kClasse);
    return;
  }
  polygon->SetVue(zun::kHidden, zun::kVisible);
  PolygoneDuPremier(*this, [&](XPoint3 const& a, XPoint3 const& b) { polygon->AjouteFaceContour(a, b, view, side); });
  list.AjouteLeSuivant();
}

void Contour::GetClip(EqListe& list, XVecteur3 const& view, XVecteur3 const& side) const {
  EqConcave* polygon = list.GetSEqConcave();
  if (polygon == nullptr) {
    ZUN_SET_BUG(940, kClasse);
    return;
  }
  // The inside of the polygon is what stays visible.
  polygon->SetVue(zun::kVisible, zun::kHidden);
  SousElContour const* first = GetFirstSousElem();
  uint32_t const n = NbPointsStockes(first);
  XPoint3 a = GetPnt(first, 0);
  for (uint32_t i = 0; i < n; ++i) {
    XPoint3 const b = GetPnt(first, (i + 1) % n);
    XPoint3 const c = GetPnt(first, (i + 2) % n);
    if (IsAligne(a, b, c)) {
      // The middle point is skipped: the next side starts at a again.
      ZUN_SET_BUG(941, kClasse);
      continue;
    }
    polygon->AjouteFaceContour(a, b, view, side);
    a = b;
  }
  list.AjouteLeSuivant();
}

void Contour::CreeMasque(EqListe& list, PVec3 const& observer) const {
  if (observer.IsNul()) return;
  SousElContour const* first = GetFirstSousElem();
  if (NbPointsStockes(first) < 2) return;
  XPoint3 const p0 = GetPnt(first, 0);
  XPoint3 const p1 = GetPnt(first, 1);
  XVecteur3 const side = p0 - p1;
  XVecteur3 const n = GetNormal(0);
  XVecteur3 const view = observer.IsVecteur() ? observer.GetXVecteur() : observer.GetXPoint() - p0;
  if (EstOrtho(n, view)) return;
  XPlan plane;
  plane.Init(p0, n);
  plane.MakeVisi(observer);
  plane.EcarterM();
  list.AjouteFaclip(&plane, 1, zun::kHidden);
  if (observer.IsVecteur()) {
    GetFac(list, view, side);
  } else {
    GetFac(list, observer.GetXPoint(), side);
  }
}

void Contour::CreeMasque(PrmPers& prm) const {
  EqListe* list = prm.GetMasque();
  if (list == nullptr) return;
  PVec3 const observer = prm.GetObs();
  if (!MasqueUtile(*this, observer)) return;
  EqListe* own = list->GetSGroupe(zun::kVisible, zun::kPartial);
  if (own == nullptr) {
    ZUN_SET_BUG(0, kClasse);
    return;
  }
  CreeMasque(*own, observer);
  list->AjouteLeSuivant();
}

void Contour::CreeMasqueCoupe(PrmPers& prm) const {
  EqListe* list = prm.GetMasque();
  if (list == nullptr) return;
  PVec3 const observer = prm.GetObs();
  if (!MasqueUtile(*this, observer)) return;
  XPoint3 four[4];
  if (!GetFaceEnglobante(four)) return;
  Attribut hatch;
  SetAttributHachure(hatch);
  PersFac facet;
  facet.Init(four, hatch);
  // The facet keeps only its part inside the drawn domains. The working list is opened at the end
  // of the run's list and never accounted: the group built next takes its room.
  {
    PrmPers work;
    if (!work.InitSousMasque(prm, zun::kVisible)) {
      ZUN_SET_BUG(0, kClasse);
      return;
    }
    work.GetMasque()->AjouteFixe(zun::kPartial);
    prm.GetCoupe().CreeMasqueGlobal(work);
    work.GetMasque()->PartVisible(facet);
  }
  if (facet.EstVide()) return;
  EqListe* group = list->GetSGroupe(zun::kVisible, zun::kPartial);
  if (group == nullptr) {
    ZUN_SET_BUG(0, kClasse);
    return;
  }
  EqListe* cut = group->GetSGroupe(zun::kHidden, zun::kPartial);
  if (cut == nullptr) {
    ZUN_SET_BUG(0, kClasse);
    return;
  }
  facet.CreeMasque(*cut, observer);
  group->AjouteLeSuivant();
  EqListe* own = group->GetSGroupe(zun::kVisible, zun::kPartial);
  if (own == nullptr) {
    ZUN_SET_BUG(0, kClasse);
    return;
  }
  CreeMasque(*own, observer);
  group->AjouteLeSuivant();
  list->AjouteLeSuivant();
}

// ---------------------------------------------------------------------------------------------
// Objects

void Contour::CreeSeg(PrmPers& prm) const {
  PersGroupe* group = prm.GetObjet();
  if (group == nullptr) {
    ZUN_SET_BUG(681, kClasse);
    return;
  }
  ProcActionSegPers collect;
  collect.SetBuffer(group);
  if (Is(kTrace)) {
    collect.SetAttribut(GetAttributPers(prm));
    if (DoExplosionContour(collect) != 0) {
      ZUN_SET_BUG(752, kClasse);
      return;
    }
  }
  // A pattern fill is the facet of CreeFac, not lines.
  if (!Is(kRempli) || TypeRemplissage() == StyleHachure::kPattern) return;
  Attribut hatch;
  SetAttributHachure(hatch);
  collect.SetAttribut(hatch);
  if (DoExplosion(collect) != 0) ZUN_SET_BUG(682, kClasse);
}

void Contour::CreeFac(PrmPers& prm) const {
  PersGroupe* group = prm.GetObjet();
  if (group == nullptr) return;
  // Built in place with all the group's free room, so that its cut record holds the whole outline.
  PersFac* facet = group->GetSFac();
  if (facet == nullptr) return;
  if (Converti(*facet)) group->AjouteSuivantFac(*facet);
}

void Contour::CreeCer(PrmPers& prm) const {
  PersGroupe* group = prm.GetObjet();
  if (group == nullptr) {
    ZUN_SET_BUG(203, kClasse);
    return;
  }
  Attribut const at = GetAttributPers(prm);
  for (SousElContour const* s = nullptr; GetSousElem(s, &s);) {
    if (Genre(s) != kArcs) continue;
    uint32_t const n = NbPointsStockes(s);
    XPoint3 previous = GetPnt(s, 0);
    for (uint32_t i = 1; i < n; ++i) {
      XPoint3 const p = GetPnt(s, i);
      group->AjouteSeg(previous, p, at);
      previous = p;
    }
  }
}

void Contour::CreeObj(PrmPers& prm) const {
  PrmPers sub;
  if (!sub.InitSousObjet(prm)) {
    ZUN_SET_BUG(145, kClasse);
    return;
  }
  bool const pattern = TypeRemplissage() == StyleHachure::kPattern;
  if (prm.IsSeg() || prm.IsCer()) CreeSeg(sub);
  if (sub.IsFac() && Is(kRempli) && pattern) CreeFac(sub);
  prm.AjouteSousObjet();
}

void Contour::CreeObjOrient(PrmPers& prm) {
  if (IsOpaque()) CreeObj(prm);
}

void Contour::CreeObjMasque(PrmPers& prm) {
  // Its own masks would hide its own facet: the objects are built first and kept whole.
  CreeObj(prm);
  CreeMasque(prm);
}

void Contour::CreeObjMasqueCoupe(PrmPers& prm) {
  CreeObjCoupe(prm);
  CreeMasqueCoupe(prm);
}

// ---------------------------------------------------------------------------------------------
// Visibility and estimates

CodeVoir Contour::ExactVisibleGlobal(EqListe& masks) {
  CodeVoir answer = zun::kUndecided;
  for (SousElContour const* s = nullptr; GetSousElem(s, &s);) {
    uint32_t const n = NbPointsStockes(s);
    XPoint3 previous = GetPnt(s, 0);
    for (uint32_t i = 1; i < n; ++i) {
      XPoint3 const p = GetPnt(s, i);
      XPoint3 const side[2] = {p, previous};
      CodeVoir const own = masks.ExactVoirB(side);
      if (own == zun::kPartial || (answer != zun::kUndecided && own != answer)) return zun::kPartial;
      answer = own;
      previous = p;
    }
  }
  if (answer == zun::kUndecided) {
    ZUN_SET_BUG(527, kClasse);
    return zun::kVisible;
  }
  return answer;
}

uint32_t Contour::GetTailleSeg() const {
  ProcActionNbSegPers count;
  count.RAZ();
  if (DoExplosionContour(count) != 0) ZUN_SET_BUG(750, kClasse);
  if (Is(kRempli) && DoExplosion(count) != 0) ZUN_SET_BUG(751, kClasse);
  return count.GetTailleNecessaire();
}

uint32_t Contour::GetTailleFac() const { return Sature(uint64_t{GetNbPt()} * PersFac::EvalueTaille()); }

uint32_t Contour::GetTailleCer() const {
  uint64_t n = 0;
  for (SousElContour const* s = nullptr; GetSousElem(s, &s);) {
    if (Genre(s) == kArcs) n += NbPointsStockes(s);
  }
  return Sature(n * PersSeg::EvalueTaille());
}

uint32_t Contour::GetTailleObj(PrmPers& prm) {
  // CreeObj builds into a sub-group of its own: its header is part of what it takes.
  uint64_t n = PersGroupe::EvalueTaille();
  if (prm.IsSeg() || prm.IsCer()) n += GetTailleSeg();
  if (prm.IsFac()) n += GetTailleFac();
  return Sature(n);
}

uint32_t Contour::GetTailleMasque() const {
  // The sub-list, its fixed global mask, the plane and one piece per side of the polygon.
  return Sature(uint64_t{EqListe::EvalueTaille()} + EqFixe::EvalueTaille() + Faclip::EvalueTaille(1) +
                EqConcave::EvalueTaille() + uint64_t{GetNbPt()} * EqFaceC::EvalueTaille(3));
}

uint32_t Contour::GetTailleMasqueCoupe(PrmPers& prm) const {
  XPoint3 min;
  XPoint3 max;
  if (GetEncombrement(&min, &max) == 0) return 0;
  Envelope box;
  box.InitMinMax(min, max);
  if (prm.GetCoupe().GetNbDomaine3D(box) == 0) return 0;
  // In a section the own masks sit in a group beside the masks of the facet cut by the domains:
  // the group and its second sub-list, and one face mask per piece the planes leave of it.
  constexpr uint64_t kPieces = 2 * PrmCoupe::kMaxPlans + 1;
  return Sature(uint64_t{GetTailleMasque()} + 2 * (uint64_t{EqListe::EvalueTaille()} + EqFixe::EvalueTaille()) +
                kPieces * Faclip::EvalueTaille(5));
}
