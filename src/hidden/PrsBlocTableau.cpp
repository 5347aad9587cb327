// What a wall or slab shows around its openings in a hidden-line run: the reveals (the faces of a
// hole that lie inside the wall: its four sides, and its front or back where that lies inside, as
// in a recess), their contour edges, and the edges where the side reveals meet the wall's faces.
#include "base/BilanPers.h"
#include "drawing/Attribut.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/Ouv.h"
#include "hidden/BipO.h"
#include "hidden/EqListe.h"
#include "hidden/PFace4.h"
#include "hidden/PersFac.h"
#include "hidden/PersObj.h"
#include "hidden/PersPrm.h"
#include "hidden/PersSeg.h"
#include "hidden/VolBloc.h"
#include "hidden/VolGroupe.h"

namespace {

constexpr char const* kClasse = "Bloc (2)";

#define BLOC_BUG(code) gBilanPers.SetBug((code), __LINE__, zun::SourceName(__FILE__), kClasse)

// Room of each of the three mask lists built around one opening.
constexpr uint32_t kTailleTampon = 20000;

// A mask list placed at the start of a buffer and granted all of it. The buffers live on the stack
// of the builder: nothing is allocated per opening and no state outlives a call.
struct Tampon {
  alignas(16) char zone[kTailleTampon];
  EqListe* Liste() {
    EqListe* list = PersElem::Construit<EqListe>(zone);
    list->Init(kTailleTampon, zun::kHidden);
    return list;
  }
};

// Empties the list, heads it with a fixed '__PA' mask and adds the masks, in the preset of `prm`,
// of the volume `build` lays into the auxiliary volume group.
template <class Build>
void Remplir(EqListe& list, PrmPers& prm, Build const& build) {
  list.Init();
  list.AjouteFixe(zun::kPartial);
  VolGroupe* const volumes = VolPers::GetAuxil();
  if (volumes == nullptr) return;
  volumes->Init();
  build(*volumes);
  volumes->CalculMasque(prm);
  volumes->Init();
}

// The side quadrilateral i of an opening: front i, front i+1, back i+1, back i.
void Cote(XPoint3 const* front, XPoint3 const* back, int32_t i, int32_t n, XPoint3* quad) {
  int32_t const j = (i + 1) % n;
  quad[0] = front[i];
  quad[1] = front[j];
  quad[2] = back[j];
  quad[3] = back[i];
}

// A facet of the quadrilateral with the attribute, cut by the wall with its openings but `opening`.
void Facette(Bloc const& b, PersFac& facet, XPlan const* planes, PrmPers& prm, XPoint3 const* quad,
             Attribut const& attr, Ouv* opening) {
  facet.Init();
  facet.SetTailleMini();
  facet.Init(quad, attr);
  b.Trouer(planes, facet, prm, opening);
}

}  // namespace

void Bloc::CreeObjPourUneOuv(Ouv* opening, EqListe* filter, Attribut const& face, Attribut const& edge,
                             PrmPers& run, XPlan const* planes) const {
  if (opening == nullptr) return;
  PrmPers sub;
  if (!sub.InitSousObjet(run)) {
    BLOC_BUG(220);
    return;
  }
  Tampon to;
  Tampon ts;
  Tampon tt;
  EqListe* const bo = to.Liste();
  EqListe* const bs = ts.Liste();
  EqListe* const bt = tt.Liste();
  PrmPers po;
  PrmPers ps;
  PrmPers pt;
  po.InitSp2(sub, bo);
  ps.InitSp3(sub, bs);
  pt.InitSp4(sub, bt);
  PersFac work;
  work.Init();
  work.SetTailleMini();

  // The wall with its other openings: it cuts every face around this one.
  Remplir(*bo, po, [&](VolGroupe& g) { CreeVolumeS(planes, g, opening); });
  XPoint3 front[4];
  XPoint3 back[4];
  int32_t const n = opening->GetTableau(front, back);
  TableauObj(planes, sub, front, face, edge, opening, filter, *bo);
  TableauObj(planes, sub, back, face, edge, opening, filter, *bo);

  Remplir(*bs, ps, [&](VolGroupe& g) { CreeVolumeOuvSauf(planes, g, opening); });
  PersGroupe* const group = sub.GetObjet();
  for (int32_t i = 0; i < n; ++i) {
    XPoint3 quad[4];
    Cote(front, back, i, n, quad);
    XPlan side;
    side.Init(quad[0], quad[1], quad[2]);
    if (!TableauObj(planes, sub, quad, face, edge, opening, filter, *bo)) continue;
    Remplir(*bt, pt, [&](VolGroupe& g) { CreeVolumeOuvS(planes, g, opening, i); });
    // Where the side meets the wall's faces, whatever the run's primitives: the edges that close
    // the reveal against the wall's faces.
    for (int32_t f = 0; f < 6; ++f) {
      PFace4 wallFace;
      Contour1Face(wallFace, f);
      work.Init(wallFace, face);
      BipO crossing;
      if (!work.IntersectionS(crossing, side)) continue;
      PersSeg seg;
      seg.Init(crossing.GetDeb(), crossing.GetFin(), edge);
      seg.PartVisible(*bs);
      seg.PartVisible(*bt);
      if (!seg.EstVide() && group != nullptr) group->Ajoute(seg);
    }
  }
  run.AjouteSousObjet();
}

