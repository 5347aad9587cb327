#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "database/BaseDD.h"
#include "drawing/Projection.h"
#include "drawing/TDessin.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/Ouv.h"
#include "elements/curves/Cercle.h"
#include "elements/curves/Segment3.h"
#include "geometry/XDroite.h"
#include "geometry/TMatrice4.h"
#include "model/ElementTestSupport.h"
#include "model/Historique.h"
#include "prefs/PrefSnap.h"

namespace {

using zun::test::ExpectNear;

constexpr uint32_t kSeg2Points = 1200;
constexpr uint32_t kShown = kElemDrawnOnScreen;
constexpr double kRadius = 50.0;

// A top view: the sight runs down the z axis, the view's plane coordinates are x and y.
class TopView : public TDessin {
 public:
  TopView() {
    fView.Init(XVecteur3(0.0, 0.0, 1.0), XPoint3());
    SetWorkingPlane(XPoint3(), XVecteur3(0.0, 0.0, 1.0));
  }
  Projection* GetProj() override { return &fView; }
  void SetWorkingPlane(XPoint3 origin, XVecteur3 normal) { SetPlanTravail(origin, normal); }

  ProjectionAxo fView;
};

PrefSnap Switches(uint32_t mask) {
  PrefSnap snap;
  snap.IPrefSnap(mask);
  return snap;
}

struct Expected {
  PntCType type;
  uint32_t id1;
  int32_t mod1;
  uint32_t id2 = 0;
  int32_t mod2 = 0;
};

class SnapTest : public zun::test::ElementBase {
 protected:
  explicit SnapTest(unsigned char withUndo = 0) : ElementBase(withUndo) {}
  uint32_t AddSegment(XPoint3 a, XPoint3 b) {
    return Add<Segment3>([&](Segment3& s) { s.ISegment3(&a, &b, &base, nullptr); });
  }
  // The corners of the axis-aligned box from `min` to `max`: bottom[0..3], then top[0..3].
  struct Box {
    Box(XPoint3 min, XPoint3 max) {
      double const xs[4] = {min.x, max.x, max.x, min.x};
      double const ys[4] = {min.y, min.y, max.y, max.y};
      for (int i = 0; i < 4; ++i) {
        bottom[i] = XPoint3(xs[i], ys[i], min.z);
        top[i] = XPoint3(xs[i], ys[i], max.z);
      }
    }
    XPoint3 bottom[4];
    XPoint3 top[4];
  };
  // A box standing on its bottom face, from corner `min` to corner `max`.
  uint32_t AddWall(XPoint3 min, XPoint3 max) {
    Box box(min, max);
    return Add<Bloc>([&](Bloc& b) { b.IBloc(box.bottom, box.top, &base, nullptr, 0); });
  }
  // An opening of `wall` between corners `min` and `max`.
  uint32_t AddOpening(uint32_t wall, XPoint3 min, XPoint3 max) {
    Box box(min, max);
    uint32_t const id = Add<Ouv>([&](Ouv& o) { o.IOuv(box.bottom, box.top, &base, nullptr, 0, wall); });
    Get(wall)->SetIDFils(id);
    base.Unlock();
    return id;
  }
  void Move(uint32_t id, XVecteur3 by) {
    TMatrice4 m;
    m.InitTranslate(by.x, by.y, by.z);
    Get(id)->ModifierElem(&m, 1);
    base.Unlock();
  }

  // Snaps `click` under `mask`; the list must end as unlocked as it came.
  bool Snap(uint32_t mask, XPoint3 click, PntC* result = nullptr) {
    PrefSnap snap = Switches(mask);
    PntC local;
    PntC* out = result != nullptr ? result : &fResult;
    *out = local;
    bool const found = base.ChercherPntC(&view, &click, out, &snap, kRadius, kShown, 0, nullptr) != 0;
    EXPECT_FALSE(base.IsLocked());
    return found;
  }
  XPoint3 Resolved(PntC const& p) {
    XPoint3 out;
    EXPECT_EQ(p.GetPt(&out, &base), 0);
    return out;
  }
  static void ExpectRule(PntC const& p, Expected const& e) {
    EXPECT_EQ(p.GetType(), e.type);
    EXPECT_EQ(p.GetId1(), e.id1);
    EXPECT_EQ(p.GetMod1(), e.mod1);
    EXPECT_EQ(p.GetId2(), e.id2);
    EXPECT_EQ(p.GetMod2(), e.mod2);
  }

