/*
 * Checks where a straight line enters and leaves the solid material of a wall, and how single
 * points are classed against it. The fixture builds one wall with an opening through it, then Line
 * copies the crossings out as distances along the line from its first point. The tests read the
 * same wall directly, through its family interface and with the opening hidden.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "elements/blocks/Bloc.h"
#include "elements/blocks/BlockTestSupport.h"
#include "elements/blocks/Ouv.h"
#include "model/ElementTestSupport.h"

namespace zun::test {
namespace {

// A wall 1 m long on x, 20 cm thick across y = 0, 2.5 m high, with a passage 20 cm wide and 2 m
// high in its middle whose sides lie in the wall's faces.
class BlocLineTest : public ElementBase {
 protected:
  BlocLineTest() {
    BlockCorners w = AxisBox(XPoint3(0, -10000, 0), XPoint3(100000, 10000, 250000));
    wall = Add<Bloc>([&](Bloc& b) { b.IBloc(w.bas, w.haut, &base, nullptr, 0); });
    BlockCorners o = AxisBox(XPoint3(40000, -10000, 0), XPoint3(60000, 10000, 200000));
    opening = Add<Ouv>([&](Ouv& ouv) { ouv.IOuv(o.bas, o.haut, &base, nullptr, 0, wall); });
    // The family is updated after the opening has been attached, so the tests start from a wall
    // that takes it into account.
    Get(wall)->MiseAJourFamille(0);
    base.Unlock();
  }

  // room is the number of positions InterDroite may write and must not exceed the 32 slots of t.
  std::vector<double> Line(XPoint3 p, XPoint3 q, int32_t room = 32) {
    double t[32] = {};
    int32_t const n = Get<Bloc>(wall)->InterDroite(p, q, t, room);
    base.Unlock();
    return std::vector<double>(t, t + n);
  }
  static void ExpectPositions(std::vector<double> const& got, std::vector<double> const& expected) {
    // ASSERT_EQ leaves this helper on a size mismatch, which keeps the loop from indexing past the
    // shorter vector.
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], 1e-6) << i;
  }

  EngineTolerances tolerances;
  uint32_t wall = 0;
  uint32_t opening = 0;
};

TEST_F(BlocLineTest, ALineAcrossTheWallEntersAndLeavesItsMaterial) {
  ExpectPositions(Line(XPoint3(20000, -50000, 100000), XPoint3(20000, 50000, 100000)), {40000, 60000});
  // With room for one value the nearer crossing is kept and the count is 1.
  ExpectPositions(Line(XPoint3(20000, -50000, 100000), XPoint3(20000, 50000, 100000), 1), {40000});
  // Positions are along the whole line, behind its first point as well.
  ExpectPositions(Line(XPoint3(20000, 50000, 100000), XPoint3(20000, 60000, 100000)), {-60000, -40000});
  // Through the passage there is no material; above it there is.
  ExpectPositions(Line(XPoint3(50000, -50000, 100000), XPoint3(50000, 50000, 100000)), {});
  ExpectPositions(Line(XPoint3(50000, -50000, 225000), XPoint3(50000, 50000, 225000)), {40000, 60000});
  ExpectPositions(Line(XPoint3(20000, -50000, 300000), XPoint3(20000, 50000, 300000)), {});
}

TEST_F(BlocLineTest, AlongTheWallTheOpeningSplitsTheMaterialUnlessItIsHidden) {
  XPoint3 const p(-50000, 0, 100000);
  XPoint3 const q(150000, 0, 100000);
  // The line starts 50000 before the wall, so each position is x + 50000: wall from 0, opening
  // from 40000 to 60000, wall end at 100000. With the opening off screen the two inner crossings
  // disappear.
  ExpectPositions(Line(p, q), {50000, 90000, 110000, 150000});
  Get(opening)->FlagOFF(kElemOnScreen);
  base.Unlock();
  ExpectPositions(Line(p, q), {50000, 150000});
}

TEST_F(BlocLineTest, TheFamilyAnswersWithTheWallsCrossings) {
  XPoint3 p(20000, -50000, 100000);
  XPoint3 q(20000, 50000, 100000);
  double t[4] = {};
  // The call goes through the general element pointer and returns the number of crossings.
  EXPECT_EQ(Get(wall)->FInterDroite(p, q, t, 4), 2);
  EXPECT_NEAR(t[0], 40000, 1e-6);
  EXPECT_NEAR(t[1], 60000, 1e-6);
  base.Unlock();
}

TEST_F(BlocLineTest, PointsInTheSolidPartOfTheWall) {
  struct Case {
    char const* name;
    XPoint3 p;
    CodeVoir code;
  };
  // Points on a boundary, whether the wall's face or the passage's side, answer kPartial. The
  // passage itself counts as outside the material, hence kVisible.
  Case const cases[] = {
      {"in the passage", XPoint3(50000, 0, 100000), kVisible},
      {"in the material", XPoint3(20000, 0, 100000), kHidden},
      {"above the passage", XPoint3(50000, 0, 225000), kHidden},
      {"on the wall's face", XPoint3(20000, 10000, 100000), kPartial},
      {"on the passage's side", XPoint3(40000, 0, 100000), kPartial},
      {"outside", XPoint3(20000, 20000, 0), kVisible},
  };
  Bloc* b = Get<Bloc>(wall);
  for (Case const& c : cases) EXPECT_EQ(b->IsInStone(c.p), c.code) << c.name;
  base.Unlock();
}

}  // namespace
}  // namespace zun::test
