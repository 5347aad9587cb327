// A placed library object in a hidden-line run: it has no geometry of its own, so every builder
// hands the elements of its library to the same construction once per grid cell, the library
// placed for that cell, and the estimates are the library's times the number of cells.
#include "hidden/PrsAcc.h"

#include <cstdint>

#include "base/BilanPers.h"
#include "database/BaseDD.h"
#include "drawing/Attribut.h"
#include "elements/objects/Accessoire.h"
#include "hidden/EqListe.h"
#include "hidden/PersObj.h"
#include "hidden/VolGroupe.h"
#include "model/ElemBase.h"

namespace {

constexpr char const* kClasse = "Accessoire3D";

// Clamping instead of wrapping keeps an oversized estimate at the top of the range rather than
// turning it into a small one.
uint32_t Sature(uint64_t n) { return n > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(n); }

// The header of a mask sub-list: the list and its global mask.
uint32_t EnteteMasque() { return EqListe::EvalueTaille() + Faclip::EvalueTaille(11); }

}  // namespace

// ---------------------------------------------------------------- the steps

bool PersAccSousRun::Init(PrmPers& run) {
  // Set before the two virtual calls below, because the overrides of Voulu and Ouvre read the
  // caller's run through fRun.
  fRun = &run;
  // A run that does not want these results is no error: false comes back without an anomaly, and
  // Construire then skips both the walk and the merge.
  if (!Voulu()) return false;
  if (Ouvre()) return true;
  gBilanPers.SetBug(Anomalie(), __LINE__, zun::SourceName(__FILE__), Classe());
  return false;
}

void PersAccSousRun::Termine() { fRun->AjouteSousObjet(); }

void PersAccCreeSeg::ActionSousObjet(ElemBase& e) { e.CreeSeg(fSub); }
void PersAccCreeFac::ActionSousObjet(ElemBase& e) { e.CreeFac(fSub); }
void PersAccCreeCer::ActionSousObjet(ElemBase& e) { e.CreeCer(fSub); }

void PersAccCreeObj::ActionSousObjet(ElemBase& e) { e.FCreeObj(fSub, 1); }

// The layer is applied to the sub-run's group before the merge, while the group is still reached
// through fSub. Without a group the merge is still made.
void PersAccCreeObj::Termine() {
  // Whatever layer the library's elements lie on, their results are the object's.
  if (PersGroupe* results = fSub.GetObjet()) {
    ModifAttribut layer;
    layer.Init();
    layer.SetFlagsVariable();
    // SetLayer stored the unsigned layer number in the signed fExtra; this cast turns it back into
    // the same number.
    layer.SetLayerFixe(static_cast<uint32_t>(fExtra));
    results->Modifier(layer);
  }
  fRun->AjouteSousObjet();
}

void PersAccCreeObjOrient::ActionSousObjet(ElemBase& e) { e.FCreeObjOrient(fSub); }
void PersAccCreeVolume::ActionSousObjet(ElemBase& e) { e.FCreeVolume(fSub); }

// Hides the base Init rather than overriding it. The global mask goes in once, after the sub-run
// opens and before the walk hands over the first library element, so it stands once for the whole
// grid and not once per cell.
bool PersAccCreeMasque::Init(PrmPers& run, Accessoire3D const& object) {
  if (!PersAccSousRun::Init(run)) return false;
  object.CreeMasqueGlobal(fSub);
  return true;
}

void PersAccCreeMasque::ActionSousObjet(ElemBase& e) { e.FCreeMasque(fSub); }

void PersAccCreeMasque::Termine() {
  fRun->AjouteSousMasque();
  fRun->SetObsInStone(fSub);
}

// Same order as the mask step above: open, then seed once for all cells. CreeObjMasqueCoupe
// differs, as it opens and seeds a sub-run for each cell.
bool PersAccCreeObjMasque::Init(PrmPers& run, Accessoire3D& object) {
  if (!PersAccSousRun::Init(run)) return false;
  object.CreeMasqueGlobal(fSub);
  return true;
}

void PersAccCreeObjMasque::ActionSousObjet(ElemBase& e) { e.FCreeObjMasque(fSub, nullptr, 1); }

void PersAccCreeObjMasque::Termine() {
  fRun->AjouteSousObjMasque();
  fRun->SetObsInStone(fSub);
}

void PersAccCreeMasqueCoupe::ActionSousObjet(ElemBase& e) { e.FCreeMasqueCoupe(fSub); }
void PersAccCMasqueSansCoupe::ActionSousObjet(ElemBase& e) { e.FCreeMasqueSansCoupe(fSub); }

