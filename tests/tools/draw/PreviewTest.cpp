// What the drawing tools show under the pointer between clicks: the element the next click would
// make, drawn and never added.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawing/TDessin.h"
#include "prefs/ContourParam.h"
#include "tools/draw/DrawToolFixture.h"
#include "tools/draw/FoncCrTexte.h"

namespace {

class PreviewTest : public zun::test::DrawToolTest {
 protected:
  void TearDown() override {
    gInputTexte.SetStr(const_cast<char*>(""));
    DrawToolTest::TearDown();
  }
  // The pointer at (x, y): the reticle is drawn there; the count of each drawing call it made.
  size_t PointerAt(double x, double y, std::string const& op) {
    XPoint3 p(x, y, 0);
    tool()->SetLastPntS(XPoint2(x, y), p, base(), nullptr);
    d.drawing.ClearCalls();
    tool()->Reticule(p);
    base()->Unlock();
    size_t n = 0;
    for (zun::DrawCall const& call : d.drawing.Calls()) n += call.op == op ? 1 : 0;
    return n;
  }
};

TEST_F(PreviewTest, TheNextElementFollowsThePointerOnceTheClicksItNeedsAreGiven) {
  gInputTexte.SetStr(const_cast<char*>("Preview"));
  prefs()->fContourParam->NbCotes.Set(6);
  struct Case {
    short command;
    std::vector<XPoint3> clicks;
    const char* op;
    bool shown;
  };
  Case const cases[] = {
      {1300, {}, "DrawCercle", true},  // the circle of the radius follows before any click
      {1302, {{0, 0, 0}}, "DrawCercle", false},
      {1302, {{0, 0, 0}, {50000, 50000, 0}}, "DrawCercle", true},
      {1303, {}, "DrawCercle", false},
      {1303, {{0, 0, 0}}, "DrawCercle", true},
      {1400, {}, "DrawText", true},  // the text follows before the click
      {1404, {}, "DrawText", false},
      {1404, {{0, 0, 0}}, "DrawText", true},
      {1601, {}, "DrawContour", false},
      {1601, {{0, 0, 0}}, "DrawContour", true},
      {1613, {{0, 0, 0}}, "DrawContour", true},
      {1615, {{0, 0, 0}}, "DrawContour", false},  // the first axis only
      {1615, {{0, 0, 0}, {80000, 0, 0}}, "DrawContour", true},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(std::to_string(c.command) + " after " + std::to_string(c.clicks.size()));
    base()->Vider();
    Choose(c.command);
    for (XPoint3 const& p : c.clicks) Click(p.x, p.y);
    uint32_t const before = base()->GetNbElem();
    EXPECT_EQ(PointerAt(90000, 30000, c.op) > 0, c.shown);
    EXPECT_EQ(base()->GetNbElem(), before);
  }
}

TEST_F(PreviewTest, ARoomsLabelFollowsThePointerUntilItIsPlaced) {
  Choose(1607);
  for (XPoint3 const& p : {XPoint3(0, 0, 0), XPoint3(400000, 0, 0), XPoint3(400000, 300000, 0)}) Click(p.x, p.y);
  Click(400000, 300000);
  ASSERT_EQ(tool()->GetNbClicRequis(), 3);
  uint32_t const before = base()->GetNbElem();
  EXPECT_GT(PointerAt(200000, 100000, "DrawText"), 0u);
  EXPECT_EQ(base()->GetNbElem(), before);
  Click(200000, 100000);
  EXPECT_EQ(PointerAt(200000, 100000, "DrawText"), 0u);
}

}  // namespace
