// Draws the vectors of a fill pattern shifted to an origin (a contour's vector fill).
#pragma once

#include "model/ProcAction.h"

class TDessin;

class ProcPatVec : public ProcAction {
 public:
  // `origin` belongs to the caller and is read at each segment.
  ProcPatVec(TDessin* drawing, XPoint3* origin) : ProcAction(kLines), fDessin(drawing), fOrigine(origin) {}

  short ActionSeg(XPoint3 const& p1, XPoint3 const& p2) override;

 private:
  TDessin* fDessin;
  XPoint3* fOrigine;
};
