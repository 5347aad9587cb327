// The selection is nothing but the elements' flags. The commands here select, hide, move, delete
// and group what carries them, erasing each element's old image before its flags change and
// drawing it again afterwards, when a document's view is given.
#include <vector>

#include "database/BaseDD.h"
#include "drawing/TDessin.h"
#include "model/ElemBase.h"
#include "model/Groupe.h"
#include "model/Historique.h"
#include "model/DocumentParts.h"
#include "model/LCalque.h"

namespace {

// The view a command draws in: none without a document or without a window.
TDessin* DessinOf(TZunDoc* doc) { return zun::DocumentDrawing(doc); }

// Changes the flags of element `id` between erasing its old image and drawing it again. An
// OpenGL view rebuilds the element's display list instead of erasing.
template <class Change>
void RedrawAround(BaseDD& base, uint32_t id, TDessin* dessin, Change change) {
  ElemBase* element = base.ElementAt(id);
  if (element == nullptr) return;
  if (dessin != nullptr && !dessin->UseOpenGL()) {
    element->EffaceFamille(dessin);
    element = base.ElementAt(id);
  }
  change(*element);
  if (dessin != nullptr) base.ElementAt(id)->TraceFamille(dessin);
}

void Select(ElemBase& element) { element.FlagON(kElemSelected | kElemDisplayListStale); }

void Deselect(ElemBase& element) {
  element.FlagOFF(kElemSelected);
  element.FlagON(kElemDisplayListStale);
}

// Brackets a batch of erasing and drawing in the view, when there is one.
class DrawingBatch {
 public:
  DrawingBatch(BaseDD& base, TDessin* dessin) : fBase(base), fDessin(dessin) {
    if (fDessin != nullptr) fDessin->BeginDrawing(0);
  }
  ~DrawingBatch() {
    if (fDessin != nullptr) fDessin->EndDrawing(&fBase);
  }
  DrawingBatch(DrawingBatch const&) = delete;
  DrawingBatch& operator=(DrawingBatch const&) = delete;

 private:
  BaseDD& fBase;
  TDessin* fDessin;
};

// Leaves the element list unlocked at the end of the scope unless it was locked at its start.
class KeepLockState {
 public:
  explicit KeepLockState(BaseDD& base) : fBase(base), fWasLocked(base.IsLocked()) {}
  ~KeepLockState() {
    if (!fWasLocked) fBase.Unlock();
  }
  KeepLockState(KeepLockState const&) = delete;
  KeepLockState& operator=(KeepLockState const&) = delete;

 private:
  BaseDD& fBase;
  bool fWasLocked;
};

// Calls visit(i, element) for each element i, `first` to the count, that has every bit of `mask`.
template <class Visit>
void ForEachWith(BaseDD& base, uint32_t mask, Visit visit, uint32_t first = 1) {
  uint32_t const count = base.GetNbElem();
  for (uint32_t i = first == 0 ? 1 : first; i <= count; ++i) {
    ElemBase* element = base.ElementAt(i);
    if (element != nullptr && element->Is(mask)) visit(i, *element);
  }
}

// Calls visit(id) for both element ids of each constrained point of the element's record.
template <class Visit>
void ForEachNamedId(ElemBase& element, Visit visit) {
  Historique* record = nullptr;
  if (element.GetHistorique(&record) != 0) return;
  for (uint32_t k = 1; k <= record->GetNbPntC(); ++k) {
    PntC* point = nullptr;
    if (record->GetPntCPtr(&point, k) != 0) continue;
    visit(point->GetId1());
    visit(point->GetId2());
  }
}

void Mark(BaseDD& base, uint32_t id) {
  if (ElemBase* element = base.ElementAt(id)) element->FlagON(kElemMark2);
}

void ClearMarks(BaseDD& base) {
  ForEachWith(base, kElemMark2, [](uint32_t, ElemBase& element) { element.FlagOFF(kElemMark2); });
}

// Selects, in one drawing batch, every marked element that has every bit of `mask`; every mark is
// cleared. Marking first and drawing afterwards erases and draws each element at most once.
void SelectMarked(BaseDD& base, TZunDoc* doc, uint32_t mask) {
  TDessin* const dessin = DessinOf(doc);
  DrawingBatch batch(base, dessin);
  ForEachWith(base, kElemMark2, [&](uint32_t id, ElemBase& element) {
    if (!element.Is(mask)) {
      element.FlagOFF(kElemMark2);
      return;
    }
    RedrawAround(base, id, dessin, [](ElemBase& e) {
      Select(e);
      e.FlagOFF(kElemMark2);
    });
  });
}

// Runs a related-selection command: clears the marks, lets `mark` set them, selects the marked
// elements, and keeps the list's lock state.
template <class MarkRelated>
void SelectRelated(BaseDD& base, TZunDoc* doc, uint32_t mask, MarkRelated mark) {
  KeepLockState keep(base);
  ClearMarks(base);
  mark();
  SelectMarked(base, doc, mask);
}

bool IsJoin(uint32_t type) { return type == kTypeRaccordL || type == kTypeRaccordT || type == kTypeRaccord0; }

}  // namespace

