// The mask lists a wall or slab builds from its own geometry (outside its material, inside it, its
// faces, its edges, the filter of one face), the room outline's filter, and the estimates of the
// size pass. A wall's objects hidden by its own masks are the element default's.
#include <algorithm>
#include <cstdint>

#include "base/BilanPers.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/Ouv.h"
#include "hidden/Envelope.h"
#include "hidden/EqListe.h"
#include "hidden/PersFac.h"
#include "hidden/PersObj.h"
#include "hidden/PersPrm.h"
#include "hidden/PersSeg.h"
#include "hidden/VolBloc.h"
#include "hidden/VolTrou.h"

namespace {

constexpr char const* kClasse = "Bloc (2)";

#define BLOC_BUG(code) gBilanPers.SetBug((code), __LINE__, zun::SourceName(__FILE__), kClasse)

uint32_t Sature(uint64_t n) { return n > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(n); }

// The record sizes the estimates are made of.
uint32_t TailleListe() { return EqListe::EvalueTaille(); }
uint32_t TailleFixe() { return EqFixe::EvalueTaille(); }
uint32_t TaillePlans(int32_t n) { return Faclip::EvalueTaille(n); }
uint32_t TailleGroupe() { return PersGroupe::EvalueTaille(); }
// A result facet as a run copies it: the face's own record (its cut keeps what does not fit in its
// surplus slot).
uint32_t TailleFacette() { return PersElem::Aligne(sizeof(PersFac)); }
// What one opening adds to the masks: its sub-lists headed by fixed masks, six border masks and
// its reveals.
uint32_t MasquesOuverture() { return 3 * (TailleListe() + TailleFixe()) + 6 * TaillePlans(8) + TaillePlans(6); }

// The face planes of a block volume with the inside hidden, for the openings' hole volumes.
void PlansFaces(VolBloc const& v, XPlan* planes) {
  v.CalculFaceS(planes);
  v.MakeCachCentre(planes);
}

}  // namespace

// ---------------------------------------------------------------- mask lists

void Bloc::CreeMasqueExt(EqListe& list) const {
  VolBloc v;
  v.InitSansOuv(*this);
  if (v.EstVide()) {
    BLOC_BUG(636);
    return;
  }
  EqListe* s = list.GetSGroupe(zun::kHidden, zun::kPartial);
  if (s == nullptr) {
    BLOC_BUG(637);
    return;
  }
  v.CalculCacheExt(*s);
  if (GetNbOuverture() > 0) {
    XPlan planes[VolBloc::kNbFaces];
    PlansFaces(v, planes);
    for (Ouv* o = GetFirstOuverture(); o != nullptr; o = GetNextOuverture(o)) {
      VolTrou hole;
      o->CreeVol(planes, hole);
      hole.CalculCacheExt(*s);
    }
  }
  list.AjouteLeSuivant();
}

void Bloc::CreeMasqueInt(EqListe& list) const {
  VolBloc v;
  v.InitSansOuv(*this);
  if (v.EstVide()) {
    BLOC_BUG(0);
    return;
  }
  EqListe* s = list.GetSGroupe(zun::kVisible, zun::kPartial);
  if (s == nullptr) {
    BLOC_BUG(637);
    return;
  }
  v.CalculAutoCache(*s);
  if (GetNbOuverture() > 0) {
    XPlan planes[VolBloc::kNbFaces];
    PlansFaces(v, planes);
    // The room outline sees a wall whole: its openings (doors included) join no rooms.
    for (Ouv* o = GetFirstOuverture(); o != nullptr; o = GetNextOuverture(o)) {
      if (!o->IsGoodForRoomDetector()) continue;
      VolTrou hole;
      o->CreeVol(planes, hole);
      hole.GetEqTrouLarge(*s);
    }
  }
  list.AjouteLeSuivant();
}

void Bloc::CreeMasqueFace(EqListe& list) const {
  VolBloc v;
  v.InitSansOuv(*this);
  if (v.EstVide()) {
    BLOC_BUG(635);
    return;
  }
  v.CalculCacheFaces(list);
}

void Bloc::CreeMasqueArete(EqListe& list) const {
  VolBloc v;
  v.InitSansOuv(*this);
  if (v.EstVide()) {
    BLOC_BUG(634);
    return;
  }
  v.CalculCacheAretes(list);
}

void Bloc::CalculFiltre(EqListe& list, short face) const {
  VolBloc v;
  v.InitSansOuv(*this);
  if (v.EstVide()) {
    BLOC_BUG(214);
    return;
  }
  EqListe* s = list.GetSGroupe(zun::kVisible);
  if (s == nullptr) {
    BLOC_BUG(215);
    return;
  }
  s->SetIdElem(GetID());
  s->AjouteFixe(zun::kPartial);
  v.CalculEqT(*s, face);
  for (Ouv* o = GetFirstOuverture(); o != nullptr; o = GetNextOuverture(o)) {
    VolTrou hole;
    o->CreeVol(hole);
    hole.GetEqTrou(*s);
  }
  list.AjouteLeSuivant();
}

void Bloc::FiltrerRoomDetector(PersSur& face) const {
  EqListe* scratch = EqPers::GetAuxil();
  if (scratch == nullptr) return;
  // Without room for the two sub-lists the list has recorded it; the face is left uncut.
  EqListe* g = scratch->GetSGroupe(zun::kVisible, zun::kPartial);
  if (g == nullptr) return;
  EqListe* m = g->GetSGroupe(zun::kVisible, zun::kPartial);
  if (m == nullptr) return;
  CreeMasqueInt(*m);
  g->AjouteLeSuivant();
  int32_t const before = scratch->GetNb();
  scratch->AjouteLeSuivant();
  // A degenerate block builds no mask: its empty sub-lists are dropped, and there is then nothing
  // of its own to remove (the list's last member is another's).
  if (scratch->GetNb() == before) return;
  m->PartVisible(face);
  scratch->EnleveLeDernier();
}