  TopView view;
  PntC fResult;
};

constexpr uint32_t kOn = PrefSnap::kSnap;
constexpr uint32_t kX = PrefSnap::kXSnap;
constexpr uint32_t kO = PrefSnap::kOSnap;
constexpr uint32_t kK = PrefSnap::kExtremitySnap;
constexpr uint32_t kP = PrefSnap::kPSnap;
constexpr uint32_t kL = PrefSnap::kLSnap;
constexpr uint32_t kZ = PrefSnap::kZSnap;
constexpr uint32_t kOuvPt = PrefSnap::kOpeningPointSnap;
constexpr uint32_t kOnOuv = PrefSnap::kOnOpeningSnap;
constexpr uint32_t kV = PrefSnap::kVSnap;
constexpr uint32_t kG1 = PrefSnap::kGreen1Snap;
constexpr uint32_t kG2 = PrefSnap::kGreen2Snap;

TEST_F(SnapTest, GeneralSwitchOffOrNothingNearLeavesTheFreeClick) {
  AddSegment({0, 0, 0}, {1000, 0, 0});
  XPoint3 const click(3, 2, 0);
  // Every producer on but the general switch.
  EXPECT_FALSE(Snap(0x1FFC, click));
  EXPECT_EQ(fResult.GetType(), ePntCFree);
  EXPECT_EQ(fResult.GetStoredPoint(), click);
  EXPECT_FALSE(Snap(0, click));
  EXPECT_EQ(fResult.GetType(), ePntCFree);
  // On, but nothing within the radius.
  XPoint3 const far(500, 400, 0);
  EXPECT_FALSE(Snap(kOn | kX | kO | kK | kP, far));
  EXPECT_EQ(fResult.GetType(), ePntCFree);
  EXPECT_EQ(fResult.GetStoredPoint(), far);
  // The same click snaps once the general switch is on.
  EXPECT_TRUE(Snap(kOn | kK, click));
  ExpectNear(Resolved(fResult), {0, 0, 0});
  // A view without a drawing context snaps nothing.
  PrefSnap all = Switches(0x1FFE);
  XPoint3 at = click;
  EXPECT_FALSE(base.ChercherPntC(nullptr, &at, &fResult, &all, kRadius, kShown, 0, nullptr));
  EXPECT_EQ(fResult.GetType(), ePntCFree);
}

// Candidates at the same resolved distance: the earlier producer wins.
TEST_F(SnapTest, TiesGoToTheEarlierProducer) {
  uint32_t const a = AddSegment({0, 0, 0}, {1000, 0, 0});
  uint32_t const b = AddSegment({500, -500, 0}, {500, 500, 0});
  XPoint3 const click(500, 0, 0);  // the crossing, both middles, and both nearest points
  struct Case {
    uint32_t mask;
    Expected rule;
  } const cases[] = {
      {kOn | kX | kO | kK, {ePntCIntersection, a, 2, b, 2}},
      {kOn | kO | kK, {ePntCNearest, b, -2}},  // the nearest element: the higher id on a tie
      {kOn | kK, {ePntCVertex, b, 2}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.mask);
    ASSERT_TRUE(Snap(c.mask, click));
    ExpectRule(fResult, c.rule);
    EXPECT_EQ(fResult.GetStoredPoint(), click);
    EXPECT_EQ(fResult.GetOptions(), 0);
    ExpectNear(Resolved(fResult), click);
  }
}

// The choice is made on resolved positions: a producer found first loses to a nearer one.
TEST_F(SnapTest, TheNearestResolvedCandidateWinsWhateverItsProducer) {
  uint32_t const a = AddSegment({0, 0, 0}, {800, 0, 0});
  uint32_t const b = AddSegment({500, -300, 0}, {500, 500, 0});
  uint32_t const c = AddSegment({520, 20, 0}, {900, 400, 0});
  XPoint3 const click(505, 2, 0);
  struct Case {
    uint32_t mask;
    Expected rule;
    XPoint3 stored;
    XPoint3 resolved;
  } const cases[] = {
      // The crossing (5.4 away) beats the end of c seen within the radius (23.4 away).
      {kOn | kX | kP, {ePntCIntersection, a, 2, b, 2}, click, {500, 0, 0}},
      {kOn | kP, {ePntCVertex, c, 0}, {520, 20, 0}, {520, 20, 0}},
      // The nearest point of a (2 away) beats the crossing found before it.
      {kOn | kX | kO | kP, {ePntCNearest, a, -2}, click, {505, 0, 0}},
      // The middle of a is too far in the view: extremity finds nothing; the crossing stays.
      {kOn | kX | kK, {ePntCIntersection, a, 2, b, 2}, click, {500, 0, 0}},
  };
  for (Case const& k : cases) {
    SCOPED_TRACE(k.mask);
    ASSERT_TRUE(Snap(k.mask, click));
    ExpectRule(fResult, k.rule);
    ExpectNear(fResult.GetStoredPoint(), k.stored);
    ExpectNear(Resolved(fResult), k.resolved);
  }
}

TEST_F(SnapTest, IntersectionNeedsTwoElementsCrossingWithinTheRadius) {
  uint32_t const a = AddSegment({0, 0, 0}, {1000, 0, 0});
  XPoint3 const click(500, 5, 0);
  EXPECT_FALSE(Snap(kOn | kX, click));
  // Two lines both within the radius, whose crossing lies far to the left.
  AddSegment({0, 10, 0}, {1000, 20, 0});
  EXPECT_FALSE(Snap(kOn | kX, click));
  EXPECT_EQ(fResult.GetType(), ePntCFree);
  // A rejected crossing does not stop the producers after it.
  ASSERT_TRUE(Snap(kOn | kX | kO, click));
  ExpectRule(fResult, {ePntCNearest, a, -2});
}

// Circles cross segments and other circles too.
TEST_F(SnapTest, IntersectionOfCircles) {
  auto addCircle = [&](XPoint3 c, double r) {
    XPoint3 start(c.x + r, c.y, c.z), middle(c.x, c.y + r, c.z), end(c.x - r, c.y, c.z);
    return Add<Cercle>([&](Cercle& e) { e.ICercle(&start, &end, &middle, &base, nullptr); });
  };
  uint32_t const circle = addCircle({0, 0, 0}, 1000);
  uint32_t const segment = AddSegment({-2000, 0, 0}, {2000, 0, 0});
  ASSERT_TRUE(Snap(kOn | kX, {1003, 4, 0}));
  EXPECT_EQ(fResult.GetType(), ePntCIntersection);
  EXPECT_EQ(fResult.GetId1(), circle);
  EXPECT_EQ(fResult.GetId2(), segment);
  ExpectNear(Resolved(fResult), {1000, 0, 0});

  uint32_t const other = addCircle({0, 1600, 0}, 1000);
  ASSERT_TRUE(Snap(kOn | kX, {603, 798, 0}));
  EXPECT_EQ(fResult.GetId1(), circle);
  EXPECT_EQ(fResult.GetId2(), other);
  ExpectNear(Resolved(fResult), {600, 800, 0}, 1e-6);
}

TEST_F(SnapTest, ResultsAreLeftLockedWhenTheListWasLockedOnEntry) {
  AddSegment({0, 0, 0}, {1000, 0, 0});
  AddSegment({500, -500, 0}, {500, 500, 0});
  ASSERT_NE(base.ElementAt(1), nullptr);
  PrefSnap snap = Switches(0x1FFE);
  XPoint3 click(500, 0, 0);
  EXPECT_TRUE(base.ChercherPntC(&view, &click, &fResult, &snap, kRadius, kShown, 0, nullptr));
  EXPECT_TRUE(base.IsLocked());
  base.Unlock();
}

// With Z, points found along the view are carried onto the working plane and keep that rule
// when the element moves; V carries them down the vertical instead of across the plane.
TEST_F(SnapTest, ZCarriesSeenPointsOntoTheWorkingPlane) {
  // A slab 300 above the horizontal working plane: its first corner is seen at the click.
  uint32_t const slab = AddWall({100, 100, 300}, {400, 400, 320});
  XPoint3 const click(103, 101, 0);
  ASSERT_TRUE(Snap(kOn | kP, click));
  ExpectNear(Resolved(fResult), {100, 100, 300});
  EXPECT_EQ(fResult.GetOptions(), 0);
  ASSERT_TRUE(Snap(kOn | kP | kZ, click));
  ExpectRule(fResult, {ePntCVertex, slab, 0});
  EXPECT_EQ(fResult.GetOptions(), PntC::kProject);
  ExpectNear(fResult.GetStoredPoint(), {100, 100, 0});
  ExpectNear(Resolved(fResult), {100, 100, 0});

  // A working plane z = y: the perpendicular and the vertical projections part.
  view.SetWorkingPlane(XPoint3(), XVecteur3(0.0, -1.0, 1.0));
  XPoint3 const onPlane(103, 101, 101);
  struct Case {
    uint32_t mask;
    uint16_t options;
    XPoint3 stored;
    XPoint3 moved;  // resolved after the slab moved by (10, 0, 0)
  } const cases[] = {
      {kOn | kP | kZ, PntC::kProject, {100, 200, 200}, {110, 200, 200}},
      {kOn | kP | kZ | kV, PntC::kProject | PntC::kProjectVertically, {100, 100, 100}, {110, 100, 100}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.mask);
    PntC p;
    ASSERT_TRUE(Snap(c.mask, onPlane, &p));
    EXPECT_EQ(p.GetOptions(), c.options);
    ExpectNear(p.GetStoredPoint(), c.stored, 1e-6);
    XVecteur3 normal;
    p.GetVec(&normal);
    EXPECT_NEAR(normal.x, 0.0, 1e-9);
    EXPECT_NEAR(normal.y, -normal.z, 1e-9);
    ExpectNear(Resolved(p), c.stored, 1e-6);
    Move(slab, XVecteur3(10, 0, 0));
    ExpectNear(Resolved(p), c.moved, 1e-6);
    Move(slab, XVecteur3(-10, 0, 0));
  }
}

// With Z the choice is measured from the click carried onto the working plane, so a point found
// high above it can win once carried down.
TEST_F(SnapTest, ZComparesTheCandidatesFromTheClickOnTheWorkingPlane) {
  // A segment end right above the click but 300 up, and a crossing of two segments 20 away in
  // the plane of the click.
  uint32_t const high = AddSegment({100, 100, 300}, {100, 600, 300});
  uint32_t const a = AddSegment({0, 120, 0}, {400, 120, 0});
  uint32_t const b = AddSegment({120, 0, 0}, {120, 400, 0});
  XPoint3 const click(101, 101, 0);
  ASSERT_TRUE(Snap(kOn | kX | kP, click));
  ExpectRule(fResult, {ePntCIntersection, a, 2, b, 2});
  ASSERT_TRUE(Snap(kOn | kX | kP | kZ, click));
  ExpectRule(fResult, {ePntCVertex, high, 0});
  ExpectNear(Resolved(fResult), {100, 100, 0});
  // A click held 20 below the high segment: its nearest point is 20 away from the click itself,
  // but the end carried onto the plane is nearer the click carried there.
  XPoint3 const raised(101, 101, 280);
  ASSERT_TRUE(Snap(kOn | kO | kP, raised));
  ExpectRule(fResult, {ePntCNearest, high, -2});
  ASSERT_TRUE(Snap(kOn | kO | kP | kZ, raised));
  ExpectRule(fResult, {ePntCVertex, high, 0});
}

TEST_F(SnapTest, WorkingPlaneProducersCrossTheNearestElementWithThePlane) {
  // A segment rising through the working plane at (500, 0, 0).
  uint32_t const s = AddSegment({0, 0, -500}, {1000, 0, 500});
  XPoint3 const click(505, 3, 0);
  ASSERT_TRUE(Snap(kOn | kG1, click));
  ExpectRule(fResult, {ePntCSegmentPlane, s, 0});
  EXPECT_EQ(fResult.GetOptions(), 0);
  ExpectNear(Resolved(fResult), {500, 0, 0}, 1e-6);
  Move(s, XVecteur3(20, 0, 0));
  ExpectNear(Resolved(fResult), {520, 0, 0}, 1e-6);
  Move(s, XVecteur3(-20, 0, 0));
  // A segment has no face: the face-plane rule keeps its stored point.
  ASSERT_TRUE(Snap(kOn | kG2, click));
  ExpectRule(fResult, {ePntCFacePlane, s, -1});
  ExpectNear(Resolved(fResult), click);
  // Both crossings are made whatever Z says, and their rules carry the plane's normal.
  ASSERT_TRUE(Snap(kOn | kG1 | kZ, click));
  ExpectRule(fResult, {ePntCSegmentPlane, s, 0});
  XVecteur3 normal;
  fResult.GetVec(&normal);
  EXPECT_EQ(normal.x, 0.0);
  EXPECT_EQ(normal.y, 0.0);
  EXPECT_GT(normal.z, 0.0);
}

// A wall along x from z 20 to 300 with a window from x 400 to 600, z 50 to 250, and a segment
// whose end lies next to the window's first corner. The clicks lie in the plane z = 0, below the
// wall: a click inside a wall would find the wall itself as the nearest element.
class SnapOpeningTest : public SnapTest {
 protected:
  SnapOpeningTest() {
    wall = AddWall({0, 0, 20}, {1000, 200, 300});
    window = AddOpening(wall, {400, 0, 50}, {600, 200, 250});
    segment = AddSegment({408, -6, 0}, {408, -400, 0});
    line = AddSegment({0, 500, 0}, {1000, 500, 0});
  }
  uint32_t wall = 0;
  uint32_t window = 0;
  uint32_t segment = 0;
  uint32_t line = 0;
};

// A tool's own mask replaces every switch of the document: only what it names runs.
TEST_F(SnapOpeningTest, SpecialMasksRunOnlyTheirProducers) {
  XPoint3 const nearCorner(403, 2, 0);
  // The document's default switches take the segment's end.
  PrefSnap defaults;
  defaults.Snap = 1;
  XPoint3 at = nearCorner;
  ASSERT_TRUE(base.ChercherPntC(&view, &at, &fResult, &defaults, kRadius, kShown, 0, nullptr));
  ExpectRule(fResult, {ePntCVertex, segment, 0});
  // The frame tools' mask: the window's corner, stored where it was found.
  ASSERT_TRUE(Snap(0x102, nearCorner));
  ExpectRule(fResult, {ePntCVertex, window, 0});
  ExpectNear(fResult.GetStoredPoint(), {400, 0, 50});
  ExpectNear(Resolved(fResult), {400, 0, 50});

  // The eraser's mask: where the sight from above enters the window, its face and edge packed
  // in one word.
  XPoint3 const overWindow(450, 150, 0);  // 100 from every point of the window in the view
  ASSERT_TRUE(Snap(0x202, overWindow));
  EXPECT_EQ(fResult.GetType(), ePntCNearest);
  EXPECT_EQ(fResult.GetId1(), window);
  ExpectNear(fResult.GetStoredPoint(), {450, 150, 250}, 1e-6);
  XPoint3 entry = fResult.GetStoredPoint();
  XPoint3 probe = entry;
  int32_t const face = static_cast<int16_t>(Get(window)->FaceProche(&probe, nullptr, 0));
  probe = entry;
  int32_t const edge = static_cast<int16_t>(Get(window)->SegProche(&probe, nullptr));
  base.Unlock();
  EXPECT_EQ(fResult.GetMod1(), face * 65536 + edge);
  EXPECT_FALSE(Snap(0x102, overWindow));

  // L: the point of the line under the sight, not its middle as the extremity switch gives.
  XPoint3 const nearLine(520, 503, 0);
  ASSERT_TRUE(Snap(kOn | kK, nearLine));
  ExpectRule(fResult, {ePntCVertex, line, 2});
  ASSERT_TRUE(Snap(0x22, nearLine));
  ExpectRule(fResult, {ePntCNearest, line, 0});
  ExpectNear(fResult.GetStoredPoint(), {520, 500, 0}, 1e-6);
  // P alone: the characteristic point nearest in the view is the window's corner again.
  ASSERT_TRUE(Snap(0x42, nearCorner));
  ExpectRule(fResult, {ePntCVertex, window, 0});
  EXPECT_FALSE(Snap(0, nearCorner));
}

// All nine producers find a candidate at one click; the table keeps the first eight, so the
// face crossing, which would resolve right at the click, is never considered.
TEST_F(SnapOpeningTest, ATableOfEightKeepsTheFirstEightOfNineCandidates) {
  // A segment rising through the working plane at (400, 10, 0), and a level one crossing it.
  uint32_t const rising = AddSegment({300, 10, -100}, {500, 10, 100});
  AddSegment({410, -90, 10}, {410, 110, 10});
  XPoint3 const click(405, 5, 0);
  uint32_t const producers[] = {kX, kO, kK, kP, kOuvPt, kOnOuv, kL, kG1, kG2};
  uint32_t all = kOn;
  for (uint32_t p : producers) {
    SCOPED_TRACE(p);
    EXPECT_TRUE(Snap(kOn | p, click));
    all |= p;
  }
  ASSERT_TRUE(Snap(kOn | kG2, click));
  EXPECT_EQ(fResult.GetType(), ePntCFacePlane);
  ExpectNear(Resolved(fResult), click);

  ASSERT_TRUE(Snap(all, click));
  // The nearest of the first eight: the point of the rising segment nearest the click.
  ExpectRule(fResult, {ePntCNearest, rising, -2});
  ExpectNear(Resolved(fResult), {402.5, 10, 2.5}, 1e-6);
}

// Snapped points go into a construction record and are rebuilt from it after their elements move.
TEST_F(SnapTest, SnappedPointsReplayThroughTheConstructionRecord) {
  bool const opened = BaseDD::gBuffer0Ptr == nullptr;
  if (opened) {
    ASSERT_EQ(BaseDD::OpenBuffer(), 0);
  }
  uint32_t const a = AddSegment({0, 0, 0}, {1000, 0, 0});
  uint32_t const b = AddSegment({500, -500, 0}, {500, 500, 0});
  PntC crossing, end;
  ASSERT_TRUE(Snap(kOn | kX, {510, 8, 0}, &crossing));
  ASSERT_TRUE(Snap(kOn | kK, {990, 10, 0}, &end));
  ExpectRule(end, {ePntCVertex, a, 1});

  XPoint3 p1 = Resolved(crossing), p2 = Resolved(end);
  uint32_t const built = Add<Segment3>([&](Segment3& s) { s.ISegment3(&p1, &p2, &base, nullptr); }, kSeg2Points,
                                       2, 0, [&](Historique& h) {
                                         h.SetPntC(crossing, 1);
                                         h.SetPntC(end, 2);
                                       });
  Move(a, XVecteur3(0, 100, 0));
  Move(b, XVecteur3(-200, 0, 0));
  ExpectNear(Resolved(crossing), {300, 100, 0});
  ExpectNear(Resolved(end), {1000, 100, 0});
  EXPECT_EQ(base.ExecuteAllHistorique(1), 0);
  auto* s = Get<Segment3>(built);
  ExpectNear(s->GetPt1(), {300, 100, 0});
  ExpectNear(s->GetPt2(), {1000, 100, 0});
  base.Unlock();
  if (opened) BaseDD::CloseBuffer();
}

// A view through any projection the test gives.
class AnyView : public TDessin {
 public:
  explicit AnyView(Projection* projection) : fProjection(projection) {}
  Projection* GetProj() override { return fProjection; }
  Projection* fProjection;
};

// The searches skip elements before measuring them; on random scenes, and on clicks placed exactly
// at the search radius from segment ends, they must find what measuring every element finds.
TEST_F(SnapTest, PrefilteredSearchesFindWhatMeasuringEveryElementFinds) {
  std::mt19937 random(20261217);
  std::uniform_real_distribution<double> coordinate(0.0, 4000.0);
  std::uniform_real_distribution<double> height(0.0, 300.0);
  std::vector<XPoint3> clicks;
  for (int i = 0; i < 300; ++i) {
    XPoint3 const a(coordinate(random), coordinate(random), i % 3 == 0 ? height(random) : 0.0);
    XPoint3 const b(a.x + coordinate(random) / 20.0, a.y + coordinate(random) / 20.0, i % 5 == 0 ? height(random) : a.z);
    AddSegment(a, b);
    if (i % 4 == 0) {
      double const x = coordinate(random), y = coordinate(random);
      AddWall(XPoint3(x, y, 0.0), XPoint3(x + 300.0, y + 40.0, 250.0));
    }
    if (i % 10 == 0) {
      // A crossing segment, and a click where the two cross.
      AddSegment(XPoint3(a.x, b.y, a.z), XPoint3(b.x, a.y, b.z));
      clicks.push_back(XPoint3((a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2));
      clicks.push_back(XPoint3(b.x + kRadius, b.y, b.z));
      clicks.push_back(XPoint3(a.x, a.y - kRadius, a.z));
      clicks.push_back(XPoint3(std::min(a.x, b.x) - kRadius, a.y, a.z));
    }
  }
  for (int i = 0; i < 200; ++i) clicks.push_back(XPoint3(coordinate(random), coordinate(random), 0.0));

  ProjectionAxo top;
  top.Init(XVecteur3(0.0, 0.0, 1.0), XPoint3());
  ProjectionAxo tilted;
  tilted.Init(XVecteur3(1.0, -2.0, 3.0), XPoint3());
  ProjectionConique eye;
  eye.Init(XPoint3(2000.0, -3000.0, 5000.0), XPoint3(2000.0, 2000.0, 0.0));
  AnyView views[] = {AnyView(&top), AnyView(&tilted), AnyView(&eye)};

  uint32_t const count = base.GetNbElem();
  int foundPairs = 0;
  int foundPoints = 0;
  for (XPoint3 click : clicks) {
    // The two nearest segments or circles, measured one by one.
    double d1 = kRadius, d2 = kRadius;
    uint32_t near1 = 0, near2 = 0;
    for (uint32_t id = 1; id <= count; ++id) {
      ElemBase* e = Get(id);
      if (e->GetType() != kTypeSegment3 || !e->Is(kShown)) continue;
      double const d = e->DistPtElem(&click);
      if (d < d1) {
        near2 = near1;
        d2 = d1;
        near1 = id;
        d1 = d;
      } else if (d < d2) {
        near2 = id;
        d2 = d;
      }
    }
    base.Unlock();
    ElemBase* first = nullptr;
    ElemBase* second = nullptr;
    base.ChercherDeuxSegCer(&click, &first, &second, kRadius, kShown);
    EXPECT_EQ(first != nullptr ? first->GetID() : 0u, near1);
    EXPECT_EQ(second != nullptr ? second->GetID() : 0u, near2);
    base.Unlock();
    foundPairs += near2 != 0 ? 1 : 0;

    for (AnyView& view : views) {
      Projection* projection = view.GetProj();
      PVec3 const observer = projection->GetObs();
      XDroite sight;
      if (projection->EstDeTypeAxo()) {
        sight.Init(click, observer.GetVecteur());
      } else {
        sight.Init(observer.GetPoint(), click);
      }
      XPoint2 at = projection->Projette(click);
      double best = kRadius;
      XPoint3 point = click;
      uint32_t pointId = 0;
      short index = 0;
      for (uint32_t id = 1; id <= count; ++id) {
        ElemBase* e = Get(id);
        XPoint3 centre;
        double size = 0.0;
        if (e->GetCentreRayonEncombrement(&centre, &size) == 0 || !(sight.Distance(centre) < size)) continue;
        base.TrouvePt(e, &at, &view, &best, &point, &pointId, &index);
      }
      base.Unlock();
      XPoint3 found;
      uint32_t id = 0;
      short foundIndex = 0;
      base.ChercherPt(&click, &view, &found, &id, &foundIndex, kRadius);
      EXPECT_EQ(id, pointId);
      EXPECT_EQ(foundIndex, index);
      EXPECT_EQ(found, point);
      foundPoints += pointId != 0 ? 1 : 0;
    }
  }
  // The scene is dense enough that both searches find something often.
  EXPECT_GT(foundPairs, 10);
  EXPECT_GT(foundPoints, 30);
}

}  // namespace

// The searches of a database with its extent index must answer exactly what walking every element
// answers: on a random scene seen through three projections, under every producer, and again after
// each way the scene can change under the index (moves, kills, additions, undo, redo, compaction).
class IndexedSnapTest : public SnapTest {
 protected:
  IndexedSnapTest() : SnapTest(1) {}

