/*
 * Checks that an Action element, when executed, carries out the edit its tool number selects on
 * the elements it refers to. Replay stores a tool, a father, a mother, points and parameters in a
 * new action, runs ExecuteHistos and hands back its code; the tests compare that code and the
 * geometry left in the database. The first fixture works on bare segments with a coarse point
 * tolerance, the second adds a wall pierced by an opening. Pointers from Get are used before
 * base.Unlock, so the helpers copy their results out by value first.
 */
#include "elements/actions/Action.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "database/BaseDD.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/BlockTestSupport.h"
#include "elements/blocks/Ouv.h"
#include "elements/curves/Cercle.h"
#include "elements/curves/Segment3.h"
#include "geometry/PVX.h"
#include "model/ElementTestSupport.h"
#include "model/Historique.h"

namespace {

using zun::BlockCorners;
using zun::test::ElementBase;

class ActionTest : public ElementBase {
 protected:
  // PVX::epsilon is shared by the whole process, so the old value is saved before 2.0 is written
  // and the destructor puts it back. Without that, tests run later would inherit this coarse
  // tolerance.
  ActionTest() : fEpsilon(PVX::epsilon) { PVX::epsilon = 2.0; }
  ~ActionTest() override { PVX::epsilon = fEpsilon; }

  uint32_t AddSegment(XPoint3 a, XPoint3 b) {
    // The lambda captures the two by-value parameters by reference, so it relies on Add running it
    // before AddSegment returns.
    return Add<Segment3>([&](Segment3& s) { s.ISegment3(&a, &b, &base, nullptr); });
  }
  // Replays an action of `tool` on the father (and mother) with free points and parameters.
  short Replay(uint32_t tool, uint32_t father, uint32_t mother, std::vector<XPoint3> points,
               std::vector<double> params) {
    // The two counts size the action's record and the last callback fills it, so both must come
    // from the same vectors. The new action stays in the database after the call.
    uint32_t const id = Add<Action>(
        [&](Action& a) { a.IAction(&base, nullptr, father, mother); }, tool, static_cast<uint32_t>(points.size()),
        static_cast<uint32_t>(params.size()), [&](Historique& h) {
          for (uint32_t k = 0; k < points.size(); ++k) {
            PntC point;
            point.Init(&points[k]);
            // Slots in the record count from 1 while the vectors count from 0: params {0, 15000}
            // become parameter 1 = 0 and parameter 2 = 15000.
            h.SetPntC(point, k + 1);
          }
          for (uint32_t k = 0; k < params.size(); ++k) h.SetParam(params[k], k + 1);
        });
    // The code is kept in a local so that the lock can be released before returning, whether the
    // edit was accepted or refused.
    short const code = Get(id)->ExecuteHistos();
    base.Unlock();
    return code;
  }
  std::pair<XPoint3, XPoint3> Ends(uint32_t id) {
    auto* s = Get<Segment3>(id);
    // Both ends are copied while the segment is still held; the pointer is not used after Unlock.
    std::pair<XPoint3, XPoint3> const ends{s->GetPt1(), s->GetPt2()};
    base.Unlock();
    return ends;
  }