// ---------------------------------------------------------------- copies needed in a cut

int32_t Bloc::GetMultiCoupeMasque(PrmPers& prm) const {
  if (!prm.IsCacheCoupe()) return 1;
  PrmCoupe const& cut = prm.GetCoupe();
  CodeVoir const r = cut.IsOpaque(GetVolume());
  if (r == zun::kVisible) return 0;
  if (r == zun::kHidden) return 1;
  return cut.GetNbInterPlan() + 1;
}

int32_t Bloc::GetMultiCoupeObj(PrmPers& prm) const {
  if (!prm.IsCacheCoupe()) return 1;
  PrmCoupe const& cut = prm.GetCoupe();
  Envelope const box = GetVolume();
  CodeVoir const r = cut.IsAffichable(box);
  if (r == zun::kVisible) return 1;
  if (r == zun::kHidden) return 0;
  return cut.GetNbDomaine(box);
}

// ---------------------------------------------------------------- size estimates

uint32_t Bloc::GetTailleVolume() const {
  return Sature(uint64_t{VolBloc::EvalueTaille()} + uint64_t{GetNbOuverture()} * VolTrou::EvalueTaille());
}

uint32_t Bloc::GetTailleMasque() const {
  uint64_t const n = GetNbOuverture();
  uint64_t const planned = n == 0 ? TaillePlans(11) : 2 * TailleListe() + 3 * TaillePlans(11) + n * MasquesOuverture();
  // The engine's bloc mask may need more than that; the arena must hold what is really built.
  uint64_t const built = VolBloc::EvalueTailleMasque(static_cast<int32_t>(std::min<uint64_t>(n, INT32_MAX)));
  return Sature(std::max(planned, built));
}

uint32_t Bloc::GetTailleMasqueCoupe(PrmPers& prm) const {
  uint64_t const m =
      prm.IsCacheSansCoupe() ? 1u : static_cast<uint64_t>(std::max(0, prm.GetCoupe().GetNbDomaine3D(GetVolume())));
  if (m == 0) return 0;
  uint64_t t = uint64_t{GetTailleMasque()} + MasquesOuverture();
  if (m > 1) t = m * (t + 2 * (TailleListe() + TailleFixe() + TaillePlans(2) + 2 * TaillePlans(9)));
  return Sature(t);
}

namespace {

// What the objects of one opening may hold: the contours of its six possible reveals (its four
// sides, and its front and back where they lie inside the wall) of four edges each, and where each
// side meets the wall's faces, up to six edges per side, laid down whatever the run's primitives.
constexpr uint64_t kArretesBloc = 12;
constexpr uint64_t kCroisementsOuverture = 4 * 6;
constexpr uint64_t kSegmentsOuverture = 6 * 4 + kCroisementsOuverture;
constexpr uint64_t kTableauxSupplementaires = 2;

// The block's facets and those of its openings' reveals: the faces count four per opening, the
// front and back of a recess or of a hole inside the wall add up to two more.
uint64_t FacettesObjets(Bloc const& b) {
  return static_cast<uint64_t>(std::max(0, b.GetNbFacPers())) + kTableauxSupplementaires * b.GetNbOuverture();
}

}  // namespace

// Each opening lays its objects down in a sub-group of its own, after the block's: every estimate
// counts one group header per opening more than the block's.
uint32_t Bloc::GetTailleSeg() const {
  uint64_t const n = GetNbOuverture();
  return Sature(TailleGroupe() * (n + 1) + (kArretesBloc + kSegmentsOuverture * n) * PersSeg::EvalueTaille());
}

uint32_t Bloc::GetTailleFac() const {
  uint64_t const n = GetNbOuverture();
  return Sature(TailleGroupe() * (n + 1) + FacettesObjets(*this) * TailleFacette() +
                kCroisementsOuverture * n * PersSeg::EvalueTaille());
}

uint32_t Bloc::GetTailleObj(PrmPers& prm) {
  uint64_t const n = GetNbOuverture();
  uint64_t size = TailleGroupe() * (n + 1);
  if (prm.IsSeg()) {
    size += uint64_t{PersSeg::EvalueTaille()} * (kArretesBloc + kSegmentsOuverture * n);
  } else if (prm.IsFac()) {
    size += uint64_t{PersSeg::EvalueTaille()} * kCroisementsOuverture * n;
  }
  if (prm.IsFac()) size += uint64_t{TailleFacette()} * FacettesObjets(*this);
  return Sature(size);
}

void Bloc::MAJTailles(PrmPers& prm) {
  uint32_t const v = GetTailleVolume();
  uint64_t const k = static_cast<uint64_t>(std::max(0, GetMultiCoupeMasque(prm)));
  uint64_t m = GetTailleMasque();
  if (k > 1) m += (TailleListe() + TailleFixe() + TaillePlans(2)) * k * 3;
  uint64_t const objects = static_cast<uint64_t>(std::max(0, GetMultiCoupeObj(prm)));
  uint64_t const o = uint64_t{GetTailleObj(prm)} * objects + TailleGroupe();
  prm.MAJTailles(v, Sature(m), Sature(o));
}

void Bloc::MAJTaillesC(PrmPers& prm) {
  uint32_t const v = GetTailleVolume();
  uint32_t const m = GetTailleMasqueCoupe(prm);
  uint64_t const objects = static_cast<uint64_t>(std::max(0, GetMultiCoupeObj(prm)));
  uint64_t o = GetTailleObj(prm);
  if (objects > 1) o = objects * o + TailleGroupe();
  prm.MAJTailles(v, m, Sature(o));
}
