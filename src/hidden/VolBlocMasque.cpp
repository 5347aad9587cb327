// The wall's hiding mask: the shadow volume of the bloc seen from the run's observer (the faces
// turned towards it and the planes through its silhouette edges), with a hole for each opening and
// for each opaque section domain it crosses, appended to the run's mask list.
#include "hidden/VolBloc.h"

#include "base/BilanPers.h"
#include "hidden/EqListe.h"
#include "hidden/FoncPlan.h"
#include "hidden/PVec3.h"
#include "hidden/PersFac.h"
#include "hidden/PersPrm.h"
#include "hidden/VolTrou.h"

namespace {

constexpr char const* kClass = "VolBloc";

constexpr int32_t kNbPlansBord = VolBloc::kNbPlansBord;
constexpr int32_t kNbFacesDomaine = VolBloc::kNbFacesDomaine;
constexpr int32_t kNbTableaux = VolBloc::kNbTableaux;
// The local list in which a face is cut by the bloc's matter.
constexpr uint32_t kTailleListeLocale = 8192;

// An anomaly with the line that names it, so that each keeps its own entry in the log when a
// shared helper records it.
struct Anomalie {
  int32_t code;
  int32_t line;
};

void Signale(Anomalie a) { gBilanPers.SetBug(a.code, a.line, zun::SourceName(__FILE__), kClass); }

// The anomalies of the plain and the section forms of the hole operations.
struct CodesTrou {
  Anomalie sansListe;
  Anomalie sansS;
  Anomalie sansG1;
  Anomalie sansG2;
};
constexpr CodesTrou kCodesTrou{
    {410, __LINE__},
    {411, __LINE__},
    {412, __LINE__},
    {413, __LINE__},
};
constexpr CodesTrou kCodesTrouDomaine{
    {924, __LINE__},
    {925, __LINE__},
    {926, __LINE__},
    {927, __LINE__},
};

// The copy of the run's parameters that writes into `list`. The copy keeps whether the cut hides,
// which the opaque-domain holes ask.
void CopieSur(PrmPers& copy, PrmPers const& prm, EqListe* list) {
  copy.Init(prm);
  copy.MakeCacheCoupe(prm.GetCacheCoupe());
  copy.SetMasque(list);
}

// Opens, after the run's list, the bloc's sub-list S1 deciding the inside answer, headed by the
// bloc's planes, and inside it S2 deciding the outside answer, headed and followed by the same
// planes; the copy of the run's parameters writes into S2, where the holes go. Answers S1, or
// null with the anomaly of the sub-list that found no room.
EqListe* OuvreSousListes(VolBloc const& wall, PrmPers const& prm, PrmPers& copy, XPlan const* planes, int32_t n,
                         Anomalie anomalyS1, Anomalie anomalyS2) {
  EqListe* s1 = prm.GetMasque()->GetSGroupe(prm.GetCacheInt());
  if (s1 == nullptr) {
    Signale(anomalyS1);
    return nullptr;
  }
  CopieSur(copy, prm, s1);
  s1->SetIdElem(wall.GetIdElem());
  s1->AjouteFaclip(planes, n, prm.GetCacheInt());
  EqListe* s2 = s1->GetSGroupe(prm.GetCacheExt());
  if (s2 == nullptr) {
    Signale(anomalyS2);
    return nullptr;
  }
  copy.SetMasque(s2);
  s2->SetIdElem(wall.GetIdElem());
  s2->AjouteFaclip(planes, n, prm.GetCacheInt());
  s2->AjouteFaclip(planes, n, prm.GetCacheInt());
  return s1;
}

// Notes the member that `add` appends to the run's list as this bloc's mask, with the bloc's box,
// so that the hiding step meets it only with what lies behind the bloc. Only a mask that hides on
// the bloc's inside, seen from an observer, lies within the bloc's image.
// The member is built right after the list's last one.
template <class Add>
void AjouteNote(VolBloc const& wall, PrmPers& prm, EqListe& list, Add const& add) {
  auto const* const at = reinterpret_cast<EqPers const*>(list.GetSuivant());
  int32_t const before = list.GetNb();
  add();
  if (list.GetNb() != before + 1 || !prm.IsCacheInt() || prm.GetObs().IsNul()) return;
  prm.NoteMasqueVolume(at, wall.GetVolume());
}

}  // namespace

