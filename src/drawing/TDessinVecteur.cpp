// The arrow of a vector (the normal of a working plane being chosen) and the cursor cross.
#include <cmath>
#include <numbers>

#include "drawing/Projection.h"
#include "drawing/TDessin.h"
#include "geometry/GeometryFunctions.h"
#include "geometry/PlanProj.h"
#include "model/ElemBase.h"
#include "model/ProcDessin.h"

namespace {

// The arrow's segments, in drawing order, to `emit(a, b)`. The vector is rescaled in place to the
// arrow's length: 30 device units at the scale num / den, in whole model units.
template <class Emit>
void ArrowSegments(TDessin const& d, XPoint3 const& origin, XVecteur3& vector, Emit const& emit) {
  int32_t num = 1, den = 1;
  d.TDessin2D::GetScale(&num, &den);
  // The product is taken in 64 bits so that a large den cannot overflow it, and the division drops
  // the fraction: num 7 and den 100 give 3000 / 7 = 428. A zero num gives a zero length instead of
  // a division by zero.
  auto const length = static_cast<double>(num != 0 ? int64_t{30} * den / num : 0);
  vector.Normer(length);
  XPoint3 target;
  XVecteur3 n;
  d.GetPlanProj(target, n);
  XPoint3 const tip = origin + vector;
  emit(origin, tip);
  // Perpendicular to the shaft and to the projection plane's normal, so the two barbs spread
  // across the view instead of being seen edge-on.
  XVecteur3 side = vector ^ n;
  if (side.x == 0.0 && side.y == 0.0 && side.z == 0.0) {
    // Along the line of sight: the head lies across the working plane's x axis.
    PlanProj green;
    d.GetPlanTravail(green);
    side = green.GetX();
  }
  // The head is a fifth of the shaft. Going 0.5 h sideways and 0.866 h backwards gives barbs of
  // length h at 30 degrees to the shaft: a shaft of 30 has h = 6, side 3 and back 5.196.
  double const h = vector.Norme() / 5.0;
  side.Normer(0.5 * h);
  XVecteur3 back = -vector;
  back.Normer(0.866 * h);
  XVecteur3 w = vector ^ side;
  w.Normer(0.5 * h);
  emit(tip + back - side, tip);
  emit(tip + back + side, tip);
  if (vector * n < -0.1) {
    // Seen from behind: an octagon round the base of the head, each corner joined to the tip.
    XPoint3 const c = tip + back;
    XPoint3 previous = tip + back + side;
    // The walk starts at side, the angle 0, and turns by 45 degrees each time: k = 2 gives c + w,
    // and k = 8 comes back to the start, which closes the octagon.
    for (int k = 1; k <= 8; ++k) {
      double const a = k * std::numbers::pi / 4;
      XPoint3 const p = c + w * std::sin(a) + side * std::cos(a);
      emit(previous, p);
      emit(p, tip);
      previous = p;
    }
  }
}

}  // namespace

void TDessin::DrawVecteur(XPoint3* origin, XVecteur3* vector) {
  if (origin == nullptr || vector == nullptr || fProj == nullptr) return;
  // Recorded before the drawing because ArrowSegments rescales the caller's vector: recorded
  // later, it would hold the arrow's length and not the one received.
  Record({"DrawVecteur", {*origin, XPoint3(vector->x, vector->y, vector->z)}, {}, {}});
  Nest nest(*this);
  StartPath();
  ArrowSegments(*this, *origin, *vector, [&](XPoint3 const& a, XPoint3 const& b) { DrawSeg(a, b, 1); });
  EndPath();
}

void TDessin::DoExplosionVecteur(ProcDessin& visitor, XPoint3& origin, XVecteur3& vector) {
  if (fProj == nullptr) return;
  ArrowSegments(*this, origin, vector, [&](XPoint3 const& a, XPoint3 const& b) { visitor.ActionSeg(a, b); });
}

