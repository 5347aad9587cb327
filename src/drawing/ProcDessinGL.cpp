/*
 * Turns the points, segments, arcs, facets and texts that elements emit into immediate OpenGL
 * calls. A pen sets the colour, line state and pattern texels that later primitives use, and a
 * normal marks the texture axes as stale; the next quadrilateral recomputes them before drawing.
 * Pens and normals must therefore come before the facets they apply to. The context is fetched
 * again for each action, and without one nothing is drawn.
 */
#include "drawing/ProcDessinGL.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "drawing/DessinSystem.h"
#include "drawing/GLMatrix.h"
#include "drawing/StrokeFont.h"
#include "drawing/TDessin.h"
#include "drawing/Viseur.h"
#include "elements/curves/Cercle.h"
#include "geometry/XPlan.h"
#include "model/ElemBase.h"
#include "platform/gl/GL.h"

using zun::platform::GL;

namespace {

// Black lines would vanish on the dark background of a shaded view: they are drawn light grey.
constexpr uint16_t kGrisNoir = 61439;
// 10 degrees, added up as the circle is walked.
constexpr double kPas = 0.17453292519943295;

// The pattern texture: 8 x 8 texels, dark where the pattern's bit is set, light elsewhere, both
// half transparent; one repetition every 40000 model units (400 mm).
constexpr int32_t kTexSide = 8;
// Texture modulation multiplies the pen's colour by these: a light texel keeps about 93% of it
// (238/255), a dark one about 7% (17/255).
constexpr uint8_t kTexDark = 17;
constexpr uint8_t kTexLight = 238;
constexpr uint8_t kTexAlpha = 127;
constexpr double kTexRepeat = 8 * 5000.0;

constexpr uint16_t kStipples[16] = {0xFFFF, 0x00FF, 0x0F0F, 0x3FF9, 0x3FC9, 0x00FF, 0x5FFF, 0x57FF,
                                    0x55FF, 0x5FBF, 0x57DF, 0x55EF, 0x77FF, 0x777F, 0x0002, 0xC000};

void Vertex(GL& gl, XPoint3 const& p) { gl.Vertex(p.x, p.y, p.z); }

}  // namespace

ProcDessinGL::ProcDessinGL(TDessin* drawing, int32_t kind) : ProcDessin(drawing, kind) { fGreenFirst = true; }

GL* ProcDessinGL::Gl() const { return GetDessin() != nullptr ? GetDessin()->GetGL() : nullptr; }

bool ProcDessinGL::ActionOnElem(ElemBase* element) {
  return element != nullptr && element->Is(kElemDisplayable);
}

uint16_t ProcDessinGL::GetGLTexture(uint32_t style) { return style < 16 ? kStipples[style] : 0; }

// Pen width 0 is a line one pixel wide. The stipple factor grows with the width, so dashes keep
// their proportions: width 2 draws 3 pixels wide and holds each pattern bit for 3 pixels.
void ProcDessinGL::LineState(GL& gl, uint32_t style, uint32_t width) {
  gl.LineWidth(static_cast<float>(1 + width));
  gl.Enable(GL::Cap::kLineStipple);
  gl.LineStipple(static_cast<int32_t>(width + 1), GetGLTexture(style));
}

void ProcDessinGL::ActionPlume(uint32_t style, uint32_t width, uint32_t colour, uint32_t pattern) {
  GL* gl = Gl();
  if (gl == nullptr) return;
  // The texels are rebuilt only when the pattern changes. Starting from 0 needs no build, since
  // ActionFac4T does not use the texture for pattern 0.
  if (pattern != fPatternGL) {
    fPatternGL = pattern;
    MakeTexture(pattern);
  }
  uint16_t rgb[3] = {0, 0, 0};
  GetDessin()->AdaptRgb(colour, rgb);
  // Tested after AdaptRgb, on the colour really drawn; only a pure black is replaced.
  if (rgb[0] == 0 && rgb[1] == 0 && rgb[2] == 0) rgb[0] = rgb[1] = rgb[2] = kGrisNoir;
  gl->Color(rgb[0], rgb[1], rgb[2]);
  LineState(*gl, style, width);
}