  std::mt19937 random{20261218};
  std::uniform_real_distribution<double> coordinate{0.0, 3000.0};

  void AddRandomElements(int n) {
    for (int i = 0; i < n; ++i) {
      XPoint3 const a(coordinate(random), coordinate(random), i % 3 == 0 ? coordinate(random) / 10 : 0.0);
      XPoint3 const b(a.x + coordinate(random) / 15 - 100, a.y + coordinate(random) / 15 - 100, a.z);
      switch (i % 5) {
        case 0:
        case 1:
          AddSegment(a, b);
          break;
        case 2: {
          // A vertical segment: seen end-on from the top.
          AddSegment(a, XPoint3(a.x, a.y, a.z + 250.0));
          break;
        }
        case 3: {
          double const r = 20.0 + coordinate(random) / 30;
          XPoint3 start(a.x + r, a.y, a.z), middle(a.x, a.y + r, a.z), end(a.x - r, a.y, a.z);
          Add<Cercle>([&](Cercle& e) { e.ICercle(&start, &end, &middle, &base, nullptr); });
          break;
        }
        default: {
          uint32_t const wall = AddWall(a, XPoint3(a.x + 400.0, a.y + 60.0, a.z + 250.0));
          AddOpening(wall, XPoint3(a.x + 100.0, a.y, a.z + 50.0), XPoint3(a.x + 250.0, a.y + 60.0, a.z + 200.0));
          break;
        }
      }
    }
  }

