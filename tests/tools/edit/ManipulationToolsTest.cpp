// The manipulation tools (move, turn, half turn, mirror, scale, arc, fixed-angle turn, each as a
// move or as copies), the direct translations of the selection and the wall chains.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "model/ElemRelation.h"
#include "prefs/GreenParam.h"
#include "tools/edit/EditToolFixture.h"
#include "tools/edit/FoncManipulation.h"
#include "tools/edit/FoncSelect.h"

namespace zun::test {
namespace {

using Ids = std::vector<uint32_t>;
constexpr double kPi = 3.141592653589793;

// One wall from (300000, 0) to (400000, 0), 40000 thick: its axis runs through its corners' middle.
class ManipulationTest : public EditToolTest {
 protected:
  void SetUp() override {
    EditToolTest::SetUp();
    wall = Wall(XPoint3(300000, 0, 0), XPoint3(400000, 0, 0));
    Choose(FoncSelect::kCmdMove);
  }
  void SelectWall() {
    Choose(FoncSelect::kCmdMove);
    Click(XPoint3(350000, 0, 0));
    ASSERT_EQ(Selected(), (Ids{wall}));
  }
  // The middle of a wall's bottom and the direction of its axis in degrees (0 to 360).
  XPoint3 Middle(uint32_t id) {
    XPoint3 m(0, 0, 0);
    for (uint32_t k = 0; k < 4; ++k) m = m + (Corner(id, k) - XPoint3(0, 0, 0)) * 0.25;
    return m;
  }
  double Direction(uint32_t id) {
    XPoint3 const a = Corner(id, 0), b = Corner(id, 1);
    double const degrees = std::atan2(b.y - a.y, b.x - a.x) * 180 / kPi;
    return degrees < -1e-6 ? degrees + 360 : degrees;
  }
  double Length(uint32_t id) {
    XPoint3 const a = Corner(id, 0), b = Corner(id, 1);
    return std::hypot(b.x - a.x, b.y - a.y);
  }
  // The walls made after the first one.
  Ids Copies() {
    Ids walls = Live();
    return Ids(walls.begin() + 1, walls.end());
  }