void ProcDessinGLS::ActionPlume(uint32_t style, uint32_t width, uint32_t colour, uint32_t) {
  GL* gl = Gl();
  if (gl == nullptr) return;
  uint16_t rgb[3] = {0, 0, 0};
  GetDessin()->AdaptRgb(colour, rgb);
  // OpenGL draws with the current colour while lighting is off and with the material while it is
  // on, so both are set.
  gl->Color(rgb[0], rgb[1], rgb[2]);
  // The 16-bit components as they are, not scaled to 0..1.
  gl->MaterialDiffuseBack(rgb[0], rgb[1], rgb[2], 0.5F);
  LineState(*gl, style, width);
}

short ProcDessinGL::ActionPnt(XPoint3 const& p) {
  GL* gl = Gl();
  if (gl == nullptr) return 0;
  gl->Begin(GL::Primitive::kPoints);
  Vertex(*gl, p);
  gl->End();
  return 0;
}

short ProcDessinGL::ActionSeg(XPoint3 const& p1, XPoint3 const& p2) {
  GL* gl = Gl();
  if (gl == nullptr) return 0;
  gl->Begin(GL::Primitive::kLines);
  Vertex(*gl, p1);
  Vertex(*gl, p2);
  gl->End();
  return 0;
}

// Walks the circle through the three points by angle, p1 being at angle 0; p3 is the point passed
// through, not the end.
short ProcDessinGL::Strip(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3, bool whole) {
  GL* gl = Gl();
  if (gl == nullptr) return 0;
  Cercle circle;
  circle.SetPDep(&p1);
  circle.SetPFin(&p2);
  circle.SetPInter(&p3);
  circle.SetFlag(Cercle::kCercleEntier, whole);
  zun::SightArc arc;
  // Points that give no circle, such as aligned ones, still leave a trace: the straight segment
  // from p1 to p2.
  if (!zun::SightArc::FromCercle(circle, arc)) return ActionSeg(p1, p2);
  gl->Enable(GL::Cap::kLineStipple);
  // An empty block restarts the stipple pattern for the strip.
  gl->Begin(GL::Primitive::kLines);
  gl->End();
  gl->Begin(GL::Primitive::kLineStrip);
  if (whole) {
    for (double a = 0.0; a <= 2.0 * std::numbers::pi; a += kPas) Vertex(*gl, arc.At(a));
  } else {
    // Rounds up so that no step exceeds 10 degrees: a sweep of 25 degrees gives 3 steps of 8.33.
    // The 1e-9 keeps rounding noise on an exact 30 degrees from adding a fourth step, and the
    // minimum of 1 keeps the division valid.
    int const n = std::max(1, static_cast<int>(std::ceil(arc.sweep / kPas - 1e-9)));
    double const step = arc.sweep / n;
    // Multiplying instead of adding up steps keeps rounding from building up, so the last vertex
    // falls on the end of the sweep.
    for (int k = 0; k <= n; ++k) Vertex(*gl, arc.At(k * step));
  }
  gl->End();
  return 0;
}

short ProcDessinGL::ActionCer(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3) {
  return Strip(p1, p2, p3, true);
}

short ProcDessinGL::ActionArc(XPoint3 const& start, XPoint3 const& end, XPoint3 const& middle) {
  return Strip(start, end, middle, false);
}

short ProcDessinGL::ActionFac3(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3) {
  GL* gl = Gl();
  if (gl == nullptr) return 0;
  gl->Begin(GL::Primitive::kTriangles);
  for (XPoint3 const* p : {&p1, &p2, &p3}) Vertex(*gl, *p);
  gl->End();
  return 0;
}

// Plain quadrilaterals take the textured path too; the current pattern alone decides whether a
// texture is applied.
short ProcDessinGL::ActionFac4(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3, XPoint3 const& p4) {
  return ActionFac4T(p1, p2, p3, p4);
}

void ProcDessinGL::MakeTexture(uint32_t pattern) {
  uint8_t rows[8];
  GetFillPattern(pattern, rows);
  for (int r = 0; r < kTexSide; ++r) {
    for (int c = 0; c < kTexSide; ++c) {
      // Pattern rows run down from the top, texture rows up from the bottom; bit 0x80 is the
      // leftmost.
      bool const set = (rows[r] & (0x80 >> c)) != 0;
      // Four bytes per texel, with the row flipped: the top left pattern bit (r = 0, c = 0) lands
      // at byte (7 * 8 + 0) * 4 = 224.
      uint8_t* texel = fTexture + ((kTexSide - 1 - r) * kTexSide + c) * 4;
      texel[0] = texel[1] = texel[2] = set ? kTexDark : kTexLight;
      texel[3] = kTexAlpha;
    }
  }
}