// ---- mask planes ----

namespace {

// The mask planes; an observer found in the matter marks the run when asked.
int32_t PlansMasque(VolBloc const& wall, PrmPers& prm, XPlan* out, bool marqueMatiere) {
  constexpr int32_t kNbFaces = VolBloc::kNbFaces;
  if (wall.EstVide()) {
    ZUN_SET_BUG(402, kClass);
    return 0;
  }
  PVec3 const obs = prm.GetObs();
  XPlan planes[kNbFaces];
  wall.CalculFaceS(planes);
  wall.MakeCachCentre(planes);
  CodeVoir answers[kNbFaces];
  wall.CalculViFace(planes, answers, obs);
  if (prm.IsFaceInt()) {
    wall.AjusterI(planes);
    for (XPlan& p : planes) p.EcarterM();
  } else if (prm.IsFaceExt()) {
    wall.AjusterE(planes);
    for (XPlan& p : planes) p.EcarterP();
  }
  if (prm.IsCacheExt()) wall.MakeVisiCentre(planes);
  int32_t n = 0;
  for (int32_t f = 0; f < kNbFaces; ++f) {
    if (answers[f] == zun::kVisible) VolBloc::AjoutePlan(out, n, planes[f]);
  }
  if (n == 0) {
    if (obs.IsPoint()) {
      if (wall.IsInStone(obs.GetXPoint()) != zun::kVisible) {
        if (marqueMatiere) prm.SetObsInStone();
        return 0;
      }
      return -1;
    }
    if (obs.IsNul()) {
      for (int32_t f = 0; f < kNbFaces; ++f) out[f] = planes[f];
      return kNbFaces;
    }
    // A parallel view edge-on to every face sees no face: no face is turned towards it, so no
    // edge is a silhouette edge either.
    ZUN_SET_BUG(403, kClass);
  }
  auto silhouette = [&](int32_t f1, int32_t f2) {
    return (answers[f1] == zun::kVisible || answers[f2] == zun::kVisible) && answers[f1] != answers[f2];
  };
  auto b = [&](int32_t i) -> XPoint3 const& { return wall.GetBas(i); };
  auto t = [&](int32_t i) -> XPoint3 const& { return wall.GetHaut(i); };
  for (int32_t i = 0; i < 4; ++i) {
    XPlan plane;
    if (silhouette(0, i + 1)) {
      wall.BorLat(plane, prm, b(i), b(i + 1), t(i + 2), t(i + 3));
      VolBloc::AjoutePlan(out, n, plane);
    }
    if (silhouette((i + 3) % 4 + 1, i + 1)) {
      wall.BorLat(plane, prm, b(i), t(i), b(i + 2), t(i + 2));
      VolBloc::AjoutePlan(out, n, plane);
    }
    if (silhouette(5, i + 1)) {
      wall.BorLat(plane, prm, t(i), t(i + 1), b(i + 2), b(i + 3));
      VolBloc::AjoutePlan(out, n, plane);
    }
  }
  return n;
}

}  // namespace

int32_t VolBloc::MasqueBlocSeul(PrmPers& prm, XPlan* out) const { return PlansMasque(*this, prm, out, true); }

int32_t VolBloc::MasqueBlocSeulEnv(PrmPers& prm, XPlan* out) const { return PlansMasque(*this, prm, out, false); }

void VolBloc::BorLat(XPlan& out, PrmPers& prm, XPoint3 const& a, XPoint3 const& b, XPoint3 const& c,
                     XPoint3 const& d) const {
  out.Init(a, b, prm.GetObs());
  out.Orienter(c, zun::kHidden);
  out.Orienter(d, zun::kHidden);
  if (prm.IsBordInt()) {
    out.EcarterM();
  } else if (prm.IsBordExt()) {
    out.EcarterP();
  }
  if (prm.IsCacheExt()) out.Inverser();
}

