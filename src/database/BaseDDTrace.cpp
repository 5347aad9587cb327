// Drawing the database through a view's drawing context, the working box and the database box,
// and the switches that decide which elements a saved drawing shows.
#include <algorithm>
#include <cstdint>

#include "database/BaseDD.h"
#include "database/KbArret.h"
#include "drawing/TDessin.h"
#include "geometry/GeometryFunctions.h"
#include "hidden/Envelope.h"
#include "hidden/EqListe.h"
#include "model/DFlag.h"
#include "model/ElemBase.h"
#include "model/ElemD.h"
#include "model/LCalque.h"
#include "prefs/PreferenceApp.h"
#include "prefs/StandardColours.h"

// Both counters restart at zero with a trace that gets past the first stop test, and they count
// only while boxes are tested against a new clip. A redraw under an unchanged clip therefore
// leaves both at zero even though it draws.
uint32_t gDebug130598ObjetsDessines = 0;
uint32_t gDebug130598ObjetsNonDessines = 0;

namespace {

// Contours and rooms draw their filled faces only, in the face pass.
bool IsContourOrRoom(uint32_t type) { return type == kTypeContour || type == kTypeContourPiece; }

// Kinds drawn in the face pass; multifaces are drawn again in the line pass.
bool IsFaceKind(uint32_t type) { return IsContourOrRoom(type) || type == kTypeMultiFace; }

// The standard colour stands in while no preferences are loaded, so a box can be drawn without
// them.
uint32_t BoxColour() {
  return gPref != nullptr ? static_cast<uint32_t>(gPref->couleurBoite) : zun::StandardColourIndex(5);
}

}  // namespace

// ---------------------------------------------------------------- trace

void BaseDD::Trace(TDessin* d, EqListe* extraClip, unsigned char flush) {
  // The OpenGL path leaves before the pass, the clip list or the stop state is touched, so it has
  // nothing to restore. It uses neither extraClip nor flush.
  if (d->UseOpenGL()) {
    CreerGL(d);
    return;
  }
  short const oldPass = d->GetPasseTrace();
  d->SetPers(false);
  bool const wasLocked = IsLocked();
  EqListe* clip = d->GetClipVolume();
  // The extra clip is dropped at the end only when it went in: a full clip list refuses it, and
  // dropping its last member then would drop the view's own clip.
  bool extraAdded = false;
  KbArretStart(1);
  if (KbArret() == 0) {
    if (extraClip != nullptr && clip != nullptr) {
      int32_t const before = clip->GetNb();
      clip->AjouteAlias(extraClip);
      extraAdded = clip->GetNb() > before;
    }
    d->InitPrmPers();
    gDebug130598ObjetsDessines = 0;
    gDebug130598ObjetsNonDessines = 0;

    // Face pass.
    d->SetPasseTrace(2);
    // The count is taken once and bounds both passes.
    uint32_t const count = GetNbElem();
    // kElemOnScreen outlives a trace. With an unchanged clip, or with no clip list, the flags
    // already on the elements decide what is drawn and no box is tested again.
    if (!d->IsNewClip() || clip == nullptr) {
      for (uint32_t i = 1; i <= count; ++i) {
        ElemBase* element = ElementAt(i);
        if (element == nullptr) continue;
        if (IsFaceKind(element->GetType()) && element->Is(kElemOnScreen) && element->IsTopLevel()) {
          element->TraceFamille(d);
          d->FlushPixMap(false);
        }
        if (KbArret()) break;
      }
    } else {
      d->SetNewClip(0);
      for (uint32_t i = 1; i <= count; ++i) {
        ElemBase* element = ElementAt(i);
        if (element == nullptr) continue;
        if (!element->IsTopLevel()) {
          // A child is not tested on its own: it is drawn through its parent's TraceFamille. Its
          // flag goes on regardless, and the IsTopLevel tests keep it from being drawn a second
          // time by these loops.
          element->FlagON(kElemOnScreen);
          continue;
        }
        // Clearing the flag first means that an element that is not displayable, or has no box,
        // stays out of both passes. Neither counter records it.
        element->FlagOFF(kElemOnScreen);
        XPoint3 min;
        XPoint3 max;
        if (element->Is(kElemDisplayable) && element->GetEncombrement(&min, &max) != 0) {
          Envelope box;
          box.InitMinMax(min, max);
          // Only a box found wholly kHidden rejects the element; any other answer keeps the whole
          // family.
          if (clip->ExactVoir(box) == zun::kHidden) {
            ++gDebug130598ObjetsNonDessines;
          } else {
            element->FlagON(kElemOnScreen);
            ++gDebug130598ObjetsDessines;
            // Other kinds only receive their flag here and wait for the line pass, which reads it.
            // A multiface is drawn now and again then.
            if (IsFaceKind(element->GetType())) {
              element->TraceFamille(d);
              d->FlushPixMap(false);
            }
          }
        }
        if (KbArret()) break;
      }
    }
    d->FlushPixMap(false);

    // Line pass.
    if (gKbArretStop == 0) {
      // A stop during the face pass skips this pass altogether, since gKbArretStop is tested
      // before it starts.
      d->SetPasseTrace(1);
      for (uint32_t i = 1; i <= count; ++i) {
        ElemBase* element = ElementAt(i);
        if (element == nullptr) continue;
        if (!IsContourOrRoom(element->GetType()) && element->Is(kElemOnScreen) && element->IsTopLevel()) {
          element->TraceFamille(d);
          d->FlushPixMap(false);
        }
        if (KbArret()) break;
      }
    }
  }
  d->FlushPixMap(flush != 0);
  // An arrow key stopped this trace (not a stale arrow of an earlier computation): show at least
  // where the model lies.
  if (gKbArretStop != 0 && gKbDown != 0) TraceEncombrement(d);
  KbArretEnd();
  // The removal takes whatever is last in the list, so nothing may be appended to the clip between
  // the AjouteAlias above and this line.
  if (extraAdded) clip->EnleveLeDernier();
  d->SetPasseTrace(oldPass);
  if (!wasLocked) Unlock();
}

