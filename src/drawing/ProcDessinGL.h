// The drawing visitors of an OpenGL view: what elements emit becomes OpenGL points, lines, line
// strips, triangles and quadrilaterals in the view's context (usually compiled into the element's
// display list). ProcDessinGLS is the lines-only variant: no facets, and its pens also set the
// material colour.
//
// The fill pattern of the pen becomes an 8 x 8 texture laid in the plane of the last normal,
// one repetition every 40000 model units; texts become line strips of the stroke font
// (StrokeFont.h), so they compile into display lists like any line.
//
// Of the drawing context the visitors need only its OpenGL context and its colour table
// (TDessin::GetGL, TDessin::AdaptRgb); the patterns are the drawing system's (GetFillPattern).
#pragma once

#include <cstdint>

#include "geometry/XPoint3.h"
#include "geometry/XVecteur3.h"
#include "model/ProcDessin.h"

namespace zun::platform {
class GL;
}

class ProcDessinGL : public ProcDessin {
 public:
  ProcDessinGL(TDessin* drawing, int32_t kind);

  // Only elements shown, on a visible layer, not hidden, of a shown drawing and alive.
  bool ActionOnElem(ElemBase* element) override;
  void ActionPlume(uint32_t style, uint32_t width, uint32_t colour, uint32_t pattern) override;
  short ActionPnt(XPoint3 const& p) override;
  short ActionSeg(XPoint3 const& p1, XPoint3 const& p2) override;
  // A whole circle through the three points: a closed strip, a vertex every 10 degrees.
  short ActionCer(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3) override;
  // The arc from start to end through middle: a strip of as many 10-degree steps as it takes.
  short ActionArc(XPoint3 const& start, XPoint3 const& end, XPoint3 const& middle) override;
  short ActionFac3(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3) override;
  short ActionFac4(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3, XPoint3 const& p4) override;
  // A quadrilateral, textured with the pen's pattern when it has one.
  short ActionFac4T(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3, XPoint3 const& p4) override;
  // Also asks for a new texture frame.
  short ActionNormal(XVecteur3 const& n) override;
  // One line of text in line strips, standing on `height` along `width`, capitals |height| high.
  // Spacing and layout width are not used.
  short ActionTxt(XPoint3 const& origin, XVecteur3 const& height, XVecteur3 const& width, double spacing,
                  double layoutWidth, char const* text) override;

  // The 16-bit stipple of a line style, least significant bit first; 0 (nothing drawn) for an
  // unknown style.
  static uint16_t GetGLTexture(uint32_t style);

 protected:
  zun::platform::GL* Gl() const;
  // Line width and stipple of a pen.
  void LineState(zun::platform::GL& gl, uint32_t style, uint32_t width);
  // An arc of `sweep` radians from the start point, n + 1 vertices.
  short Strip(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3, bool whole);
  // The texels of fill pattern `pattern`: dark where its bits are set, light elsewhere, half
  // transparent.
  void MakeTexture(uint32_t pattern);
  // Texture axes in the plane of the current normal, and the texture state.
  void ResetBMP(zun::platform::GL& gl);

  // The pattern the texture was built from; 0, no texture.
  uint32_t fPatternGL = 0;
  // 8 x 8 texels of red, green, blue and alpha, rows from the bottom.
  uint8_t fTexture[256] = {};
  // The texture axes must be worked out again before the next textured facet.
  bool fNewFrame = true;
  // Texture coordinates: s = (p - fTexOrigin) . fTexU, t = (p - fTexOrigin) . fTexV.
  XPoint3 fTexOrigin;
  XVecteur3 fTexU{1.0, 0.0, 0.0};
  XVecteur3 fTexV;
};

class ProcDessinGLS : public ProcDessinGL {
 public:
  using ProcDessinGL::ProcDessinGL;

  // Black pens stay black; the back faces' material takes the pen's colour.
  void ActionPlume(uint32_t style, uint32_t width, uint32_t colour, uint32_t pattern) override;
  short ActionFac3(XPoint3 const&, XPoint3 const&, XPoint3 const&) override { return 0; }
  short ActionFac4(XPoint3 const&, XPoint3 const&, XPoint3 const&, XPoint3 const&) override { return 0; }
};
