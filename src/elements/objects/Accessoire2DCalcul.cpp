// Computing a placed drawing's embedded drawing from its source: a filtered copy of the source
// for a plan, the hidden-line run turned into 2D elements for a perspective, an axonometry, an
// elevation or a section, lit and shadowed as the saved drawing says unless the element asks for
// the default colour without shadows.
#include <algorithm>
#include <new>
#include <vector>

#include "base/TMemo.h"
#include "database/BaseDD.h"
#include "drawing/DessinSystem.h"
#include "drawing/Photo.h"
#include "drawing/Projection.h"
#include "elements/objects/Accessoire2D.h"
#include "hidden/EqListe.h"
#include "hidden/PersElem.h"
#include "hidden/PersApel.h"
#include "hidden/PersPrm.h"
#include "model/ElemCoupe.h"
#include "model/ElemD.h"
#include "model/EnvironnementTrv.h"
#include "prefs/Messages.h"
#include "prefs/PersParam.h"

namespace {

// The sources whose computation is under way, outermost first: a placed drawing never starts
// computing one of them again (A shows B shows A), and the chain is bounded.
thread_local std::vector<BaseDD const*> gEnCours;

class SourceEnCours {
 public:
  explicit SourceEnCours(BaseDD const* source) { gEnCours.push_back(source); }
  ~SourceEnCours() { gEnCours.pop_back(); }
  SourceEnCours(SourceEnCours const&) = delete;
  SourceEnCours& operator=(SourceEnCours const&) = delete;
};

// Texts and dimensions hidden for one run, their shown-kind flags given back afterwards: another
// placed drawing of the same source still shows them.
class TextesCaches {
 public:
  explicit TextesCaches(BaseDD* source) : fSource(source) {
    bool const wasLocked = fSource->IsLocked();
    uint32_t const count = fSource->GetNbElem();
    for (uint32_t id = 1; id <= count; ++id) {
      ElemBase* e = fSource->ElementAt(id);
      if (e == nullptr) continue;
      uint32_t const kind = e->GetType() & 0xFF;
      if (kind != 0x0d && kind != 0x0c) continue;
      fKept.push_back({id, e->GetFlags() & (kElemKindShown | kElemSimplified)});
      e->FlagOFF(kElemKindShown | kElemSimplified);
      e->FlagON(kElemDisplayListStale);
    }
    if (!wasLocked) fSource->Unlock();
  }
  ~TextesCaches() {
    bool const wasLocked = fSource->IsLocked();
    for (Kept const& k : fKept) {
      if (ElemBase* e = fSource->ElementAt(k.id)) {
        e->FlagOFF(kElemKindShown | kElemSimplified);
        e->FlagON(k.flags | kElemDisplayListStale);
      }
    }
    if (!wasLocked) fSource->Unlock();
  }
  TextesCaches(TextesCaches const&) = delete;
  TextesCaches& operator=(TextesCaches const&) = delete;

 private:
  struct Kept {
    uint32_t id;
    uint32_t flags;
  };
  BaseDD* fSource;
  std::vector<Kept> fKept;
};

}  // namespace

void Accessoire2D::GetPersParam(zun::PerspectiveSettings const& settings, PersParam& p) const {
  zun::GivePerspectiveSettings(settings, p);
  if (Is(kSansOmbre)) {
    p.segments = 1;
    p.monochrome = 1;
    p.couleurTrait.Set(gToClut[0]);
    p.faces = 0;
    p.modeOmbre = 0;
  }
}

int zun::Acc2SourcesEnCours() { return static_cast<int>(gEnCours.size()); }

BaseDD* Accessoire2D::GetNewAccBase() {
  auto* base = new (std::nothrow) BaseDD;
  if (base == nullptr) return nullptr;
  if (base->IBaseDD(nullptr, 0, 1) != 0) {
    base->Unlock();
    delete base;
    return nullptr;
  }
  base->Unlock();
  return base;
}

BaseDD* Accessoire2D::GetAccBase() const {
  if (fAccBase == nullptr) {
    fAccBase = GetNewAccBase();
    if (fAccBase != nullptr && IsImageExt() == 0) RecalculPers();
  }
  return fAccBase;
}