// ---- the bloc mask ----

void VolBloc::CalculMasque(PrmPers& prm) const {
  XPlan planes[kNbPlansMasque];
  int32_t const n = MasqueBlocSeul(prm, planes);
  if (n == 0) {
    ZUN_SET_BUG(398, kClass);
    return;
  }
  if (n < 0) {
    if (prm.IsCacheCoupe()) {
      XPlan plane;
      prm.GetCoupe().GetPlanPrincipal(plane);
      plane.Inverser();
      MasqueBlocPlan(prm, plane);
    }
    CalculMasqueInOuv(prm);
    return;
  }
  EqListe* list = prm.GetMasque();
  if (list == nullptr) {
    ZUN_SET_BUG(399, kClass);
    return;
  }
  if (prm.IsCacheSansCoupe() && fNb == 0) {
    AjouteNote(*this, prm, *list, [&] { list->AjouteFaclip(planes, n, prm.GetCacheInt()); });
    return;
  }
  PrmPers copy;
  EqListe* s1 = OuvreSousListes(*this, prm, copy, planes, n, {400, __LINE__}, {401, __LINE__});
  if (s1 == nullptr) return;
  if (prm.IsCacheCoupe()) CalculMasqueC(copy);
  VolTrou const* trou = GetFirst();
  for (int32_t i = 0; i < fNb; ++i, trou = GetNext(trou)) CalculMasqueB(copy, *trou);
  s1->AjouteLeSuivant();
  AjouteNote(*this, prm, *list, [&] { list->AjouteLeSuivant(); });
}

void VolBloc::CalculMasqueInterCoupe(PrmPers& prm, int32_t k) const {
  XPlan planes[kNbPlansMasque];
  int32_t const n = MasqueBlocSeul(prm, planes);
  if (n == 0) {
    ZUN_SET_BUG(414, kClass);
    return;
  }
  XPlan inter[2];
  int32_t const m = prm.GetCoupe().GetInterPlan(inter, k);
  if (n < 0) {
    if (prm.IsCacheCoupe()) {
      for (int32_t j = 0; j < m; ++j) MasqueBlocPlan(prm, inter[j]);
    }
    CalculMasqueInOuv(prm, k);
    return;
  }
  EqListe* list = prm.GetMasque();
  if (list == nullptr) {
    ZUN_SET_BUG(415, kClass);
    return;
  }
  PrmPers copy;
  EqListe* s1 = OuvreSousListes(*this, prm, copy, planes, n, {416, __LINE__}, {417, __LINE__});
  if (s1 == nullptr) return;
  CalculMasqueIPC(copy, k);
  VolTrou const* trou = GetFirst();
  for (int32_t i = 0; i < fNb; ++i, trou = GetNext(trou)) CalculMasqueB(copy, *trou, inter, m);
  s1->AjouteLeSuivant();
  AjouteNote(*this, prm, *list, [&] { list->AjouteLeSuivant(); });
}

// ---- observer inside an opening ----

namespace {

// The masks seen from inside the opening that holds the observer; k < 0 for the whole run.
void MasqueDansOuverture(VolBloc const& wall, PrmPers& prm, int32_t k, Anomalie sansListe, Anomalie sansPlace) {
  if (wall.GetNb() == 0) return;
  bool const domaine = k >= 0;
  EqListe* list = prm.GetMasque();
  if (list == nullptr) {
    Signale(sansListe);
    return;
  }
  EqListe* sub = list->GetSGroupe(prm.GetCacheInt());
  if (sub == nullptr) {
    Signale(sansPlace);
    return;
  }
  sub->SetIdElem(wall.GetIdElem());
  sub->AjouteFixe(zun::kPartial);
  XPoint3 const eye = prm.GetObs().GetXPoint();
  VolTrou const* trou = wall.GetFirst();
  for (int32_t i = 0; i < wall.GetNb(); ++i, trou = VolBloc::GetNext(trou)) {
    if (trou->IsIn(eye) != zun::kHidden) continue;
    if (domaine) {
      trou->CalculMasqueInOuv(prm, k, sub, eye);
    } else {
      trou->CalculMasqueInOuv(prm, sub, eye);
    }
    list->AjouteLeSuivant();
    return;
  }
}

}  // namespace