  uint32_t wall = 0;
};

TEST_F(ManipulationTest, MoveWithNothingSelectedTakesTheElementUnderTheFirstClick) {
  Choose(11000);
  Click(XPoint3(350000, 0, 0));
  Click(XPoint3(350000, 100000, 0));
  EXPECT_NEAR(Middle(wall).y, 100000, 1e-6);
  EXPECT_TRUE(Selected().empty());
}

TEST_F(ManipulationTest, ThreePointTurnsAndTheirCopies) {
  SelectWall();
  // A quarter turn about (500000, 0): from (600000, 0) to (500000, 100000).
  Choose(11001);
  Click(XPoint3(500000, 0, 0));
  Click(XPoint3(600000, 0, 0));
  Click(XPoint3(500000, 100000, 0));
  EXPECT_NEAR(Direction(wall), 90, 1e-6);
  EXPECT_NEAR(Middle(wall).x, 500000, 1e-6);
  EXPECT_NEAR(Middle(wall).y, -150000, 1e-6);
  EXPECT_TRUE(Copies().empty());

  // 11012 with four instances: three copies at 90, 180 and 270 degrees further.
  select()->nbRepetitions = EULong(4);
  Choose(11012);
  Click(XPoint3(500000, 0, 0));
  Click(XPoint3(600000, 0, 0));
  Click(XPoint3(500000, 100000, 0));
  Ids const copies = Copies();
  ASSERT_EQ(copies.size(), 3u);
  for (std::size_t k = 0; k < copies.size(); ++k) {
    EXPECT_NEAR(Direction(copies[k]), std::fmod(90.0 * (k + 2), 360.0), 1e-6) << k;
  }
  EXPECT_EQ(Selected(), (Ids{copies.back()}));
}

// Each command's effect on one selected wall: how many walls there are afterwards, where the
// original lies and how long it is.
TEST_F(ManipulationTest, TheManipulationTable) {
  struct Case {
    short command;
    std::vector<XPoint3> clicks;
    uint32_t repetitions;
    size_t walls;
    double middleX;   // of the original wall
    double length;    // of the original wall
  } const cases[] = {
      // Half turn about (500000, 0) and its one copy, whatever the repetitions.
      {11002, {XPoint3(500000, 0, 0)}, 2, 1, 650000, 100000},
      {11015, {XPoint3(500000, 0, 0)}, 5, 2, 350000, 100000},
      // Mirror about the vertical line x = 500000, and the copy that keeps the original.
      {11003, {XPoint3(500000, 0, 0), XPoint3(500000, 100000, 0)}, 2, 1, 650000, 100000},
      {11016, {XPoint3(500000, 0, 0), XPoint3(500000, 100000, 0)}, 2, 2, 350000, 100000},
      // Scaling about one point clicked twice: by 2, and by the inverse factors.
      {11005, {XPoint3(300000, 0, 0), XPoint3(300000, 0, 0)}, 2, 1, 400000, 200000},
      {11019, {XPoint3(300000, 0, 0), XPoint3(300000, 0, 0)}, 2, 1, 325000, 50000},
      // Eleven copies of a fixed-angle turn, on the press.
      {11008, {XPoint3(500000, 0, 0)}, 12, 12, 350000, 100000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // A fresh wall each time: the last one is the only one selected.
    for (uint32_t id : Live()) {
      base()->ElementAt(id)->FlagON(kElemDead);
      base()->Unlock();
    }
    wall = Wall(XPoint3(300000, 0, 0), XPoint3(400000, 0, 0));
    SelectWall();
    select()->nbRepetitions = EULong(c.repetitions);
    Choose(c.command);
    for (const XPoint3& p : c.clicks) Click(p);
    EXPECT_EQ(Live().size(), c.walls);
    EXPECT_NEAR(Middle(wall).x, c.middleX, 1e-6);
    EXPECT_NEAR(Length(wall), c.length, 1e-6);
  }
}

// 11017: each copy is the scaling applied to the one before.
TEST_F(ManipulationTest, ScaledCopiesCompound) {
  SelectWall();
  select()->nbRepetitions = EULong(3);
  Choose(11017);
  Click(XPoint3(300000, 0, 0));
  Click(XPoint3(300000, 0, 0));
  Ids const copies = Copies();
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_NEAR(Length(copies[0]), 200000, 1e-6);
  EXPECT_NEAR(Length(copies[1]), 400000, 1e-6);
  EXPECT_NEAR(Length(wall), 100000, 1e-6);
}

// A zero factor is refused with message 5, whether it multiplies or divides.
TEST_F(ManipulationTest, AZeroScaleFactorChangesNothing) {
  for (short command : {11005, 11019, 11017}) {
    SCOPED_TRACE(command);
    SelectWall();
    select()->homothetieY = EReel(0.0);
    Choose(command);
    d.line.texts.clear();
    int32_t const undo = base()->GetUndoCount();
    Click(XPoint3(300000, 0, 0));
    // No ghost under a matrix that flattens the selection or divides by zero.
    XPoint3 cursor(300000, 0, 0);
    Capture(cursor);
    tool()->Reticule(cursor);
    base()->Unlock();
    EXPECT_FALSE(static_cast<FoncSelect*>(tool())->IsGlisser());
    Click(XPoint3(300000, 0, 0));
    // Nothing changed, and no empty step to undo.
    EXPECT_EQ(base()->GetUndoCount(), undo);
    EXPECT_EQ(Live().size(), 1u);
    EXPECT_NEAR(Length(wall), 100000, 1e-6);
    EXPECT_NEAR(Middle(wall).y, 0, 1e-6);
    ASSERT_FALSE(d.line.texts.empty());
    EXPECT_EQ(d.line.texts.back(), FormatMessage(Fonction::kMsgActionFailed));
    select()->homothetieY = EReel(2.0);
  }
}

// Arc copies keep the orientation: each is only translated, a quarter of a turn further round.
TEST_F(ManipulationTest, ArcCopiesAreOnlyTranslated) {
  SelectWall();
  select()->nbRepetitions = EULong(4);
  Choose(11013);
  // Centre (350000, -100000); from the wall's middle; towards a quarter turn.
  Click(XPoint3(350000, -100000, 0));
  Click(XPoint3(350000, 0, 0));
  Click(XPoint3(250000, -100000, 0));
  Ids const copies = Copies();
  ASSERT_EQ(copies.size(), 3u);
  XPoint3 const expected[] = {XPoint3(250000, -100000, 0), XPoint3(350000, -200000, 0), XPoint3(450000, -100000, 0)};
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_NEAR(Direction(copies[k]), 0, 1e-6) << k;
    EXPECT_NEAR(Middle(copies[k]).x, expected[k].x, 1e-6) << k;
    EXPECT_NEAR(Middle(copies[k]).y, expected[k].y, 1e-6) << k;
  }
}

// An Option-click empties the selection and the tool waits for its first point again.
TEST_F(ManipulationTest, AnOptionClickClearsTheSelection) {
  SelectWall();
  Choose(11000);
  Click(XPoint3(350000, 0, 0), zun::framework::Modifiers{false, false, true, false});
  EXPECT_TRUE(Selected().empty());
  EXPECT_EQ(tool()->GetNbClic(), 0);
}

// 11021 to 11023: the selection translated by the record's vector, or copies along it.
TEST_F(ManipulationTest, DirectTranslations) {
  SelectWall();
  XPoint3 const start = Middle(wall);
  ASSERT_TRUE(d.doc.DoMenuCommand(11021));
  EXPECT_NEAR(Middle(wall).x - start.x, 100000, 1e-6);
  EXPECT_NEAR(Middle(wall).y - start.y, 100000, 1e-6);
  ASSERT_TRUE(d.doc.DoMenuCommand(11023));
  EXPECT_NEAR(Middle(wall).x, start.x, 1e-6);
  select()->nbRepetitions = EULong(3);
  ASSERT_TRUE(d.doc.DoMenuCommand(11022));
  Ids const copies = Copies();
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_NEAR(Middle(copies[0]).x - start.x, 100000, 1e-6);
  EXPECT_NEAR(Middle(copies[1]).x - start.x, 200000, 1e-6);
  EXPECT_EQ(Selected(), (Ids{copies[1]}));
}

// The one-point commands act on the press: no release and no second click is needed.
TEST_F(ManipulationTest, OnePointCommandsActOnThePress) {
  struct Case {
    short command;
    size_t walls;
    double direction;
  } const cases[] = {{11002, 1, 180}, {11007, 1, 30}, {11008, 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    SelectWall();
    Choose(c.command);
    Capture(XPoint3(500000, 0, 0));
    d.doc.DoTrackMouseBegin(XPoint3(500000, 0, 0));
    base()->Unlock();
    EXPECT_EQ(Live().size(), c.walls);
    EXPECT_NEAR(Direction(wall), c.direction, 1e-6);
    d.doc.DoTrackMouseEnd(XPoint3(500000, 0, 0));
    base()->Unlock();
    EXPECT_EQ(Live().size(), c.walls);
    // The next case starts from one wall lying along x.
    for (uint32_t id : Copies()) {
      base()->ElementAt(id)->FlagON(kElemDead);
      base()->Unlock();
    }
    if (c.command == 11002 || c.command == 11007) {
      ASSERT_TRUE(d.doc.DoMenuCommand(10101));
    }
  }
}

// A negative chain angle exchanges the sides the corners join.
TEST_F(ManipulationTest, ANegativeChainAngleSwapsTheJoinedSides) {
  RotParam& rot = *prefs()->fRotParam;
  auto sides = [&](double degrees) {
    rot.nombreMurs = EULong(2);
    rot.angleChaine.SetAngleDegres(degrees);
    Choose(11018);
    Click(XPoint3(350000, 200000, 0));
    Click(XPoint3(350000, 0, 0));
    Ids const corners = Live(kTypeRaccordL);
    EXPECT_EQ(corners.size(), 1u);
    std::pair<short, short> faces{-1, -1};
    if (!corners.empty()) {
      auto* const corner = static_cast<ElemRelation*>(base()->ElementAt(corners[0]));
      faces = {corner->GetFace1(), corner->GetFace2()};
      base()->Unlock();
    }
    EXPECT_TRUE(d.doc.DoMenuCommand(10101));
    return faces;
  };
  std::pair<short, short> const positive = sides(15);
  std::pair<short, short> const negative = sides(-15);
  EXPECT_EQ(positive.first, negative.second);
  EXPECT_EQ(positive.second, negative.first);
  EXPECT_NE(positive.first, positive.second);
}

// The wall chain: new walls each turned further about the centre, joined by L junctions in one
// undo step; a wall with a child is refused; the next click chains about the same centre.
TEST_F(ManipulationTest, WallChains) {
  RotParam& rot = *prefs()->fRotParam;
  rot.nombreMurs = EULong(4);
  Choose(11018);
  int32_t const undoBefore = base()->GetUndoCount();
  Click(XPoint3(350000, 200000, 0));
  Click(XPoint3(350000, 0, 0));
  Ids const chain = Copies();
  ASSERT_EQ(chain.size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(Direction(chain[k]), 15.0 * (k + 1), 1e-6) << k;
  EXPECT_EQ(Live(kTypeRaccordL).size(), 3u);
  EXPECT_EQ(base()->GetUndoCount(), undoBefore + 1);
  EXPECT_EQ(tool()->GetNbClic(), 1);
  ASSERT_TRUE(d.doc.DoMenuCommand(10101));
  EXPECT_EQ(Live().size(), 1u);
  EXPECT_TRUE(Live(kTypeRaccordL).empty());

  // One wall in all: nothing is made.
  rot.nombreMurs = EULong(1);
  Choose(11014);
  Click(XPoint3(350000, 200000, 0));
  d.line.texts.clear();
  Click(XPoint3(350000, 0, 0));
  EXPECT_EQ(Live().size(), 1u);
  EXPECT_TRUE(d.line.texts.empty() || d.line.texts.back() != FormatMessage(Fonction::kMsgActionFailed));

  // A wall with a child is refused.
  rot.nombreMurs = EULong(3);
  uint32_t const other = Wall(XPoint3(0, -300000, 0), XPoint3(100000, -300000, 0));
  base()->ElementAt(wall)->SetIDFils(other);
  base()->Unlock();
  Choose(11014);
  Click(XPoint3(350000, 200000, 0));
  d.line.texts.clear();
  Click(XPoint3(350000, 0, 0));
  EXPECT_EQ(Live().size(), 2u);
  ASSERT_FALSE(d.line.texts.empty());
  EXPECT_EQ(d.line.texts.back(), FormatMessage(Fonction::kMsgActionFailed));
  base()->ElementAt(wall)->SetIDFils(0);
  base()->Unlock();

  // After a chain the next click picks another wall to chain about the same centre.
  Click(XPoint3(350000, 200000, 0));
  Click(XPoint3(350000, 0, 0));
  EXPECT_EQ(Live().size(), 4u);
  Click(XPoint3(50000, -300000, 0));
  EXPECT_EQ(Live().size(), 6u);
}

}  // namespace
}  // namespace zun::test
