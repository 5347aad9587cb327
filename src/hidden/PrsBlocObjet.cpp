// What a wall or slab gives a hidden-line run: its family walks, its objects (edges, faces and what
// lies around its openings), its masks and its section objects. The block builds all of it itself
// rather than leaving it to the element default, because it cuts its own openings into its faces
// and edges; the clip mask and `all` of the walk travel down to where the openings are chosen.
#include "base/BilanPers.h"
#include "drawing/Attribut.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/Ouv.h"
#include "hidden/ObjetsMasques.h"
#include "hidden/Envelope.h"
#include "hidden/EqListe.h"
#include "hidden/PersObj.h"
#include "hidden/PersPrm.h"
#include "hidden/VolBloc.h"
#include "hidden/VolGroupe.h"

namespace {

constexpr char const* kClasse = "Bloc (2)";

#define BLOC_BUG(code) gBilanPers.SetBug((code), __LINE__, zun::SourceName(__FILE__), kClasse)

// Room of the list that keeps the contour edges of the reveals off the block's absent faces.
constexpr uint32_t kTailleFiltre = 1024;

// The children that take part, each walked by `walk` with the parameters given.
template <class Walk>
void Enfants(Bloc const& b, EqPers* clip, unsigned char all, Walk const& walk) {
  zun::FamilyDepth depth(b.GetBase());
  if (!depth.Ok()) return;
  b.ForEachEnfant([&](ElemBase* child) {
    if (child->IsChildForPers(clip, all)) walk(*child);
    return true;
  });
}

// The objects of the block into a sub-group of the run: edges, faces, and around every opening
// that has reveals (and that `keep` accepts) its reveals and their edges.
template <class Keep>
void Objets(Bloc const& b, PrmPers& run, int32_t anomaly, int32_t line, Keep const& keep) {
  if (!run.IsSeg() && !run.IsFac()) return;
  PrmPers sub;
  if (!sub.InitSousObjet(run)) {
    gBilanPers.SetBug(anomaly, line, zun::SourceName(__FILE__), kClasse);
    return;
  }
  Attribut face = b.GetAttributPers();
  Attribut const edge = b.GetAttributPers(sub);
  if (sub.IsSeg() && sub.IsFac()) {
    b.CreeSegFacSeul(sub, edge, face);
  } else if (sub.IsSeg()) {
    b.CreeSegSeul(sub, edge);
  } else if (sub.IsFac()) {
    b.CreeFacSeul(sub, face);
  }
  if (b.GetNbOuverture() > 0) {
    alignas(16) char zone[kTailleFiltre];
    EqListe* filter = PersElem::Construit<EqListe>(zone);
    filter->Init(kTailleFiltre, zun::kHidden);
    filter->AjouteFixe(zun::kPartial);
    VolBloc volume;
    volume.InitSansOuv(b);
    volume.CalculMasqueFiltre(filter);
    b.CreeVol(volume);
    XPlan planes[VolBloc::kNbFaces];
    volume.FaceTestTableaux(planes);
    for (Ouv* o = b.GetFirstOuverture(); o != nullptr; o = b.GetNextOuverture(o)) {
      // Without reveals an opening is still a hole in the volume, but lays down nothing.
      if (o->Is(Ouv::kSansTab) || !keep(*o)) continue;
      b.CreeObjPourUneOuv(o, filter, face, edge, sub, planes);
    }
  }
  run.AjouteSousObjet();
}


// The volume with its chosen openings in the auxiliary volume group, turned into masks of the run
// by `masks` after `between` ran on the copy.
template <class Between, class Masks>
void MasquesBloc(Bloc const& b, PrmPers& run, EqPers* clip, unsigned char all, Between const& between,
                 Masks const& masks) {
  VolGroupe* const scratch = VolPers::GetAuxil();
  if (scratch == nullptr) return;
  PrmPers copy;
  copy.Init(run);
  copy.SetVolume(scratch);
  b.CreeVolumeBis(copy, clip, all);
  between(copy);
  masks(copy);
  scratch->Init();
  run.SetObsInStone(copy);
}

}  // namespace