void VolBloc::CalculMasqueInOuv(PrmPers& prm) const {
  MasqueDansOuverture(*this, prm, -1, {565, __LINE__}, {566, __LINE__});
}

void VolBloc::CalculMasqueInOuv(PrmPers& prm, int32_t k) const {
  MasqueDansOuverture(*this, prm, k, {567, __LINE__}, {568, __LINE__});
}

// ---- cut face ----

void VolBloc::MasqueBlocPlan(PrmPers& prm, XPlan const& plane) const {
  PVec3 const obs = prm.GetObs();
  if (EstVide() || plane.Voir(obs) != zun::kVisible) return;
  EqListe* list = prm.GetMasque();
  if (list == nullptr) {
    ZUN_SET_BUG(563, kClass);
    return;
  }
  PersFac face;
  if (!GetVolume().GrandeFaceCoupe(face, plane)) return;
  CoupeFace(face);
  face.Inverser();
  face.CreeMasque(*list, obs);
}

void VolBloc::CoupeFace(PersFac& face) const {
  alignas(PersElem::kAlignement) unsigned char buffer[kTailleListeLocale];
  EqListe* list = PersElem::Construit<EqListe>(buffer);
  list->Init(kTailleListeLocale, zun::kHidden);
  list->AjouteFixe(zun::kPartial);
  CalculAutoCache(*list);
  list->PartVisible(face);
}

// ---- opaque section domains ----

void VolBloc::CalculMasqueC(PrmPers& prm) const {
  if (EstVide()) {
    ZUN_SET_BUG(406, kClass);
    return;
  }
  if (!prm.IsCacheCoupe()) {
    ZUN_SET_BUG(407, kClass);
    return;
  }
  PrmCoupe const& cut = prm.GetCoupe();
  if (cut.IsOpaque(GetVolume()) != zun::kPartial) return;
  for (int32_t j = 0; j < cut.GetNbInterPlan(); ++j) {
    if (!cut.IsOpaque(j)) continue;
    XPlan planes[kNbTableaux];
    int32_t const m = cut.GetPlanOpaque(planes, j);
    if (m > 0) CalculMasqueT(prm, m, planes);
  }
}

void VolBloc::CalculMasqueIPC(PrmPers& prm, int32_t k) const {
  PrmCoupe const& cut = prm.GetCoupe();
  if (cut.IsOpaque(GetVolume()) != zun::kPartial || !cut.IsOpaque(k)) return;
  XPlan planes[kNbTableaux];
  int32_t const m = cut.GetPlanOpaque(planes, k);
  for (int32_t j = 0; j < m; ++j) {
    XPlan plane = planes[j];
    plane.Inverser();
    CalculMasqueT(prm, 1, &plane);
  }
}

// ---- opening holes ----

void VolBloc::CalculMasqueB(PrmPers& prm, VolTrou const& trou) const { CalculMasqueB(prm, trou, nullptr, 0); }

void VolBloc::CalculMasqueB(PrmPers& prm, VolTrou const& trou, XPlan const* inter, int32_t ni) const {
  bool const domaine = inter != nullptr;
  if (EstVide()) {
    if (domaine) {
      ZUN_SET_BUG(921, kClass);
    } else {
      ZUN_SET_BUG(408, kClass);
    }
    return;
  }
  if (trou.EstVide()) return;
  XPlan reveals[kNbTableaux];
  int32_t const m = trou.GetTableaux(reveals, *this);
  if (m == 0) {
    if (domaine) {
      ZUN_SET_BUG(923, kClass);
    } else {
      ZUN_SET_BUG(409, kClass);
    }
    return;
  }
  if (domaine) {
    CalculMasqueT(prm, m, reveals, inter, ni);
  } else {
    CalculMasqueT(prm, m, reveals);
  }
}

