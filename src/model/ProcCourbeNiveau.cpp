#include "model/ProcCourbeNiveau.h"

ProcCourbeNiveau::ProcCourbeNiveau(TDessin* drawing, int32_t kind) : ProcDessin(drawing, kind) {
  fPoints.ITable(sizeof(XPoint3));
  fSegments.ITable(sizeof(SegmentEntry));
}

void ProcCourbeNiveau::ActionPlume(uint32_t, uint32_t, uint32_t, uint32_t) {}

short ProcCourbeNiveau::ActionPnt(XPoint3 const&) { return 0; }

short ProcCourbeNiveau::ActionSeg(XPoint3 const& p1, XPoint3 const& p2) {
  SegmentEntry segment;
  segment.start = fPoints.Ajouter(&p1);
  segment.end = fPoints.Ajouter(&p2);
  fSegments.Ajouter(&segment);
  return 0;
}

short ProcCourbeNiveau::ActionCer(XPoint3 const&, XPoint3 const&, XPoint3 const&) { return 0; }

short ProcCourbeNiveau::ActionArc(XPoint3 const&, XPoint3 const&, XPoint3 const&) { return 0; }

short ProcCourbeNiveau::ActionFac3(XPoint3 const&, XPoint3 const&, XPoint3 const&) { return 0; }

short ProcCourbeNiveau::ActionFac4(XPoint3 const&, XPoint3 const&, XPoint3 const&, XPoint3 const&) {
  return 0;
}

short ProcCourbeNiveau::ActionTxt(XPoint3 const&, XVecteur3 const&, XVecteur3 const&, double, double,
                                  char const*) {
  return 0;
}