// The clip volume is brought up to date first because Trace reads both the clip list and its
// new-clip state to choose its face pass.
void BaseDD::TraceBDD(TDessin* d) {
  d->MiseAJourClipVol();
  Trace(d, nullptr, 1);
}

// ---------------------------------------------------------------- boxes

namespace {

// The points a and b are the two corners that span the box; each also gets a marker in the box
// colour.
void DrawBox(BaseDD& base, TDessin* d, XPoint3 const& a, XPoint3 const& b) {
  XPoint3 corners[8];
  BoxCorners(a, b, corners);
  if (d->UseOpenGL()) {
    base.TraceBoiteGL(d, corners);
    return;
  }
  uint32_t const colour = BoxColour();
  d->SelectPen(0, 0, colour);
  d->DrawOptBlocTrav(corners);
  d->StartPath();
  d->DrawMarker(&a, 7, colour);
  d->DrawMarker(&b, 7, colour);
  d->EndPath();
}

}  // namespace

void BaseDD::TraceBoite(TDessin* d) {
  if (fAnnex.workBoxShown == 0) return;
  DrawBox(*this, d, fAnnex.workBox[0], fAnnex.workBox[1]);
}

void BaseDD::TraceEncombrement(TDessin* d) {
  XPoint3 min;
  XPoint3 max;
  GetEncombrement(&min, &max);
  DrawBox(*this, d, min, max);
}

// ---------------------------------------------------------------- saved drawings and hiding

void BaseDD::MAJListeElemD() {
  if (fDessins == nullptr) return;
  // The bound keeps k inside totals and within the drawings a DFlag can hold. Drawings are
  // numbered from 1, so entry 0 stays unused.
  uint32_t const drawings = std::min<uint32_t>(fDessins->GetNbElem(), DFlag::kNbDessins);
  uint64_t totals[DFlag::kNbDessins + 1] = {};
  bool const wasLocked = IsLocked();
  uint32_t const count = GetNbElem();
  for (uint32_t i = 1; i <= count; ++i) {
    ElemBase* element = ElementAt(i);
    if (element == nullptr) continue;
    DFlag const membership = element->GetDrawingFlag();
    for (uint32_t k = 1; k <= drawings; ++k) {
      // The totals add up element sizes, not a number of elements, although SetNbElem receives
      // them. An element of size 200 that belongs to drawings 1 and 3 adds 200 to each.
      if (membership.IsOn(k)) totals[k] += element->GetTaille();
    }
  }
  if (!wasLocked) Unlock();
  for (uint32_t k = 1; k <= drawings; ++k) {
    if (auto* drawing = static_cast<ElemD*>(fDessins->GetElement(k))) {
      // The sum is kept in 64 bits and capped here, so a huge total stays at the largest 32-bit
      // value instead of wrapping to a small one.
      drawing->SetNbElem(static_cast<uint32_t>(std::min<uint64_t>(totals[k], UINT32_MAX)));
    }
  }
  fDessins->Unlock();
}

