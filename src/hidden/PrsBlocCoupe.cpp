// The section faces of a wall or slab in a cut run: the face a cut plane leaves in the block's
// material, its contour edges, and the filter that keeps those edges off absent faces.
#include <algorithm>
#include <cstdint>

#include "base/BilanPers.h"
#include "drawing/Attribut.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/Ouv.h"
#include "geometry/XPlan.h"
#include "hidden/EqListe.h"
#include "hidden/PersFac.h"
#include "hidden/PersObj.h"
#include "hidden/PersPrm.h"
#include "hidden/PersSeg.h"
#include "hidden/VolBloc.h"
#include "hidden/VolGroupe.h"
#include "hidden/VolPers.h"
#include "hidden/VolTrou.h"

namespace {

constexpr char const* kClasse = "Bloc (2)";

// The filter and own-volume lists of a section: locals, never taken from the arena.
constexpr uint32_t kTailleListe = 8192;

// A mask list at the start of a local buffer, hiding by default, headed by a fixed '__PA' answer.
struct ListeLocale {
  ListeLocale() {
    list = PersElem::Construit<EqListe>(buffer);
    list->Init(kTailleListe, zun::kHidden);
    list->AjouteFixe(zun::kPartial);
  }
  ListeLocale(ListeLocale const&) = delete;
  ListeLocale& operator=(ListeLocale const&) = delete;

  alignas(PersElem::kAlignement) unsigned char buffer[kTailleListe];
  EqListe* list = nullptr;
};

// The plane's override set, both colours fixed to the run's segment colour when it has one.
ModifAttribut SurchargeSeg(PrmPers& prm, int32_t plane) {
  ModifAttribut m;
  prm.GetCoupe().GetAttributPlan(m, plane);
  if (prm.IsCouleurSegFixe()) m.SetCouleurFixe(prm.GetCouleurSegFixe());
  return m;
}

uint32_t Sature(uint64_t n) { return n > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(n); }

}  // namespace

void Bloc::CreeFaceCoupeSeuleBis(PrmPers& prm, int32_t plane, EqPers* clip, unsigned char all) const {
  PersGroupe* group = prm.GetObjet();
  if (group == nullptr) return;
  PrmCoupe const& cut = prm.GetCoupe();
  XPlan p;
  cut.GetPlan(p, plane);
  PersFace face;
  face.Init();
  face.SetTailleMini();
  if (!FacePose(face, p) && !GrandeFaceCoupe(face, p)) {
    // No face: the plane at most touches the block along a line.
    if (!prm.IsSeg()) return;
    PersSeg seg;
    seg.Init();
    if (AretePose(seg, p)) {
      seg.SetAttribut(GetAttributPers(prm));
      seg.Modifier(SurchargeSeg(prm, plane));
      ListeLocale filter;
      CalculFiltreContour(*filter.list);
      if (!filter.list->EstVide()) filter.list->PartVisible(seg);
      if (!seg.EstVide()) group->AjouteSeg(seg);
    }
    PersSeg cross;
    cross.Init();
    if (AreteCoupe(cross, p)) {
      cross.SetAttribut(GetAttributPers(prm));
      cross.Modifier(SurchargeSeg(prm, plane));
      group->AjouteSeg(cross);
    }
    return;
  }
  CoupeFaceBis(face, clip, all);
  ModifAttribut m;
  cut.GetAttributPlan(m, plane);
  bool const hatched = m.GetHachure() != 0;
  if (hatched) {
    PHachure h;
    h.Init(m.GetHachure(), m.GetBaseHachure());
    face.MAJHachure(h);
    face.SetTypeFace(kFaceHachure);
  } else {
    face.SetTypeFace(kFaceSimple);
  }
  if (prm.IsFac()) {
    face.SetAttribut(GetAttributPers());
    face.Modifier(m);
    group->Ajoute(face);
  } else if (prm.IsSeg() && hatched) {
    // A hatched section shows in a segments-only run too.
    face.SetAttribut(GetAttributPers());
    ModifAttribut seg;
    cut.GetAttributPlan(seg, plane);
    if (prm.IsCouleurSegFixe()) seg.SetCouleurSegFixe(prm.GetCouleurSegFixe());
    face.Modifier(seg);
    group->Ajoute(face);
  }
  if (prm.IsSeg()) {
    face.SetAttribut(GetAttributPers(prm));
    face.Modifier(SurchargeSeg(prm, plane));
    ListeLocale filter;
    CalculFiltreContour(*filter.list);
    face.GetSegContour(*group, filter.list->EstVide() ? nullptr : filter.list);
  }
}

void Bloc::CoupeFaceBis(PersFace& face, EqPers* clip, unsigned char all) const {
  VolGroupe* scratch = VolPers::GetAuxil();
  if (scratch == nullptr) return;
  ListeLocale own;
  PrmPers set;
  set.InitSp6(scratch, own.list);
  CreeVolumeBis(set, clip, all);
  set.CalculMasque();
  scratch->Init();
  own.list->PartVisible(face);
}

void Bloc::CalculFiltreContour(EqListe& list) const {
  EqListe* s = list.GetSGroupe(zun::kHidden);
  if (s == nullptr) {
    ZUN_SET_BUG(878, kClasse);
    return;
  }
  s->SetIdElem(GetID());
  s->AjouteFixe(zun::kPartial);
  VolBloc volume;
  CreeVol(volume);
  volume.MasqueFiltreRaccord(s);
  for (Ouv* o = GetFirstOuverture(); o != nullptr; o = GetNextOuverture(o)) {
    if (!o->Is(Ouv::kSansTab)) continue;
    VolTrou hole;
    o->CreeVol(hole);
    hole.GetAntiEqTrouEtroite(*s);
  }
  // Counted only when it holds more than its fixed answer.
  list.AjouteLeSuivant();
}

void Bloc::CreeFaceCoupeSeule(PrmPers& prm, int32_t plane) const {
  PersGroupe* group = prm.GetObjet();
  if (group == nullptr) return;
  PrmCoupe const& cut = prm.GetCoupe();
  XPlan p;
  cut.GetPlan(p, plane);
  PersFac face;
  face.Init();
  if (!GrandeFaceCoupe(face, p)) return;
  CoupeFace(face);
  ModifAttribut m;
  cut.GetAttributPlan(m, plane);
  if (prm.IsFac()) {
    face.SetAttribut(GetAttributPers());
    face.Modifier(m);
    group->Ajoute(face);
  }
  if (prm.IsSeg()) {
    face.SetAttribut(GetAttributPers(prm));
    face.Modifier(m);
    ListeLocale filter;
    VolBloc volume;
    CreeVol(volume);
    volume.MasqueFiltreRaccord(filter.list);
    face.GetSegContour(*group, filter.list->EstVide() ? nullptr : filter.list);
  }
}

uint32_t Bloc::GetTailleFaceCoupe(PrmPers& prm) const {
  uint32_t const base = ElemBase::GetTailleFaceCoupe(prm);
  uint32_t const one = TailleUneFaceCoupe(prm);
  if (base == 0 || one == 0 || !prm.IsSeg()) return base;
  // Each opening the plane crosses cuts a hole out of the face: its four sides and the rows of the
  // ribbons around it; the plane touching an edge gives two more segments.
  uint64_t const planes = base / one;
  uint64_t const more = planes * (uint64_t{GetNbOuverture()} * 16 + 2) * PersSeg::EvalueTaille();
  return Sature(uint64_t{base} + more);
}
