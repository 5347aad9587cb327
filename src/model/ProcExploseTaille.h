// Counting an explosion before doing it: the explode command reserves the index entries and the
// bytes of every element it will create, so that creating them finds the room already there and
// the list never moves under the walk.
#pragma once

#include <cstdint>

#include "model/ProcExplose.h"

class BaseDD;
class ElemListe;

class ProcExploseTaille : public ProcExplose {
 public:
  ProcExploseTaille() = default;

  // Bytes of element-list room the explosion will take, and the number of new elements.
  uint32_t GetTaille() const { return fTaille; }
  uint32_t GetNbNewElem() const { return fNbNewElem; }

  short ActionSeg(XPoint3 const& p1, XPoint3 const& p2) override;
  short ActionCer(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3) override;
  short ActionArc(XPoint3 const& start, XPoint3 const& end, XPoint3 const& middle) override;
  short ActionFac3(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3) override;
  short ActionFac4(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3, XPoint3 const& p4) override;
  short ActionTxt(XPoint3 const& origin, XVecteur3 const& height, XVecteur3 const& width, double spacing,
                  double layoutWidth, char const* text) override;

 private:
  short Compte(uint32_t room);

  uint32_t fTaille = 0;
  uint32_t fNbNewElem = 0;
};

// The two passes of the explode command, as element-list actions (the argument is the visitor).
// Each takes only selected elements that are not segments, circles, openings, groups or junction
// faces. The counting pass sends them through a ProcExploseTaille; the exploding pass through a
// ProcExplose on the database, then kills each one whose explosion went through whole.
void ActionExploseTaille(ElemListe* record, void* visitor);
void ActionExplosion(ElemListe* record, void* visitor);

namespace zun {

// The explode command's work on the selection: count, reserve, explode. Only the elements present
// at entry are walked (the created ones follow them in the list). 0 when done; -1, with nothing
// created, when the room cannot be reserved. The undo snapshot before, and the ungrouping,
// compaction and redraw after, are the command's.
short ExploseSelection(BaseDD& base);

}  // namespace zun