// The array behind counts needs kNbDessins + 1 entries, as entry 0 is skipped. Counts are added to
// what is there, so the caller must zero them before the first record.
void ActionCompterDrawing(ElemListe* record, void* counts) {
  auto* perDrawing = static_cast<uint32_t*>(counts);
  if (perDrawing == nullptr) return;
  DFlag const membership = static_cast<ElemBase*>(record)->GetDrawingFlag();
  for (uint32_t k = 1; k <= DFlag::kNbDessins; ++k) {
    if (membership.IsOn(k)) ++perDrawing[k];
  }
}

void ShowAllDrawing(ElemListe* record, void*) { static_cast<ElemBase*>(record)->FlagON(kElemInShownDrawing); }

void ShowOnlyDrawing(ElemListe* record, void* drawing) {
  auto* element = static_cast<ElemBase*>(record);
  // The flag is cleared before the test, so a null drawing pointer hides every record visited.
  element->FlagOFF(kElemInShownDrawing);
  auto const* k = static_cast<uint32_t const*>(drawing);
  if (k != nullptr && element->GetDrawingFlag().IsOn(*k)) element->FlagON(kElemInShownDrawing);
}

void BaseDD::ShowOnlyDrawingAndLayer(uint32_t drawing, uint32_t setting) {
  EReglageCalque* chosen =
      fReglageCalque != nullptr ? static_cast<EReglageCalque*>(fReglageCalque->GetElement(setting)) : nullptr;
  if (fCalques != nullptr) {
    if (chosen != nullptr) {
      // A chosen setting is given the layer list; without one, each layer becomes kActif, which
      // agrees with layerShown staying true below.
      chosen->GetState(fCalques);
    } else {
      uint32_t const layers = fCalques->GetNbElem();
      for (uint32_t k = 1; k <= layers; ++k) {
        if (auto* layer = static_cast<ECalque*>(fCalques->GetElement(k))) layer->SetState(ECalque::kActif);
      }
    }
  }
  bool const wasLocked = IsLocked();
  uint32_t const count = GetNbElem();
  for (uint32_t i = 1; i <= count; ++i) {
    ElemBase* element = ElementAt(i);
    if (element == nullptr) continue;
    element->FlagON(kElemDrawnOnScreen);
    // The selection is dropped along with the old visibility, so no element stays selected after
    // the drawing or layers change.
    element->FlagOFF(kElemInShownDrawing | kElemLayerVisible | kElemSelected);
    if (element->GetDrawingFlag().IsOn(drawing)) element->FlagON(kElemInShownDrawing);
    bool layerShown = true;
    if (chosen != nullptr) {
      // A layer for which the setting has no state counts as not shown, as does one in a state
      // other than kActif or kVisible.
      int16_t const* state = chosen->GetCalquePos(element->GetCalque());
      layerShown = state != nullptr && (*state == ECalque::kActif || *state == ECalque::kVisible);
    }
    if (layerShown) element->FlagON(kElemLayerVisible);
    if (element->GetType() == kTypePntB) element->FlagOFF(kElemKindShown);
  }
  if (!wasLocked) Unlock();
  // The setting is read through chosen for each element, so its list is unlocked only after the
  // loop.
  if (fReglageCalque != nullptr) fReglageCalque->Unlock();
  if (fCalques != nullptr) fCalques->Unlock();
}

void BaseDD::InverserCacher() {
  bool const wasLocked = IsLocked();
  uint32_t const count = GetNbElem();
  for (uint32_t i = 1; i <= count; ++i) {
    ElemBase* element = ElementAt(i);
    // Only elements with neither father nor mother are toggled; children keep their own flag. Two
    // calls in a row restore the first state.
    if (element != nullptr && element->GetIDPere() == 0 && element->GetIDMere() == 0) {
      element->FlagONOFF(kElemNotHidden);
    }
  }
  if (!wasLocked) Unlock();
}

void BaseDD::CacherParCalque() {
  bool const wasLocked = IsLocked();
  uint32_t const count = GetNbElem();
  for (uint32_t i = 1; i <= count; ++i) {
    if (ElemBase* element = ElementAt(i)) element->UpdateCalque();
  }
  if (!wasLocked) Unlock();
}
