#include "hidden/VolBloc.h"

#include <algorithm>

#include "elements/blocks/Bloc.h"
#include "base/BilanPers.h"
#include "hidden/BipO.h"
#include "hidden/EqListe.h"
#include "hidden/PVec3.h"
#include "hidden/VolTrou.h"

namespace {

constexpr char const* kClass = "VolBloc";
constexpr char const* kFichier = zun::SourceName(__FILE__);

// Faces 1 to 4 join corners j-1 and j; the interior corner of a face lies off it and orients its
// plane.
constexpr int32_t kBasRef[VolBloc::kNbFaces] = {0, 0, 1, 2, 0, 0};

}  // namespace

// ---- set-up ----

void VolBloc::Init(XPoint3 const* bottom, XPoint3 const* top) {
  for (int32_t i = 0; i < 4; ++i) {
    fBas[i] = bottom[i];
    fHaut[i] = top[i];
  }
  for (int32_t f = 0; f < kNbFaces; ++f) {
    XPoint3 const& on = f == 4 || f == 5 ? fHaut[0] : fBas[kBasRef[f]];
    fRefInt[f] = on;
    fRefExt[f] = on;
    fFace[f] = 1;
  }
  Epaissir(0, fBas, 4);
  for (int32_t j = 1; j <= 4; ++j) Epaissir(j, GetBas(j - 1), GetBas(j), GetHaut(j - 1), GetHaut(j));
  Epaissir(5, fHaut, 4);
  fNb = 0;
  fTaille = 0;
}

void VolBloc::InitSansOuv(Bloc const& bloc) {
  XPoint3 bottom[4];
  XPoint3 top[4];
  bloc.GetPtBasHaut(bottom, top);
  SetTailleMini();
  Init(bottom, top);
}

void VolBloc::Epaissir(int32_t face, XPoint3 const* points, int32_t n) {
  XPlan plane;
  XPoint3 interior;
  GetFace(plane, face, interior);
  XPlan outer = plane;
  outer.MakeCach(interior);
  outer.AjusterCA(fRefExt[face]);
  XPlan inner = plane;
  inner.MakeVisi(interior);
  inner.AjusterCA(fRefInt[face]);
  bool outerMoved = false;
  bool innerMoved = false;
  for (int32_t i = 0; i < n; ++i) {
    XPoint3 const& p = points[i];
    if (p.EstVide()) continue;
    if (outer.Sens(p) > 0) {
      outer.SetOrigine(p);
      outerMoved = true;
    }
    if (inner.Sens(p) > 0) {
      inner.SetOrigine(p);
      innerMoved = true;
    }
  }
  if (innerMoved) {
    inner.EcarterP();
    fRefInt[face] = inner.GetOrigine();
  }
  if (outerMoved) {
    outer.EcarterP();
    fRefExt[face] = outer.GetOrigine();
  }
}

void VolBloc::Epaissir(int32_t face, XPoint3 const& p0, XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3) {
  XPoint3 const points[4] = {p0, p1, p2, p3};
  Epaissir(face, points, 4);
}

// ---- openings ----

VolTrou* VolBloc::NouveauTrou(int32_t n, int32_t anomalyEmpty, int32_t anomalyRoom, int32_t line) {
  if (EstVide()) {
    gBilanPers.SetBug(anomalyEmpty, line, kFichier, kClass);
    return nullptr;
  }
  // The opening keeps at most four bipoints; a longer contour needs no more room than that.
  uint32_t const room = GetTailleDispo();
  if (room < VolTrou::EvalueTaille(std::min(n, VolTrou::kNbBip))) {
    gBilanPers.SetBug(anomalyRoom, line, kFichier, kClass);
    return nullptr;
  }
  VolTrou* opening = PersElem::Construit<VolTrou>(GetSuivant());
  opening->SetTaille(room);
  return opening;
}

void VolBloc::Ajoute(XPlan const* faces, BipO const* contour, int32_t n) {
  VolTrou* opening = NouveauTrou(n, 381, 382, __LINE__);
  if (opening == nullptr) return;
  opening->Init(contour, n);
  opening->SetTableaux(faces);
  AjouteLeSuivant();
}

void VolBloc::Ajoute(XPlan const* faces, int32_t k, BipO const* contour, int32_t n) {
  VolTrou* opening = NouveauTrou(n, 385, 386, __LINE__);
  if (opening == nullptr) return;
  opening->Init(k, contour, n);
  opening->SetTableaux(faces);
  AjouteLeSuivant();
}

