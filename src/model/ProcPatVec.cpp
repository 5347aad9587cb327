/*
 * Draws each pattern segment as a separate path, translated by the origin's current coordinates.
 */
#include "model/ProcPatVec.h"

#include "drawing/TDessin.h"

short ProcPatVec::ActionSeg(XPoint3 const& p1, XPoint3 const& p2) {
  XVecteur3 shift;
  shift.Init(*fOrigine);
  fDessin->StartPath();
  fDessin->DrawSeg(p1 + shift, p2 + shift, 1);
  fDessin->EndPath();
  return 0;
}