  // Clicks on element ends and corners, a radius away from them, and anywhere.
  std::vector<XPoint3> Clicks() {
    std::vector<XPoint3> clicks;
    uint32_t const count = base.GetNbElem();
    for (uint32_t id = 1; id <= count; id += 11) {
      XPoint3 p;
      if (Get(id)->GetPt(&p, 0) == 0) {
        clicks.push_back(p);
        clicks.push_back(XPoint3(p.x + kRadius, p.y, 0.0));
        clicks.push_back(XPoint3(p.x, p.y - kRadius * 0.999, 0.0));
      }
    }
    base.Unlock();
    for (int i = 0; i < 25; ++i) clicks.push_back(XPoint3(coordinate(random), coordinate(random), 0.0));
    return clicks;
  }

  struct Answer {
    bool found;
    PntC point;
    uint32_t nearest;
  };

  Answer Ask(TDessin& view, uint32_t mask, XPoint3 click, bool indexed) {
    base.SetExtentIndexUsed(indexed);
    PrefSnap snap = Switches(mask);
    Answer answer{};
    answer.found = base.ChercherPntC(&view, &click, &answer.point, &snap, kRadius, kShown, 0, nullptr) != 0;
    EXPECT_FALSE(base.IsLocked());
    ElemBase* nearest = base.ChercherUn(&click, kRadius, kShown, nullptr);
    answer.nearest = nearest != nullptr ? nearest->GetID() : 0;
    base.Unlock();
    return answer;
  }