// ---------------------------------------------------------------- selecting

void BaseDD::DeselectAll(TZunDoc* doc, unsigned char redraw) {
  TDessin* const dessin = DessinOf(doc);
  KeepLockState keep(*this);
  DrawingBatch batch(*this, redraw != 0 ? dessin : nullptr);
  ForEachWith(*this, kElemSelection, [&](uint32_t id, ElemBase&) { RedrawAround(*this, id, dessin, Deselect); });
}

void BaseDD::SelectAll(TZunDoc* doc) {
  TDessin* const dessin = DessinOf(doc);
  KeepLockState keep(*this);
  DrawingBatch batch(*this, dessin);
  ForEachWith(*this, kElemSelection & ~kElemSelected,
              [&](uint32_t id, ElemBase&) { RedrawAround(*this, id, dessin, Select); });
}

void BaseDD::SelectConjoint(TZunDoc* doc) {
  SelectRelated(*this, doc, 0, [&] {
    ForEachWith(*this, kElemDisplayable | kElemSelected, [&](uint32_t id, ElemBase& element) {
      // A child of two parents joins them: the other parent is conjoint.
      std::vector<uint32_t> others;
      element.ForEachEnfant([&](ElemBase* child) {
        if (child->GetIDPere() == id) others.push_back(child->GetIDMere());
        if (child->GetIDMere() == id) others.push_back(child->GetIDPere());
        return true;
      });
      for (uint32_t other : others) Mark(*this, other);
    });
  });
}

void BaseDD::SelectAntecedant(TZunDoc* doc) {
  SelectRelated(*this, doc, kElemIndependent | kElemSelectable, [&] {
    ForEachWith(*this, kElemDisplayable | kElemSelected | kElemHasHistorique, [&](uint32_t, ElemBase& element) {
      ForEachNamedId(element, [&](uint32_t named) { Mark(*this, named); });
    });
  });
}

void BaseDD::SelectDependant(TZunDoc* doc) {
  uint32_t const candidate = (kElemSelection & ~kElemSelected) | kElemHasHistorique;
  SelectRelated(*this, doc, 0, [&] {
    // Only the selection as it was counts: a dependant is marked, not selected, until the end, so
    // the dependants of dependants stay out.
    ForEachWith(*this, kElemDisplayable | kElemSelected, [&](uint32_t i, ElemBase&) {
      uint32_t const count = GetNbElem();
      for (uint32_t j = i + 1; j <= count; ++j) {
        ElemBase* later = ElementAt(j);
        if (later == nullptr || !later->Is(candidate)) continue;
        bool names = false;
        ForEachNamedId(*later, [&](uint32_t named) { names = names || named == i; });
        if (names) later->FlagON(kElemMark2);
      }
    });
  });
}

// ---------------------------------------------------------------- layers and hiding

uint32_t BaseDD::Selection2Calque(TZunDoc* doc, unsigned short layer, unsigned char withFamily) {
  // A layer that does not exist (or is deleted) would leave its elements on a layer no list
  // describes.
  if (fCalques == nullptr || layer == 0 || layer > fCalques->GetNbElem()) return 0;
  bool const layersLocked = fCalques->IsLocked();
  auto* target = static_cast<ECalque*>(fCalques->GetElement(layer));
  bool const exists = target != nullptr && !target->IsDeleted();
  bool const hidden = exists && target->GetState() == ECalque::kCache;
  if (!layersLocked) fCalques->Unlock();
  if (!exists) return 0;

  TDessin* const dessin = DessinOf(doc);
  bool const erase = hidden && dessin != nullptr && !dessin->UseOpenGL();
  KeepLockState keep(*this);
  uint32_t moved = 0;
  DrawingBatch batch(*this, erase ? dessin : nullptr);
  ForEachWith(*this, kElemSelection, [&](uint32_t id, ElemBase& element) {
    if (erase) element.EffaceFamille(dessin);
    ElemBase* const again = ElementAt(id);
    if (withFamily != 0) {
      again->SetCalqueFamille(layer);
    } else {
      again->SetCalque(layer);
    }
    ++moved;
  });
  return moved;
}

void BaseDD::Cacher() {
  KeepLockState keep(*this);
  ForEachWith(*this, kElemSelection, [](uint32_t, ElemBase& element) { element.FlagOFF(kElemNotHidden); });
}

void BaseDD::AnnulerCacher() {
  KeepLockState keep(*this);
  ForEachWith(*this, 0, [](uint32_t, ElemBase& element) { element.FlagON(kElemNotHidden); });
}

// ---------------------------------------------------------------- deleting

