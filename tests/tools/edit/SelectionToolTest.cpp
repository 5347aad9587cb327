// The selection tool: clicks, Shift-clicks and boxes, which elements a box may take, drags that
// move or copy the selection, the keep list on a tool change, and the angle steps of rotate mode.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <tuple>
#include <vector>

#include "tools/edit/EditToolFixture.h"
#include "model/LCalque.h"
#include "platform/Dialogs.h"
#include "platform/Ticks.h"
#include "prefs/Trame.h"
#include "tools/draw/FoncCrCercle.h"
#include "tools/draw/FoncCrSeg.h"
#include "tools/edit/FoncSelect.h"

namespace zun::test {
namespace {

using Ids = std::vector<uint32_t>;
using zun::framework::Modifiers;

constexpr Modifiers kShift{false, true, false, false};
constexpr Modifiers kOption{false, false, true, false};

// Three walls: two 100000 long at y = 0 and y = 200000 from x = 0, one far to the right.
class SelectionToolTest : public EditToolTest {
 protected:
  void SetUp() override {
    EditToolTest::SetUp();
    a = Wall(XPoint3(0, 0, 0), XPoint3(100000, 0, 0));
    b = Wall(XPoint3(0, 200000, 0), XPoint3(100000, 200000, 0));
    c = Wall(XPoint3(300000, 0, 0), XPoint3(400000, 0, 0));
    Choose(FoncSelect::kCmdMove);
  }
  uint32_t a = 0;
  uint32_t b = 0;
  uint32_t c = 0;
};

// Left to right a box takes what its own inside test takes (a wall with half its corners in);
// right to left only what lies wholly inside.
TEST_F(SelectionToolTest, BoxDirectionDecidesWhatItTakes) {
  struct Case {
    XPoint3 from;
    XPoint3 to;
    Ids selected;
  } const cases[] = {
      {XPoint3(-50000, -50000, 0), XPoint3(60000, 250000, 0), {a, b}},   // half of a and b
      {XPoint3(60000, 250000, 0), XPoint3(-50000, -50000, 0), {}},       // nothing wholly in
      {XPoint3(150000, 250000, 0), XPoint3(-50000, -50000, 0), {a, b}},  // a and b wholly in
      {XPoint3(250000, -50000, 0), XPoint3(450000, 50000, 0), {c}},
  };
  for (const Case& t : cases) {
    Drag(t.from, t.to);
    EXPECT_EQ(Selected(), t.selected) << t.from.x << " to " << t.to.x;
  }
}

// Clicks and Shift gestures, one after another from an empty selection.
TEST_F(SelectionToolTest, ClickShiftAndBoxTruthTable) {
  XPoint3 const onA(50000, 0, 0), onB(50000, 200000, 0), empty(200000, 100000, 0);
  struct Step {
    const char* what;
    std::function<void()> act;
    Ids selected;
  } const steps[] = {
      {"click on a", [&] { Click(onA); }, {a}},
      {"click on b replaces", [&] { Click(onB); }, {b}},
      {"click on selected b keeps", [&] { Click(onB); }, {b}},
      {"shift-click a adds", [&] { Click(onA, kShift); }, {a, b}},
      {"shift-click b takes away", [&] { Click(onB, kShift); }, {a}},
      {"click on empty space clears", [&] { Click(empty); }, {}},
      {"box of one", [&] { Drag(XPoint3(250000, -50000, 0), XPoint3(450000, 50000, 0)); }, {c}},
      {"box of one again keeps it", [&] { Drag(XPoint3(250000, -50000, 0), XPoint3(450000, 50000, 0)); }, {c}},
      {"shift-box adds", [&] { Drag(XPoint3(-50000, -50000, 0), XPoint3(150000, 250000, 0), kShift); }, {a, b, c}},
      {"shift-box of selected ones takes them out",
       [&] { Drag(XPoint3(-50000, -50000, 0), XPoint3(150000, 250000, 0), kShift); }, {c}},
      {"empty shift-box keeps", [&] { Drag(XPoint3(500000, 500000, 0), XPoint3(600000, 600000, 0), kShift); }, {c}},
      {"empty box clears", [&] { Drag(XPoint3(500000, 500000, 0), XPoint3(600000, 600000, 0)); }, {}},
  };
  for (const Step& s : steps) {
    s.act();
    EXPECT_EQ(Selected(), s.selected) << s.what;
  }
}

// Segments and circles answer a box by their extent: a box round the whole of one takes it in either
// direction, a box over part of one takes it in neither.
TEST_F(SelectionToolTest, BoxesTakeSegmentsAndCirclesByTheirExtent) {
  auto const made = [&](short command, XPoint3 const& p, XPoint3 const& q) {
    Choose(command);
    uint32_t const before = base()->GetNbElem();
    Click(p);
    Click(q);
    EXPECT_EQ(base()->GetNbElem(), before + 1) << command;
    return base()->GetNbElem();
  };
  uint32_t const segment = made(FoncCrSeg::kCmdSegment, XPoint3(0, 500000, 0), XPoint3(100000, 500000, 0));
  uint32_t const circle =
      made(FoncCrCercle::kCmdCentrePoint, XPoint3(300000, 500000, 0), XPoint3(340000, 500000, 0));
  Choose(FoncSelect::kCmdMove);
  struct Case {
    XPoint3 from;
    XPoint3 to;
    Ids selected;
  } const cases[] = {
      {XPoint3(50000, 400000, 0), XPoint3(320000, 600000, 0), {}},
      {XPoint3(320000, 600000, 0), XPoint3(50000, 400000, 0), {}},
      {XPoint3(-50000, 400000, 0), XPoint3(400000, 600000, 0), {segment, circle}},
      {XPoint3(400000, 600000, 0), XPoint3(-50000, 400000, 0), {segment, circle}},
  };
  for (const Case& t : cases) {
    Drag(t.from, t.to);
    EXPECT_EQ(Selected(), t.selected) << t.from.x << " to " << t.to.x;
  }
}

// Hidden, dead, off-drawing, invisible-layer and child elements are never taken by a box.
TEST_F(SelectionToolTest, ABoxNeverTakesWhatCannotBeSelected) {
  struct Case {
    const char* what;
    uint32_t mask;
  } const cases[] = {
      {"hidden", kElemNotHidden},       {"off the drawing", kElemInShownDrawing},
      {"invisible layer", kElemLayerVisible}, {"a child", kElemIndependent},
      {"not selectable", kElemSelectable}, {"dead", kElemAlive},
  };
  for (const Case& t : cases) {
    SetFlag(a, t.mask, false);
    Drag(XPoint3(-50000, -50000, 0), XPoint3(150000, 250000, 0));
    EXPECT_EQ(Selected(), (Ids{b})) << t.what;
    SetFlag(a, t.mask, true);
    // Nor by a click.
    Click(XPoint3(50000, 0, 0));
    EXPECT_EQ(Selected(), (Ids{a})) << t.what;
  }
}

// A drag from a selected wall moves the selection by the drag vector; with Option at the release
// the selection stays and a moved copy is added and selected.
TEST_F(SelectionToolTest, DragMovesOrCopiesTheSelection) {
  Drag(XPoint3(-50000, -50000, 0), XPoint3(150000, 250000, 0));
  ASSERT_EQ(Selected(), (Ids{a, b}));
  XPoint3 const before = Corner(a);
  Drag(XPoint3(50000, 0, 0), XPoint3(150000, 50000, 0));
  EXPECT_EQ(Corner(a).x, before.x + 100000);
  EXPECT_EQ(Corner(a).y, before.y + 50000);
  EXPECT_EQ(Selected(), (Ids{a, b}));
  EXPECT_EQ(Live().size(), 3u);

  Drag(XPoint3(150000, 50000, 0), XPoint3(150000, 150000, 0), kOption);
  EXPECT_EQ(Corner(a).x, before.x + 100000);
  EXPECT_EQ(Corner(a).y, before.y + 50000);
  Ids const walls = Live();
  ASSERT_EQ(walls.size(), 5u);
  Ids const copies(walls.begin() + 3, walls.end());
  EXPECT_EQ(Selected(), copies);
  EXPECT_EQ(Corner(copies[0]).y, before.y + 150000);
}

// A second click on the selected wall within the double-click time opens its dialog; a slower
// one does not, nor does a double click while two elements are selected.
TEST_F(SelectionToolTest, ADoubleClickOpensTheElementsDialog) {
  zun::platform::ScriptedDialogs user;
  zun::platform::SetDialogService(&user);
  uint64_t now = 1000000;
  zun::platform::SetClockForTests([&] { return now; });
  XPoint3 const onA(50000, 0, 0);
  struct Step {
    uint64_t after;  // microseconds since the click before
    Modifiers held;
    size_t dialogs;
  } const steps[] = {
      {0, {}, 0},             // selects a
      {100000, {}, 1},        // a double click: the dialog
      {2000000, {}, 1},       // too slow: nothing
      {2000000, {}, 1},       // too slow again
      {100000, {}, 2},        // quick: the dialog again
  };
  for (const Step& s : steps) {
    now += s.after;
    user.Push(zun::FourCC("cncl"));
    Click(onA, s.held);
    EXPECT_EQ(user.GetAsked().size(), s.dialogs) << s.after;
  }
  // Two selected: no element dialog, but the dialog that edits the whole selection.
  Click(XPoint3(50000, 200000, 0), kShift);
  now += 2000000;
  Click(onA);
  Click(onA, kShift);
  Click(onA, kShift);
  now += 100000;
  user.Push(zun::FourCC("cncl"));
  Click(onA);
  ASSERT_EQ(user.GetAsked().size(), 3u);
  EXPECT_EQ(user.GetAsked().back().number, 1040);
  EXPECT_NE(user.GetAsked().front().number, 1040);
  zun::platform::SetClockForTests({});
  zun::platform::SetDialogService(nullptr);
}

// A release within 10 pixels of the press, while the button is held, is a click.
TEST_F(SelectionToolTest, AJitterOfTenPixelsIsAClick) {
  Fonction* const t = tool();
  CLongPoint_AC press{100, 100};
  for (auto [dh, dv, same] : {std::tuple{10, -10, true}, {0, 11, false}, {-11, 0, false}}) {
    CLongPoint_AC moved{100 + dh, 100 + dv};
    Capture(XPoint3(200000, 100000, 0));
    d.doc.DoTrackMouseBegin(XPoint3(200000, 100000, 0));
    EXPECT_EQ(t->EqualViewPoint(press, moved) != 0, same) << dh << "," << dv;
    d.doc.DoTrackMouseEnd(XPoint3(200000, 100000, 0));
    base()->Unlock();
  }
  // Once the button is up only the same pixel is the same point.
  CLongPoint_AC near{101, 100};
  EXPECT_EQ(t->EqualViewPoint(press, near), 0);
}

// Another tool clears the selection unless it is a selection or manipulation tool.
TEST_F(SelectionToolTest, TheKeepListOnAToolChange) {
  struct Case {
    short command;
    bool kept;
  } const cases[] = {{9996, true}, {9997, true}, {11000, true}, {11008, true}, {11020, true},
                     {11014, false}, {11018, false}, {FoncCrBloc::kCmdMur, false}};
  for (const Case& t : cases) {
    Choose(FoncSelect::kCmdMove);
    Click(XPoint3(50000, 0, 0));
    ASSERT_EQ(Selected(), (Ids{a}));
    Choose(t.command);
    EXPECT_EQ(!Selected().empty(), t.kept) << t.command;
  }
}

// Rotate mode steps the angle by the selection record's step unless the grid snaps.
TEST(SelectionToolAngle, StepsToTheNearestMultipleTiesToEven) {
  struct Case {
    double degrees;
    double step;
    double expected;
  } const cases[] = {{47, 5, 45}, {47.5, 5, 50}, {42.5, 5, 40}, {12, 0, 12}, {359, 5, 360}};
  for (const Case& c : cases) EXPECT_EQ(FoncSelect::StepAngle(c.degrees, c.step), c.expected) << c.degrees;
}

// A drag in rotate mode turns the selection about the centre of its box by the swept angle,
// stepped by the selection record's step unless the grid snaps.
TEST_F(SelectionToolTest, RotateModeTurnsAboutTheCentreBySteps) {
  Choose(FoncSelect::kCmdTurn);
  Click(XPoint3(350000, 0, 0));
  ASSERT_EQ(Selected(), (Ids{c}));
  double const pi = 3.141592653589793;
  double const r = 50000;
  double const swept = 47 * pi / 180;
  XPoint3 const to(350000 + r * std::cos(swept), r * std::sin(swept), 0);
  auto turned = [&] {
    TMatrice4 const& m = static_cast<FoncSelect*>(tool())->GetMatrice();
    return std::atan2(m.Get(1, 0), m.Get(0, 0)) * 180 / pi;
  };
  for (auto [snap, expected] : {std::pair{0, 45.0}, std::pair{1, 47.0}}) {
    prefs()->fTrame->calage = static_cast<unsigned char>(snap);
    Bloc const before(*static_cast<Bloc*>(base()->ElementAt(c)));
    base()->Unlock();
    Drag(XPoint3(400000, 0, 0), to);
    EXPECT_NEAR(turned(), expected, 1e-9) << snap;
    XPoint3 const p0 = Corner(c, 0), p1 = Corner(c, 1);
    EXPECT_NEAR(std::atan2(p1.y - p0.y, p1.x - p0.x) * 180 / pi, expected, 1e-6) << snap;
    // Back to where it was, about the same centre.
    Drag(to, XPoint3(400000, 0, 0));
    EXPECT_NEAR(Corner(c, 0).x, before.GetPtBas(0).x, 1e-6);
  }
}

}  // namespace
}  // namespace zun::test