namespace {

// The hole bounded by m reveal planes, with the domain faces of the ni inter-planes when inter is
// given.
void Trou(VolBloc const& wall, PrmPers& prm, int32_t m, XPlan* reveals, XPlan const* inter, int32_t ni) {
  constexpr int32_t kNbFaces = VolBloc::kNbFaces;
  bool const domaine = inter != nullptr;
  CodesTrou const& codes = domaine ? kCodesTrouDomaine : kCodesTrou;
  ni = domaine ? (ni < 0 ? 0 : ni > 2 ? 2 : ni) : 0;
  EqListe* list = prm.GetMasque();
  if (list == nullptr) {
    Signale(codes.sansListe);
    return;
  }
  EqListe* s = list->GetSGroupe(prm.GetCacheInt());
  if (s == nullptr) {
    Signale(codes.sansS);
    return;
  }
  s->AjouteFixe(zun::kPartial);

  PVec3 const obs = prm.GetObs();
  XPlan faces[kNbFacesDomaine];
  CodeVoir answers[kNbFacesDomaine];
  wall.CalculFaceS(faces);
  wall.MakeCachCentre(faces);
  wall.CalculViFace(faces, answers, obs);
  for (int32_t j = 0; j < ni; ++j) {
    faces[kNbFaces + j] = inter[j];
    answers[kNbFaces + j] = inter[j].Voir(obs);
  }
  int32_t const nbFaces = kNbFaces + ni;
  auto bords = [&](EqListe& group, CodeVoir answer) {
    for (int32_t f = 0; f < nbFaces; ++f) {
      if (answers[f] != answer) continue;
      if (domaine) {
        wall.BorOuv(prm, group, f, faces[f], m, reveals, inter, ni);
      } else {
        wall.BorOuv(prm, group, f, faces[f], m, reveals);
      }
    }
  };

  if (!obs.IsNul()) {
    EqListe* g1 = s->GetSGroupe(prm.GetCacheExt());
    if (g1 == nullptr) {
      Signale(codes.sansG1);
      return;
    }
    g1->AjouteFixe(zun::kPartial);
    bords(*g1, zun::kVisible);
    // No face turned towards the observer shows any of the opening: nothing is seen through it.
    if (g1->EstVide()) return;
    s->AjouteLeSuivant();
  }
  EqListe* g2 = s->GetSGroupe(prm.GetCacheExt());
  if (g2 == nullptr) {
    Signale(codes.sansG2);
    return;
  }
  g2->AjouteFixe(zun::kPartial);
  if (!obs.IsNul()) bords(*g2, zun::kHidden);
  for (int32_t j = 0; j < m; ++j) {
    if (prm.IsSBordInt()) {
      reveals[j].EcarterM();
    } else if (prm.IsSBordExt()) {
      reveals[j].EcarterP();
    }
    if (prm.IsCacheInt()) reveals[j].Inverser();
  }
  g2->AjouteFaclip(reveals, m, prm.GetCacheExt());
  s->AjouteLeSuivant();
  list->AjouteLeSuivant();
}

// The border mask of one face: the pyramid from the observer through the part of the face inside
// the opening.
void Bord(VolBloc const& wall, PrmPers& prm, EqListe& list, int32_t face, XPlan const& facePlane, int32_t m,
          XPlan const* reveals, XPlan const* inter, int32_t ni) {
  XPoint3 c[4];
  if (inter != nullptr) {
    if (!wall.GetFace(c, face, inter, ni)) return;
  } else {
    wall.GetFace(c, face);
  }
  PVec3 const obs = prm.GetObs();
  XVecteur3 const normal = facePlane.GetNormal();
  XPlan planes[kNbPlansBord];
  int32_t n = 0;
  for (int32_t j = 0; j < m && n < kNbPlansBord; ++j) {
    XPoint3 e[2];
    if (!GetBipointContour(reveals[j], e, c, 4)) continue;
    bool dehors = false;
    for (int32_t i = 0; i < m && !dehors; ++i) {
      dehors = i != j && reveals[i].Voir(e[0]) == zun::kVisible && reveals[i].Voir(e[1]) == zun::kVisible;
    }
    if (dehors) continue;
    XPlan side;
    side.Init(e[0], e[1], obs);
    if (side.EstVide()) continue;
    // The plane through the crossing perpendicular to the face: its normal points, in the face,
    // from the crossing into the opening.
    XPlan across;
    across.Init(e[0], e[1], normal);
    across.MakeVisi(reveals[j].GetNormal());
    side.MakeVisi(across.GetNormal());
    side.AjusterVI(e[0]);
    side.AjusterVI(e[1]);
    planes[n++] = side;
  }
  if (n == 0) {
    // No reveal crosses the face: it shows the opening only when it lies wholly inside it.
    for (int32_t j = 0; j < m; ++j) {
      for (XPoint3 const& corner : c) {
        if (reveals[j].Voir(corner) == zun::kVisible) return;
      }
    }
  }
  for (int32_t i = 0; i < 4 && n < kNbPlansBord; ++i) {
    XPlan edge;
    edge.Init(c[i], c[(i + 1) % 4], obs);
    if (edge.EstVide()) continue;
    edge.MakeCach(c[(i + 2) % 4]);
    edge.MakeCach(c[(i + 3) % 4]);
    edge.EcarterP();
    planes[n++] = edge;
  }
  for (int32_t i = 0; i < n; ++i) {
    if (prm.IsSBordInt()) {
      planes[i].EcarterM();
    } else if (prm.IsSBordExt()) {
      planes[i].EcarterP();
    }
  }
  if (prm.IsCacheInt()) {
    for (int32_t i = 0; i < n; ++i) planes[i].Inverser();
    list.AjouteClip(n, planes);
  } else {
    list.AjouteFac(n, planes);
  }
}

}  // namespace

