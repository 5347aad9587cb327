// The visitors that measure, test against the working plane, collect contour lines and draw
// pattern vectors, fed their primitives directly.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "drawing/TDessin.h"
#include "elements/curves/Segment3.h"
#include "model/ElementTestSupport.h"
#include "model/PAInGreen.h"
#include "model/ProcCourbeNiveau.h"
#include "model/ProcEncombrement.h"
#include "model/ProcPatVec.h"

namespace {

using zun::test::ExpectNear;

// One row of the box table: send feeds primitives to the visitor, min and max are the corners
// expected afterwards.
struct BoxCase {
  std::string name;
  std::function<void(ProcAction&)> send;
  XPoint3 min;
  XPoint3 max;
};

TEST(ProcEncombrementTest, BoxesOfPrimitives) {
  // Height and width vectors shared by the text cases: a line of text fills the rectangle they
  // span from its base point.
  XVecteur3 const up(0.0, 250.0, 0.0);
  XVecteur3 const along(3000.0, 0.0, 0.0);
  std::vector<BoxCase> const cases = {
      {"segment",
       [](ProcAction& pa) {
         pa.ActionSeg({0, 0, 0}, {100, -50, 20});
       },
       {0, -50, 0},
       {100, 0, 20}},
      {"triangle",
       [](ProcAction& pa) {
         pa.ActionFac3({0, 0, 0}, {10, 0, 0}, {0, 10, 0});
       },
       {0, 0, 0},
       {10, 10, 0}},
      {"four-point facet",
       [](ProcAction& pa) {
         pa.ActionFac4({5, 5, 5}, {10, 5, 5}, {10, 10, 5}, {5, 10, -5});
       },
       {5, 5, -5},
       {10, 10, 5}},
      // The box of a text alone holds the text, never the coordinate origin.
      {"text",
       [&](ProcAction& pa) {
         // The far corner is the base point plus both vectors: 1000 + 3000 = 4000 and 2000 + 250 =
         // 2250.
         pa.ActionTxt({1000, 2000, 0}, up, along, 400, 0, "ab");
       },
       {1000, 2000, 0},
       {4000, 2250, 0}},
      {"text of two lines",
       [&](ProcAction& pa) {
         // The second line starts 400 lower, which moves the bottom from 2000 to 1600 and leaves
         // the top alone.
         pa.ActionTxt({1000, 2000, 0}, up, along, 400, 0, "ab\rcd");
       },
       {1000, 1600, 0},
       {4000, 2250, 0}},
      {"text of empty lines between",
       [&](ProcAction& pa) {
         // An empty line still takes its 400, so the third line lies at -800.
         pa.ActionTxt({0, 0, 0}, up, along, 400, 0, "ab\r\rc");
       },
       {0, -800, 0},
       {3000, 250, 0}},
      {"zero height vector",
       [&](ProcAction& pa) {
         // With no height the text adds nothing, not even its base point; the box is that of the
         // segment alone.
         pa.ActionTxt({1000, 2000, 0}, XVecteur3(), along, 400, 0, "ab");
         pa.ActionSeg({1, 1, 1}, {2, 2, 2});
       },
       {1, 1, 1},
       {2, 2, 2}},
      {"full circle",
       [](ProcAction& pa) {
         // The three points lie on the upper half of the circle, so the lower bound y = -100 has
         // to come from the circle itself.
         pa.ActionCer({100, 0, 0}, {0, 100, 0}, {-100, 0, 0});
       },
       {-100, -100, 0},
       {100, 100, 0}},
      {"circle in a plane across x",
       [](ProcAction& pa) {
         // The same check in the plane x = 0, where no given point reaches z = -100.
         pa.ActionCer({0, 100, 0}, {0, 0, 100}, {0, -100, 0});
       },
       {0, -100, -100},
       {0, 100, 100}},
      {"half arc",
       [](ProcAction& pa) {
         // The arguments are start, end and a point the arc passes through. That third point picks
         // the upper half, so y stays at 0 or above.
         pa.ActionArc({100, 0, 0}, {-100, 0, 0}, {0, 100, 0});
       },
       {-100, 0, 0},
       {100, 100, 0}},
      {"half arc given backwards",
       [](ProcAction& pa) {
         // Swapping start and end leaves the curve, and so its box, unchanged.
         pa.ActionArc({-100, 0, 0}, {100, 0, 0}, {0, 100, 0});
       },
       {-100, 0, 0},
       {100, 100, 0}},
      {"quarter arc",
       [](ProcAction& pa) {
         // The centre is (500, 500) and the radius 100; the middle point is at 45 degrees, where
         // both offsets are 70.71.
         pa.ActionArc({600, 500, 0}, {500, 600, 0}, {500 + 70.71067811865476, 500 + 70.71067811865476, 0});
       },
       {500, 500, 0},
       {600, 600, 0}},
      {"quarter arc across a quarter point",
       [](ProcAction& pa) {
         // Both ends are at y = 70.71, but the arc rises to 100 between them, so a box of the ends
         // alone would be too low.
         pa.ActionArc({70.71067811865476, 70.71067811865476, 0}, {-70.71067811865476, 70.71067811865476, 0},
                      {0, 100, 0});
       },
       {-70.71067811865476, 70.71067811865476, 0},
       {70.71067811865476, 100, 0}},
      {"three-quarter arc",
       [](ProcAction& pa) {
         // Passing through (0, -100), the arc goes the long way round and reaches x = -100, which
         // none of the three points shows.
         pa.ActionArc({100, 0, 0}, {0, 100, 0}, {0, -100, 0});
       },
       {-100, -100, 0},
       {100, 100, 0}},
      {"arc through aligned points",
       [](ProcAction& pa) {
         // Aligned points define no circle, so the expected box is the one around the straight
         // stretch between the ends.
         pa.ActionArc({0, 0, 0}, {100, 0, 0}, {50, 0, 0});
       },
       {0, 0, 0},
       {100, 0, 0}},
      {"points are not measured",
       [](ProcAction& pa) {
         // These two points lie outside the segment on both sides, so counting either would widen
         // the box.
         pa.ActionPnt({-500, -500, -500});
         pa.ActionSeg({1, 2, 3}, {4, 5, 6});
         pa.ActionPnt({500, 500, 500});
       },
       {1, 2, 3},
       {4, 5, 6}},
      {"path steps and a circle add up",
       [](ProcAction& pa) {
         // Each part sets some of the bounds: the circle gives -100 in x and y, the path gives
         // 400, 350 and 10.
         pa.ActionPathStart();
         pa.ActionPathMoveTo({300, 300, 0});
         pa.ActionPathLineTo({400, 300, 0});
         pa.ActionPathLineTo({400, 350, 10});
         pa.ActionPathEnd();
         pa.ActionCer({100, 0, 0}, {0, 100, 0}, {-100, 0, 0});
       },
       {-100, -100, 0},
       {400, 350, 10}},
  };
  for (BoxCase const& c : cases) {
    SCOPED_TRACE(c.name);
    // The starting box is larger than any expected one. Widening it would change nothing, so a
    // case passes only if the visitor replaces these values.
    XPoint3 min(-1e9, -1e9, -1e9), max(1e9, 1e9, 1e9);
    ProcEncombrement pe(&min, &max);
    c.send(pe);
    ExpectNear(min, c.min, 1e-6);
    ExpectNear(max, c.max, 1e-6);
  }
}

TEST(ProcEncombrementTest, EmptyTextStillCountsItsFirstLine) {
  // The box starts inverted here, unlike in the table above, because this function is called
  // directly with no visitor around it. The result is exactly one line: 10 + 7 = 17 and 20 + 5 =
  // 25.
  XPoint3 min(1e9, 1e9, 1e9), max(-1e9, -1e9, -1e9);
  TDessin::EncombrementText({10, 20, 0}, XVecteur3(0, 5, 0), XVecteur3(7, 0, 0), 0, "", min, max);
  ExpectNear(min, {10, 20, 0});
  ExpectNear(max, {17, 25, 0});
}

class SegmentElementVisitorsTest : public zun::test::ElementBase {};

TEST_F(SegmentElementVisitorsTest, SegmentElementIsMeasuredAndTestedThroughItsOwnEmission) {
  uint32_t const id = Add<Segment3>([&](Segment3& s) {
    XPoint3 a(0, 0, -100), b(100, 50, 100);
    s.ISegment3(&a, &b, &base, nullptr);
  });
  // The element pointer is used by all three visitors below, and the matching Unlock comes after
  // the last of them.
  auto* segment = Get<Segment3>(id);
  XPoint3 min, max;
  ProcEncombrement pe(&min, &max);
  segment->DoExplosion(pe);
  ExpectNear(min, {0, 0, -100});
  ExpectNear(max, {100, 50, 100});

  TDessin d;
  unsigned char crosses = 0;
  // No plane has been set on d yet; the segment runs from z = -100 to z = 100 and crosses the
  // initial one.
  PACoupePlan cut(&d, &crosses);
  segment->DoExplosion(cut);
  EXPECT_EQ(crosses, 1);
  XPoint3 origin(0, 0, 200);
  XVecteur3 normal(0, 0, 1);
  d.SetPlanTravail(origin, normal);
  // A second visitor is needed because the plane is taken at construction. It shares the flag,
  // still 1 from the first, so the final 0 also shows that construction clears it.
  PACoupePlan above(&d, &crosses);
  segment->DoExplosion(above);
  EXPECT_EQ(crosses, 0);
  base.Unlock();
}

// ---------------------------------------------------------------- working plane

struct PlaneCase {
  std::string name;
  // Start and end of each segment, sent to the visitor in this order.
  std::vector<std::pair<XPoint3, XPoint3>> segments;
  bool meets;
};

// In the frame case the last two sides lie wholly at z = 0, so a crossing once found must survive
// later segments that miss the plane. An end lying exactly in the plane counts as touching it.
TEST(WorkingPlaneVisitorsTest, CoupePlanAnswersWhetherAnOutlineTouchesThePlane) {
  // The working plane z = 500.
  std::vector<PlaneCase> const cases = {
      {"frame whose first two sides cross, last two on one side",
       {{{0, 0, 0}, {0, 0, 1000}},
        {{0, 0, 1000}, {100, 0, 0}},
        {{100, 0, 0}, {200, 0, 0}},
        {{200, 0, 0}, {0, 0, 0}}},
       true},
      {"one end in the plane", {{{0, 0, 500}, {0, 0, 900}}}, true},
      {"wholly below", {{{0, 0, 0}, {100, 0, 400}}, {{100, 0, 400}, {0, 0, 0}}}, false},
      {"wholly above", {{{0, 0, 600}, {100, 0, 900}}}, false},
      {"no segment", {}, false},
  };
  for (PlaneCase const& c : cases) {
    SCOPED_TRACE(c.name);
    TDessin d;
    XPoint3 origin(0, 0, 500);
    XVecteur3 normal(0, 0, 1);
    d.SetPlanTravail(origin, normal);
    // Neither possible answer, so the 0 checked below must have been written by the constructor.
    // It is also the final answer when no segment follows.
    unsigned char answer = 7;
    PACoupePlan pa(&d, &answer);
    EXPECT_EQ(answer, 0);
    for (auto const& [a, b] : c.segments) pa.ActionSeg(a, b);
    EXPECT_EQ(answer != 0, c.meets);
    EXPECT_EQ(pa.GetType(), ProcAction::kFaces);
  }
}

TEST(WorkingPlaneVisitorsTest, CoupePlanKeepsThePlaneOfItsConstruction) {
  TDessin d;
  unsigned char answer = 0;
  PACoupePlan pa(&d, &answer);
  XPoint3 origin(0, 0, 500);
  XVecteur3 normal(0, 0, 1);
  d.SetPlanTravail(origin, normal);
  // This segment stays far below z = 500, so the answer 1 can only come from the plane that was in
  // force before SetPlanTravail.
  pa.ActionSeg({0, 0, -100}, {0, 0, 100});
  EXPECT_EQ(answer, 1);
}

TEST(WorkingPlaneVisitorsTest, InGreenWantsASectionSegmentOfSomeLength) {
  TDessin d;
  unsigned char answer = 7;
  PAInGreen pa(&d, &answer);
  EXPECT_EQ(answer, 0);
  // Both segments have zero length, one of them away from the origin, and neither sets the answer.
  pa.ActionSeg({5, 5, 5}, {5, 5, 5});
  pa.ActionSeg({0, 0, 0}, {0, 0, 0});
  EXPECT_EQ(answer, 0);
  pa.ActionSeg({0, 0, 0}, {0, 0, 1});
  EXPECT_EQ(answer, 1);
  // A zero-length segment afterwards does not take the answer back.
  pa.ActionSeg({0, 0, 0}, {0, 0, 0});
  EXPECT_EQ(answer, 1);
  // Section segments are only tested; other primitives are drawn.
  pa.ActionCer({100, 0, 0}, {0, 100, 0}, {-100, 0, 0});
  // One call in total also shows that none of the four segments above was drawn.
  ASSERT_EQ(d.Calls().size(), 1u);
  EXPECT_EQ(d.Calls()[0].op, "DrawCercle");
}

// ---------------------------------------------------------------- contour lines

TEST(ProcCourbeNiveauTest, CollectsSegmentsIntoPointAndSegmentTables) {
  // Two segments are sent with one of each other primitive between them. Those others must leave
  // no trace, neither in the tables nor as drawing calls.
  TDessin d;
  ProcCourbeNiveau pc(&d, ProcAction::kLines);
  pc.ActionPlume(1, 2, 3, 4);
  pc.ActionSeg({0, 0, 0}, {100, 0, 0});
  pc.ActionPnt({1, 1, 1});
  pc.ActionCer({100, 0, 0}, {0, 100, 0}, {-100, 0, 0});
  pc.ActionArc({100, 0, 0}, {-100, 0, 0}, {0, 100, 0});
  pc.ActionFac3({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  pc.ActionFac4({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0});
  pc.ActionTxt({0, 0, 0}, XVecteur3(0, 1, 0), XVecteur3(1, 0, 0), 1, 0, "x");
  // A shared end is kept twice: the command merges points itself.
  pc.ActionSeg({100, 0, 0}, {100, 100, 0});
  EXPECT_TRUE(d.Calls().empty());

  Table& points = pc.GetPoints();
  Table& segments = pc.GetSegments();
  // Two points per segment, with (100, 0, 0) stored twice.
  ASSERT_EQ(points.GetNbElem(), 4u);
  ASSERT_EQ(segments.GetNbElem(), 2u);
  XPoint3 const expected[4] = {{0, 0, 0}, {100, 0, 0}, {100, 0, 0}, {100, 100, 0}};
  for (uint32_t i = 1; i <= 4; ++i) {
    // Table elements are numbered from 1, the array from 0. Each GetElement is paired with an
    // Unlock.
    EXPECT_EQ(*static_cast<XPoint3*>(points.GetElement(i)), expected[i - 1]);
    points.Unlock();
  }
  for (uint32_t i = 1; i <= 2; ++i) {
    auto const* s = static_cast<ProcCourbeNiveau::SegmentEntry*>(segments.GetElement(i));
    // Entries hold point numbers, not coordinates: segment 1 joins points 1 and 2, segment 2 joins
    // 3 and 4.
    EXPECT_EQ(s->start, 2 * i - 1);
    EXPECT_EQ(s->end, 2 * i);
    segments.Unlock();
  }
}

TEST(ProcCourbeNiveauTest, PathsAreDrawnNotCollected) {
  TDessin d;
  ProcCourbeNiveau pc(&d, ProcAction::kLines);
  pc.ActionPathStart();
  pc.ActionPathMoveTo({0, 0, 0});
  pc.ActionPathLineTo({10, 0, 0});
  pc.ActionPathEnd();
  // The same stretch sent through ActionSeg would be collected; as a path step it becomes a
  // DrawSeg call, while the move alone yields no call.
  EXPECT_EQ(pc.GetSegments().GetNbElem(), 0u);
  std::vector<std::string> ops;
  for (auto const& call : d.Calls()) ops.push_back(call.op);
  EXPECT_EQ(ops, (std::vector<std::string>{"StartPath", "DrawSeg", "EndPath"}));
}

// ---------------------------------------------------------------- pattern vectors

TEST(ProcPatVecTest, DrawsEachSegmentShiftedToTheCurrentOrigin) {
  TDessin d;
  XPoint3 origin(1000, 2000, 0);
  ProcPatVec pv(&d, &origin);
  pv.ActionSeg({0, 0, 0}, {10, 0, 0});
  // The visitor was given the address of origin, so this assignment moves the next segment without
  // building a new visitor.
  origin = XPoint3(0, 0, 300);
  pv.ActionSeg({0, 0, 0}, {0, 10, 0});
  auto const& calls = d.Calls();
  // Each segment makes three calls, StartPath, DrawSeg and EndPath, which puts the second DrawSeg
  // at index 4.
  ASSERT_EQ(calls.size(), 6u);
  EXPECT_EQ(calls[0].op, "StartPath");
  EXPECT_EQ(calls[1].op, "DrawSeg");
  EXPECT_EQ(calls[1].points, (std::vector<XPoint3>{{1000, 2000, 0}, {1010, 2000, 0}}));
  EXPECT_EQ(calls[1].values, (std::vector<int64_t>{1}));
  EXPECT_EQ(calls[2].op, "EndPath");
  EXPECT_EQ(calls[4].points, (std::vector<XPoint3>{{0, 0, 300}, {0, 10, 300}}));
}

}  // namespace
