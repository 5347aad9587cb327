// The reticle cross of the drawing context.
#include <cmath>

#include "drawing/Projection.h"
#include "drawing/TDessin.h"
#include "geometry/GeometryFunctions.h"

namespace {

constexpr double kNoPoint = 2e20;
// The marker drawn where the working plane is seen edge-on.
constexpr int kEdgeOnMarker = 3;
// Half length of the OpenGL cross: far beyond any view.
constexpr double kGLArm = 1e8;

void Turn(XVecteur3& x, XVecteur3& y, double angle) {
  if (angle == 0) return;
  XVecteur3 const x2 = x * std::cos(angle) + y * std::sin(angle);
  XVecteur3 const y2 = y * std::cos(angle) - x * std::sin(angle);
  x = x2;
  y = y2;
}

}  // namespace

void TDessin::LineVH(XPoint3* point, double angle, char* label) {
  Record({"LineVH", {point != nullptr ? *point : XPoint3()}, {}, label != nullptr ? label : ""});
  if (point == nullptr || fProj == nullptr) return;
  Nest nest(*this);
  XPoint3 origin;
  XVecteur3 t;
  XVecteur3 n;
  fProj->GetPlanTravail(origin, t);
  fProj->GetPlanProj(origin, n);
  t.Normer(1.0);
  n.Normer(1.0);
  bool const edgeOn = t.EstPresqueOrtho(n) && fProj->EstDeTypeAxo();
  uint32_t colour = 0;
  GetPenSelected(nullptr, nullptr, &colour);
  if (UseOpenGL()) {
    if (edgeOn) {
      StartPath();
      TDessin2D::DrawMarker(Projette(*point), kEdgeOnMarker, colour);
      EndPath();
      return;
    }
    XPlan plane;
    GetPlanTravail(plane);
    XVecteur3 u;
    XVecteur3 v;
    plane.GetVecDir(u, v);
    Turn(u, v, angle);
    u.Normer(kGLArm);
    v.Normer(kGLArm);
    fGL->LineStipple(1, 0xffff);
    fGL->LineWidth(1.0f);
    fGL->Begin(zun::platform::GL::Primitive::kLines);
    for (XVecteur3 const& arm : {u, v}) {
      for (double side : {-1.0, 1.0}) {
        XPoint3 const end = *point + arm * side;
        fGL->Vertex(end.x, end.y, end.z);
        fGL->Vertex(point->x, point->y, point->z);
      }
    }
    fGL->End();
    return;
  }
  if (std::fabs(point->x) > kNoPoint || std::fabs(point->y) > kNoPoint || std::fabs(point->z) > kNoPoint) return;
  Rect2 const clip = GetClip2D();
  StartPath();
  if (angle == 0 && (fProj->TravProjEgal() || fProj->TravProjParallele())) {
    XPoint2 const q = Projette(*point);
    MoveTo2(q.x, clip.yMin, 1);
    LineTo2(q.x, clip.yMax);
    MoveTo2(clip.xMin, q.y, 1);
    LineTo2(clip.xMax, q.y);
  } else if (edgeOn) {
    TDessin2D::DrawMarker(Projette(*point), kEdgeOnMarker, colour);
  } else {
    double const w = clip.xMax - clip.xMin;
    XVecteur3 x(w, 0, 0);
    XVecteur3 y(0, w, 0);
    XVecteur3 const d = t ^ XVecteur3(0, 0, w);
    if (d.Norme() > 1e-5) {
      x = d;
      y = t ^ x;
    }
    Turn(x, y, angle);
    XPoint2 const q = Projette(*point);
    XPoint2 const qx = Projette(*point + x);
    XPoint2 const qy = Projette(*point + y);
    XPoint2 const corners[4] = {XPoint2(clip.xMin, clip.yMin), XPoint2(clip.xMin, clip.yMax),
                                XPoint2(clip.xMax, clip.yMax), XPoint2(clip.xMax, clip.yMin)};
    for (XPoint2 const& towards : {qx, qy}) {
      XPoint2 found[2];
      int count = 0;
      for (int side = 0; side < 4 && count < 2; ++side) {
        XPoint2 at;
        short const answer = IntDroit(&corners[side], &corners[(side + 1) % 4], &q, &towards, &at);
        if (answer == 1 || answer == 11) found[count++] = at;
      }
      if (count == 2) {
        MoveTo2(found[0].x, found[0].y, 1);
        LineTo2(found[1].x, found[1].y);
      }
    }
  }
  EndPath();
}