void VolBloc::CalculMasqueT(PrmPers& prm, int32_t m, XPlan* reveals) const {
  Trou(*this, prm, m, reveals, nullptr, 0);
}

void VolBloc::CalculMasqueT(PrmPers& prm, int32_t m, XPlan* reveals, XPlan const* inter, int32_t ni) const {
  Trou(*this, prm, m, reveals, inter, ni);
}

void VolBloc::BorOuv(PrmPers& prm, EqListe& list, int32_t face, XPlan const& facePlane, int32_t m,
                     XPlan const* reveals) const {
  Bord(*this, prm, list, face, facePlane, m, reveals, nullptr, 0);
}

void VolBloc::BorOuv(PrmPers& prm, EqListe& list, int32_t face, XPlan const& facePlane, int32_t m,
                     XPlan const* reveals, XPlan const* inter, int32_t ni) const {
  Bord(*this, prm, list, face, facePlane, m, reveals, inter, ni);
}

bool VolBloc::GetFace(XPoint3* corners, int32_t face, XPlan const* inter, int32_t ni) const {
  if (face < kNbFaces) {
    GetFace(corners, face);
    return true;
  }
  if (face >= ni + kNbFaces) {
    ZUN_SET_BUG(916, kClass);
    return false;
  }
  if (face >= kNbFacesDomaine) {
    ZUN_SET_BUG(917, kClass);
    return false;
  }
  XPlan const& plane = inter[face - kNbFaces];
  XPoint3 points[12];
  int32_t const n = CroiseAretes(plane, fBas, fHaut, points);
  if (n < 3) {
    ZUN_SET_BUG(918, kClass);
    return false;
  }
  if (!GetFaceEnglobante(plane, corners, points, n)) {
    ZUN_SET_BUG(919, kClass);
    return false;
  }
  return true;
}

int32_t VolBloc::CroiseAretes(XPlan const& plane, XPoint3 const* bas, XPoint3 const* haut, XPoint3* out) {
  int32_t n = 0;
  for (int32_t i = 0; i < 4; ++i) {
    int32_t const j = (i + 1) % 4;
    if (plane.IntersecS(bas[i], bas[j], out[n])) ++n;
    if (plane.IntersecS(bas[i], haut[i], out[n])) ++n;
    if (plane.IntersecS(haut[i], haut[j], out[n])) ++n;
  }
  return n;
}
