#include "model/ProcDessin.h"

#include "drawing/TDessin.h"
#include "elements/curves/Cercle.h"

void ProcDessin::ActionPlume(uint32_t style, uint32_t width, uint32_t colour, uint32_t pattern) {
  fDessin->SelectPen(style, width, colour);
  fDessin->SelectBrush(pattern, colour);
  fCouleur = static_cast<uint16_t>(colour & 0xFFFF);
  fPattern = pattern;
}

short ProcDessin::ActionPnt(XPoint3 const& p) {
  fDessin->StartPath();
  fDessin->DrawMarker(&p, 4, fCouleur);
  fDessin->EndPath();
  return 0;
}

short ProcDessin::ActionSeg(XPoint3 const& p1, XPoint3 const& p2) {
  fDessin->StartPath();
  fDessin->DrawSeg(p1, p2, 1);
  fDessin->EndPath();
  return 0;
}

short ProcDessin::ActionPathStart() {
  fDessin->StartPath();
  return 0;
}

short ProcDessin::ActionPathMoveTo(XPoint3 const& p) {
  fPathPoint = p;
  fNewStroke = true;
  return 0;
}

short ProcDessin::ActionPathLineTo(XPoint3 const& p) {
  fDessin->DrawSeg(fPathPoint, p, fNewStroke ? 1 : 0);
  fPathPoint = p;
  fNewStroke = false;
  return 0;
}

short ProcDessin::ActionPathEnd() {
  fDessin->EndPath();
  return 0;
}

namespace {

short DrawCircle(TDessin* d, XPoint3 const& start, XPoint3 const& end, XPoint3 const& middle, bool whole) {
  Cercle circle;
  circle.SetPDep(&start);
  circle.SetPFin(&end);
  circle.SetPInter(&middle);
  circle.SetFlag(Cercle::kCercleEntier, whole);
  d->DrawCercle(circle);
  return 0;
}

}  // namespace

short ProcDessin::ActionCer(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3) {
  return DrawCircle(fDessin, p1, p2, p3, true);
}

short ProcDessin::ActionArc(XPoint3 const& start, XPoint3 const& end, XPoint3 const& middle) {
  return DrawCircle(fDessin, start, end, middle, false);
}

short ProcDessin::ActionFac3(XPoint3 const&, XPoint3 const&, XPoint3 const&) { return 0; }

short ProcDessin::ActionFac4(XPoint3 const&, XPoint3 const&, XPoint3 const&, XPoint3 const&) { return 0; }

short ProcDessin::ActionTxt(XPoint3 const& origin, XVecteur3 const& height, XVecteur3 const& width, double spacing,
                            double layoutWidth, char const* text) {
  // The clip volume's test of the origin belongs to the hidden-line engine's masks; a context
  // without a clip volume draws every line.
  if (height.EstVide() || width.EstVide()) return 0;
  fDessin->DrawText(origin, height, width, spacing, layoutWidth, text);
  return 0;
}
