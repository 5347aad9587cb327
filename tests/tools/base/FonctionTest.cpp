#include "tools/base/Fonction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <string>
#include <vector>

#include "platform/framework/MessageLine.h"
#include "support/TestDocument.h"

namespace {

using zun::test::DocumentWithView;
using zun::test::FormatMessage;

// A tool whose switches and action's answer a case sets, and which counts its steps.
class StepTool : public FonctionT {
 public:
  StepTool(int32_t required, bool samePoint, bool releaseIsClick) {
    fNbClicRequis = required;
    fMemePoint = samePoint ? 1 : 0;
    fMouseUpCommeClic = releaseIsClick ? 1 : 0;
  }
  short Do() override {
    ++actions;
    if (answer == 0) fNbClic = 0;
    return answer;
  }
  short Do1() override {
    ++steps;
    return FonctionT::Do1();
  }
  short Do2() override {
    ++steps;
    return FonctionT::Do2();
  }
  short Do3() override {
    ++steps;
    return FonctionT::Do3();
  }
  short Do4() override {
    ++steps;
    return FonctionT::Do4();
  }
  short Do5() override {
    ++steps;
    return FonctionT::Do5();
  }
  short answer = 0;
  int actions = 0;
  int steps = 0;
};

// A press at a pointer position (the 3D point follows it on the plane z = 0).
short Press(StepTool& tool, double x, double y) {
  tool.SetLastPntS(XPoint2(x, y), XPoint3(x, y, 0), tool.GetBase(), nullptr);
  return tool.DoMouseDown();
}

class FonctionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(view.initCode, 0);
    zun::framework::SetSoundPlayer([this](uint32_t code) { sounds.push_back(code); });
  }
  void TearDown() override { zun::framework::SetSoundPlayer(nullptr); }

  StepTool& Make(int32_t required, bool samePoint, bool releaseIsClick) {
    tool = std::make_unique<StepTool>(required, samePoint, releaseIsClick);
    EXPECT_EQ(tool->IFonction(&view.doc, 1200), 0);
    return *tool;
  }

  DocumentWithView<> view;
  std::unique_ptr<StepTool> tool;
  std::vector<uint32_t> sounds;
};

TEST_F(FonctionTest, BindingTakesTheDocumentItsDatabaseAndANonZeroNumber) {
  StepTool& t = Make(2, false, false);
  EXPECT_EQ(t.GetDocument(), &view.doc);
  EXPECT_EQ(t.GetBase(), view.doc.GetBase());
  EXPECT_EQ(t.GetNumFonction(), 1200u);
  EXPECT_EQ(t.IFonction(&view.doc, 0), 0);
  EXPECT_EQ(t.GetNumFonction(), 1200u);  // 0 keeps the number the tool has
  EXPECT_TRUE(t.EstRepetitive());
  EXPECT_TRUE(t.EstFini());
  FonctionEtat state;
  EXPECT_FALSE(state.EstRepetitive());
}

