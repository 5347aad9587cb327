#include "drawing/ProcDessinGL.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "drawing/TDessin.h"
#include "drawing/Viseur.h"
#include "elements/curves/Cercle.h"
#include "model/ElemBase.h"
#include "platform/gl/GL.h"

using zun::platform::GL;

namespace {

// Black lines would vanish on the dark background of a shaded view: they are drawn light grey.
constexpr uint16_t kGrisNoir = 61439;
// 10 degrees, added up as the circle is walked.
constexpr double kPas = 0.17453292519943295;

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

void ProcDessinGL::LineState(GL& gl, uint32_t style, uint32_t width) {
  gl.LineWidth(static_cast<float>(1 + width));
  gl.Enable(GL::Cap::kLineStipple);
  gl.LineStipple(static_cast<int32_t>(width + 1), GetGLTexture(style));
}

void ProcDessinGL::ActionPlume(uint32_t style, uint32_t width, uint32_t colour, uint32_t pattern) {
  GL* gl = Gl();
  if (gl == nullptr) return;
  fPatternGL = pattern;
  uint16_t rgb[3] = {0, 0, 0};
  GetDessin()->AdaptRgb(colour, rgb);
  if (rgb[0] == 0 && rgb[1] == 0 && rgb[2] == 0) rgb[0] = rgb[1] = rgb[2] = kGrisNoir;
  gl->Color(rgb[0], rgb[1], rgb[2]);
  LineState(*gl, style, width);
}

void ProcDessinGLS::ActionPlume(uint32_t style, uint32_t width, uint32_t colour, uint32_t) {
  GL* gl = Gl();
  if (gl == nullptr) return;
  uint16_t rgb[3] = {0, 0, 0};
  GetDessin()->AdaptRgb(colour, rgb);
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

short ProcDessinGL::Strip(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3, bool whole) {
  GL* gl = Gl();
  if (gl == nullptr) return 0;
  Cercle circle;
  circle.SetPDep(&p1);
  circle.SetPFin(&p2);
  circle.SetPInter(&p3);
  circle.SetFlag(Cercle::kCercleEntier, whole);
  zun::SightArc arc;
  if (!zun::SightArc::FromCercle(circle, arc)) return ActionSeg(p1, p2);
  gl->Enable(GL::Cap::kLineStipple);
  // An empty block restarts the stipple pattern for the strip.
  gl->Begin(GL::Primitive::kLines);
  gl->End();
  gl->Begin(GL::Primitive::kLineStrip);
  if (whole) {
    for (double a = 0.0; a <= 2.0 * std::numbers::pi; a += kPas) Vertex(*gl, arc.At(a));
  } else {
    int const n = std::max(1, static_cast<int>(std::ceil(arc.sweep / kPas - 1e-9)));
    double const step = arc.sweep / n;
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

short ProcDessinGL::ActionFac4(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3, XPoint3 const& p4) {
  return ActionFac4T(p1, p2, p3, p4);
}

short ProcDessinGL::ActionFac4T(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3, XPoint3 const& p4) {
  GL* gl = Gl();
  if (gl == nullptr) return 0;
  gl->Begin(GL::Primitive::kQuads);
  for (XPoint3 const* p : {&p1, &p2, &p3, &p4}) Vertex(*gl, *p);
  gl->End();
  return 0;
}

short ProcDessinGL::ActionNormal(XVecteur3 const& n) {
  ProcAction::ActionNormal(n);
  if (GL* gl = Gl()) gl->Normal(n.x, n.y, n.z);
  return 0;
}
