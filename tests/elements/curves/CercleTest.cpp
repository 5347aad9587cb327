/*
 * Exercises circles and arcs from the geometry derived from three defining points up to
 * construction by replayed records, tangency, and crossings with segments and other circles. The
 * fixture keeps elements in a database inherited from its base class and passes them around by id;
 * a test turns an id into a pointer, queries the element, then unlocks the database. For
 * construction, a placeholder circle is stored with a tool number, constrained points and
 * parameters, and replaying that record puts the computed points in place of the placeholder. The
 * case tables pin return codes as well as coordinates, because a construction that cannot be done
 * answers -1.
 */
#include "elements/curves/Cercle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "database/BaseDD.h"
#include "drawing/TDessin.h"
#include "elements/curves/Intersections.h"
#include "elements/curves/Segment3.h"
#include "geometry/XPlan.h"
#include "model/ElementTestSupport.h"
#include "model/Historique.h"
#include "model/RecordingVisitor.h"

namespace {

using zun::test::ElementBase;
using zun::test::ExpectNear;
using zun::test::RecordingVisitor;

constexpr double kPi = 3.141592653589793;

// Right angles leave rounding residue: at radius 1000 and 90 degrees, x comes out near 6e-14
// instead of 0. Results checked against these points therefore need a tolerance, not exact
// equality.
XPoint3 Polar(double r, double degrees, double z = 0.0) {
  return {r * std::cos(degrees * kPi / 180.0), r * std::sin(degrees * kPi / 180.0), z};
}

// One constrained point of a record: a free point, an axis vector, or a point on an element.
struct Entry {
  enum Kind { kPoint, kVector, kOn } kind;
  XPoint3 at;
  uint32_t element = 0;
};
Entry Pt(XPoint3 p) { return {Entry::kPoint, p}; }
// A direction travels in the same field as a position; the kind alone makes AddBuilt hand it over
// as a vector.
Entry Axis(double x, double y, double z) { return {Entry::kVector, XPoint3(x, y, z)}; }
// The position may lie off the element. With a segment along X, {500, 30, 0} leads the tangent
// tools to the foot {500, 0, 0}.
Entry On(uint32_t element, XPoint3 p) { return {Entry::kOn, p, element}; }

class CercleTest : public ElementBase {
 protected:
  // The three points alone define an arc that starts at the first, passes the second and stops at
  // the third. Setting the flag turns the same three points into a full circle.
  uint32_t AddCircle(XPoint3 start, XPoint3 middle, XPoint3 end, bool whole = false) {
    return Add<Cercle>([&](Cercle& c) {
      // ICercle takes the end before the intermediate point, unlike this helper's own parameter
      // order; swapping them would give another arc through the same three points.
      c.ICercle(&start, &end, &middle, &base, nullptr);
      if (whole) c.FlagON(Cercle::kCercleEntier);
    });
  }
  // A circle of radius r about centre c in the plane z = c.z, counter-clockwise about +Z.
  uint32_t AddRound(XPoint3 c, double r) {
    // Subtracting the default point turns the polar position into an offset that can be added to
    // the centre. The points at 0, 90 and 180 degrees fix the counter-clockwise sense, and the
    // whole flag closes the half turn they cover.
    return AddCircle(c + (Polar(r, 0) - XPoint3()), c + (Polar(r, 90) - XPoint3()),
                     c + (Polar(r, 180) - XPoint3()), true);
  }
  uint32_t AddSegment(XPoint3 a, XPoint3 b) {
    return Add<Segment3>([&](Segment3& s) { s.ISegment3(&a, &b, &base, nullptr); });
  }
  // A record of `tool` made of entries and parameters; `into` 0 makes a new circle.
  template <class Kind>
  uint32_t AddBuilt(uint32_t tool, std::vector<Entry> entries, std::vector<double> params) {
    // All the placeholder's points sit at one spot, so any usable geometry read after a replay
    // must come from the tool and not from the initial shape.
    XPoint3 origin;
    return Add<Kind>(
        [&](Kind& k) {
          // Circles are initialised from three points and segments from two, so the choice has to
          // be made at compile time: the branch for the other kind would not compile.
          if constexpr (std::is_same_v<Kind, Cercle>) {
            k.ICercle(&origin, &origin, &origin, &base, nullptr);
          } else {
            k.ISegment3(&origin, &origin, &base, nullptr);
          }
        },
        tool, static_cast<uint32_t>(entries.size()), static_cast<uint32_t>(params.size()), [&](Historique& h) {
          // Constrained points and parameters are numbered from 1 in the record, while the vectors
          // count from 0, hence the k + 1 in both loops.
          for (uint32_t k = 0; k < entries.size(); ++k) {
            PntC point;
            XVecteur3 v(entries[k].at.x, entries[k].at.y, entries[k].at.z);
            // Init is chosen by pointer type. Passing the address of the vector records a
            // direction, and passing the address of the point records a position, so mixing the
            // two up would still compile but change the meaning of the entry.
            if (entries[k].kind == Entry::kVector) {
              point.Init(&v);
            } else if (entries[k].kind == Entry::kOn) {
              point.Init(ePntCOnElement, &entries[k].at, entries[k].element, 0, 0, 0, nullptr, 0, 0);
            } else {
              point.Init(&entries[k].at);
            }
            h.SetPntC(point, k + 1);
          }
          for (uint32_t k = 0; k < params.size(); ++k) h.SetParam(params[k], k + 1);
        });
  }
  struct Points {
    XPoint3 start, middle, end;
    bool whole;
  };
  // Runs the record and copies the outcome out before the database is unlocked, so callers work on
  // values and hold no element pointer. The points are copied on failure too, which is why callers
  // look at the code first.
  short Replay(uint32_t id, Points* out) {
    auto* c = Get<Cercle>(id);
    short const code = c->ExecuteHistos();
    c->GetPDep(&out->start);
    c->GetPInter(&out->middle);
    c->GetPFin(&out->end);
    out->whole = c->Is(Cercle::kCercleEntier);
    base.Unlock();
    return code;
  }
};

TEST(Angle3VecTest, AxesGiveTheQuarterTurns) {
  XVecteur3 a(1, 0, 0), b(0, 1, 0);
  struct Case {
    XVecteur3 v;
    double angle;
  };
  // The angle is measured from a towards b, and the half turn answers -pi rather than +pi. That
  // sign fixes which end of the range belongs to it, which matters wherever angles are compared to
  // order the points of an arc.
  for (Case c : std::vector<Case>{{{1, 0, 0}, 0.0}, {{0, 1, 0}, kPi / 2}, {{-1, 0, 0}, -kPi}, {{0, -1, 0}, -kPi / 2},
                                  {{0.6, 0.8, 0}, std::atan2(0.8, 0.6)}}) {
    EXPECT_NEAR(Angle3Vec(a, b, c.v), c.angle, 1e-12) << c.v.x << "," << c.v.y;
  }
}

// The interval runs upwards from one end to the other through the intermediate angle, whatever
// the order of the three angles in the frame of the plane.
TEST_F(CercleTest, AngularDescriptionFollowsTheOrderOfTheAngles) {
  struct Case {
    double d, i, f;  // world angles in degrees about +Z
    double a0, a1;   // in the plane's frame: (x, y) seen from above, turned half a turn from below
  };
  // When the natural order is broken, one end is shifted by 360 degrees to keep the interval
  // rising through the middle. For 100, -100, 50 the start becomes 100 - 360 = -260, and -260 to
  // 50 contains -100. For the clockwise 100, 50, 10 the half-turned frame gives 10 + 180 - 360 =
  // -170 and 100 + 180 - 360 = -80, so the interval begins at the arc's end point.
  for (Case const& c : std::vector<Case>{
           {10, 50, 100, 10, 100},     // d < i < f
           {100, -100, 50, -260, 50},  // i < f < d
           {50, 100, -100, 50, 260},   // f < d < i
           {100, 50, 10, -170, -80},   // f < i < d (clockwise, normal down)
           {10, 280, 100, -80, 190},   // d < f < i
           {100, 10, 280, -260, -80},  // i < d < f
       }) {
    SCOPED_TRACE(testing::Message() << c.d << " " << c.i << " " << c.f);
    // The normal of the three points must point up so that the plane's frame is (x, y).
    auto* circle = Get<Cercle>(AddCircle(Polar(1000, c.d), Polar(1000, c.i), Polar(1000, c.f)));
    double a0 = 0, a1 = 0, step = 0;
    uint32_t n = 0;
    XPoint3 centre;
    XVecteur3 u, v;
    circle->GetParam(a0, a1, step, n, centre, u, v);
    base.Unlock();
    EXPECT_NEAR(a0 * 180 / kPi, c.a0, 1e-9);
    EXPECT_NEAR(a1 * 180 / kPi, c.a1, 1e-9);
    ExpectNear(centre, {0, 0, 0}, 1e-6);
    // The first axis vector carries the radius as its length, so a point of the arc needs no
    // separate scaling.
    EXPECT_NEAR(u.Norme(), 1000, 1e-9);
    // The steps must add up to the full sweep; otherwise walking the arc would stop short of its
    // end or run past it.
    EXPECT_NEAR(step * n, a1 - a0, 1e-12);
  }
}

TEST_F(CercleTest, AngularStepsOfQuarterAndTinyArcs) {
  double a0 = 0, a1 = 0, step = 0;
  uint32_t n = 0;
  XPoint3 c;
  XVecteur3 u, v;
  // A sweep of 90 degrees is cut into 9 steps of 10 degrees each, pi / 18 in radians.
  Get<Cercle>(AddCircle(Polar(1000, 0), Polar(1000, 45), Polar(1000, 90)))->GetParam(a0, a1, step, n, c, u, v);
  base.Unlock();
  EXPECT_NEAR(a1 - a0, kPi / 2, 1e-12);
  EXPECT_EQ(n, 9u);
  EXPECT_NEAR(step, kPi / 18, 1e-12);

  // Under 5 degrees there is no whole step: the step is the whole sweep, never a division by 0.
  Get<Cercle>(AddCircle(Polar(1000, 0), Polar(1000, 2), Polar(1000, 4)))->GetParam(a0, a1, step, n, c, u, v);
  base.Unlock();
  EXPECT_EQ(n, 0u);
  EXPECT_NEAR(step, 4 * kPi / 180, 1e-12);

  // A degenerate circle (points on one line) gives numbers, not NaN.
  Get<Cercle>(AddCircle({0, 0, 0}, {1, 0, 0}, {2, 0, 0}))->GetParam(a0, a1, step, n, c, u, v);
  base.Unlock();
  EXPECT_FALSE(std::isnan(a0) || std::isnan(a1) || std::isnan(step));
}

TEST_F(CercleTest, DerivedValuesCoherenceAndPicking) {
  auto* c = Get<Cercle>(AddCircle({100, 0, 5}, {0, 100, 5}, {-100, 0, 5}));
  XPoint3 centre;
  ExpectNear(*c->GetCentre(&centre), {0, 0, 5});
  EXPECT_DOUBLE_EQ(c->GetRayon(), 100);
  ExpectNear(XPoint3() + c->GetNormal(0), {0, 0, 1});
  EXPECT_TRUE(c->IsCoherent());
  XPoint3 onAxis(0, 0, 50);
  // The probe is equally far from all three defining points, and the tie goes to corner 1, the
  // start. The centre is nearer, 45 against about 110, yet it is not among the candidates.
  EXPECT_EQ(c->CoinProche(&onAxis), 1);
  ExpectNear(*c->PointProche(&onAxis), {100, 0, 5});
  // The distance combines the radial gap and the height. The first probe is 200 - 100 = 100
  // outside in the plane; the last stands right above the circle, so its radial gap is 0 and only
  // the height 105 - 5 = 100 counts.
  XPoint3 inPlane(200, 0, 5), atCentre(0, 0, 5), above(0, 100, 105);
  EXPECT_NEAR(c->DistPtElem(&inPlane), 100, 1e-9);
  EXPECT_NEAR(c->DistPtElem(&atCentre), 0, 1e-9);  // on the axis: the distance to the centre
  EXPECT_NEAR(c->DistPtElem(&above), 100, 1e-9);
  XPoint3 p(0, -300, 5);
  // The answer points from the centre towards the probe with the radius as its length: a probe 300
  // away still gives a vector of length 100.
  ExpectNear(XPoint3() + c->VecteurNormal(XVecteur3(), &p), {0, -100, 0});
  EXPECT_EQ(c->GetPt(&p, 4), -1);
  base.Unlock();

  struct Case {
    char const* what;
    XPoint3 a, b, e;
    bool coherent;
  };
  // Coherence must reject points that are collinear only up to rounding, such as multiples of
  // {0.1, 0.2, 0.3}, whose binary values are not exact, without rejecting a genuine circle of
  // radius 1.
  for (Case const& k : std::vector<Case>{
           {"three points on one line", {0, 0, 0}, {1, 1, 1}, {3, 3, 3}, false},
           {"almost on one line by rounding", {0.1, 0.2, 0.3}, {0.2, 0.4, 0.6}, {0.3, 0.6, 0.9}, false},
           {"end on the intermediate point", {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, false},
           {"a coordinate beyond 1e20", {0, 0, 0}, {1, 0, 0}, {0, 2e20, 0}, false},
           {"a small circle", {0, 0, 0}, {1, 1, 0}, {2, 0, 0}, true},
       }) {
    EXPECT_EQ(Get<Cercle>(AddCircle(k.a, k.b, k.e))->IsCoherent(), k.coherent) << k.what;
    base.Unlock();
  }
}

TEST_F(CercleTest, ExtentExplosionTraceAndWorkingPlane) {
  auto* arc = Get<Cercle>(AddCircle(Polar(100, 0), Polar(100, 45), Polar(100, 90)));
  arc->CalculEncombrement();
  XPoint3 min, max;
  arc->GetEncombrement(&min, &max);
  // The box encloses the drawn quarter only. A box around the full circle would start at -100 in x
  // and y, as the whole circle further down does.
  ExpectNear(min, {0, 0, 0}, 1e-9);
  ExpectNear(max, {100, 100, 0}, 1e-9);
  RecordingVisitor visitor;
  arc->DoExplosion(visitor);
  EXPECT_EQ(visitor.Kinds(), "pen arc");
  base.Unlock();

  auto* whole = Get<Cercle>(AddRound({0, 0, 0}, 100));
  whole->CalculEncombrement();
  whole->GetEncombrement(&min, &max);
  ExpectNear(min, {-100, -100, 0}, 1e-9);
  ExpectNear(max, {100, 100, 0}, 1e-9);
  TDessin d;
  EXPECT_EQ(whole->CoupeGreen(&d), 1);
  whole->Trace(&d);
  EXPECT_EQ(d.Calls().back().op, "DrawCercle");
  base.Unlock();

  // The test plane is z = 0: a circle lying in it counts as cut, a parallel one 50 above does not.
  EXPECT_EQ(Get<Cercle>(AddRound({0, 0, 50}, 100))->CoupeGreen(&d), 0);
  base.Unlock();
  // A vertical arc above the plane whose whole circle would cross it.
  EXPECT_EQ(Get<Cercle>(AddCircle({-100, 0, 10}, {0, 0, 110}, {100, 0, 10}))->CoupeGreen(&d), 0);
  base.Unlock();
  EXPECT_EQ(Get<Cercle>(AddCircle({-100, 0, 10}, {0, 0, -90}, {100, 0, 10}))->CoupeGreen(&d), 1);
  base.Unlock();
}

TEST_F(CercleTest, CircleBuilders) {
  uint32_t const line = AddSegment({0, 0, 0}, {1000, 0, 0});
  struct Case {
    char const* what;
    uint32_t tool;
    std::vector<Entry> entries;
    std::vector<double> params;
    short code;
    XPoint3 start, middle, end;
    bool whole;
  };
  // Both are coordinates at 45 degrees: h, about 707.1, for radius 1000, and q, about 353.6, for
  // radius 500. In the tangent cases the centre is {500, 500, 0}, being 500 from the tangent point
  // {500, 0, 0} and 500 from {1000, 500, 0}, and the middle lies at -45 degrees from it.
  double const h = 1000 / std::sqrt(2.0), q = 500 / std::sqrt(2.0);
  // Tools given an axis place their middle point counter-clockwise about it, except that angle
  // tools take the plain mean: 300 and 30 give 165, so that arc covers 270 degrees instead of the
  // short 90. Equal angles or a full 360 turn produce a whole circle. In the 1312 cases the second
  // point gives only a direction: {-30, 0, 0} is stretched to {-1000, 0, 0}.
  for (Case const& c : std::vector<Case>{
           {"centre and radius", 1300, {Axis(0, 0, 1), Pt({0, 0, 0})}, {1000}, 0,
            {0, -1000, 0}, {1000, 0, 0}, {0, 1000, 0}, true},
           {"centre and radius about +X", 1300, {Axis(1, 0, 0), Pt({0, 0, 0})}, {1000}, 0,
            {0, 0, -1000}, {0, 1000, 0}, {0, 0, 1000}, true},
           {"diameter", 1301, {Axis(0, 0, 1), Pt({-1000, 0, 0}), Pt({1000, 0, 0})}, {}, 0,
            {-1000, 0, 0}, {0, -1000, 0}, {1000, 0, 0}, true},
           {"three points", 1302, {Pt({1000, 0, 0}), Pt({0, 1000, 0}), Pt({-1000, 0, 0})}, {}, 0,
            {1000, 0, 0}, {0, 1000, 0}, {-1000, 0, 0}, true},
           {"three points on one line", 1302, {Pt({0, 0, 0}), Pt({1, 0, 0}), Pt({2, 0, 0})}, {}, -1,
            {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, true},
           {"centre and a point", 1303, {Axis(0, 0, 1), Pt({0, 0, 0}), Pt({1000, 0, 0})}, {}, 0,
            {1000, 0, 0}, {0, 1000, 0}, {-1000, 0, 0}, true},
           {"centre and a point again", 1306, {Axis(0, 0, 1), Pt({0, 0, 0}), Pt({0, 1000, 0})}, {}, 0,
            {0, 1000, 0}, {-1000, 0, 0}, {0, -1000, 0}, true},
           {"tangent at a point, through a point", 1304,
            {Axis(0, 0, 1), On(line, {500, 30, 0}), Pt({1000, 500, 0})}, {}, 0,
            {500, 0, 0}, {500 + q, 500 - q, 0}, {1000, 500, 0}, true},
           {"through a point on the normal: the middle falls on the centre", 1304,
            {Axis(0, 0, 1), On(line, {500, 30, 0}), Pt({500, 1000, 0})}, {}, -1, {}, {}, {}, true},
           {"arc through three points", 1307, {Pt({1000, 0, 0}), Pt({h, h, 0}), Pt({0, 1000, 0})}, {}, 0,
            {1000, 0, 0}, {h, h, 0}, {0, 1000, 0}, false},
           {"arc by angles", 1308, {Axis(0, 0, 1), Pt({0, 0, 0})}, {1000, 0, 90}, 0,
            {1000, 0, 0}, {h, h, 0}, {0, 1000, 0}, false},
           {"arc by angles of a whole turn", 1308, {Axis(0, 0, 1), Pt({0, 0, 0})}, {1000, 0, 360}, 0,
            {0, -1000, 0}, {1000, 0, 0}, {0, 1000, 0}, true},
           {"arc by equal angles", 1308, {Axis(0, 0, 1), Pt({0, 0, 0})}, {1000, 30, 30}, 0,
            {0, -1000, 0}, {1000, 0, 0}, {0, 1000, 0}, true},
           {"arc from 300 to 30 runs through 165", 1308, {Axis(0, 0, 1), Pt({0, 0, 0})}, {1000, 300, 30}, 0,
            Polar(1000, 300), Polar(1000, 165), Polar(1000, 30), false},
           {"tangent arc", 1309, {Axis(0, 0, 1), On(line, {500, 30, 0}), Pt({1000, 500, 0})}, {}, 0,
            {500, 0, 0}, {500 + q, 500 - q, 0}, {1000, 500, 0}, false},
           {"arc by a point and angles", 1311, {Axis(0, 0, 1), Pt({0, 0, 0}), Pt({0, 500, 0})}, {90, 180}, 0,
            Polar(500, 90), Polar(500, 135), Polar(500, 180), false},
           {"arc from a start towards a direction", 1312,
            {Pt({0, 0, 0}), Pt({0, 1000, 0}), Pt({1000, 0, 0}), Axis(0, 0, 1)}, {}, 0,
            {1000, 0, 0}, {h, h, 0}, {0, 1000, 0}, false},
           {"half circle counter-clockwise", 1312,
            {Pt({0, 0, 0}), Pt({-30, 0, 0}), Pt({1000, 0, 0}), Axis(0, 0, 1)}, {}, 0,
            {1000, 0, 0}, {0, 1000, 0}, {-1000, 0, 0}, false},
           {"tangent to a missing element", 1304, {Axis(0, 0, 1), On(999, {0, 0, 0}), Pt({0, 1000, 0})}, {}, -1,
            {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, false},
           {"a tool of another kind", 1299, {Pt({0, 0, 0})}, {}, -1, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, false},
       }) {
    SCOPED_TRACE(c.what);
    Points got{};
    EXPECT_EQ(Replay(AddBuilt<Cercle>(c.tool, c.entries, c.params), &got), c.code);
    // For failing cases the code is the whole expectation; the coordinates and flag listed in
    // those rows are never compared.
    if (c.code != 0) continue;
    ExpectNear(got.start, c.start, 1e-6);
    ExpectNear(got.middle, c.middle, 1e-6);
    ExpectNear(got.end, c.end, 1e-6);
    EXPECT_EQ(got.whole, c.whole);
  }
}

TEST_F(CercleTest, CirclesTangentToTwoElements) {
  // Two parallel segments: the circle is centred midway and touches the first at point 4's foot.
  uint32_t const low = AddSegment({0, 0, 0}, {1000, 0, 0});
  uint32_t const high = AddSegment({0, 400, 0}, {1000, 400, 0});
  Points got{};
  EXPECT_EQ(Replay(AddBuilt<Cercle>(1305, {Axis(0, 0, 1), On(low, {300, 0, 0}), On(high, {300, 400, 0}),
                                           Pt({300, 100, 0})},
                                    {}),
                   &got),
            0);
  // The gap of 400 forces a radius of 200 and the centre {300, 200, 0}, so the two tangent points
  // face each other across it.
  ExpectNear(got.start, {300, 0, 0}, 1e-6);
  ExpectNear(got.end, {300, 400, 0}, 1e-6);
  EXPECT_TRUE(got.whole);

  // Point 4 nearer element 3: element 3 comes first, its tangent point at the foot of point 4.
  EXPECT_EQ(Replay(AddBuilt<Cercle>(1305, {Axis(0, 0, 1), On(low, {300, 0, 0}), On(high, {300, 400, 0}),
                                           Pt({200, 350, 0})},
                                    {}),
                   &got),
            0);
  // Point 4 is 50 from the upper segment and 350 from the lower one, so the start moves to the
  // upper line at x = 200.
  ExpectNear(got.start, {200, 400, 0}, 1e-6);

  // Two crossing segments: a circle in the corner touching both.
  uint32_t const up = AddSegment({0, 0, 0}, {0, 1000, 0});
  uint32_t const corner = AddBuilt<Cercle>(
      1305, {Axis(0, 0, 1), On(low, {300, 0, 0}), On(up, {0, 300, 0}), Pt({300, 50, 0})}, {});
  EXPECT_EQ(Replay(corner, &got), 0);
  auto* c = Get<Cercle>(corner);
  XPoint3 centre;
  c->GetCentre(&centre);
  // A circle touching both the X and Y axes in the first quadrant has each centre coordinate equal
  // to its radius, so tangency is checked without fixing the radius itself.
  EXPECT_NEAR(centre.x, c->GetRayon(), 1e-6);
  EXPECT_NEAR(centre.y, c->GetRayon(), 1e-6);
  base.Unlock();

  // A circle and a segment: the new circle touches the segment below and the circle above; the
  // arc takes the side of point 5.
  uint32_t const round = AddRound({500, 1000, 0}, 200);
  // The gap between y = 0 and the circle's lowest point y = 800 gives centre {500, 400, 0} and
  // radius 400. Its middle is then at x = 500 + 400 = 900 or 500 - 400 = 100. Tool 1310 takes the
  // side of point 5 at x = 0, while 1305 ends on the other side and is marked whole.
  for (auto [tool, middle] : std::vector<std::pair<uint32_t, XPoint3>>{{1305, {900, 400, 0}}, {1310, {100, 400, 0}}}) {
    uint32_t const both = AddBuilt<Cercle>(
        tool, {Axis(0, 0, 1), On(low, {500, 0, 0}), On(round, {500, 800, 0}), Pt({500, 100, 0}), Pt({0, 0, 0})}, {});
    EXPECT_EQ(Replay(both, &got), 0) << tool;
    ExpectNear(got.start, {500, 800, 0}, 1e-6);
    ExpectNear(got.middle, middle, 1e-6);
    // The start lies on the circle although the segment is named first in the record, so the order
    // of the entries does not decide which end is which.
    ExpectNear(got.end, {500, 0, 0}, 1e-6);
    EXPECT_EQ(got.whole, tool == 1305);
  }
  uint32_t const other = AddRound({500, 1600, 0}, 200);
  EXPECT_EQ(Replay(AddBuilt<Cercle>(1305, {Axis(0, 0, 1), On(round, {500, 1150, 0}), On(other, {500, 1450, 0}),
                                           Pt({520, 1180, 0})},
                                    {}),
                   &got),
            0);
  EXPECT_NEAR(Get<Cercle>(other)->DistPtElem(&got.end), 0.0, 1e-6);
  base.Unlock();
}

// A tangency whose construction needs a crossing that does not exist answers -1 instead of
// building from points never computed.
TEST_F(CercleTest, TangencyWithoutTheCrossingItNeedsFails) {
  XPoint3 o;
  uint32_t const target = AddCircle({0, 0, 0}, {1, 1, 0}, {2, 0, 0});
  uint32_t const a = AddSegment({0, 0, 0}, {1000, 0, 0});
  uint32_t const b = AddSegment({0, 0, 0}, {0, 1000, 0});
  uint32_t const circleA = AddRound({0, 0, 0}, 100);
  // The centre's x is chosen on purpose: the tangent point at x = 100 shifted by this radius of 50
  // gives {150, 0, 0}, straight below {150, 300, 0}. The mid-plane between them is y = 150, which
  // the line y = 0 through the first circle's centre never meets.
  uint32_t const circleB = AddRound({150, 300, 0}, 50);
  auto* t = Get<Cercle>(target);
  auto* sa = Get<Segment3>(a);
  auto* sb = Get<Segment3>(b);
  auto* ca = Get<Cercle>(circleA);
  auto* cb = Get<Cercle>(circleB);
  // p on the first segment has no side.
  EXPECT_EQ(t->TangSegSeg({300, 0, 0}, *sa, *sb), -1);
  // p on the circle: no side of the tangent.
  EXPECT_EQ(t->TangCerSeg({100, 0, 0}, *ca, *sa), -1);
  // The line of centres of a runs along the mid-plane of the shifted point and b's centre.
  EXPECT_EQ(t->TangCerCer({200, 0, 0}, *ca, *cb), -1);
  XPoint3 start;
  // The refused tangencies must leave the target's start where it was.
  ExpectNear(*t->GetPDep(&start), {0, 0, 0});
  base.Unlock();
}

TEST_F(CercleTest, IntersectionsOfSegmentsAndCircles) {
  uint32_t const round = AddRound({0, 0, 0}, 100);
  struct SegCase {
    char const* what;
    XPoint3 a, b, reference;
    short code;
    XPoint3 expected;
  };
  // The point passed in is both input and output: it selects the nearer of two solutions and then
  // receives the answer, and on a miss it keeps its value. Near tangency the distance is cut to
  // whole units, so 100.5 answers y = 100 and 101.5 answers y = 101, while 102.5 is too far from
  // radius 100.
  for (SegCase const& c : std::vector<SegCase>{
           {"through the centre, nearer the reference", {-500, 0, 0}, {500, 0, 0}, {90, 5, 0}, 0, {100, 0, 0}},
           {"a tie takes the second solution", {-500, 0, 0}, {500, 0, 0}, {0, 0, 0}, 0, {-100, 0, 0}},
           {"tangent exactly", {-500, 100, 0}, {500, 100, 0}, {7, 7, 7}, 0, {0, 100, 0}},
           {"tangent by truncation", {-500, 100.5, 0}, {500, 100.5, 0}, {7, 7, 7}, 0, {0, 100, 0}},
           {"one unit over still touches", {-500, 101.5, 0}, {500, 101.5, 0}, {7, 7, 7}, 0, {0, 101, 0}},
           {"a miss", {-500, 102.5, 0}, {500, 102.5, 0}, {7, 7, 7}, -1, {7, 7, 7}},
           {"seen along the normal", {0, -500, 40}, {0, 500, 60}, {0, 90, 0}, 0, {0, 100, 0}},
       }) {
    SCOPED_TRACE(c.what);
    uint32_t const s = AddSegment(c.a, c.b);
    XPoint3 p = c.reference;
    EXPECT_EQ(IntersectionSegCer(Get<Segment3>(s), Get<Cercle>(round), &p), c.code);
    ExpectNear(p, c.expected, 1e-9);
    base.Unlock();
  }

  // Two circles of radius 100 with centres 100 apart cross at x = 50 and y = +/-86.6, the height
  // of an equilateral triangle of side 100.
  double const y = 100 * std::sqrt(3.0) / 2;
  struct CerCase {
    char const* what;
    XPoint3 centre;
    double r;
    XPoint3 reference;
    short code;
    XPoint3 expected;
  };
  for (CerCase const& c : std::vector<CerCase>{
           {"two crossings, nearer the reference", {100, 0, 0}, 100, {50, 80, 0}, 0, {50, y, 0}},
           {"a tie takes the second (clockwise) one", {100, 0, 0}, 100, {50, 0, 0}, 0, {50, -y, 0}},
           {"touching", {200, 0, 0}, 100, {7, 7, 7}, 0, {100, 0, 0}},
           {"within the plane tolerance", {100, 0, 5e-6}, 100, {50, 80, 0}, 0, {50, y, 0}},
           {"above the plane tolerance", {100, 0, 2e-5}, 100, {7, 7, 7}, -1, {7, 7, 7}},
           {"below the plane tolerance", {100, 0, -2e-5}, 100, {7, 7, 7}, -1, {7, 7, 7}},
           {"equal and concentric", {0, 0, 0}, 100, {7, 7, 7}, -1, {7, 7, 7}},
           {"apart", {500, 0, 0}, 100, {7, 7, 7}, -1, {7, 7, 7}},
       }) {
    SCOPED_TRACE(c.what);
    uint32_t const other = AddRound(c.centre, c.r);
    XPoint3 p = c.reference;
    EXPECT_EQ(IntersectionCerCer(Get<Cercle>(round), Get<Cercle>(other), &p), c.code);
    // The tolerance is wider than the 5e-6 height offset of the case just inside the plane limit,
    // so that offset cannot decide the comparison.
    ExpectNear(p, c.expected, 1e-5);
    base.Unlock();
  }
}

TEST_F(CercleTest, TangentSegmentsAndTangentPoints) {
  uint32_t const round = AddRound({0, 0, 0}, 100);
  struct Case {
    char const* what;
    XPoint3 given, free;
    short code;
    XPoint3 first;
  };
  // For a circle of radius 100 and a point 200 from its centre, the tangent point is at t = 100 *
  // 100 / 200 = 50 along the line of centres and s = 86.6 to the side. The point given on the
  // circle selects which side.
  double const t = 100.0 * 100.0 / 200.0, s = 100.0 * std::sqrt(200.0 * 200.0 - 100.0 * 100.0) / 200.0;
  for (Case const& c : std::vector<Case>{
           {"outside, on the side of point 1", {0, 100, 0}, {200, 0, 0}, 0, {t, s, 0}},
           {"outside, the other side", {0, -100, 0}, {200, 0, 0}, 0, {t, -s, 0}},
           {"on the circle: the ends meet", {0, 100, 0}, {100, 0, 0}, -1, {}},
           {"inside", {0, 100, 0}, {50, 0, 0}, -1, {}},
       }) {
    SCOPED_TRACE(c.what);
    uint32_t const id = AddBuilt<Segment3>(1204, {On(round, c.given), Pt(c.free)}, {});
    auto* segment = Get<Segment3>(id);
    EXPECT_EQ(segment->ExecuteHistos(), c.code);
    if (c.code == 0) {
      ExpectNear(segment->GetPt1(), c.first, 1e-9);
      ExpectNear(segment->GetPt2(), c.free, 1e-9);
    }
    base.Unlock();
  }

  struct PointCase {
    XPoint3 p;
    short code;
  };
  XPoint3 centre(0, 0, 0);
  XVecteur3 up(0, 0, 1);
  // The return value doubles as a count of tangent points: -1 inside, 1 on the circle, where the
  // point itself is the answer, and 2 outside. Entries of the array are read only up to that
  // count.
  for (PointCase c : std::vector<PointCase>{{{50, 0, 0}, -1}, {{100, 0, 0}, 1}, {{200, 0, 0}, 2}}) {
    XPoint3 out[2];
    EXPECT_EQ(PointTangentCercle(centre, 100, up, c.p, out), c.code) << c.p.x;
    if (c.code == 1) {
      EXPECT_EQ(out[0], c.p);
    }
    if (c.code == 2) {
      ExpectNear(out[0], {t, s, 0}, 1e-9);  // counter-clockwise of the line from the centre
      ExpectNear(out[1], {t, -s, 0}, 1e-9);
    }
  }
}

// A point constrained to the crossing of two elements follows them at every replay.
TEST_F(CercleTest, APointAtACrossingFollowsTheElements) {
  uint32_t const along = AddSegment({0, 0, 0}, {1000, 0, 0});
  uint32_t const across = AddSegment({400, -100, 0}, {400, 100, 0});
  XPoint3 free(0, 500, 0), nearCrossing(390, 5, 0);
  uint32_t const id = Add<Segment3>([&](Segment3& s) { s.ISegment3(&free, &free, &base, nullptr); }, 1200, 2, 0,
                                    [&](Historique& h) {
                                      PntC point;
                                      point.Init(&free);
                                      h.SetPntC(point, 1);
                                      // The record stores the ids of both elements and the clicked
                                      // point, not the computed crossing, so each replay can work
                                      // out the position again from where the elements then are.
                                      point.Init(ePntCIntersection, &nearCrossing, along, 0, across, 0, nullptr, 0, 0);
                                      h.SetPntC(point, 2);
                                    });
  EXPECT_EQ(Get(id)->ExecuteHistos(), 0);
  base.Unlock();
  ExpectNear(Get<Segment3>(id)->GetPt2(), {400, 0, 0});
  base.Unlock();
  XPoint3 a(700, -100, 0), b(700, 100, 0);
  // Moving the crossing segment touches neither the record nor the dependent segment; only the
  // next replay carries the end from x = 400 to x = 700.
  Get<Segment3>(across)->SetPt1(&a);
  Get<Segment3>(across)->SetPt2(&b);
  base.Unlock();
  EXPECT_EQ(Get(id)->ExecuteHistos(), 0);
  base.Unlock();
  ExpectNear(Get<Segment3>(id)->GetPt2(), {700, 0, 0});
  base.Unlock();
}

}  // namespace
