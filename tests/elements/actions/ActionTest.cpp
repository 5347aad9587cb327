#include "elements/actions/Action.h"

#include <gtest/gtest.h>

#include <vector>

#include "database/BaseDD.h"
#include "elements/curves/Segment3.h"
#include "geometry/PVX.h"
#include "model/ElementTestSupport.h"
#include "model/Historique.h"

namespace {

using zun::test::ElementBase;

class ActionTest : public ElementBase {
 protected:
  ActionTest() : fEpsilon(PVX::epsilon) { PVX::epsilon = 2.0; }
  ~ActionTest() override { PVX::epsilon = fEpsilon; }

  uint32_t AddSegment(XPoint3 a, XPoint3 b) {
    return Add<Segment3>([&](Segment3& s) { s.ISegment3(&a, &b, &base, nullptr); });
  }
  // Replays an action of `tool` on the father (and mother) with free points and parameters.
  short Replay(uint32_t tool, uint32_t father, uint32_t mother, std::vector<XPoint3> points,
               std::vector<double> params) {
    uint32_t const id = Add<Action>(
        [&](Action& a) { a.IAction(&base, nullptr, father, mother); }, tool, static_cast<uint32_t>(points.size()),
        static_cast<uint32_t>(params.size()), [&](Historique& h) {
          for (uint32_t k = 0; k < points.size(); ++k) {
            PntC point;
            point.Init(&points[k]);
            h.SetPntC(point, k + 1);
          }
          for (uint32_t k = 0; k < params.size(); ++k) h.SetParam(params[k], k + 1);
        });
    short const code = Get(id)->ExecuteHistos();
    base.Unlock();
    return code;
  }
  std::pair<XPoint3, XPoint3> Ends(uint32_t id) {
    auto* s = Get<Segment3>(id);
    std::pair<XPoint3, XPoint3> const ends{s->GetPt1(), s->GetPt2()};
    base.Unlock();
    return ends;
  }

 private:
  double fEpsilon;
};

TEST_F(ActionTest, AnActionIsAnInvisibleDependentChild) {
  uint32_t const s = AddSegment({0, 0, 0}, {10, 0, 0});
  uint32_t const id = Add<Action>([&](Action& a) { a.IAction(&base, nullptr, s, 0); });
  ElemBase* action = Get(id);
  EXPECT_EQ(action->GetType(), 0x1000u);
  EXPECT_EQ(action->GetIDPere(), s);
  EXPECT_FALSE(action->Is(kElemIndependent));
  EXPECT_EQ(action->GetFlags() & kElemDrawnOnScreen, 0u);
  base.Unlock();
}

TEST_F(ActionTest, SegmentEndEdits) {
  struct Case {
    char const* what;
    uint32_t tool;
    double end;
    short code;
    XPoint3 first, second;
  };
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
  EXPECT_EQ(Replay(1213, s, 0, {{10, 0, 0}}, {0.0}), -1);
  EXPECT_EQ(Ends(s).first, XPoint3(0, 0, 0));
  EXPECT_EQ(Replay(1213, 99, 0, {{1, 1, 1}}, {0.0}), -1);
}

TEST_F(ActionTest, MovingAVertexMovesEverySegmentEndThere) {
  uint32_t const a = AddSegment({0, 0, 0}, {100, 0, 0});
  uint32_t const b = AddSegment({100, 0, 0}, {100, 100, 0});
  uint32_t const c = AddSegment({101, 1, 0}, {200, 50, 0});
  uint32_t const far = AddSegment({300, 0, 0}, {400, 0, 0});
  EXPECT_EQ(Replay(1214, a, 0, {{110, 10, 0}}, {1.0}), 0);
  EXPECT_EQ(Ends(a).second, XPoint3(110, 10, 0));
  EXPECT_EQ(Ends(b).first, XPoint3(110, 10, 0));
  EXPECT_EQ(Ends(c).first, XPoint3(110, 10, 0));
  EXPECT_EQ(Ends(far).first, XPoint3(300, 0, 0));
}

TEST_F(ActionTest, SegmentJunctions) {
  uint32_t const a = AddSegment({0, 0, 0}, {50, 0, 0});
  uint32_t const b = AddSegment({80, -30, 0}, {80, -10, 0});
  EXPECT_EQ(Replay(1211, a, b, {}, {1.0, 1.0}), 0);
  EXPECT_EQ(Ends(a).second, XPoint3(80, 0, 0));
  EXPECT_EQ(Ends(b).second, XPoint3(80, 0, 0));

  uint32_t const c = AddSegment({0, 10, 0}, {50, 10, 0});
  uint32_t const d = AddSegment({0, 20, 0}, {50, 20, 0});
  EXPECT_EQ(Replay(1211, c, d, {}, {1.0, 1.0}), -1);
  EXPECT_EQ(Ends(c).second, XPoint3(50, 10, 0));

  uint32_t const e = AddSegment({0, 40, 0}, {30, 40, 0});
  uint32_t const f = AddSegment({70, 0, 0}, {70, 100, 0});
  EXPECT_EQ(Replay(1210, e, f, {}, {1.0}), 0);
  EXPECT_EQ(Ends(e).second, XPoint3(70, 40, 0));
  EXPECT_EQ(Ends(f).first, XPoint3(70, 0, 0));
}

}  // namespace
