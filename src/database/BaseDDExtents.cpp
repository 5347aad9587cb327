// Derived state kept in step with the elements: the database box, the on-screen flags for a view,
// the layers' size totals, and the databases of the library entries.
#include <cstdint>

#include "database/BaseDD.h"
#include "database/BddListe.h"
#include "drawing/TDessin.h"
#include "geometry/PointFunctions.h"
#include "geometry/XPoint2.h"
#include "hidden/Envelope.h"
#include "hidden/EqListe.h"
#include "model/ElemBase.h"
#include "model/LCalque.h"

namespace {

void MarkOnScreen(ElemListe* record, void*) { static_cast<ElemBase*>(record)->FlagON(kElemOnScreen); }

void MarkLibraryOnScreen(BddListe* list) {
  if (list == nullptr) return;
  uint32_t const count = list->GetNbElem();
  for (uint32_t n = 1; n <= count; ++n) {
    if (BaseDD* base = list->GetAccBase(n)) base->DoToAll(MarkOnScreen, nullptr);
  }
}

BaseDD* LoadedBase(BddListe* list, uint32_t n) { return list != nullptr ? list->GetAccBase(n) : nullptr; }

}  // namespace

bool BaseDD::CalculEncombrement(unsigned char force) {
  bool first = true;
  bool const wasLocked = IsLocked();
  uint32_t const count = GetNbElem();
  for (uint32_t i = 1; i <= count; ++i) {
    ElemBase* element = ElementAt(i);
    if (element == nullptr) continue;
    bool const junction = element->Is(kElemJunctionFace);
    if (element->Is(kElemDisplayable) && !junction) {
      if (force) element->FlagON(kElemExtentStale);
      XPoint3 min;
      XPoint3 max;
      if (element->GetEncombrement(&min, &max)) {
        if (first) {
          fBoxMin = min;
          fBoxMax = max;
          first = false;
        } else {
          fBoxMin = MinLasso(fBoxMin, min);
          fBoxMax = MaxLasso(fBoxMax, max);
        }
      }
      // Read once with a fresh extent, then left stale so that the next reader recomputes it.
      if (force) element->FlagON(kElemExtentStale);
    } else if (junction && force) {
      element->FlagON(kElemExtentStale);
    }
  }
  if (!wasLocked) Unlock();
  return !first;
}

short BaseDD::GetEncombrement(XPoint3* min, XPoint3* max) {
  uint32_t const stamp = ModifiedCount();
  if (stamp != fBoxStamp) {
    CalculEncombrement(0);
    fBoxStamp = stamp;
  }
  *min = fBoxMin;
  *max = fBoxMax;
  return 1;
}

void BaseDD::UpdateScreenClipping(TDessin* drawing, unsigned char rescale) {
  bool const wasLocked = IsLocked();
  EqListe* clip = nullptr;
  if (drawing != nullptr) {
    if (rescale) {
      XPoint2 centre;
      int32_t numerator = 1;
      int32_t denominator = 1;
      drawing->GetScale(&centre, &numerator, &denominator);
      XPoint2 origin;
      drawing->SetScale(&origin, numerator, denominator, 1);
    }
    drawing->MiseAJourClipVol();
    clip = drawing->GetClipVolume();
    drawing->SetNewClip(0);
  }
  // Without a clip volume nothing is clipped away: every displayable element with a box counts
  // as visible. With one, an element stays on screen unless its box lies wholly outside.
  uint32_t const count = GetNbElem();
  for (uint32_t i = 1; i <= count; ++i) {
    ElemBase* element = ElementAt(i);
    if (element == nullptr) continue;
    element->FlagOFF(kElemOnScreen);
    XPoint3 min;
    XPoint3 max;
    if (!element->Is(kElemDisplayable) || element->GetEncombrement(&min, &max) == 0) continue;
    if (clip != nullptr) {
      Envelope box;
      box.InitMinMax(min, max);
      if (clip->ExactVoir(box) == zun::kHidden) continue;
    }
    element->FlagON(kElemOnScreen);
  }
  if (!wasLocked) Unlock();
}

void BaseDD::SetAccListeVisibleClip() {
  MarkLibraryOnScreen(fAcc3);
  MarkLibraryOnScreen(fHui);
  MarkLibraryOnScreen(fAcc2);
}

short BaseDD::MAJListeCalque() {
  bool const wasLocked = IsLocked();
  LCalque* layers = GetListeCalque();
  if (layers == nullptr) return 0;
  uint32_t const layerCount = layers->GetNbElem();
  for (uint32_t k = 1; k <= layerCount; ++k) {
    if (auto* layer = static_cast<ECalque*>(layers->GetElement(k))) layer->SetUse(0);
  }
  uint32_t const count = GetNbElem();
  for (uint32_t i = 1; i <= count; ++i) {
    ElemBase* element = ElementAt(i);
    if (element == nullptr) continue;
    auto* layer = static_cast<ECalque*>(layers->GetElement(element->GetCalque()));
    if (layer != nullptr) layer->SetUse(layer->GetUse() + element->GetTaille());
  }
  layers->Unlock();
  if (!wasLocked) Unlock();
  return 1;
}

BaseDD* BaseDD::GetAcc3Base(uint32_t n) { return LoadedBase(fAcc3, n); }

BaseDD* BaseDD::GetHuiBase(uint32_t n) { return LoadedBase(fHui, n); }

BaseDD* BaseDD::GetAcc2Base(uint32_t n) { return LoadedBase(fAcc2, n); }
