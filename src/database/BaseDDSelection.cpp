// The selection is nothing but the elements' flags. The commands here select, hide, move, delete
// and group what carries them, erasing each element's old image before its flags change and
// drawing it again afterwards, when a document's view is given.
#include <vector>

#include "database/BaseDD.h"
#include "drawing/TDessin.h"
#include "model/ElemBase.h"
#include "prefs/PrefSnap.h"
#include "prefs/PreferenceDoc.h"

TDessin* (*BaseDD::gDocumentDessin)(TZunDoc* doc) = nullptr;

namespace {

// The view a command draws in: none without a document.
TDessin* DessinOf(TZunDoc* doc) {
  return doc != nullptr && BaseDD::gDocumentDessin != nullptr ? BaseDD::gDocumentDessin(doc) : nullptr;
}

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

void Deselect(ElemBase& element) {
  element.FlagOFF(kElemSelected);
  element.FlagON(kElemDisplayListStale);
}

}  // namespace

// ---------------------------------------------------------------- selecting

void BaseDD::DeselectAll(TZunDoc* doc, unsigned char redraw) {
  TDessin* const dessin = DessinOf(doc);
  bool const bracket = dessin != nullptr && redraw != 0;
  bool const wasLocked = IsLocked();
  if (bracket) dessin->BeginDrawing(0);
  uint32_t const count = GetNbElem();
  for (uint32_t i = 1; i <= count; ++i) {
    ElemBase* element = ElementAt(i);
    if (element == nullptr || !element->Is(kElemSelection)) continue;
    RedrawAround(*this, i, dessin, Deselect);
  }
  if (!wasLocked) Unlock();
  if (bracket) dessin->EndDrawing(this);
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
  // A database outside any document replays as a new document's preferences would.
  unsigned char autoHistory = PrefSnap().AutoHistory;
  if (fDocParams != nullptr && fDocParams->fPrefSnap != nullptr) autoHistory = fDocParams->fPrefSnap->AutoHistory;
  ExecuteAllHistorique(autoHistory);
}

// ---------------------------------------------------------------- counting

uint32_t BaseDD::GetNbSelectionFamille() {
  bool const wasLocked = IsLocked();
  uint32_t total = 0;
  uint32_t const count = GetNbElem();
  for (uint32_t i = 1; i <= count; ++i) {
    ElemBase* element = ElementAt(i);
    if (element != nullptr && element->Is(kElemSelection)) total += element->GetNbElemFamille();
  }
  if (!wasLocked) Unlock();
  return total;
}

uint32_t BaseDD::GetTailleSelection() {
  bool const wasLocked = IsLocked();
  uint64_t total = 0;
  uint32_t const count = GetNbElem();
  for (uint32_t i = 1; i <= count; ++i) {
    ElemBase* element = ElementAt(i);
    if (element != nullptr && element->Is(kElemSelection)) total += element->GetTailleFamille();
  }
  if (!wasLocked) Unlock();
  return total > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(total);
}