void TDessin::LineVH(XPoint3* point, double angle, char*) {
  if (point == nullptr || fProj == nullptr) return;
  Record({"LineVH", {*point}, {}, {}});
  Nest nest(*this);
  XPoint3 o;
  XVecteur3 t, n;
  fProj->GetPlanTravail(o, t);
  fProj->GetPlanProj(o, n);
  t.Normer(1.0);
  n.Normer(1.0);
  // Seen edge-on in an axonometric view, both axes of the working plane would project onto one
  // line, so a marker replaces the cross.
  bool const edgeOn = n.EstPresqueOrtho(t) && fProj->EstDeTypeAxo();
  uint32_t colour = 0;
  GetPenSelected(nullptr, nullptr, &colour);
  auto marker = [&] {
    StartPath();
    DrawMarker(point, 3, colour);
    EndPath();
  };

  if (UseOpenGL()) {
    if (edgeOn) {
      marker();
      return;
    }
    XPlan green;
    GetPlanTravail(green);
    XVecteur3 u, v;
    green.GetVecDir(u, v);
    TurnPlaneAxes(u, v, angle);
    u.Normer(1e8);
    v.Normer(1e8);
    fGL->LineStipple(1, 0xFFFF);
    fGL->LineWidth(1.0f);
    uint16_t rgb[3];
    AdaptRgb(zun::CutColour(), rgb);
    fGL->Color(rgb[0], rgb[1], rgb[2]);
    double const p[3] = {point->x, point->y, point->z};
    for (XVecteur3 const& d : {-u, u, -v, v}) {
      double const from[3] = {point->x + d.x, point->y + d.y, point->z + d.z};
      fGL->Line(from, p);
    }
    return;
  }

  if (std::fabs(point->x) > 2e20 || std::fabs(point->y) > 2e20 || std::fabs(point->z) > 2e20) return;
  StartPath();
  Rect2 const clip = GetClip2D();
  if (angle == 0.0 && (fProj->TravProjEgal() || fProj->TravProjParallele())) {
    XPoint2 const q = fProj->Projette(*point);
    MoveTo2(q.x, clip.yMin, 1);
    LineTo2(q.x, clip.yMax);
    MoveTo2(clip.xMin, q.y, 1);
    LineTo2(clip.xMax, q.y);
  } else if (edgeOn) {
    DrawMarker(point, 3, colour);
  } else {
    double const width = clip.xMax - clip.xMin;
    XVecteur3 X(width, 0.0, 0.0);
    XVecteur3 Y(0.0, width, 0.0);
    // A horizontal vector of the working plane, as long as width times the sine of the plane's
    // tilt. A horizontal plane has t along z, which gives zero, so the world x and y axes are
    // kept. With t = (1, 0, 0), X becomes (0, -width, 0) and Y (0, 0, -width).
    XVecteur3 const d = t ^ XVecteur3(0.0, 0.0, width);
    if (d.Norme() > 1e-5) {
      // A tilted working plane: its horizontal and its slope.
      X = d;
      Y = t ^ X;
    }
    TurnPlaneAxes(X, Y, angle);
    XPoint2 const q = fProj->Projette(*point);
    XPoint2 const qX = fProj->Projette(*point + X);
    XPoint2 const qY = fProj->Projette(*point + Y);
    XPoint2 const corners[5] = {{clip.xMin, clip.yMin}, {clip.xMin, clip.yMax}, {clip.xMax, clip.yMax},
                                {clip.xMax, clip.yMin}, {clip.xMin, clip.yMin}};
    XPoint2 const* far[2] = {&qX, &qY};
    for (XPoint2 const* other : far) {
      XPoint2 found[2];
      int count = 0;
      for (int side = 0; side < 4 && count < 2; ++side) {
        XPoint2 cut;
        short const answer = IntDroit(&corners[side], &corners[side + 1], &q, other, &cut);
        if (answer == 1 || answer == 11) found[count++] = cut;
      }
      // Fewer than two cuts give no stretch to draw across the clip, so this axis is skipped and
      // the other is still tried.
      if (count < 2) continue;
      MoveTo2(found[0].x, found[0].y, 1);
      LineTo2(found[1].x, found[1].y);
    }
  }
  EndPath();
}
