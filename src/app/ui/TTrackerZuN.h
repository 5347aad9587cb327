// The two carriers of longer mouse input in a drawing view: the tracker that follows a press held
// in the view (press, moves, release reach the document's tool as points), and the drag tracker
// whose drop on another document's drawing view copies or moves the selection there.
#pragma once

#include <cstdint>

#include "app/ui/TZuNView.h"
#include "platform/LongRect.h"

class TCommand;
class TZunDoc;

class TTrackerZuN {
 public:
  static constexpr int32_t kCommandNumber = 403;

  TTrackerZuN(TZunDoc* document, TZuNView* view) : fDoc(document), fView(view) {}

  // One phase at pixel `next`: the capture (a move also draws the reticle), then the captured point
  // delivered to the document, at most once. Nothing while a modal dialog is open.
  void TrackMouse(TrackPhase phase, CLongPoint_AC const& next);
  // Mouse tracking cannot be taken back: undoing it beeps twice and changes nothing.
  void UndoIt();

 private:
  TZunDoc* fDoc;
  TZuNView* fView;
};

class TDragTrackerZuN {
 public:
  // The selection tool, whose drags carry the selection to other documents.
  static constexpr uint32_t kSelectionTool = 9997;
  // The command that redraws a document at its current scale after the drop.
  static constexpr short kCmdRedrawAtScale = 31013;

  // `view` is the view the drag is over; `source` the view it started from.
  TDragTrackerZuN(TZunDoc* document, int32_t command, TZuNView* view, TZuNView* source)
      : fDoc(document), fCommand(command), fView(view), fSource(source) {}

  void DoDragEnter();
  void DoDragWithin(CLongPoint_AC const& pixel);
  void DoDragLeave();
  // The drop: the selection of the source document copied (with `option`, moved) into this
  // view's document, offset so that the press point lands on the drop point. Answers the command
  // that restarts the source's tool, or null when the drop changes nothing.
  TCommand* DoMakeDragDropCommand(bool option);

  bool IsDropped() const { return fDropped != 0; }

 private:
  void Reticule(TrackPhase phase, CLongPoint_AC const& pixel);

  TZunDoc* fDoc;
  int32_t fCommand;
  TZuNView* fView;
  TZuNView* fSource;
  unsigned char fFirstEnter = 1;
  unsigned char fDropped = 0;
  CLongPoint_AC fLastPixel;
};
