// The bounding-box visitor: the box of everything an element emits, with the extremes of arcs and
// circles taken from at most four points each, never by sampling the curve. Points are not
// measured. The two corners belong to the caller and hold the box after the walk.
#pragma once

#include "model/ProcAction.h"

class ProcEncombrement : public ProcAction {
 public:
  ProcEncombrement(XPoint3* minimum, XPoint3* maximum) : ProcAction(kLines), fMin(minimum), fMax(maximum) {}

  short ActionSeg(XPoint3 const& p1, XPoint3 const& p2) override;
  short ActionCer(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3) override;
  short ActionArc(XPoint3 const& start, XPoint3 const& end, XPoint3 const& middle) override;
  short ActionFac3(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3) override;
  short ActionFac4(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3, XPoint3 const& p4) override;
  short ActionTxt(XPoint3 const& origin, XVecteur3 const& height, XVecteur3 const& width, double spacing,
                  double layoutWidth, char const* text) override;

 private:
  // The first primitive measured opens the box at `start`.
  void Start(XPoint3 const& start);
  void Extend(XPoint3 const& min, XPoint3 const& max);

  bool fFirst = true;
  XPoint3* fMin;
  XPoint3* fMax;
};