void Accessoire2D::RecalculPers() const {
  if (fAccBase == nullptr || GetBibID() == 0 || IsImageExt() != 0) return;
  BaseDD* const own = GetBase();
  if (own == nullptr || own->GetAcc2Liste() == nullptr) return;
  BaseDD* const source = own->GetAcc2Base(GetBibID());
  if (source == nullptr || source == own || source == fAccBase) return;
  if (std::find(gEnCours.begin(), gEnCours.end(), source) != gEnCours.end()) return;
  if (static_cast<int>(gEnCours.size()) >= kMaxImbrication) return;
  SourceEnCours running(source);

  source->ShowOnlyDrawingAndLayer(static_cast<uint32_t>(static_cast<uint16_t>(fNumDessin)),
                                  static_cast<uint32_t>(static_cast<uint16_t>(fReglage)));
  DListe* const drawings = source->GetDrawingListe();
  CoupeListe* const cuts = source->GetCoupeListe();
  EnvListe* const environments = source->GetListeEnvTrv();
  if (drawings == nullptr || cuts == nullptr || environments == nullptr) return;
  if (fNumDessin < 1 || static_cast<uint32_t>(fNumDessin) > drawings->GetNbElem()) return;
  ElemD drawing;
  {
    bool const wasLocked = drawings->IsLocked();
    auto* saved = static_cast<ElemD*>(drawings->GetElement(static_cast<uint32_t>(fNumDessin)));
    if (saved != nullptr) drawing = *saved;
    if (!wasLocked) drawings->Unlock();
    if (saved == nullptr) return;
  }

  if (drawing.GetMode() == ElemD::kPlain && drawing.GetTypeVue() == 0) {
    // A plan: the source as it stands, only that drawing and layer state shown, nothing selected.
    source->LClone(fAccBase);
    fAccBase->DeselectAll(nullptr, 0);
    source->DeselectAll(nullptr, 0);
    fAccBase->Unlock();
    source->Unlock();
    return;
  }

  PersParam p;
  GetPersParam(drawing.GetPerspective(), p);
  std::unique_ptr<TextesCaches> hidden;
  if (Is(kSansTextes)) hidden = std::make_unique<TextesCaches>(source);

  zun::SectionChoice const& choice = drawing.GetChoice();
  CoupeParam cut;
  bool withCut = false;
  if (drawing.GetMode() == ElemD::kSection) {
    p.modeCoupe = 1;
    uint32_t const set = choice.sectionSet != 0 ? choice.sectionSet : 1;
    bool const wasLocked = cuts->IsLocked();
    if (auto* entry = static_cast<ElemCoupe*>(cuts->GetElement(set))) {
      cut = entry->GetParam();
      withCut = true;
      p.coupe.Set(static_cast<uint16_t>(set));
    } else {
      p.modeCoupe = 0;
    }
    if (!wasLocked) cuts->Unlock();
    bool const envLocked = environments->IsLocked();
    if (auto* env = static_cast<EnvironnementTrv*>(environments->GetElement(choice.environment))) {
      drawing.SetPlan(XPlan(env->GetOrigine(), env->GetNormale()));
    }
    if (!envLocked) environments->Unlock();
  } else {
    p.modeCoupe = 0;
  }

  std::unique_ptr<Projection> proj(drawing.GetPhoto().InitProjection(drawing.GetTypeVue(), drawing.GetPlan()));
  if (proj == nullptr) return;
  p.environnement.Set(choice.environment);

  // The near clip: a plane just in front of the observer, the target on its visible side.
  Photo const& camera = drawing.GetPhoto();
  XVecteur3 v = camera.fObservateur - camera.fCible;
  v.Normer0(1.0);
  XPlan near(camera.fObservateur + v, v);
  near.MakeVisi(camera.fCible);
  alignas(8) char zone[Faclip::EvalueTaille(1)];
  Faclip* clip = PersElem::Construit<Faclip>(zone);
  clip->InitClip(1, &near);
  clip->SetTailleMini();

  auto prm = std::make_unique<PrmPers>();
  prm->Init(source, proj.get(), drawing.GetTypeVue() == 2 ? clip : nullptr, &p, withCut ? &cut : nullptr);
  TMemo memo;
  int32_t count = 0;
  unsigned char const hide = drawing.GetMode() == ElemD::kPerspective || drawing.GetMode() == ElemD::kSection;
  short const code = source->CalculPers(prm.get(), &memo, &count, nullptr, hide);
  source->Unlock();
  if (code == BaseDD::kPersSansMemoire) PostAlerte(239);
  if (code == BaseDD::kPersFait) {
    EclairerPers(*prm, p, camera.fCible);
    fAccBase->Vider();
    source->PersToBaseDD(fAccBase, prm.get(), &p, proj.get());
    fAccBase->Unlock();
    fDate.Now();
  }
  prm.reset();
  if (memo.HasBlock()) memo.UnlockAll();
  clip->~Faclip();
}

// ---------------------------------------------------------------- the document's placed drawings

void BaseDD::RecalculAcc2(unsigned char all) {
  bool const wasLocked = IsLocked();
  uint32_t const count = GetNbElem();
  for (uint32_t id = 1; id <= count; ++id) {
    ElemBase* e = ElementAt(id);
    if (e == nullptr || e->GetType() != kTypeAccessoire2D) continue;
    auto* placed = static_cast<Accessoire2D*>(e);
    if (placed->Is(Accessoire2D::kRecalculAuto) || all != 0) {
      // Computing may move this list (a library loaded, a copy made): the element is taken again.
      placed->RecalculPers();
    }
  }
  if (!wasLocked) Unlock();
}