void ProcDessinGL::ResetBMP(GL& gl) {
  fNewFrame = false;
  XPlan(XPoint3(), GetNormal()).GetVecDir(fTexU, fTexV);
  // Axes of length 1/40000 make a plain dot product count repetitions: 20000 units along fTexU
  // give s = 0.5.
  fTexU.Normer(1.0 / kTexRepeat);
  fTexV.Normer(1.0 / kTexRepeat);
  gl.UnpackAlignment(1);
  gl.TextureRepeatLinear();
  gl.TextureModulate();
}

short ProcDessinGL::ActionFac4T(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3, XPoint3 const& p4) {
  GL* gl = Gl();
  if (gl == nullptr) return 0;
  // Done here rather than in ActionNormal, so several normals in a row cost a single
  // recomputation.
  if (fNewFrame) ResetBMP(*gl);
  // Without a pattern texturing stays off: loading the texture would only fill the display list.
  bool const textured = fPatternGL != 0;
  if (textured) {
    // Sent with each textured quadrilateral, so a display list being compiled carries the pattern
    // it needs.
    gl->TexImageMipmaps(kTexSide, kTexSide, fTexture);
    gl->Enable(GL::Cap::kTexture2D);
  }
  gl->Begin(GL::Primitive::kQuads);
  for (XPoint3 const* p : {&p1, &p2, &p3, &p4}) {
    // Measured from one common origin rather than from a corner of the facet, so the pattern runs
    // on across neighbouring coplanar facets with the same normal.
    XVecteur3 const d = *p - fTexOrigin;
    // Must precede the vertex: OpenGL attaches the current texture coordinates when the vertex is
    // issued.
    gl->TexCoord(d * fTexU, d * fTexV);
    Vertex(*gl, *p);
  }
  gl->End();
  // Switched off again so that the lines and other primitives that follow are not textured.
  if (textured) gl->Disable(GL::Cap::kTexture2D);
  return 0;
}

short ProcDessinGL::ActionNormal(XVecteur3 const& n) {
  // Comes first so that GetNormal answers the new normal when ResetBMP next works out the axes.
  ProcAction::ActionNormal(n);
  fNewFrame = true;
  if (GL* gl = Gl()) gl->Normal(n.x, n.y, n.z);
  return 0;
}

short ProcDessinGL::ActionTxt(XPoint3 const& origin, XVecteur3 const& height, XVecteur3 const& width, double,
                              double, char const* text) {
  GL* gl = Gl();
  if (gl == nullptr || text == nullptr) return 0;
  // The length of height sets the size of the text; the length of width serves only to normalise
  // its direction.
  double const size = height.Norme();
  double const length = width.Norme();
  // A text with no height or direction, or one of damaged coordinates, draws nothing.
  if (!(size > 0.0) || !(length > 0.0) || !std::isfinite(size) || !std::isfinite(length)) return 0;
  if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z)) return 0;
  XVecteur3 const x = width / length;
  XVecteur3 const y = height / size;
  // Texts along their own height have no third axis; the strokes lie at z = 0 and do not need one.
  XVecteur3 z = x ^ y;
  z.Normer(1.0);
  double const scale = size / zun::drawing::StrokeFont::kCapitalHeight;
  // Laid out by columns as OpenGL expects: the text's three axes, then its origin.
  zun::GLMatrix const frame = {x.x, x.y, x.z, 0.0, y.x,      y.y,      y.z,      0.0,
                               z.x, z.y, z.z, 0.0, origin.x, origin.y, origin.z, 1.0};
  // The scale applies to the strokes before the frame does, so the origin is not scaled.
  zun::GLMatrix const matrix = zun::GLMultiply(frame, zun::GLScale(scale, scale, scale));
  gl->PushMatrix();
  gl->MultMatrix(matrix.data());
  // The pen advances in font units, because the matrix already carries the size.
  double pen = 0.0;
  for (char const* c = text; *c != '\0'; ++c) {
    // The cast keeps character codes above 127 from turning negative where char is signed.
    pen += zun::drawing::StrokeFont::Character(static_cast<unsigned char>(*c), pen,
                                               [gl](XPoint2 const* points, std::size_t count) {
                                                 gl->Begin(GL::Primitive::kLineStrip);
                                                 for (std::size_t k = 0; k < count; ++k) {
                                                   gl->Vertex(points[k].x, points[k].y, 0.0);
                                                 }
                                                 gl->End();
                                               });
  }
  gl->PopMatrix();
  return 0;
}
