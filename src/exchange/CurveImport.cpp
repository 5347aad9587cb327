// Lines, arcs, circles, polylines, ellipses, splines, solids and points of an imported drawing.
#include <cmath>
#include <vector>

#include "base/RunLog.h"
#include "exchange/EntityAttributes.h"
#include "exchange/EntityTranslation.h"
#include "exchange/ImportBuilders.h"
#include "exchange/ImportRun.h"
#include "geometry/PointFunctions.h"

namespace zun::exchange {

namespace {

constexpr double kPi = 3.141592653589793;
// Sixteen of these steps make a full turn, which is where the limits of 16 in the band loops come
// from.
constexpr double kBandStep = 0.39269908169872414;  // pi / 8

struct Attributes {
  short layer, colour, lineStyle;
};

Attributes Of(const kit::Entity& e) { return {ODToZunLayer(e), ODToZunColor(e), ODToZunLineStyle(e)}; }

// Leaves the units alone, as suits directions; lengths and positions need gAcadToZunUnits as well,
// which ToModel applies.
XVecteur3 Vec(const kit::Point3& p) { return XVecteur3(p.x, p.y, p.z); }

// Meant for points not yet passed through W, so that the thickness follows the entity's own z axis
// and is carried along with it.
XPoint3 Raised(const XPoint3& p, double dz) { return XPoint3(p.x, p.y, p.z + dz); }

// One position of the extruded band of an arc or circle: its vertical edge, the band from the
// previous position, then its bottom and top points.
void BandPosition(const XPoint3& C, double r, double a, double height) {
  // Each position appends two points, the bottom one at n and the top one at n + 1, so the indices
  // used below refer to points added only at the end. For the third position n is 4, and the quad
  // 2, 3, 5, 4 goes round from the previous edge to the new one. The tables must be empty when a
  // band begins.
  uint32_t const n = gMFacPts->GetNbElem();
  AddMFacSegment(n, n + 1);
  if (n > 1) {
    AddMFacSegment(n - 2, n);
    AddMFacSegment(n - 1, n + 1);
    AddMFacQuad(n - 2, n - 1, n + 1, n);
  }
  XPoint3 const bottom(C.x + r * std::cos(a), C.y + r * std::sin(a), C.z);
  AddMFacPoint(W(bottom));
  AddMFacPoint(W(Raised(bottom, height)));
}

// The normal N at C carried through the block-reference transform, of length 1. A reference
// flattened along the normal (a Z scale of 0, as some programs write) squashes the carried normal
// to nothing: the circle's plane, spanned by two vectors square to N, then gives the normal of the
// plane it lands in; and when that plane is flattened too, N stays as the entity has it.
XVecteur3 CarriedNormal(const XPoint3& C, XVecteur3 N) {
  double const length = N.Norme();
  // Written as a negation so that a NaN length takes the default too.
  if (!(length > 0)) return XVecteur3(0, 0, 1);
  N /= length;
  constexpr double kFlat = 1e-9;
  // Subtracting the carried centre removes the translation and leaves only what the transform does
  // to the direction.
  XVecteur3 carried = W(C + N) - W(C);
  if (carried.Norme() > kFlat) return carried.Normer(1.0);
  XVecteur3 a = N.GetOrtho();
  a.Normer(1.0);
  XVecteur3 const b = N ^ a;
  // With b = N ^ a, the product a ^ b gives N back when the transform changes nothing, so the
  // order of the factors keeps the normal's side.
  carried = (W(C + a) - W(C)) ^ (W(C + b) - W(C));
  if (carried.Norme() > kFlat) return carried.Normer(1.0);
  return N;
}

}  // namespace

// Changes units only. W then carries the point into the world, so the usual order is
// W(ToModel(p)).
XPoint3 ToModel(const kit::Point3& p) {
  double const u = gAcadToZunUnits;
  return XPoint3(p.x * u, p.y * u, p.z * u);
}

XPoint3 W(const XPoint3& p) {
  XPoint3 out;
  ECSToWCS(p, out);
  return out;
}

short TraiterLine(const kit::Point3& start, const kit::Point3& end, const XVecteur3& extrusion, double thickness,
                  short layer, short colour, short lineStyle, short layerState) {
  XPoint3 const W1 = W(ToModel(start)), W2 = W(ToModel(end));
  if (thickness == 0) return ImportercLine(W1, W2, layer, colour, lineStyle, layerState);
  uint32_t const group = CommencerGroupeOd();
  XVecteur3 E = extrusion;
  // The extrusion gives only the direction: a thickness of 2 with a unit factor of 10 makes a wall
  // 20 high, and a negative thickness puts it on the other side. E is added to points already
  // carried by W.
  E.Normer(thickness * gAcadToZunUnits);
  AddMFacPoint(W1);
  AddMFacPoint(W2);
  AddMFacPoint(W2 + E);
  AddMFacPoint(W1 + E);
  for (uint32_t k = 0; k < 4; ++k) AddMFacSegment(k, (k + 1) % 4);
  AddMFacQuad(3, 2, 1, 0);
  short const result = ImportercMFaceOfTables(layer, colour);
  ArreterGroupeOd(group, layer, colour);
  return result;
}

short TraiterArc(const kit::Arc& arc) {
  Attributes const at = Of(arc);
  double const t = arc.thickness;
  if (!arc.isPlanar()) return -1;
  double const u = gAcadToZunUnits;
  XPoint3 const C = ToModel(arc.center());
  double const r = arc.radius * u;
  double a0 = arc.startAngle, a1 = arc.endAngle;
  // The arc's parameter runs from its start to its end angle, past 2 pi when it crosses 0.
  double const endParam = a1 < a0 ? a1 + 2 * kPi : a1;
  XPoint3 const S = ToModel(arc.startPoint()), E = ToModel(arc.endPoint());
  // An arc from 350 to 10 degrees ends at 370, so its middle is at 360, on the arc; the plain
  // mean, 180, would lie on the opposite side.
  XPoint3 const M = ToModel(arc.pointAtParam((a0 + endParam) / 2));
  // Equal angles mean a whole turn here, not an empty arc, and the entity is made as a circle.
  bool const full = a0 == a1;
  if (full) {
    a0 = 0;
    a1 = 2 * kPi;
  }
  XVecteur3 const normal = Vec(arc.normal);
  // A group is opened only for a thickness, and the early return below is taken only without one,
  // so every group opened is also closed.
  uint32_t const group = t != 0 ? CommencerGroupeOd() : 0;
  short result = full ? ImportercCercle(W(C), normal, r, at.layer, 2, at.lineStyle)
                      : ImportercArc3(W(S), W(E), W(M), 0, at.layer, at.colour, at.lineStyle);
  if (t == 0) return result;
  double const h = t * u;
  // Each part is made only if the one before succeeded: the lower curve, the raised one, then the
  // band between them.
  if (result == 0) {
    result = full ? ImportercCercle(W(Raised(C, h)), normal, r, at.layer, at.colour, at.lineStyle)
                  : ImportercArc3(W(Raised(S, h)), W(Raised(E, h)), W(Raised(M, h)), 0, at.layer, at.colour,
                                  at.lineStyle);
  }
  if (result == 0) {
    if (a1 < a0) a1 += 2 * kPi;
    // Angles from a file may be anything: the band never goes round more than once.
    if (a1 - a0 > 2 * kPi) a1 = a0 + 2 * kPi;
    double a = a0;
    // The count also ends the loop when an angle is so large that adding the step no longer
    // changes it.
    for (int k = 0; a <= a1 && k <= 16; ++k, a += kBandStep) BandPosition(C, r, a, h);
    // The exact end is added separately, as the steps rarely meet it: from 0 to 1 radian the
    // positions are 0, 0.39, 0.79 and 1, which makes three quads.
    BandPosition(C, r, a1, h);
    result = ImportercMFaceOfTables(at.layer, at.colour);
  }
  ArreterGroupeOd(group, at.layer, at.colour);
  return result;
}

short TraiterCercle(const kit::Circle& circle) {
  Attributes const at = Of(circle);
  double const t = circle.thickness, u = gAcadToZunUnits;
  double const r = circle.radius * u;
  XPoint3 const C = ToModel(circle.center());
  XVecteur3 const N = CarriedNormal(C, Vec(circle.normal));
  uint32_t const group = t != 0 ? CommencerGroupeOd() : 0;
  short result = ImportercCercle(W(C), N, r, at.layer, at.colour, at.lineStyle);
  if (t == 0) return result;
  double const h = t * u;
  ImportercCercle(W(Raised(C, h)), N, r, at.layer, at.colour, at.lineStyle);
  if (result == 0) {
    double a = 0;
    // Makes 16 positions and stops before the full turn; the count prevents a seventeenth if
    // rounding leaves the sum just under 2 pi.
    for (int k = 0; a < 2 * kPi && k < 16; ++k, a += kBandStep) BandPosition(C, r, a, h);
    uint32_t const n = gMFacPts->GetNbElem();
    // Joins the last position to the first instead of repeating it. With 32 points these are the
    // edges 30-0 and 31-1 and the quad 30, 31, 1, 0, which relies on the band having started at
    // index 0.
    AddMFacSegment(n - 2, 0);
    AddMFacSegment(n - 1, 1);
    AddMFacQuad(n - 2, n - 1, 1, 0);
    result = ImportercMFaceOfTables(at.layer, at.colour);
  }
  ArreterGroupeOd(group, at.layer, at.colour);
  return result;
}

short TraiterPolyLine(const kit::LwPolyline& polyline) {
  Attributes at = Of(polyline);
  double const t = polyline.thickness, u = gAcadToZunUnits;
  XVecteur3 N = Vec(polyline.normal);
  // The normal's length carries the thickness: it is the height of the walls built below, and the
  // only form in which ImportercContour is given it.
  if (t != 0) N.Normer(t * u);
  bool const closed = polyline.isClosed();
  std::size_t const n = polyline.numVerts();
  if (n <= 1) return 0;
  if (!polyline.hasBulges()) {
    std::vector<XPoint3> points(n);
    for (std::size_t i = 0; i < n; ++i) points[i] = W(ToModel(polyline.pointAt(i)));
    if (polyline.hasWidth()) at.colour = 32;
    return ImportercContour(points.data(), static_cast<uint32_t>(n), closed ? 1 : 0, 0, N, at.layer, at.colour);
  }
  uint32_t const group = CommencerGroupeOd();
  short result = 0;
  XPoint3 first, prev, cur;
  // Runs one past the last vertex to come back to the first. Each turn makes the side ending at
  // vertex i, so the extra one yields a side only when the polyline is closed.
  for (std::size_t i = 0; i <= n; ++i) {
    cur = i < n ? W(ToModel(polyline.pointAt(i))) : first;
    if (i == 0) first = cur;
    bool const side = (i > 0 && i < n) || (i == n && closed);
    if (side) {
      // A bulge belongs to the vertex where its side starts, hence i - 1.
      double const b = polyline.bulgeAt(i - 1);
      XVecteur3 const d = cur - prev;
      XPoint3 const mid((prev.x + cur.x) / 2, (prev.y + cur.y) / 2, (prev.z + cur.z) / 2);
      // Moves the chord's middle sideways by the bulge times half the chord, which is the arc's
      // rise. From (0, 0) to (10, 0) with a bulge of 1, M is (5, -5), the middle of a half circle
      // to the right of the direction of travel.
      XPoint3 const M(mid.x + b * d.y / 2, mid.y - b * d.x / 2, mid.z);
      // All sides gather in the same tables, so each one's indices start from the number of points
      // already there.
      uint32_t const k = gMFacPts->GetNbElem();
      if (b == 0) {
        if (t != 0) {
          for (const XPoint3& p : {prev, cur, cur + N, prev + N}) AddMFacPoint(p);
          AddMFacQuad(k, k + 1, k + 2, k + 3);
          for (uint32_t j = 0; j < 4; ++j) AddMFacSegment(k + j, k + (j + 1) % 4);
        } else {
          result = ImportercLine(prev, cur, at.layer, at.colour, at.lineStyle);
        }
      } else {
        if (t != 0) {
          for (const XPoint3& p : {prev, M, cur, prev + N, M + N, cur + N}) AddMFacPoint(p);
          // The curved wall is two flat quads meeting at M: points k to k + 2 form its foot, and k
          // + 3 to k + 5 the same places raised by N.
          AddMFacQuad(k, k + 1, k + 4, k + 3);
          AddMFacQuad(k + 1, k + 2, k + 5, k + 4);
          AddMFacSegment(k, k + 1);
          AddMFacSegment(k + 1, k + 4);
          AddMFacSegment(k + 4, k + 3);
          AddMFacSegment(k + 3, k);
          AddMFacSegment(k + 1, k + 2);
          AddMFacSegment(k + 2, k + 5);
          AddMFacSegment(k + 5, k + 4);
        }
        result = ImportercArc3(prev, cur, M, 0, at.layer, at.colour, at.lineStyle);
      }
    }
    prev = cur;
  }
  if (t != 0) {
    if (result == 0) result = ImportercMFaceOfTables(at.layer, at.colour);
    else ViderTablesMFace();
  }
  ArreterGroupeOd(group, at.layer, at.colour);
  return result;
}

namespace {

short PolylineContour(const kit::Polyline& polyline, const XVecteur3& normal, unsigned char fill) {
  Attributes const at = Of(polyline);
  std::vector<XPoint3> points;
  points.reserve(polyline.vertices.size());
  for (const auto& v : polyline.vertices) points.push_back(W(ToModel(polyline.position(*v))));
  return ImportercContour(points.data(), static_cast<uint32_t>(points.size()), polyline.isClosed() ? 1 : 0, fill,
                          normal, at.layer, at.colour);
}

}  // namespace

short Traiter2DPolyLine(const kit::Polyline& polyline) {
  XVecteur3 N = Vec(polyline.normal);
  N.Normer(1.0);
  return PolylineContour(polyline, N, 0);
}

// The kit keeps no transparency: no 3D polyline reports a full alpha, so none is filled.
short Traiter3DPolyLine(const kit::Polyline& polyline) { return PolylineContour(polyline, XVecteur3(0, 0, 1), 0); }

short TraiterEllipse(const kit::Ellipse& ellipse) {
  Attributes const at = Of(ellipse);
  bool const closed = ellipse.isClosed();
  double const u = gAcadToZunUnits;
  XPoint3 const C = W(ToModel(ellipse.center));
  XVecteur3 const A = Vec(ellipse.majorAxis) * u, B = Vec(ellipse.minorAxis()) * u;
  double const a0 = ellipse.startParam;
  double a1 = ellipse.endParam;
  // An ellipse arc crossing 0 ends below its start: it runs on past 2 pi.
  if (a1 < a0) a1 += 2 * kPi;
  double const span = a1 - a0;
  // One step for about every 10 degrees: a whole ellipse gets 36 steps and 37 points, the last
  // falling on the first, and a quarter gets 9 steps and 10 points.
  double steps = std::nearbyint(span / 0.017453292519943295 / 10.0);
  if (!std::isfinite(steps)) steps = 0;
  // With no steps this division gives no usable number, but then only one point is made, at the
  // start angle, before the step is ever added.
  double const step = span / steps;
  // The cap keeps a span of several turns to its first one, since the step stays near 10 degrees.
  // A span still negative after the correction above can give no points.
  uint32_t const count = steps + 1 <= 0 ? 0 : static_cast<uint32_t>(std::min(steps + 1, 37.0));
  std::vector<XPoint3> points(count);
  double a = a0;
  for (uint32_t i = 0; i < count; ++i, a += step) points[i] = C + A * std::cos(a) + B * std::sin(a);
  return ImportercContour(points.data(), count, closed ? 1 : 0, 0, Vec(ellipse.normal), at.layer, at.colour);
}

short TraiterSpline(const kit::Spline& spline) {
  short const layer = ODToZunLayer(spline);
  ODToZunLineStyle(spline);
  std::vector<XPoint3> points;
  points.reserve(spline.controlPoints.size());
  // The control points themselves become the vertices of the contour; no point of the curve is
  // computed.
  for (const kit::Point3& p : spline.controlPoints) points.push_back(W(ToModel(p)));
  return ImportercContour(points.data(), static_cast<uint32_t>(points.size()), spline.isClosed() ? 1 : 0, 0,
                          XVecteur3(0, 0, 1), layer, 3);
}

short TraiterSolid(const kit::Solid& solid) {
  Attributes const at = Of(solid);
  XPoint3 corner[4];
  for (int k = 0; k < 4; ++k) corner[k] = W(ToModel(solid.pointAt(k)));
  // The third and fourth corners are stored crosswise: this order walks the outline.
  XPoint3 const points[4] = {corner[1], corner[0], corner[2], corner[3]};
  // Taken from the carried corners, so the normal already reflects the transform of an enclosing
  // reference.
  XVecteur3 const normal = GetNormalGaranti(points[0], points[1], points[2], points[3]);
  return ImportercContour(points, 4, 1, 1, normal, at.layer, at.colour);
}

short TraiterPoint(const kit::PointEntity& point) {
  Attributes const at = Of(point);
  XPoint3 const P = W(ToModel(point.position));
  short const result = ImportercPoint(P, at.layer, at.colour);
  // A thickness adds a line from the point along its normal, with the thickness as its length,
  // once the point itself has been made. The answer is then the line's.
  if (point.thickness != 0 && result == 0) {
    XVecteur3 N = Vec(point.normal);
    N.Normer(point.thickness * gAcadToZunUnits);
    return ImportercLine(P, P + N, at.layer, at.colour, 0);
  }
  return result;
}

short TraiterMLine(const kit::Entity& mline) {
  Of(mline);
  return 0;
}

}  // namespace zun::exchange
