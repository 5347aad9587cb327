// The working-plane tests of a drawing: does an element meet the working plane? Both visitors
// set the caller's answer byte to false when built; the caller reads it after the walk. Once
// true, it stays true.
#pragma once

#include "geometry/XPlan.h"
#include "model/ProcDessin.h"

// Fed the element's section by the working plane: true as soon as the section holds a segment of
// some length. Every other primitive is drawn.
class PAInGreen : public ProcDessin {
 public:
  PAInGreen(TDessin* drawing, unsigned char* answer);

  short ActionSeg(XPoint3 const& p1, XPoint3 const& p2) override;

 private:
  unsigned char* fAnswer;
};

// Fed the element's outline: true as soon as a segment touches or crosses the working plane.
class PACoupePlan : public ProcDessin {
 public:
  PACoupePlan(TDessin* drawing, unsigned char* answer);

  short ActionSeg(XPoint3 const& p1, XPoint3 const& p2) override;

 private:
  unsigned char* fAnswer;
  XPlan fPlan;
};