// One click after another on one tool; each row gives the click and what the tool shows after it.
TEST_F(FonctionTest, StepMachineTable) {
  struct Click {
    double x, y;
    short expectedAnswer;
    int32_t counter;
    uint32_t records;
    int steps;
    int actions;
  };
  struct Case {
    const char* name;
    int32_t required;
    bool samePoint;
    short doAnswer;
    std::vector<Click> clicks;
  };
  const Case cases[] = {
      {"same point refused while a cycle runs",
       3,
       false,
       0,
       {{1, 1, 0, 1, 1, 1, 0}, {1, 1, -1, 1, 1, 1, 0}, {2, 1, 0, 2, 2, 2, 0}}},
      {"same point accepted with the switch on", 3, true, 0, {{1, 1, 0, 1, 1, 1, 0}, {1, 1, 0, 2, 2, 2, 0}}},
      {"one required click runs the action at every click",
       1,
       false,
       0,
       {{1, 1, 0, 0, 1, 1, 1}, {1, 1, 0, 0, 1, 2, 2}, {5, 5, 0, 0, 1, 3, 3}}},
      {"a failed action keeps the count; the next click replaces the last record",
       2,
       false,
       7,
       {{1, 1, 0, 1, 1, 1, 0}, {2, 2, 7, 2, 2, 2, 1}, {3, 3, 7, 2, 2, 3, 2}, {3, 3, -1, 2, 2, 3, 2}}},
      {"clicks past the fifth are recorded without a step",
       8,
       false,
       0,
       {{1, 0, 0, 1, 1, 1, 0},
        {2, 0, 0, 2, 2, 2, 0},
        {3, 0, 0, 3, 3, 3, 0},
        {4, 0, 0, 4, 4, 4, 0},
        {5, 0, 0, 5, 5, 5, 0},
        {6, 0, 0, 6, 6, 5, 0},
        {7, 0, 0, 7, 7, 5, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StepTool& t = Make(c.required, c.samePoint, false);
    t.answer = c.doAnswer;
    for (std::size_t k = 0; k < c.clicks.size(); ++k) {
      const Click& click = c.clicks[k];
      SCOPED_TRACE(k + 1);
      EXPECT_EQ(Press(t, click.x, click.y), click.expectedAnswer);
      EXPECT_EQ(t.GetNbClic(), click.counter);
      EXPECT_EQ(t.GetNbClicRecords(), click.records);
      EXPECT_EQ(t.steps, click.steps);
      EXPECT_EQ(t.actions, click.actions);
    }
  }
}

TEST_F(FonctionTest, FailedActionShowsMessage5WithTheErrorSoundAndTheRetryReplacesTheLastRecord) {
  StepTool& t = Make(2, false, false);
  t.answer = -1;
  Press(t, 1, 1);
  EXPECT_EQ(Press(t, 2, 2), -1);
  ASSERT_FALSE(view.line.texts.empty());
  EXPECT_EQ(view.line.texts.back(), FormatMessage(Fonction::kMsgActionFailed));
  EXPECT_EQ(sounds, std::vector<uint32_t>{0x40000});

  Press(t, 9, 8);
  XPoint3 point(-1, -1, -1);
  t.GetPnt3(&point, 2);
  EXPECT_EQ(point.x, 9);
  EXPECT_EQ(point.y, 8);
  EXPECT_EQ(t.GetNbClicRecords(), 2u);
  // The first record is still the first click.
  t.GetPnt3(&point, 1);
  EXPECT_EQ(point.x, 1);
}

TEST_F(FonctionTest, ReleaseIsAClickOnlyWithTheSwitchOnAndACycleUnderWay) {
  StepTool& off = Make(3, true, false);
  Press(off, 1, 1);
  EXPECT_EQ(off.DoMouseUp(), -1);
  EXPECT_TRUE(off.IsButtonUp());
  EXPECT_EQ(off.GetNbClic(), 1);
  EXPECT_FALSE(off.UseMouseUp());

  StepTool& on = Make(3, true, true);
  EXPECT_FALSE(on.UseMouseUp());  // no cycle yet
  EXPECT_EQ(on.DoMouseUp(), -1);
  EXPECT_EQ(on.GetNbClic(), 0);
  Press(on, 1, 1);
  EXPECT_FALSE(on.IsButtonUp());
  EXPECT_TRUE(on.UseMouseUp());
  on.SetLastPntS(XPoint2(4, 4), XPoint3(4, 4, 0), on.GetBase(), nullptr);
  EXPECT_EQ(on.DoMouseUp(), 0);
  EXPECT_EQ(on.GetNbClic(), 2);
  EXPECT_TRUE(on.IsButtonUp());
}

TEST_F(FonctionTest, NoClickWithoutADrawingContext) {
  StepTool& t = Make(2, false, false);
  view.doc.SetDessin(nullptr);
  EXPECT_EQ(Press(t, 1, 1), -1);
  EXPECT_EQ(t.GetNbClic(), 0);
  EXPECT_EQ(t.GetNbClicRecords(), 0u);
}

TEST_F(FonctionTest, EveryClickDrawsTheClickMarker) {
  StepTool& t = Make(3, false, false);
  view.drawing.ClearCalls();
  Press(t, 3, 4);
  std::vector<std::string> ops;
  for (const zun::DrawCall& call : view.drawing.Calls()) ops.push_back(call.op);
  ASSERT_NE(std::find(ops.begin(), ops.end(), "DrawMarker"), ops.end());
}

TEST_F(FonctionTest, ConstrainedPointSlots) {
  StepTool& t = Make(3, false, false);
  Press(t, 1, 0);
  Press(t, 2, 0);
  Press(t, 3, 0);
  auto slotX = [&](short k) {
    XPoint3 p;
    t.GetPntC(k).GetPt(&p, t.GetBase());
    return p.x;
  };
  EXPECT_EQ(slotX(1), 1);
  EXPECT_EQ(slotX(3), 3);
  EXPECT_EQ(slotX(0), 1);  // out of range: slot 1
  EXPECT_EQ(slotX(7), 1);
  XPoint3 nine(9, 9, 9);
  PntC p;
  p.Init(&nine);
  t.SetPntC(p, 6);  // no slot 6: nothing changes
  for (short k = 1; k <= 5; ++k) EXPECT_NE(slotX(k), 9) << k;
  t.SetPntC(p, 5);
  t.DecalePntC();
  EXPECT_EQ(slotX(1), 2);
  EXPECT_EQ(slotX(2), 3);
  EXPECT_EQ(slotX(4), 9);
  EXPECT_EQ(slotX(5), 9);
  EXPECT_EQ(t.LastClickPt().x, 3);
}

TEST_F(FonctionTest, ClickRecordsReadBackAndMissingOnesLeaveTheOutput) {
  StepTool& t = Make(3, false, false);
  Press(t, 5, 6);
  XPoint2 p2(-7, -7);
  t.GetPntP(&p2, 1);
  EXPECT_EQ(p2.x, 5);
  EXPECT_EQ(p2.y, 6);
  XPoint3 p3(-7, -7, -7);
  t.GetPnt3(&p3, 2);
  EXPECT_EQ(p3.x, -7);
  t.GetPnt3(&p3, 0);
  EXPECT_EQ(p3.x, -7);
}

TEST_F(FonctionTest, ACounterMovedOnByTheToolStillRecordsClickNInRecordN) {
  StepTool& t = Make(8, false, false);
  Press(t, 1, 0);
  t.SetNbClic(3);  // a tool that skips steps
  Press(t, 4, 0);
  EXPECT_EQ(t.GetNbClic(), 4);
  EXPECT_EQ(t.GetNbClicRecords(), 4u);
  XPoint3 p;
  t.GetPnt3(&p, 4);
  EXPECT_EQ(p.x, 4);
}

TEST(FonctionTexteTest, PromptOfACommandStep) {
  struct Case {
    uint32_t command;
    int32_t step;
    const char* expected;
  };
  const Case cases[] = {
      {1200, 0, " Click the start of the segment"},
      {1200, 1, " Click the end of the segment"},
      {120, 1, "?"},
      {1200, 10, "?"},
      {0, 0, "?"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(Fonction::GetTexte(c.command, c.step), c.expected) << c.command << ":" << c.step;
  }
}

TEST(FonctionNormalTest, DragDirectionTurnsTheWorkingPlaneNormal) {
  TDessin drawing;
  XPoint3 origin;
  XVecteur3 up(0, 0, 1000);
  drawing.SetPlanTravail(origin, up);
  // A camera above the plane, looking down on it.
  XPoint3 target(0, 0, 0);
  XPoint3 observer(0, 0, 500000);
  XPoint2 centre;
  drawing.SelectPhoto(0, Photo(target, observer, 1, 100, centre));
  XVecteur3 towardsViewer;
  drawing.GetPlanProj(target, towardsViewer);
  ASSERT_GT(up * towardsViewer, 0);
  struct Case {
    XPoint2 a, b;
    bool sameSideAsViewer;
  };
  const Case cases[] = {
      {XPoint2(0, 0), XPoint2(10, 0), true},
      {XPoint2(0, 0), XPoint2(-10, 10), true},  // v.x + v.y = 0 counts as up or right
      {XPoint2(0, 0), XPoint2(-10, 0), false},
  };
  for (const Case& c : cases) {
    XPoint2 a = c.a;
    XPoint2 b = c.b;
    XVecteur3 const n = FonctionT::CalculNewVecNormal(&drawing, a, b);
    EXPECT_EQ(n * towardsViewer > 0, c.sameSideAsViewer) << b.x << "," << b.y;
  }
}

}  // namespace
