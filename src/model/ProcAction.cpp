#include "model/ProcAction.h"

bool ProcAction::ActionOnElem(ElemBase*) { return true; }

void ProcAction::ActionPlume(uint32_t, uint32_t, uint32_t, uint32_t) {}

short ProcAction::ActionPnt(XPoint3 const&) { return 0; }

short ProcAction::ActionSeg(XPoint3 const&, XPoint3 const&) { return 0; }

short ProcAction::ActionPathStart() { return 0; }

short ProcAction::ActionPathMoveTo(XPoint3 const& p) {
  fPathPoint = p;
  return 0;
}

short ProcAction::ActionPathLineTo(XPoint3 const& p) {
  // The previous point is copied first: a visitor may hand back its own path point.
  XPoint3 const from = fPathPoint;
  ActionSeg(from, p);
  fPathPoint = p;
  return 0;
}

short ProcAction::ActionPathEnd() { return 0; }

short ProcAction::ActionCer(XPoint3 const&, XPoint3 const&, XPoint3 const&) { return 0; }

short ProcAction::ActionArc(XPoint3 const&, XPoint3 const&, XPoint3 const&) { return 0; }

short ProcAction::ActionFac3(XPoint3 const&, XPoint3 const&, XPoint3 const&) { return 0; }

short ProcAction::ActionFac4(XPoint3 const&, XPoint3 const&, XPoint3 const&, XPoint3 const&) { return 0; }

short ProcAction::ActionFac4T(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3, XPoint3 const& p4) {
  return ActionFac4(p1, p2, p3, p4);
}

short ProcAction::ActionStyleTxt(StyleTexte&) { return 0; }

short ProcAction::ActionTxt(XPoint3 const&, XVecteur3 const&, XVecteur3 const&, double, double, char const*) {
  return 0;
}

short ProcAction::ActionNormal(XVecteur3 const& n) {
  fNormal = n;
  return 0;
}