// The domain is kept in fExtra because the walk passes only the element to ActionSousObjet; the
// same domain therefore serves every cell.
bool PersAccCMasqueInterCoupe::Init(PrmPers& run, Accessoire3D const& object, int32_t domain) {
  fExtra = domain;
  return PersAccCreeMasque::Init(run, object);
}

void PersAccCMasqueInterCoupe::ActionSousObjet(ElemBase& e) { e.FCreeMasqueInterCoupe(fSub, fExtra); }

// This step derives from PersAccCreeObj and inherits its Termine, so its results take the object's
// layer. PersAccCObjSansCoupe below uses the plain merge and leaves layers alone.
void PersAccCObjCoupe::ActionSousObjet(ElemBase& e) { e.FCreeObjCoupe(fSub); }
void PersAccCObjSansCoupe::ActionSousObjet(ElemBase& e) { e.FCreeObjSansCoupe(fSub); }

// Also the Init of PersAccCFaceCoupeSeule, which differs only in the construction it calls on each
// element and in its anomaly.
bool PersAccCFaceCoupe::Init(PrmPers& run, int32_t plane) {
  fExtra = plane;
  return PersAccSousRun::Init(run);
}

void PersAccCFaceCoupe::ActionSousObjet(ElemBase& e) { e.FCreeFaceCoupe(fSub, fExtra); }
void PersAccCFaceCoupeSeule::ActionSousObjet(ElemBase& e) { e.CreeFaceCoupeSeule(fSub, fExtra); }

bool PersAccCObjInterCoupe::Init(PrmPers& run, int32_t domain) {
  fExtra = domain;
  return PersAccSousRun::Init(run);
}

void PersAccCObjInterCoupe::ActionSousObjet(ElemBase& e) { e.FCreeObjInterCoupe(fSub, fExtra); }

// No sub-run is opened here: the caller's run is only handed to the elements' estimates. The total
// restarts from the headers, so Init must come before the walk.
void PersAccTMasqueCoupe::Init(PrmPers& run) {
  fRun = &run;
  fTotal = EnteteMasque();
}

void PersAccTMasqueCoupe::ActionSousObjet(ElemBase& e) {
  // The sum is made in 64 bits and clamped after each element, so a total that reaches the maximum
  // stays there: 4294967000 + 500 gives 4294967295, not 204.
  fTotal = Sature(uint64_t{fTotal} + e.FGetTailleMasqueCoupe(*fRun));
}

// ---------------------------------------------------------------- the repetition walk

void Accessoire3D::Repeter(PersAcc& step, int32_t anomaly) const {
  BaseDD* lib = nullptr;
  unsigned char use = 0;
  TMatrice4 saved;
  BeforeLoop(lib, use, saved);
  // Construire has already opened the sub-run at this point and still merges it, only without any
  // library element in it.
  if (lib == nullptr) {
    gBilanPers.SetBug(anomaly, __LINE__, zun::SourceName(__FILE__), kClasse);
    return;
  }
  // The row runs fastest: a grid of 2 by 2 is visited as (0,0), (0,1), (1,0), (1,1). A zero count
  // in either direction visits nothing.
  for (uint32_t col = 0; col < GetNbRepX(); ++col) {
    for (uint32_t row = 0; row < GetNbRepY(); ++row) {
      // Must precede the reading of the elements, since the step expects them placed for the
      // current cell.
      InLoop(lib, col, row);
      uint32_t const n = GetNbElem();
      // Elements are numbered from 1 to n inclusive; a number may yield null, which the test below
      // skips.
      for (uint32_t k = 1; k <= n; ++k) {
        ElemBase* e = GetElem(k);
        // Children are reached through their head's family walk.
        if (e != nullptr && e->IsGoodForPers()) step.ActionSousObjet(*e);
      }
    }
  }
  Libere();
  AfterLoop(lib, use, saved);
}

// Both walks are the same Repeter; only the anomaly number tells whether the const or the
// non-const one found no library.
void Accessoire3D::DoLoop(PersAcc& step) { Repeter(step, 873); }

void Accessoire3D::DoLoopK(PersAcc& step) const { Repeter(step, 874); }

namespace {

// Init, and only when the sub-run opened, the walk and the merge.
template <class Step, class Walk, class... Args>
void Construire(Step& step, Walk walk, PrmPers& prm, Args&&... args) {
  // Init is not virtual, so it is chosen by the concrete type of the step; this is how mask steps
  // receive the object and section steps their plane or domain. Returning here also keeps Termine
  // from merging a sub-run that was never opened.
  if (!step.Init(prm, args...)) return;
  walk(step);
  step.Termine();
}

}  // namespace

