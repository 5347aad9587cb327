// The primitive visitor that draws on a view's drawing context: pens become the context's pen,
// segments and paths become strokes, points become marks, circles and arcs are drawn as circle
// elements, texts line by line. Facets draw nothing.
#pragma once

#include <cstdint>

#include "model/ProcAction.h"

class TDessin;

class ProcDessin : public ProcAction {
 public:
  ProcDessin(TDessin* drawing, int32_t kind) : ProcAction(kind), fDessin(drawing) {}

  TDessin* GetDessin() const { return fDessin; }
  // True for a renderer that draws the working-plane sections first (OpenGL).
  virtual bool GreenFirst() { return fGreenFirst; }

  void ActionPlume(uint32_t style, uint32_t width, uint32_t colour, uint32_t pattern) override;
  short ActionPnt(XPoint3 const& p) override;
  short ActionSeg(XPoint3 const& p1, XPoint3 const& p2) override;
  short ActionPathStart() override;
  short ActionPathMoveTo(XPoint3 const& p) override;
  short ActionPathLineTo(XPoint3 const& p) override;
  short ActionPathEnd() override;
  short ActionCer(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3) override;
  short ActionArc(XPoint3 const& start, XPoint3 const& end, XPoint3 const& middle) override;
  short ActionFac3(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3) override;
  short ActionFac4(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3, XPoint3 const& p4) override;
  short ActionTxt(XPoint3 const& origin, XVecteur3 const& height, XVecteur3 const& width, double spacing,
                  double layoutWidth, char const* text) override;

 protected:
  bool fGreenFirst = false;

 private:
  TDessin* fDessin;
  uint16_t fCouleur = 0;
  uint32_t fPattern = 0;
  bool fNewStroke = false;
  XPoint3 fPathPoint;
};