void VolBloc::Ajoute(XPlan const* faces, BipO const* contour, int32_t n, PrmCoupe& cut) {
  VolTrou* opening = NouveauTrou(n, 383, 384, __LINE__);
  if (opening == nullptr) return;
  opening->Init(contour, n);
  opening->SetTableaux(faces, cut);
  AjouteLeSuivant();
}

void VolBloc::AjouteLeSuivant() {
  VolTrou const* next = reinterpret_cast<VolTrou const*>(GetSuivant());
  uint32_t const size = next->GetTaille();
  if (size > GetTailleDispo()) {
    ZUN_SET_BUG(387, kClass);
    return;
  }
  fTaille = GetTaille() + size;
  ++fNb;
}

VolTrou* VolBloc::GetFirst() const { return reinterpret_cast<VolTrou*>(GetSuivant(EvalueTaille())); }

VolTrou* VolBloc::GetNext(VolTrou const* opening) { return reinterpret_cast<VolTrou*>(opening->GetSuivant()); }

void VolBloc::CalculTaille() const {
  uint32_t size = EvalueTaille();
  VolTrou const* opening = GetFirst();
  for (int32_t i = 0; i < fNb; ++i, opening = GetNext(opening)) size += opening->GetTaille();
  fTaille = size;
}

// ---- faces and plane sets ----

void VolBloc::GetFace(XPoint3* corners, int32_t face) const {
  if (face == 0) {
    for (int32_t i = 0; i < 4; ++i) corners[i] = fBas[i];
  } else if (face == 5) {
    for (int32_t i = 0; i < 4; ++i) corners[i] = fHaut[i];
  } else {
    corners[0] = GetBas(face - 1);
    corners[1] = GetBas(face);
    corners[2] = GetHaut(face);
    corners[3] = GetHaut(face - 1);
  }
}

void VolBloc::GetFace(XPlan& plane, int32_t face, XPoint3& interior) const {
  if (face == 0) {
    plane.Init(fBas[0], fBas[1], fBas[2]);
  } else if (face == 5) {
    plane.Init(fHaut[0], fHaut[1], fHaut[2]);
  } else {
    plane.Init(GetBas(face - 1), GetBas(face), GetHaut(face - 1));
  }
  interior = GetInterieur(face);
}

XPoint3 const& VolBloc::GetInterieur(int32_t face) const {
  if (face == 0) return fHaut[0];
  if (face == 5) return fBas[0];
  return GetBas(face + 1);
}

void VolBloc::CalculFaceS(XPlan* planes) const {
  XPoint3 interior;
  for (int32_t f = 0; f < kNbFaces; ++f) GetFace(planes[f], f, interior);
}

void VolBloc::MakeCachCentre(XPlan* planes) const {
  for (int32_t f = 0; f < kNbFaces; ++f) planes[f].MakeCach(GetInterieur(f));
}

void VolBloc::MakeVisiCentre(XPlan* planes) const {
  for (int32_t f = 0; f < kNbFaces; ++f) planes[f].MakeVisi(GetInterieur(f));
}

void VolBloc::CalculViFace(XPlan const* planes, CodeVoir* answers, PVec3 const& obs) const {
  for (int32_t f = 0; f < kNbFaces; ++f) answers[f] = planes[f].Voir(obs);
}

void VolBloc::AjusterI(XPlan* planes) const {
  for (int32_t f = 0; f < kNbFaces; ++f) planes[f].AjusterVI(fRefInt[f]);
}

void VolBloc::AjusterE(XPlan* planes) const {
  for (int32_t f = 0; f < kNbFaces; ++f) planes[f].AjusterVI(fRefExt[f]);
}

void VolBloc::AjusterICA(XPlan* planes) const {
  for (int32_t f = 0; f < kNbFaces; ++f) planes[f].AjusterCA(fRefInt[f]);
}

void VolBloc::AjusterECA(XPlan* planes) const {
  for (int32_t f = 0; f < kNbFaces; ++f) planes[f].AjusterCA(fRefExt[f]);
}

void VolBloc::CalculFace(XPlan* planes) const {
  CalculFaceS(planes);
  MakeCachCentre(planes);
  AjusterI(planes);
}

void VolBloc::CalculAntiFace(XPlan* planes) const {
  CalculFaceS(planes);
  MakeVisiCentre(planes);
  AjusterE(planes);
}