// Each macro wraps a walk as a callable for Construire. ACC_WALK_K goes through the const walk and
// serves the const builders; ACC_WALK is for the non-const ones.
#define ACC_WALK_K [this](PersAcc& s) { DoLoopK(s); }
#define ACC_WALK [this](PersAcc& s) { DoLoop(s); }

void Accessoire3D::CreeSeg(PrmPers& prm) const {
  PersAccCreeSeg step;
  Construire(step, ACC_WALK_K, prm);
}

void Accessoire3D::CreeFac(PrmPers& prm) const {
  PersAccCreeFac step;
  Construire(step, ACC_WALK_K, prm);
}

void Accessoire3D::CreeCer(PrmPers& prm) const {
  PersAccCreeCer step;
  Construire(step, ACC_WALK_K, prm);
}

void Accessoire3D::CreeObj(PrmPers& prm) const {
  PersAccCreeObj step;
  // The layer has to be in the step before Construire runs, because Termine reads it at the merge.
  step.SetLayer(GetCalque());
  Construire(step, ACC_WALK_K, prm);
}

void Accessoire3D::CreeObjOrient(PrmPers& prm) {
  PersAccCreeObjOrient step;
  Construire(step, ACC_WALK, prm);
}

void Accessoire3D::CreeVolume(PrmPers& prm) const {
  PersAccCreeVolume step;
  Construire(step, ACC_WALK_K, prm);
}

void Accessoire3D::CreeMasque(PrmPers& prm) const {
  PersAccCreeMasque step;
  Construire(step, ACC_WALK_K, prm, *this);
}

void Accessoire3D::CreeObjMasque(PrmPers& prm) {
  PersAccCreeObjMasque step;
  Construire(step, ACC_WALK, prm, *this);
}

void Accessoire3D::CreeMasqueCoupe(PrmPers& prm) const {
  PersAccCreeMasqueCoupe step;
  Construire(step, ACC_WALK_K, prm, *this);
}

void Accessoire3D::CreeMasqueSansCoupe(PrmPers& prm) const {
  PersAccCMasqueSansCoupe step;
  Construire(step, ACC_WALK_K, prm, *this);
}

void Accessoire3D::CreeMasqueInterCoupe(PrmPers& prm, int32_t domain) const {
  PersAccCMasqueInterCoupe step;
  Construire(step, ACC_WALK_K, prm, *this, domain);
}

void Accessoire3D::CreeObjCoupe(PrmPers& prm) const {
  PersAccCObjCoupe step;
  // Needed here too, as this step shares the merge of PersAccCreeObj; left out, the results would
  // be given layer 0.
  step.SetLayer(GetCalque());
  Construire(step, ACC_WALK_K, prm);
}

void Accessoire3D::CreeObjSansCoupe(PrmPers& prm) const {
  PersAccCObjSansCoupe step;
  Construire(step, ACC_WALK_K, prm);
}

void Accessoire3D::CreeFaceCoupe(PrmPers& prm, int32_t plane) const {
  PersAccCFaceCoupe step;
  Construire(step, ACC_WALK_K, prm, plane);
}

void Accessoire3D::CreeFaceCoupeSeule(PrmPers& prm, int32_t plane) const {
  PersAccCFaceCoupeSeule step;
  Construire(step, ACC_WALK_K, prm, plane);
}

void Accessoire3D::CreeObjInterCoupe(PrmPers& prm, int32_t domain) const {
  PersAccCObjInterCoupe step;
  Construire(step, ACC_WALK_K, prm, domain);
}

#undef ACC_WALK_K
#undef ACC_WALK

// Walks the grid itself instead of using Repeter, because each cell gets a sub-run of its own,
// seeded with the global mask and merged before the next cell is placed.
void Accessoire3D::CreeObjMasqueCoupe(PrmPers& prm) {
  BaseDD* lib = nullptr;
  unsigned char use = 0;
  TMatrice4 saved;
  BeforeLoop(lib, use, saved);
  // Ends both loops: at once when there is no library, or later when a cell cannot open its
  // sub-run.
  bool stop = lib == nullptr;
  for (uint32_t col = 0; col < GetNbRepX() && !stop; ++col) {
    for (uint32_t row = 0; row < GetNbRepY() && !stop; ++row) {
      InLoop(lib, col, row);
      // Declared inside the loop so that no state of the previous cell's run carries over.
      PrmPers sub;
      if (!sub.InitSousObjMasque(prm, prm.GetCacheInt())) {
        // The cells already built stay.
        ZUN_SET_BUG(875, kClasse);
        // The break leaves only the row loop; the flag ends the column loop, and control still
        // reaches Libere and AfterLoop.
        stop = true;
        break;
      }
      CreeMasqueGlobal(sub);
      uint32_t const n = GetNbElem();
      for (uint32_t k = 1; k <= n; ++k) {
        ElemBase* e = GetElem(k);
        if (e != nullptr && e->IsGoodForPers()) e->FCreeObjMasqueCoupe(sub, nullptr, 1);
      }
      prm.AjouteSousObjMasque();
      prm.SetObsInStone(sub);
    }
  }
  Libere();
  AfterLoop(lib, use, saved);
}