// ---------------------------------------------------------------- the four walks

void Bloc::FCreeObj(PrmPers& run, unsigned char all) const {
  EqPers* const clip = run.GetClip();
  auto children = [&](PrmPers& prm) {
    Enfants(*this, clip, all, [&](ElemBase& child) { child.FCreeObj(prm, all); });
  };
  if (!IsChefDeFamille()) {
    CreeObjBis(run, clip, all);
    children(run);
    return;
  }
  PrmPers sub;
  if (!sub.InitSousObjet(run)) {
    BLOC_BUG(578);
    return;
  }
  CreeObjBis(sub, clip, all);
  children(sub);
  run.AjouteSousObjet();
}

void Bloc::FCreeObjCoupe(PrmPers& run) const {
  EqPers* const clip = run.GetClip();
  unsigned char const all = run.IsOnlySelect() ? 0 : 1;
  auto children = [&](PrmPers& prm) {
    Enfants(*this, clip, all, [&](ElemBase& child) { child.FCreeObjCoupe(prm); });
  };
  if (!IsChefDeFamille()) {
    CreeObjCoupeBis(run, clip, all);
    children(run);
    return;
  }
  PrmPers sub;
  if (!sub.InitSousObjet(run)) {
    BLOC_BUG(881);
    return;
  }
  CreeObjCoupeBis(sub, clip, all);
  children(sub);
  run.AjouteSousObjet();
  run.SetObsInStone(sub);
}

void Bloc::FCreeObjMasque(PrmPers& run, EqPers* clip, unsigned char all) {
  auto children = [&](PrmPers& prm) {
    Enfants(*this, clip, all, [&](ElemBase& child) { child.FCreeObjMasque(prm, clip, all); });
  };
  if (!IsChefDeFamille()) {
    CreeObjMasqueBis(run, clip, all);
    children(run);
    return;
  }
  PrmPers sub;
  if (!sub.InitSousObjMasque(run, run.GetCacheInt())) {
    BLOC_BUG(572);
    return;
  }
  CreeMasqueGlobalSimple(sub);
  CreeObjMasqueBis(sub, clip, all);
  children(sub);
  run.AjouteSousObjMasque();
  run.SetObsInStone(sub);
}

void Bloc::FCreeObjMasqueCoupe(PrmPers& run, EqPers* clip, unsigned char all) {
  auto children = [&](PrmPers& prm) {
    Enfants(*this, clip, all, [&](ElemBase& child) { child.FCreeObjMasqueCoupe(prm, clip, all); });
  };
  if (!IsChefDeFamille()) {
    CreeObjMasqueCoupeBis(run, clip, all);
    children(run);
    return;
  }
  PrmPers sub;
  if (!sub.InitSousObjMasque(run, run.GetCacheInt())) {
    BLOC_BUG(573);
    return;
  }
  CreeMasqueGlobalSimple(sub);
  CreeObjMasqueCoupeBis(sub, clip, all);
  children(sub);
  run.AjouteSousObjMasque();
  run.SetObsInStone(sub);
}

// ---------------------------------------------------------------- objects

void Bloc::CreeObj(PrmPers& run) const {
  Objets(*this, run, 221, __LINE__, [](Ouv const&) { return true; });
}

void Bloc::CreeObjBis(PrmPers& run, EqPers* clip, unsigned char all) const {
  Objets(*this, run, 570, __LINE__, [&](Ouv const& o) { return o.IsChildForPers(clip, all); });
}

void Bloc::CreeObjMasqueBis(PrmPers& run, EqPers* clip, unsigned char all) const {
  zun::ObjetsSousSesMasques(
      run, true,
      [&](PrmPers& p) {
        if (!IsTransparent()) CreeMasqueBis(p, clip, all);
      },
      [&](PrmPers& p) { CreeObjBis(p, clip, all); });
}

