#include "app/ui/TTrackerZuN.h"

#include "app/commands/TCommandZuN.h"
#include "app/document/TZunDoc.h"
#include "database/BaseDD.h"
#include "geometry/TMatrice4.h"
#include "platform/framework/MessageLine.h"
#include "platform/framework/TCommand.h"
#include "tools/base/Fonction.h"

void TTrackerZuN::TrackMouse(TrackPhase phase, CLongPoint_AC const& next) {
  if (fView == nullptr || fDoc == nullptr || gModalDialogOpen) return;
  if (!fView->IsInReticuleRegion(next)) return;
  fView->DoReticule(next, phase != kTrackMove);
  if (!fView->IsRetValid()) return;
  XPoint3 const point = fView->GetRetPt();
  fView->ClearRetValid();
  // The press point is where a drag of the selection starts.
  if (phase == kTrackPress) fDoc->SetPointDepartGlisser(point);
  fDoc->DoTrackMouse(point, phase);
}

void TTrackerZuN::UndoIt() {
  zun::framework::SysBeep(2);
  zun::framework::SysBeep(2);
}

void TDragTrackerZuN::Reticule(TrackPhase phase, CLongPoint_AC const& pixel) {
  if (fView != nullptr) fView->DoReticule(pixel, phase != kTrackMove);
}

void TDragTrackerZuN::DoDragEnter() {
  if (fView == nullptr) return;
  Reticule(kTrackPress, fView->GetRetPixel());
  if (fFirstEnter == 0) return;
  fFirstEnter = 0;
  if (fView == fSource && fView->IsRetValid()) {
    XPoint3 const point = fView->GetRetPt();
    fDoc->DoTrackMouseBegin(point);
    fDoc->SetPointDepartGlisser(point);
    fView->ClearRetValid();
  }
}

void TDragTrackerZuN::DoDragWithin(CLongPoint_AC const& pixel) {
  fLastPixel = pixel;
  Reticule(kTrackMove, pixel);
}

void TDragTrackerZuN::DoDragLeave() {
  if (fView == nullptr) return;
  Reticule(kTrackRelease, fView->GetRetPixel());
  if (fDropped != 0 && fView == fSource && fView->IsRetValid()) {
    fDoc->DoTrackMouseEnd(fView->GetRetPt());
    fView->ClearRetValid();
  }
}

TCommand* TDragTrackerZuN::DoMakeDragDropCommand(bool option) {
  fDropped = 1;
  // A drag within one view is tool input only; the release completes it.
  if (fSource == nullptr || fSource == fView || fView == nullptr) return nullptr;
  if (fView->GetIdentifier() != TZuNView::kIdentifier) return nullptr;
  TZunDoc* const source = fSource->GetZunDoc();
  TZunDoc* const target = fView->GetZunDoc();
  if (source == nullptr || target == nullptr || source == target) return nullptr;
  Fonction* const tool = source->FonctionActive();
  if (tool == nullptr || tool->GetNumFonction() != kSelectionTool) return nullptr;
  BaseDD* const from = source->GetBase();
  BaseDD* const to = target->GetBase();
  if (from == nullptr || to == nullptr) return nullptr;
  // Both models change: each can be taken back by its own undo.
  to->ReserveData();
  if (option) {
    from->ReserveData();
    from->Couper();
  } else {
    from->Copier();
  }
  fSource->InvalidateAll();
  XPoint3 const drop = fView->Saisie(fLastPixel, 0);
  XPoint3 const start = source->GetPointDepartGlisser();
  if (BaseDD::gPressePapier != nullptr) {
    TMatrice4 matrix;
    matrix.InitTranslate(drop.x - start.x, drop.y - start.y, drop.z - start.z);
    BaseDD::gPressePapier->Transformer(matrix, 1);
  }
  to->Coller(target);
  target->PostCommand(kCmdRedrawAtScale);
  return new TCommandZuN(static_cast<int32_t>(tool->GetNumFonction()), source);
}