// ---------------------------------------------------------------- size estimates

template <class Each>
uint32_t Accessoire3D::TailleRepetee(uint64_t header, Each each) const {
  // The header is part of the sum that is multiplied, so it counts once per cell: a header of 100
  // with elements of 50 and 30 on a 3 by 2 grid gives 180 * 6 = 1080. Elements that IsGoodForPers
  // would drop from the walk are counted as well.
  uint64_t sum = header;
  uint32_t const n = GetNbElem();
  for (uint32_t k = 1; k <= n; ++k) {
    if (ElemBase* e = GetElem(k)) sum += each(*e);
  }
  Libere();
  // Both counts are bounded by the object's reader, the product of the two with the sum is not:
  // 64 bits, then saturated.
  uint64_t const cells = uint64_t{GetNbRepX()} * GetNbRepY();
  // The division tests for overflow before the product is made, as a wrapped 64-bit product could
  // look small. Zero cells skip the division and give 0, header included.
  if (cells != 0 && sum > UINT64_MAX / cells) return UINT32_MAX;
  return Sature(sum * cells);
}

uint32_t Accessoire3D::GetTailleSeg() const {
  return TailleRepetee(PersGroupe::EvalueTaille(), [](ElemBase& e) { return e.GetTailleSeg(); });
}

uint32_t Accessoire3D::GetTailleFac() const {
  return TailleRepetee(PersGroupe::EvalueTaille(), [](ElemBase& e) { return e.GetTailleFac(); });
}

uint32_t Accessoire3D::GetTailleCer() const {
  return TailleRepetee(PersGroupe::EvalueTaille(), [](ElemBase& e) { return e.GetTailleCer(); });
}

uint32_t Accessoire3D::GetTailleObj(PrmPers& prm) {
  return TailleRepetee(PersGroupe::EvalueTaille(), [&prm](ElemBase& e) { return e.FGetTailleObj(prm); });
}

uint32_t Accessoire3D::GetTailleVolume() const {
  return TailleRepetee(VolGroupe::EvalueTaille(), [](ElemBase& e) { return e.FGetTailleVolume(); });
}

uint32_t Accessoire3D::GetTailleMasque() const {
  return TailleRepetee(EnteteMasque(), [](ElemBase& e) { return e.FGetTailleMasque(); });
}

uint32_t Accessoire3D::GetTailleMasqueCoupe(PrmPers& prm) const {
  // Goes through the real walk instead of TailleRepetee, so each element is asked again in every
  // cell. The headers count once here: 100 with 80 per cell over 6 cells gives 580.
  PersAccTMasqueCoupe step;
  step.Init(prm);
  DoLoopK(step);
  return step.GetTaille();
}

// ---------------------------------------------------------------- family and visibility

bool Accessoire3D::IsChefDeFamille() const {
  BaseDD* base = GetBase();
  // The lock state is noted before the child is looked up, so that a base locked by the caller
  // stays locked and only one found unlocked is unlocked afterwards.
  bool const locked = base != nullptr && base->IsLocked();
  bool const head = GetFirstEnfant() != nullptr;
  if (base != nullptr && !locked) base->Unlock();
  return head;
}

CodeVoir Accessoire3D::ExactVisibleGlobal(EqListe& masks) {
  if (EstVide()) {
    ZUN_SET_BUG(183, kClasse);
    return zun::kVisible;
  }
  uint32_t const n = GetNbElem();
  if (n == 0) {
    Libere();
    return zun::kVisible;
  }
  // Stays undecided until an element gives an answer.
  CodeVoir r = zun::kUndecided;
  for (uint32_t k = 1; k <= n; ++k) {
    ElemBase* e = GetElem(k);
    if (e == nullptr) continue;
    CodeVoir const v = e->ExactVisibleGlobal(masks);
    // One partly visible element, or two that disagree such as one visible and one hidden, settles
    // the whole object as partial, so the remaining elements need not be asked.
    if (v == zun::kPartial || (r != zun::kUndecided && v != r)) {
      Libere();
      return zun::kPartial;
    }
    r = v;
  }
  Libere();
  // Reached undecided only when every element was null or undecided itself; the object then counts
  // as visible, with an anomaly.
  if (r != zun::kUndecided) return r;
  ZUN_SET_BUG(184, kClasse);
  return zun::kVisible;
}