void Bloc::CreeObjMasqueCoupeBis(PrmPers& run, EqPers* clip, unsigned char all) const {
  zun::ObjetsSousSesMasques(
      run, false,
      [&](PrmPers& p) {
        if (!IsTransparent()) CreeMasqueCoupeBis(p, clip, all);
      },
      [&](PrmPers& p) { CreeObjCoupeBis(p, clip, all); });
}

// ---------------------------------------------------------------- masks

void Bloc::CreeMasqueBis(PrmPers& run, EqPers* clip, unsigned char all) const {
  MasquesBloc(*this, run, clip, all, [](PrmPers&) {}, [](PrmPers& c) { c.CalculMasque(); });
}

void Bloc::CreeMasqueSansCoupeBis(PrmPers& run, EqPers* clip, unsigned char all) const {
  MasquesBloc(*this, run, clip, all, [](PrmPers& c) { c.UnSetCoupe(); }, [](PrmPers& c) { c.CalculMasque(); });
}

void Bloc::CreeMasqueInterCoupeBis(PrmPers& run, int32_t domain, EqPers* clip, unsigned char all) const {
  MasquesBloc(*this, run, clip, all, [](PrmPers&) {}, [domain](PrmPers& c) { c.CalculMasqueInterCoupe(domain); });
}

void Bloc::CreeMasqueCoupeBis(PrmPers& run, EqPers* clip, unsigned char all) const {
  PrmCoupe const& cut = run.GetCoupe();
  CodeVoir const opaque = cut.IsOpaque(GetVolume());
  if (opaque == zun::kVisible) return;
  if (opaque == zun::kHidden) {
    CreeMasqueSansCoupeBis(run, clip, all);
    return;
  }
  for (int32_t k = 0; k < cut.GetNbInterPlan(); ++k) {
    if (cut.IsOpaque(k)) CreeMasqueInterCoupeBis(run, k, clip, all);
  }
}

// ---------------------------------------------------------------- section objects

void Bloc::CreeObjCoupeBis(PrmPers& run, EqPers* clip, unsigned char all) const {
  PrmPers sub;
  if (!sub.InitSousObjet(run)) {
    BLOC_BUG(574);
    return;
  }
  PrmCoupe const& cut = run.GetCoupe();
  for (int32_t p = 0; p < cut.GetNbPlan(); ++p) {
    if (cut.IsUtilePlan(p)) CreeFaceCoupeSeuleBis(sub, p, clip, all);
  }
  for (int32_t k = 0; k < cut.GetNbInterPlan(); ++k) {
    if (cut.IsUtileInterPlan(k)) CreeObjInterCoupeBis(sub, k, clip, all);
  }
  run.AjouteSousObjet();
}

void Bloc::CreeObjSansCoupeBis(PrmPers& run, EqPers* clip, unsigned char all) const {
  PrmPers copy;
  copy.Init(run);
  copy.UnSetCoupe();
  CreeObjBis(copy, clip, all);
}

void Bloc::CreeObjInterCoupeBis(PrmPers& run, int32_t domain, EqPers* clip, unsigned char all) const {
  PrmCoupe const& cut = run.GetCoupe();
  if (!cut.IsUtileInterPlan(domain)) {
    BLOC_BUG(576);
    return;
  }
  PrmPers sub;
  if (!sub.InitSousObjet(run)) {
    BLOC_BUG(577);
    return;
  }
  // A domain that lets the eye through shows the block's edges but no faces.
  if (!cut.IsOpaque(domain)) sub.UnSetFac();
  CreeObjSansCoupeBis(sub, clip, all);
  EqListe* const scratch = EqPers::GetAuxil();
  if (scratch != nullptr) {
    sub.SetMasque(scratch);
    scratch->Init();
    scratch->AjouteFixe(zun::kPartial);
    cut.CreeMasqueInterPlan(sub, domain);
    sub.CalculVisible();
    scratch->Init();
  }
  ModifAttribut m;
  cut.GetAttributInter(m, domain);
  sub.ModifierObjet(m);
  if (run.IsCouleurSegFixe()) {
    m.SetCouleurFixe(run.GetCouleurSegFixe());
    sub.ModifierSeg(m);
  }
  run.AjouteSousObjet();
}
