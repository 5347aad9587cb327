/*
 * Covers segments in two groups: construction, queries, placement, drawing and line crossings of
 * the segment itself, then crossings between segments and circles in either order, including
 * constrained points that depend on them. Elements live in a database supplied by the common base
 * class, are referred to by id, and are unlocked once a test has finished reading them. Record
 * tests start from a segment of zero length at the origin, so what a successful replay computed
 * can be told from what a failing one left alone. The crossing tests also fix which of two
 * solutions is taken and what happens to the output when there is none.
 */
#include "elements/curves/Segment3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "database/BaseDD.h"
#include "drawing/TDessin.h"
#include "elements/contours/Contour.h"
#include "elements/curves/Cercle.h"
#include "elements/curves/Intersections.h"
#include "geometry/TMatrice4.h"
#include "model/ElementTestSupport.h"
#include "model/Historique.h"
#include "model/RecordingVisitor.h"
#include "prefs/CercleParam.h"
#include "prefs/SegParam.h"

namespace {

using zun::test::ElementBase;
using zun::test::ExpectNear;
using zun::test::RecordingVisitor;

class Segment3Test : public ElementBase {
 protected:
  uint32_t AddSegment(XPoint3 a, XPoint3 b) {
    return Add<Segment3>([&](Segment3& s) { s.ISegment3(&a, &b, &base, nullptr); });
  }
  // A segment rebuilt by `tool` from free points (and a reference element for 1202-1204).
  short Build(uint32_t tool, std::vector<XPoint3> points, std::vector<double> params, XPoint3* first,
              XPoint3* second, uint32_t reference = 0) {
    XPoint3 origin;
    uint32_t const id = Add<Segment3>(
        [&](Segment3& s) { s.ISegment3(&origin, &origin, &base, nullptr); }, tool,
        static_cast<uint32_t>(points.size()), static_cast<uint32_t>(params.size()), [&](Historique& h) {
          for (uint32_t k = 0; k < points.size(); ++k) {
            PntC point;
            point.Init(&points[k]);
            // Replaces the free point just set by one attached to the reference element, and only
            // for the first entry. An id of 0 means no reference, leaving all the points free.
            if (k == 0 && reference != 0) point.Init(ePntCOnElement, &points[k], reference, 0, 0, 0, nullptr, 0, 0);
            h.SetPntC(point, k + 1);
          }
          for (uint32_t k = 0; k < params.size(); ++k) h.SetParam(params[k], k + 1);
        });
    auto* segment = Get<Segment3>(id);
    short const code = segment->ExecuteHistos();
    *first = segment->GetPt1();
    *second = segment->GetPt2();
    base.Unlock();
    return code;
  }
};

TEST_F(Segment3Test, ConstructionFromRecords) {
  uint32_t const reference = AddSegment({0, 0, 0}, {1000, 0, 0});
  struct Case {
    char const* what;
    uint32_t tool;
    std::vector<XPoint3> points;
    std::vector<double> params;
    uint32_t reference;
    short code;
    XPoint3 first, second;
  };
  // The length tools scale a unit direction, so {0, 10, 0} with 250 gives {0, 250, 0}, and a
  // negative length goes backwards. The centred tool spreads its length around the midpoint: 5 - 2
  // = 3 and 5 + 2 = 7. Against a reference along X, 1202 drops the X part of the last point's
  // offset and 1203 keeps nothing else. A zero length is accepted, whereas two equal points for
  // 1207 are refused.
  for (Case const& c : std::vector<Case>{
           {"two points", 1200, {{1, 2, 3}, {4, 5, 6}}, {}, 0, 0, {1, 2, 3}, {4, 5, 6}},
           {"two equal points", 1207, {{1, 2, 3}, {1, 2, 3}}, {}, 0, -1, {0, 0, 0}, {0, 0, 0}},
           {"towards a point with a length", 1205, {{0, 0, 0}, {0, 10, 0}}, {250}, 0, 0, {0, 0, 0}, {0, 250, 0}},
           {"a length of zero", 1205, {{0, 0, 0}, {0, 10, 0}}, {0}, 0, 0, {0, 0, 0}, {0, 0, 0}},
           {"a negative length", 1205, {{0, 0, 0}, {0, 10, 0}}, {-4}, 0, 0, {0, 0, 0}, {0, -4, 0}},
           {"centred", 1206, {{0, 0, 0}, {10, 0, 0}}, {4}, 0, 0, {3, 0, 0}, {7, 0, 0}},
           {"across the reference", 1202, {{500, 0, 0}, {10, 20, 0}, {30, 70, 5}}, {}, reference, 0,
            {10, 20, 0}, {10, 70, 5}},
           {"along the reference", 1203, {{500, 0, 0}, {10, 20, 0}, {30, 70, 5}}, {}, reference, 0,
            {10, 20, 0}, {30, 20, 0}},
           {"unknown tool", 1299, {{1, 2, 3}, {4, 5, 6}}, {}, 0, -1, {0, 0, 0}, {0, 0, 0}},
       }) {
    SCOPED_TRACE(c.what);
    XPoint3 first, second;
    EXPECT_EQ(Build(c.tool, c.points, c.params, &first, &second, c.reference), c.code);
    ExpectNear(first, c.first);
    ExpectNear(second, c.second);
  }
}

TEST_F(Segment3Test, CharacteristicAndNearestPoints) {
  auto* s = Get<Segment3>(AddSegment({0, 0, 0}, {100, 0, 0}));
  XPoint3 p;
  EXPECT_EQ(s->GetPt(&p, 2), 0);
  EXPECT_EQ(p, XPoint3(50, 0, 0));
  p.Init(7, 7, 7);
  // Indices 0 to 2 are the two ends and the middle; beyond them the call fails and must not touch
  // the output.
  EXPECT_EQ(s->GetPt(&p, 3), -1);
  EXPECT_EQ(p, XPoint3(7, 7, 7));

  struct Case {
    XPoint3 probe;
    short corner;
  };
  // The middle competes with the ends: {20, 0, 0} is 20 from the start and 30 from the middle, so
  // it answers 0, while {50, 80, 0} answers 2.
  for (Case const& c : std::vector<Case>{{{50, 80, 0}, 2}, {{-40, 0, 0}, 0}, {{90, 1, 0}, 1}, {{20, 0, 0}, 0}}) {
    XPoint3 probe = c.probe;
    EXPECT_EQ(s->CoinProche(&probe), c.corner);
  }
  XPoint3 q(130, 40, -9);
  // The projection goes onto the endless line, so x = 130 is kept although the segment stops at
  // 100. The caller's own point is overwritten and its address returned.
  EXPECT_EQ(s->PointProche(&q), &q);
  EXPECT_EQ(q, XPoint3(130, 0, 0));
  XPoint3 r(50, 30, 40);
  EXPECT_DOUBLE_EQ(s->DistPtElem(&r), 50.0);
  XPoint3 beyond(130, 40, 0);
  // Unlike the projection, the distance stops at the ends: from {130, 40, 0} to the end {100, 0,
  // 0} it is sqrt(30 * 30 + 40 * 40) = 50, where the endless line would give 40.
  EXPECT_DOUBLE_EQ(s->DistPtElem(&beyond), 50.0);
  base.Unlock();

  // A segment whose ends coincide is not coherent, keeps any point, and answers its first corner.
  auto* point = Get<Segment3>(AddSegment({5, 5, 5}, {5, 5, 5}));
  EXPECT_FALSE(point->IsCoherent());
  XPoint3 kept(1, 2, 3);
  point->PointProche(&kept);
  EXPECT_EQ(kept, XPoint3(1, 2, 3));
  EXPECT_EQ(point->CoinProche(&kept), 0);
  base.Unlock();
}

TEST_F(Segment3Test, EndsAreReadThroughTheDatabasePlacement) {
  auto* s = Get<Segment3>(AddSegment({1, 2, 3}, {4, 5, 6}));
  TMatrice4 move;
  move.InitTranslate(100, 0, 0);
  base.SetMatrice(&move, nullptr);
  // The matrix takes effect when ends are read, without altering the stored ones: switching it off
  // brings back the original coordinates. The exploded output has to go through the same
  // placement.
  base.SetUseMatrice(1);
  EXPECT_EQ(s->GetPt1(), XPoint3(101, 2, 3));
  RecordingVisitor visitor;
  s->DoExplosion(visitor);
  // Must stop the test on failure, since the next line indexes the second recorded call, the one
  // after the pen.
  ASSERT_EQ(visitor.Kinds(), "pen seg");
  EXPECT_EQ(visitor.calls[1].points, (std::vector<XPoint3>{{101, 2, 3}, {104, 5, 6}}));
  base.SetUseMatrice(0);
  EXPECT_EQ(s->GetPt1(), XPoint3(1, 2, 3));
  base.Unlock();
}

TEST_F(Segment3Test, TransformChangesTheRecordOrTheEnds) {
  XPoint3 a(0, 0, 0), b(10, 0, 0);
  uint32_t const id =
      Add<Segment3>([&](Segment3& s) { s.ISegment3(&a, &b, &base, nullptr); }, 1200, 2, 0, [&](Historique& h) {
        PntC point;
        point.Init(&a);
        h.SetPntC(point, 1);
        point.Init(&b);
        h.SetPntC(point, 2);
      });
  TMatrice4 move;
  move.InitTranslate(0, 5, 0);
  auto* s = Get<Segment3>(id);
  // With 0 the translation goes into the record's points, so the visible ends stay put until the
  // replay rebuilds them. With 1 the ends move at once, which is why y goes from 5 to 10 further
  // down without another replay.
  s->ModifierElem(&move, 0);
  EXPECT_EQ(s->GetPt1(), a);
  EXPECT_EQ(s->ExecuteHistos(), 0);
  EXPECT_EQ(s->GetPt1(), XPoint3(0, 5, 0));
  s->ModifierElem(&move, 1);
  EXPECT_EQ(s->GetPt2(), XPoint3(10, 10, 0));
  base.Unlock();
}

TEST_F(Segment3Test, WorkingPlaneCrossingAndDrawing) {
  TDessin d;
  struct Case {
    XPoint3 a, b;
    unsigned char crosses;
  };
  // Touching the plane z = 0 with one end already counts as crossing it; only a segment lying
  // entirely to one side answers 0.
  for (Case const& c : std::vector<Case>{
           {{0, 0, 0}, {10, 0, 5}, 1}, {{0, 0, -5}, {0, 0, 5}, 1}, {{0, 0, 1}, {5, 5, 9}, 0}}) {
    EXPECT_EQ(Get<Segment3>(AddSegment(c.a, c.b))->CoupeGreen(&d), c.crosses);
    base.Unlock();
  }
  auto* s = Get<Segment3>(AddSegment({1, 1, 1}, {2, 2, 2}));
  s->SetTexture(3);
  s->Trace(&d);
  ASSERT_GE(d.Calls().size(), 2u);
  EXPECT_EQ(d.Calls().back().op, "DrawSegment3");
  EXPECT_EQ(d.Calls().back().points, (std::vector<XPoint3>{{1, 1, 1}, {2, 2, 2}}));
  // A segment whose on-screen flag is off must issue no drawing call. The recorded calls are
  // cleared first, otherwise those of the earlier trace would hide a mistake.
  s->FlagOFF(kElemOnScreen);
  d.ClearCalls();
  EXPECT_EQ(s->Trace(&d), 1);
  EXPECT_TRUE(d.Calls().empty());
  base.Unlock();
}

TEST_F(Segment3Test, IntersectionOfSegmentsAsLines) {
  struct Case {
    XPoint3 a1, b1, a2, b2;
    short code;
    XPoint3 expected;
  };
  // For lines that pass without meeting, the answer lies on the first one: {4, 0, 0} and not {4,
  // 0, 3}. Parallel lines have no answer and leave the point at {7, 7, 7}.
  for (Case const& c : std::vector<Case>{
           {{0, 0, 0}, {10, 0, 0}, {20, -5, 0}, {20, 5, 0}, 0, {20, 0, 0}},  // beyond the ends
           {{0, 0, 0}, {10, 0, 0}, {0, 5, 0}, {10, 5, 0}, -1, {7, 7, 7}},    // parallel
           {{0, 0, 0}, {10, 0, 0}, {4, -5, 3}, {4, 5, 3}, 0, {4, 0, 0}},     // skew
       }) {
    auto* s1 = Get<Segment3>(AddSegment(c.a1, c.b1));
    uint32_t const id1 = s1->GetID();
    base.Unlock();
    uint32_t const id2 = AddSegment(c.a2, c.b2);
    XPoint3 p(7, 7, 7);
    EXPECT_EQ(IntersectionElement(Get(id1), Get(id2), &p), c.code);
    ExpectNear(p, c.expected);
    base.Unlock();
  }
}

}  // namespace

