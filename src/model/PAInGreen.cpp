#include "model/PAInGreen.h"

#include "drawing/TDessin.h"

PAInGreen::PAInGreen(TDessin* drawing, unsigned char* answer) : ProcDessin(drawing, kFaces), fAnswer(answer) {
  *fAnswer = 0;
}

short PAInGreen::ActionSeg(XPoint3 const& p1, XPoint3 const& p2) {
  if (p1 != p2) *fAnswer = 1;
  return 0;
}

PACoupePlan::PACoupePlan(TDessin* drawing, unsigned char* answer)
    : ProcDessin(drawing, kFaces), fAnswer(answer) {
  *fAnswer = 0;
  drawing->GetPlanTravail(fPlan);
}

short PACoupePlan::ActionSeg(XPoint3 const& p1, XPoint3 const& p2) {
  short const side1 = fPlan.Sens(p1);
  short const side2 = fPlan.Sens(p2);
  if (side1 == 0 || side2 == 0 || side1 != side2) *fAnswer = 1;
  return 0;
}