  // Compares every answer; the number of clicks that found something with the index.
  int CompareAll(char const* round) {
    SCOPED_TRACE(round);
    ProjectionAxo top;
    top.Init(XVecteur3(0.0, 0.0, 1.0), XPoint3());
    ProjectionAxo tilted;
    tilted.Init(XVecteur3(1.0, -2.0, 3.0), XPoint3());
    ProjectionConique eye;
    eye.Init(XPoint3(1500.0, -2500.0, 4000.0), XPoint3(1500.0, 1500.0, 0.0));
    Projection* projections[] = {&top, &tilted, &eye};
    uint32_t const masks[] = {
        kOn | kK,
        kOn | kX | kO | kK | kP,
        kOn | kL,
        kOn | kOuvPt,
        kOn | kOnOuv,
        kOn | kX | kO | kK | kL | kP | kZ | PrefSnap::kGreen1Snap | PrefSnap::kGreen2Snap,
        kOn | kP | kL | kZ | kV,
    };
    std::vector<XPoint3> const clicks = Clicks();
    int found = 0;
    for (Projection* projection : projections) {
      AnyView view(projection);
      XPoint3 origin;
      XVecteur3 normal(0.0, 0.0, 1.0);
      view.SetPlanTravail(origin, normal);
      for (uint32_t mask : masks) {
        for (XPoint3 const& click : clicks) {
          Answer const with = Ask(view, mask, click, true);
          Answer const without = Ask(view, mask, click, false);
          SCOPED_TRACE(testing::Message() << "mask " << mask << " click " << click.x << ", " << click.y);
          EXPECT_EQ(with.found, without.found);
          EXPECT_EQ(with.nearest, without.nearest);
          EXPECT_EQ(with.point.GetType(), without.point.GetType());
          EXPECT_EQ(with.point.GetId1(), without.point.GetId1());
          EXPECT_EQ(with.point.GetMod1(), without.point.GetMod1());
          EXPECT_EQ(with.point.GetId2(), without.point.GetId2());
          EXPECT_EQ(with.point.GetMod2(), without.point.GetMod2());
          EXPECT_EQ(with.point.GetStoredPoint(), without.point.GetStoredPoint());
          found += with.found ? 1 : 0;
        }
      }
    }
    base.SetExtentIndexUsed(true);
    return found;
  }
};

TEST_F(IndexedSnapTest, IndexedSearchesAnswerAsWalkingEveryElementThroughEveryChange) {
  AddRandomElements(300);
  int const atStart = CompareAll("new scene");
  EXPECT_GT(atStart, 500);

  // Moves: each moved element must be found where it went, not where it was.
  ASSERT_EQ(base.ReserveData(), 0);
  for (uint32_t id = 1; id <= base.GetNbElem(); id += 3) Move(id, XVecteur3(coordinate(random) / 4, -300.0, 0.0));
  CompareAll("moved");

  // Kills and additions after the index was built.
  for (uint32_t id = 2; id <= base.GetNbElem(); id += 9) {
    Get(id)->Tuer(1);
    base.Unlock();
  }
  AddRandomElements(60);
  CompareAll("killed and added");

  // Undo brings back the elements where they were before the moves; redo takes them away again.
  base.Undo(nullptr);
  CompareAll("undone");
  base.Redo(nullptr);
  CompareAll("redone");

  // Compaction renumbers every element after the first dropped one.
  base.Compacter();
  CompareAll("compacted");
}