void VolBloc::FaceTestTableaux(XPlan* planes) const {
  CalculFace(planes);
  for (int32_t f = 0; f < kNbFaces; ++f) planes[f].EcarterM();
}

// ---- mask planes ----

bool VolBloc::AjoutePlan(XPlan* planes, int32_t& n, XPlan const& plane) {
  if (n >= kNbPlansMasque) {
    ZUN_SET_BUG(391, kClass);
    return false;
  }
  planes[n++] = plane;
  return true;
}

// ---- tests ----

CodeVoir VolBloc::IsIn(XPoint3 const& p) const {
  XPlan planes[kNbFaces];
  CalculFaceS(planes);
  MakeCachCentre(planes);
  CodeVoir answer = zun::kHidden;
  for (XPlan const& plane : planes) {
    short const s = plane.Sens(p);
    if (s > 0) return zun::kVisible;
    if (s == 0) answer = zun::kPartial;
  }
  return answer;
}

CodeVoir VolBloc::IsInStone(XPoint3 const& p) const {
  CodeVoir answer = IsIn(p);
  if (answer == zun::kVisible) return answer;
  if (fNb == 0) {
    ZUN_SET_BUG(418, kClass);
    return answer;
  }
  VolTrou const* opening = GetFirst();
  for (int32_t i = 0; i < fNb; ++i, opening = GetNext(opening)) {
    CodeVoir const in = opening->IsIn(p);
    if (in == zun::kHidden) return zun::kVisible;
    if (in == zun::kPartial) {
      ZUN_SET_BUG(419, kClass);
      answer = zun::kPartial;
    }
  }
  ZUN_SET_BUG(420, kClass);
  return answer;
}

bool VolBloc::IsTableau(XPlan const* planes, XPoint3 const* quad) {
  for (int32_t f = 0; f < kNbFaces; ++f) {
    bool inside = false;
    for (int32_t i = 0; i < 4 && !inside; ++i) {
      inside = !planes[f].ContientPresque(quad[i]) && planes[f].Sens(quad[i]) <= 0;
    }
    if (!inside) return false;
  }
  return true;
}

// ---- volume interface ----

template <class Add>
void VolBloc::PointsEnveloppe(Add const& add) const {
  for (XPoint3 const& p : fBas) add(p);
  for (XPoint3 const& p : fHaut) add(p);
  for (XPoint3 const& p : fRefExt) add(p);
}

Envelope VolBloc::GetVolume() const {
  Envelope box;
  box.Init(4, fBas);
  PointsEnveloppe([&](XPoint3 const& p) { box.Ajoute(p); });
  return box;
}

void VolBloc::MAJ(Envelope& box) const {
  PointsEnveloppe([&](XPoint3 const& p) { box.Ajoute(p); });
}

bool VolBloc::EstVide() const {
  for (int32_t i = 0; i < 4; ++i) {
    if (fBas[i] == fHaut[i] || GetHaut(i) == GetHaut(i + 1) || GetBas(i) == GetBas(i + 1)) return true;
  }
  return false;
}

uint32_t VolBloc::GetTailleMasque() const { return EvalueTailleMasque(fNb); }

uint32_t VolBloc::EvalueTailleMasque(int32_t n) {
  // What the masks really take, so that a run's arena split by these figures never hands a wall's
  // masks the room of the walls after it: the bloc's two nested sub-lists headed by its planes (once
  // in the outer, twice in the inner) and a cut face; then, for each opening, its sub-list and the
  // two groups of its border masks (one a face, at most) and its reveals.
  uint32_t const list = EqListe::EvalueTaille();
  uint32_t const fixed = EqFixe::EvalueTaille();
  uint32_t const bloc = 2 * list + fixed + 4 * Faclip::EvalueTaille(kNbPlansMasque);
  uint32_t const opening = 3 * (list + fixed) + kNbFacesDomaine * Faclip::EvalueTaille(kNbPlansBord) +
                           Faclip::EvalueTaille(kNbTableaux);
  return bloc + static_cast<uint32_t>(n > 0 ? n : 0) * opening;
}

CodeVoir VolBloc::Voir(XPlan const& plane) const {
  bool visible = false;
  bool hidden = false;
  for (int32_t i = 0; i < 4; ++i) {
    for (XPoint3 const* p : {&fBas[i], &fHaut[i]}) {
      short const s = plane.Sens(*p);
      hidden = hidden || s < 0;
      visible = visible || s > 0;
      if (visible && hidden) return zun::kPartial;
    }
  }
  return hidden ? zun::kHidden : zun::kVisible;
}