namespace {

// Circles and segments cut each other, in either order, for the constrained points that name two
// elements and for the crossing snap.
class CurveCrossingTest : public ElementBase {
 protected:
  static constexpr double kR = 100000.0;

  uint32_t AddSegment(XPoint3 a, XPoint3 b) {
    return Add<Segment3>([&](Segment3& s) { s.ISegment3(&a, &b, &base, nullptr); });
  }
  // The circle of centre c and radius r in the plane z = c.z.
  uint32_t AddCircle(XPoint3 c, double r) {
    XPoint3 start(c.x + r, c.y, c.z), middle(c.x, c.y + r, c.z), end(c.x - r, c.y, c.z);
    return Add<Cercle>([&](Cercle& e) { e.ICercle(&start, &end, &middle, &base, nullptr); });
  }
  // Takes ids so that both orders can be tried with the same elements; unlocking here lets a case
  // call it repeatedly without holding pointers.
  short Cross(uint32_t id1, uint32_t id2, XPoint3* p) {
    short const code = IntersectionElement(Get(id1), Get(id2), p);
    base.Unlock();
    return code;
  }
};

TEST_F(CurveCrossingTest, SegmentAndCircle) {
  uint32_t const circle = AddCircle({0, 0, 0}, kR);
  struct Case {
    char const* what;
    XPoint3 a, b, reference;
    short code;
    XPoint3 expected;
  };
  // The segment counts as an endless line: from the centre towards {10, 10, 0} it meets the circle
  // at 100000 / sqrt(2), about 70710.7, on the side of the reference point.
  for (Case const& c : std::vector<Case>{
           // Above the circle's plane: the segment is seen along the normal.
           {"through the centre, near the right", {-2 * kR, 0, 500}, {2 * kR, 0, 500}, {90000, 10, 0}, 0, {kR, 0, 0}},
           {"through the centre, near the left", {-2 * kR, 0, 500}, {2 * kR, 0, 500}, {-90000, 10, 0}, 0, {-kR, 0, 0}},
           {"short of the circle, as a line", {0, 0, 0}, {10, 10, 0}, {1, 1, 0}, 0, {70710, 70710, 0}},
           {"tangent", {-5, kR, 0}, {5, kR, 0}, {3, 3, 3}, 0, {0, kR, 0}},
           {"tangent within a unit", {-5, kR + 0.5, 0}, {5, kR + 0.5, 0}, {3, 3, 3}, 0, {0, kR, 0}},
           {"missing", {-5, 2 * kR, 0}, {5, 2 * kR, 0}, {3, 3, 3}, -1, {3, 3, 3}},
       }) {
    SCOPED_TRACE(c.what);
    uint32_t const segment = AddSegment(c.a, c.b);
    for (bool circleFirst : {false, true}) {
      XPoint3 p = c.reference;
      EXPECT_EQ(circleFirst ? Cross(circle, segment, &p) : Cross(segment, circle, &p), c.code);
      // One unit of tolerance absorbs the rounding to whole units: the diagonal case expects 70710
      // where the exact value is about 70710.68.
      ExpectNear(p, c.expected, 1.0);
    }
  }
}

TEST_F(CurveCrossingTest, CircleAndCircle) {
  uint32_t const circle = AddCircle({0, 0, 0}, kR);
  double const h = kR * std::sqrt(3.0) / 2;
  struct Case {
    char const* what;
    XPoint3 centre;
    double radius;
    XPoint3 reference;
    short code;
    XPoint3 expected;
  };
  // Centres one radius apart cross at x = kR / 2 and y = +/-h, and the sign of the reference's y
  // picks the solution. A height difference of 1e-5, either way, already means different planes,
  // and coinciding circles have no single crossing to give.
  for (Case const& c : std::vector<Case>{
           {"crossing, near the upper", {kR, 0, 0}, kR, {kR / 2, 10, 0}, 0, {kR / 2, h, 0}},
           {"crossing, near the lower", {kR, 0, 0}, kR, {kR / 2, -10, 0}, 0, {kR / 2, -h, 0}},
           {"touching", {2 * kR, 0, 0}, kR, {3, 3, 3}, 0, {kR, 0, 0}},
           {"apart", {3 * kR, 0, 0}, kR, {3, 3, 3}, -1, {3, 3, 3}},
           {"the same circle", {0, 0, 0}, kR, {3, 3, 3}, -1, {3, 3, 3}},
           {"a parallel plane", {kR, 0, 1e-5}, kR, {3, 3, 3}, -1, {3, 3, 3}},
           {"a parallel plane below", {kR, 0, -1e-5}, kR, {3, 3, 3}, -1, {3, 3, 3}},
       }) {
    SCOPED_TRACE(c.what);
    uint32_t const other = AddCircle(c.centre, c.radius);
    XPoint3 p = c.reference;
    EXPECT_EQ(Cross(circle, other, &p), c.code);
    ExpectNear(p, c.expected, 1e-6);
  }
  // Other kinds are not cut.
  XPoint3 p(3, 3, 3);
  // An unsupported partner must be refused with the same -1 as a miss, and the reference point has
  // to survive.
  uint32_t const room = Add<Contour>([&](Contour& e) { e.IElemBase(&base, nullptr); });
  EXPECT_EQ(Cross(circle, room, &p), -1);
  ExpectNear(p, {3, 3, 3});
}

// A constrained point on the crossing of a circle and a segment follows them when they move.
TEST_F(CurveCrossingTest, ConstrainedPointOnACircleCrossing) {
  uint32_t const circle = AddCircle({0, 0, 0}, kR);
  uint32_t const segment = AddSegment({-2 * kR, 0, 0}, {2 * kR, 0, 0});
  XPoint3 clicked(95000, 100, 0);
  XVecteur3 noVector;
  PntC point;
  point.Init(ePntCIntersection, &clicked, circle, 0, segment, 0, &noVector, 0, 0);
  XPoint3 out;
  // The constrained point is resolved directly against the database, without an element record
  // around it. The clicked position near x = 95000 chooses the right-hand crossing over the one at
  // -kR.
  EXPECT_EQ(point.GetPt(&out, &base), 0);
  ExpectNear(out, {kR, 0, 0}, 1.0);

  XPoint3 start(2 * kR, 0, 0), middle(0, 2 * kR, 0), end(-2 * kR, 0, 0);
  auto* c = Get<Cercle>(circle);
  // All three points are moved to double the radius, so the same constraint must now resolve to x
  // = 2 * kR. Changing only one of them would define a different circle.
  c->SetPDep(&start);
  c->SetPInter(&middle);
  c->SetPFin(&end);
  base.Unlock();
  EXPECT_EQ(point.GetPt(&out, &base), 0);
  ExpectNear(out, {2 * kR, 0, 0}, 1.0);
}

// What the crossing snap measures and records of a circle.
TEST_F(CurveCrossingTest, CircleDistanceAndCharacteristicPoints) {
  auto* c = Get<Cercle>(AddCircle({0, 0, 0}, kR));
  struct Case {
    XPoint3 p;
    double distance;
  };
  // A probe at {0, -kR, 300} is 300 away because the circle passes right below it, on the half
  // outside the arc. On the axis the distance to the centre is answered instead: 5, not the
  // roughly 100000 to the curve.
  for (Case k : std::vector<Case>{
           {{2 * kR, 0, 0}, kR}, {{0, kR / 2, 0}, kR / 2}, {{0, -kR, 300}, 300}, {{0, 0, 5}, 5}}) {
    EXPECT_NEAR(c->DistPtElem(&k.p), k.distance, 1e-6) << k.p.x << " " << k.p.y << " " << k.p.z;
  }
  XPoint3 p;
  // The loop ends with index 3, so p then holds the end point; the refused index 4 must leave it
  // there.
  for (uint32_t i = 0; i <= 3; ++i) EXPECT_EQ(c->GetPt(&p, i), 0) << i;
  ExpectNear(p, {-kR, 0, 0});
  EXPECT_EQ(c->GetPt(&p, 4), -1);
  ExpectNear(p, {-kR, 0, 0});
  XPoint3 nearEnd(-kR + 1, 1, 0), far(1e9, 0, 0);
  EXPECT_EQ(c->CoinProche(&nearEnd), 3);
  // Corner numbers for a near probe match the point indices, 3 being the end. A probe as far off
  // as 1e9 answers 0.
  EXPECT_EQ(c->CoinProche(&far), 0);
  base.Unlock();
}

TEST_F(CurveCrossingTest, CircleNeedsThreeDistinctPoints) {
  struct Case {
    char const* what;
    XPoint3 start, middle, end;
    bool coherent;
  };
  for (Case const& c : std::vector<Case>{
           {"three points", {kR, 0, 0}, {0, kR, 0}, {-kR, 0, 0}, true},
           {"start on the intermediate point", {kR, 0, 0}, {kR, 0, 0}, {-kR, 0, 0}, false},
           {"end on the intermediate point", {kR, 0, 0}, {0, kR, 0}, {0, kR, 0}, false},
           {"out of range", {1e21, 0, 0}, {0, kR, 0}, {-kR, 0, 0}, false},
       }) {
    SCOPED_TRACE(c.what);
    // Coherence depends on the points alone, so the circle can be tested without a database or
    // storage.
    Cercle circle;
    XPoint3 start = c.start, middle = c.middle, end = c.end;
    circle.ICercle(&start, &end, &middle, nullptr, nullptr);
    EXPECT_EQ(circle.IsCoherent(), c.coherent);
  }
}

// The tools take their defaults from a picked element: its line style, width, colour and radius.
TEST_F(CurveCrossingTest, ElementsFillTheirParameterRecords) {
  uint32_t const circle = AddCircle({5, 5, 5}, 250000.0);
  uint32_t const segment = AddSegment({0, 0, 0}, {10, 0, 0});
  // Distinct values go into each attribute, so a field filled from the wrong source would show up.
  // They are set through the common base type, which serves both kinds of element.
  for (uint32_t id : {circle, segment}) {
    auto* e = static_cast<ElementTE*>(Get(id));
    e->SetTexture(3);
    e->SetEpaisseur(4);
    e->SetCouleur(77);
    e->SetCalque(2);
    base.Unlock();
  }
  // The fields that segment and circle records share.
  auto read = [&](uint32_t id, auto& param) {
    Get(id)->GetVElemParam(&param);
    base.Unlock();
    EXPECT_EQ(short(param.Texture), 3) << id;
    EXPECT_EQ(short(param.Epaisseur), 4) << id;
    EXPECT_EQ(uint32_t(param.Couleur), 77u) << id;
    EXPECT_EQ(uint16_t(param.Calque), 2) << id;
  };
  CercleParam circleParam;
  read(circle, circleParam);
  EXPECT_NEAR(double(circleParam.Rayon), 250000.0, 1e-6);
  SegParam segmentParam;
  read(segment, segmentParam);
}

}  // namespace
