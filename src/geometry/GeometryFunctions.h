// Free geometry functions shared by the element kinds, the drawing context, the tools and the
// exchange export: plane equations, circle and line intersections, point-to-line and point-to-plane
// distances, angles at a vertex, the centre of a circle through three points and the frames of a
// normal; with the two axis-aligned boxes they fill.
//
// The 2D intersection and distance functions work in whole model units: their results are truncated
// towards zero, as each one says.
#pragma once

#include <cstdint>

#include "base/TAngle.h"
#include "geometry/XPoint2.h"
#include "geometry/XPoint3.h"
#include "geometry/XVecteur3.h"

// 2D axis-aligned rectangle.
class Rect2 {
 public:
  double xMin = 0.0;
  double yMin = 0.0;
  double xMax = 0.0;
  double yMax = 0.0;

  Rect2() = default;

  // The smallest rectangle holding a and b.
  void IRect2(XPoint2 const* a, XPoint2 const* b);
  void AddPnt2(XPoint2 const* p);
  // Moves the left and right sides inwards by dx, the bottom and top by dy (negative values widen);
  // a minimum that passes its maximum is brought back onto it.
  void InsetRect2(double dx, double dy);
};

// 3D axis-aligned box.
class Parallelepipede {
 public:
  XPoint3 mini;
  XPoint3 maxi;

  Parallelepipede() = default;

  void Init(XPoint3 const* a, XPoint3 const* b);
  void AddPnt3(XPoint3 const* p);
};

// The eight corners of the box of opposite corners a and b: corners 0-3 the face x = a.x, 4-7 the
// face x = b.x, corner k joined to corner k + 4, each face's corners in outline order.
void BoxCorners(XPoint3 const& a, XPoint3 const& b, XPoint3 corners[8]);
// Turns two axes of a plane by the angle a (radians) inside the plane.
void TurnPlaneAxes(XVecteur3& h, XVecteur3& v, double a);

double hypothenuse(double a, double b);

// The plane a x + b y + c z = d through three points; (a, b, c) is not normalised.
void EquationPlan(XPoint3 const* p1, XPoint3 const* p2, XPoint3 const* p3, double* a, double* b, double* c,
                  double* d);
// Where the line through a and b meets the plane through p1, p2, p3. 0 (out untouched) when the
// line is exactly parallel to the plane; otherwise, with out = a + t (b - a): 1 for t >= 0, 2 for
// -1 < t < 0, 3 for t <= -1.
short IntersectionDroitePlan(XPoint3 const* a, XPoint3 const* b, XPoint3 const* p1, XPoint3 const* p2,
                             XPoint3 const* p3, XPoint3* out);
// Distance from q to the plane through the three points; for aligned points, the distance to their
// line (or to the point, when all three coincide).
double DisPtPlan(XPoint3 const* p1, XPoint3 const* p2, XPoint3 const* p3, XPoint3 const* q);
// Distance from q to the unbounded line through a and b; the distance to a when a and b coincide.
double DisPtDroite(XPoint3 const* a, XPoint3 const* b, XPoint3 const* q);
// Centre of the circle through three points: 1, or 0 (centre untouched) for aligned or coincident
// points.
short CentreCercle3Pt(XPoint3 const* p1, XPoint3 const* p2, XPoint3 const* p3, XPoint3* centre);

// The crossings of two circles in one plane of normal n: the count (0, 1 or 2) in out[0], out[1];
// out[0] lies counter-clockwise about n from the line of centres, out[1] clockwise.
short IntersectionCercleCercle(XPoint3 const& c1, double r1, XVecteur3 const& n, XPoint3 const& c2, double r2,
                               XPoint3* out);
// The crossings of the line through a and b with the circle (c, r), truncated to whole units: the
// count (0, 1 or 2) in out[0], out[1]. A line that misses the circle by less than one unit touches it.
short IntersectionCercleDroite(XPoint2 const* a, XPoint2 const* b, XPoint2 const* c, double r, XPoint2* out);

// Distance from q to the unbounded line through a and b, truncated towards zero; the truncated
// distance from a when a and b coincide.
int32_t DisPtDroite(XPoint2 const* a, XPoint2 const* b, XPoint2 const* q);
// The crossing of the line through a and b with the line A x + B y = C: 99 for parallel lines or a
// crossing outside the 32-bit range (out untouched); else 1 when it lies on segment ab, 0 when not.
short IntDroit(XPoint2 const* a, XPoint2 const* b, double A, double B, double C, XPoint2* out);
// The crossing of the lines ab and cd: 99 as above; else 0 on neither segment, 1 on ab only, 10 on
// cd only, 11 on both.
short IntDroit(XPoint2 const* a, XPoint2 const* b, XPoint2 const* c, XPoint2 const* d, XPoint2* out);

// Signed angle at v from the ray towards a to the ray towards c, counter-clockwise positive, in
// (-pi, pi]. 0, or -1 with out untouched when either ray has no length.
short Angle(XPoint2 const* a, XPoint2 const* v, XPoint2 const* c, double* out);
// The turn at v from the direction of a to the direction of c, in [-pi, pi).
TAngle Angle3Pt(XPoint2 const* a, XPoint2 const* v, XPoint2 const* c);
// The unsigned angle at v between the rays towards a and towards c, from 0 to pi, measured in the
// plane of the three points.
TAngle Angle3Pt(XPoint3 const* a, XPoint3 const* v, XPoint3 const* c);
// The same, negative when (a - v) ^ (c - v) does not point the way of n.
TAngle Angle3Pt(XPoint3 const* a, XPoint3 const* v, XPoint3 const* c, XVecteur3 const* n);

// The frame of a normal: z along n, x horizontal (world Z ^ n); the world axes for a vertical or
// zero n. All three of length 1.
void GetRepere(XVecteur3 const& n, XVecteur3& x, XVecteur3& y, XVecteur3& z);
// The arbitrary-axis frame of the DXF format for the extrusion direction n.
void GetRepereACAD(XVecteur3 const& n, XVecteur3& x, XVecteur3& y, XVecteur3& z);