 private:
  double fEpsilon;
};

TEST_F(ActionTest, AnActionIsAnInvisibleDependentChild) {
  uint32_t const s = AddSegment({0, 0, 0}, {10, 0, 0});
  // The mother is 0 because this action has a single father; the junction tools below pass a real
  // second id.
  uint32_t const id = Add<Action>([&](Action& a) { a.IAction(&base, nullptr, s, 0); });
  ElemBase* action = Get(id);
  EXPECT_EQ(action->GetType(), 0x1000u);
  EXPECT_EQ(action->GetIDPere(), s);
  EXPECT_FALSE(action->Is(kElemIndependent));
  EXPECT_EQ(action->GetFlags() & kElemDrawnOnScreen, 0u);
  base.Unlock();
}

TEST_F(ActionTest, SegmentEndEdits) {
  // The single parameter, end, picks which end is edited: zero means the first, non-zero the
  // second. first and second are the ends expected afterwards.
  struct Case {
    char const* what;
    uint32_t tool;
    double end;
    short code;
    XPoint3 first, second;
  };
  // The value 0.4 separates two readings of the parameter. Tool 1213 tests the double itself, so
  // 0.4 is non-zero and moves the second end; tool 1212 truncates it to 0 and moves the first.
  // Tool 1212 also keeps the segment on its line: the point (3, 4, 0) is projected onto the x axis
  // and gives (3, 0, 0).
  for (Case const& c : std::vector<Case>{
           {"set the first end", 1213, 0.0, 0, {3, 4, 0}, {10, 0, 0}},
           {"set the second end (tested on the double)", 1213, 0.4, 0, {0, 0, 0}, {3, 4, 0}},
           {"lengthen the first end (the end truncated)", 1212, 0.4, 0, {3, 0, 0}, {10, 0, 0}},
           {"lengthen the second end", 1212, 1.0, 0, {0, 0, 0}, {3, 0, 0}},
           {"a tool no action knows", 1014, 0.0, -1, {0, 0, 0}, {10, 0, 0}},
           {"another", 1018, 0.0, -1, {0, 0, 0}, {10, 0, 0}},
       }) {
    SCOPED_TRACE(c.what);
    uint32_t const s = AddSegment({0, 0, 0}, {10, 0, 0});
    EXPECT_EQ(Replay(c.tool, s, 0, {{3, 4, 0}}, {c.end}), c.code);
    auto const [first, second] = Ends(s);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(second, c.second);
  }
  // An edit that would make the ends meet is refused and changes nothing.
  uint32_t const s = AddSegment({0, 0, 0}, {10, 0, 0});
  // The requested first end coincides with the second, (10, 0, 0), which would leave a segment
  // without length.
  EXPECT_EQ(Replay(1213, s, 0, {{10, 0, 0}}, {0.0}), -1);
  EXPECT_EQ(Ends(s).first, XPoint3(0, 0, 0));
  // This father is a bare number rather than an id returned by AddSegment, and the action must
  // answer -1 for it.
  EXPECT_EQ(Replay(1213, 99, 0, {{1, 1, 1}}, {0.0}), -1);
}

TEST_F(ActionTest, MovingAVertexMovesEverySegmentEndThere) {
  uint32_t const a = AddSegment({0, 0, 0}, {100, 0, 0});
  uint32_t const b = AddSegment({100, 0, 0}, {100, 100, 0});
  // This end lies about 1.41 from the vertex (100, 0, 0), inside the tolerance of 2.0, so it has
  // to follow the move although it does not coincide exactly.
  uint32_t const c = AddSegment({101, 1, 0}, {200, 50, 0});
  uint32_t const far = AddSegment({300, 0, 0}, {400, 0, 0});
  // The parameter 1.0 names the second end of segment a, (100, 0, 0), as the vertex to move.
  // Segments b and c are not named by the action; they are found by the position of their ends.
  EXPECT_EQ(Replay(1214, a, 0, {{110, 10, 0}}, {1.0}), 0);
  EXPECT_EQ(Ends(a).second, XPoint3(110, 10, 0));
  EXPECT_EQ(Ends(b).first, XPoint3(110, 10, 0));
  EXPECT_EQ(Ends(c).first, XPoint3(110, 10, 0));
  EXPECT_EQ(Ends(far).first, XPoint3(300, 0, 0));
}

TEST_F(ActionTest, SegmentJunctions) {
  uint32_t const a = AddSegment({0, 0, 0}, {50, 0, 0});
  uint32_t const b = AddSegment({80, -30, 0}, {80, -10, 0});
  // Each parameter picks the end to move on one segment, here the second of both. The supporting
  // lines y = 0 and x = 80 cross at (80, 0, 0), beyond both segments, so a grows from x = 50 and b
  // from y = -10.
  EXPECT_EQ(Replay(1211, a, b, {}, {1.0, 1.0}), 0);
  EXPECT_EQ(Ends(a).second, XPoint3(80, 0, 0));
  EXPECT_EQ(Ends(b).second, XPoint3(80, 0, 0));

  uint32_t const c = AddSegment({0, 10, 0}, {50, 10, 0});
  uint32_t const d = AddSegment({0, 20, 0}, {50, 20, 0});
  // Parallel lines have no crossing, so the junction is refused and the segment keeps its end.
  EXPECT_EQ(Replay(1211, c, d, {}, {1.0, 1.0}), -1);
  EXPECT_EQ(Ends(c).second, XPoint3(50, 10, 0));

  uint32_t const e = AddSegment({0, 40, 0}, {30, 40, 0});
  uint32_t const f = AddSegment({70, 0, 0}, {70, 100, 0});
  // Tool 1210 moves the father alone: e is extended from x = 30 to the line x = 70, and f, the
  // mother, keeps its ends. One parameter is therefore enough.
  EXPECT_EQ(Replay(1210, e, f, {}, {1.0}), 0);
  EXPECT_EQ(Ends(e).second, XPoint3(70, 40, 0));
  EXPECT_EQ(Ends(f).first, XPoint3(70, 0, 0));
}

// A wall 1 m long on x, 20 cm thick across y = 0, 2.5 m high, with an opening in its middle.
struct WallWithOpening {
  uint32_t wall;
  uint32_t opening;
};

class ActionEditTest : public ActionTest {
 protected:
  // x0 shifts the wall and its opening together along x. The wall must exist first because the
  // opening is created with its id, and the family is updated once both are in place.
  WallWithOpening AddWall(double x0 = 0) {
    BlockCorners w = zun::test::AxisBox(XPoint3(x0, -10000, 0), XPoint3(x0 + 100000, 10000, 250000));
    uint32_t const wall = Add<Bloc>([&](Bloc& b) { b.IBloc(w.bas, w.haut, &base, nullptr, 0); });
    BlockCorners o = zun::test::AxisBox(XPoint3(x0 + 40000, -10000, 0), XPoint3(x0 + 60000, 10000, 200000));
    uint32_t const opening = Add<Ouv>([&](Ouv& ouv) { ouv.IOuv(o.bas, o.haut, &base, nullptr, 0, wall); });
    Get(wall)->MiseAJourFamille(0);
    base.Unlock();
    return {wall, opening};
  }
  BlockCorners Corners(uint32_t id) {
    BlockCorners c;
    Get<BlocGeo>(id)->GetPtBasHaut(c.bas, c.haut);
    base.Unlock();
    return c;
  }
  // As a member of the derived class, this is constructed after ActionTest's constructor has set
  // its own tolerance and destroyed before that constructor's counterpart restores the old one.
  zun::test::EngineTolerances tolerances;
};

void ExpectSameCorners(BlockCorners const& got, BlockCorners const& expected) {
  for (int i = 0; i < 4; ++i) {
    zun::test::ExpectNear(got.bas[i], expected.bas[i], 1e-6);
    zun::test::ExpectNear(got.haut[i], expected.haut[i], 1e-6);
  }
}

// Every wall and opening tool replays the edit it names: the action answers what the edit answers
// on a copy of the father and leaves the father as the edit leaves that copy.
TEST_F(ActionEditTest, EveryWallAndOpeningToolReachesItsEdit) {
  using Edit = std::function<short(Bloc&, Ouv&)>;
  // One row pairs an action's stored input with the direct call that should be equivalent to it.
  // onOpening selects which of the two elements is the father and which copy is compared.
  struct Case {
    uint32_t tool;
    bool onOpening;
    std::vector<XPoint3> points;
    std::vector<double> params;
    Edit edit;
  };
  // These locals are captured by reference and their addresses go to the edits, so they must
  // outlive the loop. The rows hold their own copies of the points for the action.
  XPoint3 target(0, -15000, 0), corner(-2000, -10000, 0), face3(35000, 0, 0), from(50000, 0, 0), to(55000, 0, 0);
  double angle = 0.1;
  // The rows show how parameters map to arguments. In 1013, {1.7, -1000} becomes face 1, by
  // truncation, and distance -1000. Tools 1016 and 1017 share their parameters and differ in the
  // last argument of ForceFaceAng, while 1102 has no second parameter and behaves as 1101 does
  // with 1.
  for (Case const& c : std::vector<Case>{
           {1006, false, {target}, {0}, [&](Bloc& w, Ouv&) { return w.Elargir(&target, 0, 0, 0); }},
           {1007, false, {target}, {0, 1000}, [&](Bloc& w, Ouv&) { return w.Elargir(&target, 1000, 0, 0); }},
           {1013, false, {target}, {1.7, -1000}, [&](Bloc& w, Ouv&) { return w.Elargir(&target, -1000, 1, 0); }},
           {1008, false, {}, {0, 15000}, [&](Bloc& w, Ouv&) { return w.ForceLargeur(15000, 0); }},
           {1008, false, {}, {0, 0.5}, [&](Bloc& w, Ouv&) { return w.ForceLargeur(0.5, 0); }},
           {1009, false, {corner}, {4}, [&](Bloc& w, Ouv&) { return w.ChangeCoin(&corner, 4); }},
           {1010, false, {corner}, {0, 3}, [&](Bloc& w, Ouv&) { return w.RotFace(&corner, 0, 3); }},
           {1015, false, {}, {0, 0, angle}, [&](Bloc& w, Ouv&) { return w.RotFace(&angle, 0, 0); }},
           {1016, false, {}, {0, 0, angle}, [&](Bloc& w, Ouv&) { return w.ForceFaceAng(&angle, 0, 0, 1); }},
           {1017, false, {}, {0, 0, angle}, [&](Bloc& w, Ouv&) { return w.ForceFaceAng(&angle, 0, 0, 0); }},
           {1019, false, {}, {0, 15000}, [&](Bloc& w, Ouv&) { return w.ForceLargeurSym(15000, 0); }},
           {1101, true, {face3}, {3, 1}, [&](Bloc&, Ouv& o) { return o.Elargir(&face3, 0, 3, 1); }},
           {1102, true, {face3}, {3}, [&](Bloc&, Ouv& o) { return o.Elargir(&face3, 0, 3, 1); }},
           {1122, true, {from, to}, {}, [&](Bloc&, Ouv& o) { return o.Dep4Faces(&from, &to); }},
       }) {
    SCOPED_TRACE(testing::Message() << c.tool << " " << (c.params.empty() ? 0.0 : c.params.back()));
    WallWithOpening const w = AddWall();
    uint32_t const father = c.onOpening ? w.opening : w.wall;
    // Both copies are taken before the replay, so the direct edit starts from the same geometry as
    // the action.
    Bloc wallCopy(*Get<Bloc>(w.wall));
    base.Unlock();
    Ouv openingCopy(*Get<Ouv>(w.opening));
    base.Unlock();
    // The expected code is whatever the edit answers, not a fixed 0, so a row whose edit refuses
    // is still a valid comparison.
    short const expected = c.edit(wallCopy, openingCopy);
    BlockCorners expectedCorners;
    (c.onOpening ? static_cast<BlocGeo&>(openingCopy) : wallCopy).GetPtBasHaut(expectedCorners.bas, expectedCorners.haut);

    EXPECT_EQ(Replay(c.tool, father, 0, c.points, c.params), expected);
    ExpectSameCorners(Corners(father), expectedCorners);
  }
}

TEST_F(ActionEditTest, AWidthReappliesAfterItsWallIsRebuilt) {
  WallWithOpening const w = AddWall();
  BlockCorners const built = Corners(w.wall);
  // The parameters are face 2 and a width of 30000, against 20000 as built. The width is absolute
  // rather than an increment, so running the same action again on the rebuilt wall gives 30000
  // once more.
  uint32_t const id = Add<Action>([&](Action& a) { a.IAction(&base, nullptr, w.wall, 0); }, 1008, 0, 2,
                                  [](Historique& h) {
                                    h.SetParam(2.0, 1);
                                    h.SetParam(30000, 2);
                                  });
  for (int rebuild = 0; rebuild < 2; ++rebuild) {
    // The wall's own record puts the built corners back; its action then widens it again.
    Get<Bloc>(w.wall)->SetPtBasHaut(built.bas, built.haut);
    base.Unlock();
    EXPECT_EQ(Get(id)->ExecuteHistos(), 0);
    base.Unlock();
    BlockCorners const c = Corners(w.wall);
    EXPECT_NEAR(c.bas[2].y - c.bas[1].y, 30000, 1e-6);
  }
}

TEST_F(ActionEditTest, FathersOfAnotherKindAndMissingValuesChangeNothing) {
  WallWithOpening const w = AddWall();
  uint32_t const s = AddSegment({0, 0, 0}, {10, 0, 0});
  BlockCorners const before = Corners(w.wall);
  // The first three calls give a tool a father of the wrong kind: a segment for a wall tool, a
  // wall for an opening tool and a wall for a segment tool. In the fourth the father fits but the
  // mother is a wall, where 1211 needs a segment.
  EXPECT_EQ(Replay(1008, s, 0, {}, {0, 15000}), -1);
  EXPECT_EQ(Replay(1101, w.wall, 0, {{0, 0, 0}}, {0, 1}), -1);
  EXPECT_EQ(Replay(1212, w.wall, 0, {{0, 0, 0}}, {0}), -1);
  EXPECT_EQ(Replay(1211, s, w.wall, {}, {0, 0}), -1);
  EXPECT_NE(Replay(1008, w.wall, 0, {}, {0}), 0);  // the width is missing
  ExpectSameCorners(Corners(w.wall), before);
  EXPECT_EQ(Ends(s).second, XPoint3(10, 0, 0));
}

TEST_F(ActionEditTest, TJunctionsOntoWallsAndCircles) {
  // Shifted to x0 = 500000, the wall spans x from 500000 to 600000 and its opening 540000 to
  // 560000, both across y from -10000 to 10000.
  WallWithOpening const w = AddWall(500000);
  struct Case {
    char const* what;
    XPoint3 fixed, moving;
    short code;
    XPoint3 expected;
  };
  // The segment's whole line is used, not just the part ahead. In the third row the moving end
  // points away, at y = -60000, yet it is brought back past the fixed end to the near face at y =
  // -10000. At x = 550000 the line passes through the opening and meets no material, so the end
  // stays.
  for (Case const& c : std::vector<Case>{
           {"towards the wall", {520000, -50000, 1000}, {520000, -20000, 1000}, 0, {520000, -10000, 1000}},
           {"through its opening", {550000, -50000, 1000}, {550000, -20000, 1000}, -1, {550000, -20000, 1000}},
           {"away from the wall", {510000, -50000, 1000}, {510000, -60000, 1000}, 0, {510000, -10000, 1000}},
           {"beside the wall", {0, -50000, 1000}, {0, -20000, 1000}, -1, {0, -20000, 1000}},
       }) {
    SCOPED_TRACE(c.what);
    uint32_t const s = AddSegment(c.fixed, c.moving);
    EXPECT_EQ(Replay(1210, s, w.wall, {}, {1.0}), c.code);
    zun::test::ExpectNear(Ends(s).second, c.expected, 1e-6);
  }

  uint32_t const circle = Add<Cercle>([&](Cercle& k) {
    // These points give radius 100 around the origin, and ICercle takes the end before the middle
    // point. The middle point lies at y = 100, yet a row below expects a crossing at y = -100, so
    // the whole circle counts and not just the upper half.
    XPoint3 a(100, 0, 0), m(0, 100, 0), e(-100, 0, 0);
    k.ICercle(&a, &e, &m, &base, nullptr);
  });
  // On x = 0 the crossings are at y = -100 and y = 100. Starting inside at -50 and heading up, the
  // end goes to 100; starting outside at -300, it stops at -100.
  for (Case const& c : std::vector<Case>{
           {"from inside, the crossing ahead", {0, -50, 0}, {0, 50, 0}, 0, {0, 100, 0}},
           {"from outside, the nearer crossing", {0, -300, 0}, {0, -200, 0}, 0, {0, -100, 0}},
           {"out of the circle's plane", {0, -300, 50}, {0, -200, 50}, -1, {0, -200, 50}},
           {"a miss", {500, -300, 0}, {500, -200, 0}, -1, {500, -200, 0}},
       }) {
    SCOPED_TRACE(c.what);
    uint32_t const s = AddSegment(c.fixed, c.moving);
    EXPECT_EQ(Replay(1210, s, circle, {}, {1.0}), c.code);
    zun::test::ExpectNear(Ends(s).second, c.expected, 1e-6);
  }
}

}  // namespace