bool Bloc::TableauObj(XPlan const* planes, PrmPers& prm, XPoint3 const* quad, Attribut const& face,
                      Attribut const& edge, Ouv* opening, EqListe* filter, EqListe& others) const {
  if (!VolBloc::IsTableau(planes, quad)) return false;
  // `others` is the wall with its other openings, the very list that would hole the facet: the
  // facet is cut by it once.
  PersFac facet;
  facet.Init();
  facet.SetTailleMini();
  facet.Init(quad, edge);
  facet.PartVisible(others);
  PersGroupe* const group = prm.GetObjet();
  if (group == nullptr) return true;
  if (prm.IsSeg()) facet.GetSegContour(*group, filter);
  if (prm.IsFac()) {
    facet.SetAttribut(face);
    group->Ajoute(facet);
  }
  return true;
}

// ---------------------------------------------------------------- faces only, edges only

namespace {

// The block's own part, then the reveals of every opening (no filter: openings without reveals
// included), into a sub-group of the run.
template <class Own, class Reveals>
void SeulementUnType(Bloc const& b, PrmPers& run, int32_t anomaly, int32_t line, Own const& own,
                     Reveals const& reveals) {
  PrmPers sub;
  if (!sub.InitSousObjet(run)) {
    gBilanPers.SetBug(anomaly, line, zun::SourceName(__FILE__), kClasse);
    return;
  }
  own(sub);
  for (Ouv* o = b.GetFirstOuverture(); o != nullptr; o = b.GetNextOuverture(o)) reveals(sub, o);
  run.AjouteSousObjet();
}

// Sides 0 to 3, then front, then back, each through `one` with the planes of the wall without its
// openings.
template <class One>
void ChaqueTableau(Bloc const& b, Ouv* opening, One const& one) {
  VolBloc volume;
  volume.InitSansOuv(b);
  XPlan planes[VolBloc::kNbFaces];
  volume.FaceTestTableaux(planes);
  XPoint3 front[4];
  XPoint3 back[4];
  int32_t const n = opening->GetTableau(front, back);
  for (int32_t i = 0; i < n; ++i) {
    XPoint3 quad[4];
    Cote(front, back, i, n, quad);
    one(planes, quad);
  }
  one(planes, front);
  one(planes, back);
}

}  // namespace

void Bloc::CreeFac(PrmPers& run) const {
  SeulementUnType(
      *this, run, 219, __LINE__,
      [&](PrmPers& sub) {
        Attribut attr = GetAttributPers();
        CreeFacSeul(sub, attr);
      },
      [&](PrmPers& sub, Ouv* o) { TableauFac(sub, GetAttributPers(), o); });
}

void Bloc::CreeSeg(PrmPers& run) const {
  SeulementUnType(
      *this, run, 218, __LINE__, [&](PrmPers& sub) { CreeSegSeul(sub, GetAttributPers(sub)); },
      [&](PrmPers& sub, Ouv* o) { TableauSeg(sub, GetAttributPers(sub), o); });
}

void Bloc::TableauFac(PrmPers& prm, Attribut const& attr, Ouv* opening) const {
  if (opening == nullptr) return;
  ChaqueTableau(*this, opening,
                [&](XPlan const* planes, XPoint3 const* quad) { TableauFac(planes, prm, quad, attr, opening); });
}

void Bloc::TableauSeg(PrmPers& prm, Attribut const& attr, Ouv* opening) const {
  if (opening == nullptr) return;
  ChaqueTableau(*this, opening,
                [&](XPlan const* planes, XPoint3 const* quad) { TableauSeg(planes, prm, quad, attr, opening); });
}

bool Bloc::TableauFac(XPlan const* planes, PrmPers& prm, XPoint3 const* quad, Attribut const& attr,
                      Ouv* opening) const {
  if (!VolBloc::IsTableau(planes, quad)) return false;
  PersFac facet;
  Facette(*this, facet, planes, prm, quad, attr, opening);
  if (prm.GetObjet() != nullptr) prm.GetObjet()->Ajoute(facet);
  return true;
}

bool Bloc::TableauSeg(XPlan const* planes, PrmPers& prm, XPoint3 const* quad, Attribut const& attr,
                      Ouv* opening) const {
  if (!VolBloc::IsTableau(planes, quad)) return false;
  PersFac facet;
  Facette(*this, facet, planes, prm, quad, attr, opening);
  if (prm.GetObjet() != nullptr) facet.GetSegContour(*prm.GetObjet());
  return true;
}