void BaseDD::Effacer(unsigned char newOperation) {
  uint32_t const count = GetNbElem();
  std::vector<uint32_t> otherParents;
  for (uint32_t i = 1; i <= count; ++i) {
    ElemBase* element = ElementAt(i);
    if (element == nullptr || !element->Is(kElemSelection)) continue;
    // The children leave the chains as they die, so their other parents are noted first.
    otherParents.clear();
    element->ForEachEnfant([&](ElemBase* child) {
      uint32_t const other = child->GetIDPere() == i ? child->GetIDMere() : child->GetIDPere();
      if (other != 0) otherParents.push_back(other);
      return true;
    });
    element->TuerFamille(fNOFonc);
    // A parent that shared a removed child closes what the child held open (a wall, the gap of a
    // junction).
    for (uint32_t other : otherParents) {
      if (ElemBase* parent = ElementAt(other)) parent->MiseAJourFamille(0);
    }
  }
  Unlock();
  if (newOperation == 1) NouvelleOperation();
  Unlock();
  Compacter();
  ExecuteAllHistorique(GetAutoHistory());
}

void BaseDD::EffaceLiaison() {
  std::vector<uint32_t> joins;
  ForEachWith(*this, kElemSelection, [&](uint32_t, ElemBase& element) {
    // Killing a child takes it out of the chain being walked: the joins are noted first.
    joins.clear();
    element.ForEachEnfant([&](ElemBase* child) {
      if (IsJoin(child->GetType())) joins.push_back(child->GetID());
      return true;
    });
    for (uint32_t id : joins) {
      if (ElemBase* join = ElementAt(id)) join->TuerFamille(fNOFonc);
    }
  });
  NouvelleOperation();
  Unlock();
  Compacter();
}

// ---------------------------------------------------------------- grouping

void BaseDD::Grouper(ElemParam* param, unsigned char selectGroup, uint32_t first, unsigned char withSnapshot,
                     unsigned char allIndependent) {
  if (allIndependent == 0 && GetNbSelection(first) < 2) return;
  void* place = GetNouveau(sizeof(Groupe));
  if (place == nullptr) {
    Unlock();
    return;
  }
  auto* group = new (place) Groupe;
  group->IElement3D(this, param);
  uint32_t const before = GetNbElem();
  AjouterElement(group, withSnapshot, 0);
  uint32_t const n = GetNbElem();
  // Without an id for the group its members would name the last element as their father.
  if (n == before) {
    Unlock();
    return;
  }

  uint32_t previous = 0;
  for (uint32_t i = first == 0 ? 1 : first; i < n; ++i) {
    ElemBase* element = ElementAt(i);
    if (element == nullptr) continue;
    // A dead element is never a member: the compaction would drop it from the middle of the chain
    // and lose the members after it.
    bool const member =
        element->Is(kElemSelection) || (allIndependent != 0 && element->Is(kElemIndependent) && !element->Is(kElemDead));
    if (!member) continue;
    element->FlagOFF(kElemSelected | kElemIndependent | kElemSelectable);
    element->SetIDPere(n);
    element->SetIDFrereP(0);
    if (previous == 0) {
      ElementAt(n)->SetIDFils(i);
    } else {
      ElementAt(previous)->SetIDFrereP(i);
    }
    previous = i;
  }
  ElementAt(n)->FlagON(selectGroup != 0 ? kElemSelection | kElemOnScreen : (kElemSelection & ~kElemSelected) | kElemOnScreen);
  Unlock();
}

void BaseDD::Degrouper() {
  uint32_t const count = GetNbElem();
  for (uint32_t g = 1; g <= count; ++g) {
    ElemBase* group = ElementAt(g);
    if (group == nullptr || group->GetType() != kTypeGroupe || !group->Is(kElemSelection)) continue;
    group->FlagOFF((kElemSelection & ~kElemSelected) | kElemOnScreen);
    uint32_t id = group->GetIDFils();
    for (uint32_t steps = count; id != 0 && steps > 0; --steps) {
      ElemBase* member = ElementAt(id);
      if (member == nullptr) break;
      // The next member is read before the links that lead to it are cleared.
      if (member->GetIDPere() == g) {
        id = member->GetIDFrereP();
        member->SetIDPere(0);
        member->SetIDFrereP(0);
      } else if (member->GetIDMere() == g) {
        id = member->GetIDFrereM();
        member->SetIDMere(0);
        member->SetIDFrereM(0);
      } else {
        break;
      }
      member->FlagON(kElemSelection | kElemOnScreen);
    }
    group = ElementAt(g);
    group->SetIDFils(0);
    group->Tuer(fNOFonc);
  }
  Unlock();
  Compacter();
}

// ---------------------------------------------------------------- counting

uint32_t BaseDD::GetNbSelection(uint32_t first) {
  KeepLockState keep(*this);
  uint32_t n = 0;
  ForEachWith(*this, kElemSelection, [&](uint32_t, ElemBase&) { ++n; }, first);
  return n;
}

uint32_t BaseDD::GetNbSelectionFamille() {
  KeepLockState keep(*this);
  uint32_t total = 0;
  ForEachWith(*this, kElemSelection, [&](uint32_t, ElemBase& element) { total += element.GetNbElemFamille(); });
  return total;
}

uint32_t BaseDD::GetTailleSelection() {
  KeepLockState keep(*this);
  uint64_t total = 0;
  ForEachWith(*this, kElemSelection, [&](uint32_t, ElemBase& element) { total += element.GetTailleFamille(); });
  return total > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(total);
}
