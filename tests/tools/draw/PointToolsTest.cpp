// Points at clicks, between clicks and along segments and circles.
#include "tools/draw/FoncCrPntB.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "elements/curves/Segment3.h"
#include "elements/points/PntB.h"
#include "model/Historique.h"
#include "prefs/ElemParam.h"
#include "prefs/PntBParam.h"
#include "tools/draw/DrawToolFixture.h"
#include "tools/draw/FoncCrSeg.h"

namespace {

// Points are judged by where they lie and by what their history records say, since several
// commands can put a point in the same place. The helpers return copies in id order.
class PointToolsTest : public zun::test::DrawToolTest {
 protected:
  PntBParam* param() { return prefs()->fPntBParam; }
  uint32_t Segment(XPoint3 a, XPoint3 b) {
    Choose(FoncCrSeg::kCmdSegment);
    Click(a.x, a.y);
    Click(b.x, b.y);
    return Ids(kTypeSegment3).back();
  }
  // Centred on the origin: the first click gives the centre and the second, at (r, 0), the radius.
  uint32_t Circle(double r) {
    Choose(1303);
    Click(0, 0);
    Click(r, 0);
    return Ids(kTypeCercle).back();
  }
  // Click always sends a free point, so it cannot stand for a snap. Here the captured point
  // already names its element, as if the pointer had snapped to it.
  short ClickOn(PntCType type, uint32_t id, XPoint3 p, int32_t sub = 0) {
    PntC on;
    on.Init(type, &p, id, sub, 0, 0, nullptr, 0, 0);
    return ClickC(on, Pixel(p.x, p.y));
  }
  std::vector<XPoint3> Positions() {
    std::vector<XPoint3> out;
    for (uint32_t id : Ids(kTypePntB)) {
      out.push_back(Get<PntB>(id)->GetPnt());
      base()->Unlock();
    }
    return out;
  }
  // Tool number and parameter 2 of each point's record.
  std::vector<std::pair<uint32_t, double>> Records() {
    std::vector<std::pair<uint32_t, double>> out;
    for (uint32_t id : Ids(kTypePntB)) {
      Historique* record = nullptr;
      // Points without a record are skipped, so the result can be shorter than Positions; it is
      // empty when everything was drawn with the history off.
      if (Get(id)->GetHistorique(&record) == 0) {
        // Stays 0 if the record has no parameter 2 to give.
        double p2 = 0.0;
        record->GetParam(&p2, 2);
        out.emplace_back(record->GetNumFonction(), p2);
      }
      base()->Unlock();
    }
    return out;
  }
  static void ExpectNear(XPoint3 const& a, XPoint3 const& b) {
    EXPECT_NEAR(a.x, b.x, 1e-6);
    EXPECT_NEAR(a.y, b.y, 1e-6);
    EXPECT_NEAR(a.z, b.z, 1e-6);
  }
};

TEST_F(PointToolsTest, OnePointAtAClickOrBetweenTwoClicks) {
  // Over the 400000 between the clicks, a distance of 100000, 25 percent and one part in 4 all
  // land on x = 100000. Only the tool number and parameter 2 in the record tell which rule placed
  // the point.
  param()->Position.Set(100000);
  param()->Proportion.Set(25);
  param()->Nombre.Set(4);
  struct Case {
    short command;
    XPoint3 expected;
    double parameter2;
  };
  Case const cases[] = {
      {FoncCrPntB::kCmdPoint, {400000, 0, 0}, 0},
      {FoncCrPntB::kCmdDistance, {100000, 0, 0}, 100000},
      {FoncCrPntB::kCmdPourcentage, {100000, 0, 0}, 25},
      {FoncCrPntB::kCmdFraction, {100000, 0, 0}, 4},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.command);
    base()->Vider();
    Choose(c.command);
    // The plain point command takes a single click; the others measure from a first one.
    if (c.command != FoncCrPntB::kCmdPoint) Click(0, 0);
    Click(400000, 0);
    auto const points = Positions();
    ASSERT_EQ(points.size(), 1u);
    ExpectNear(points[0], c.expected);
    auto const records = Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].first, static_cast<uint32_t>(c.command));
    EXPECT_DOUBLE_EQ(records[0].second, c.parameter2);
  }
  // Drawn with the history switch off, a point keeps no record and stays where it is.
  base()->Vider();
  prefs()->fPrefSnap->History = 0;
  Choose(FoncCrPntB::kCmdPoint);
  Click(50000, 50000);
  ASSERT_EQ(Positions().size(), 1u);
  EXPECT_TRUE(Records().empty());
}

TEST_F(PointToolsTest, ARowByCountFollowsTheElementItsFirstClickSnappedToAndIsOneUndo) {
  // The segment is drawn without a record so that the replay below cannot compute it again from
  // its clicks and cancel the move. History is back on before the row, which needs its records to
  // follow.
  prefs()->fPrefSnap->History = 0;
  uint32_t const s = Segment({0, 0, 0}, {0, -100000, 0});
  prefs()->fPrefSnap->History = 1;
  param()->Nombre.Set(4);
  Choose(FoncCrNPntB::kCmd);
  ClickOn(ePntCVertex, s, {0, 0, 0}, 0);
  Click(400000, 0);
  auto const points = Positions();
  // Four parts have three divisions between them; a row between two clicks puts no point on either
  // end.
  ASSERT_EQ(points.size(), 3u);
  for (size_t k = 0; k < 3; ++k) ExpectNear(points[k], {100000.0 * (k + 1), 0, 0});
  auto const records = Records();
  ASSERT_EQ(records.size(), 3u);
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(records[k].first, FoncCrPntB::kNumRangee);
    // Each point stores its own share of the way, here 25, 50 and 75 percent, and can be placed
    // again from that alone once the ends are known.
    EXPECT_DOUBLE_EQ(records[k].second, 25.0 * (k + 1));
  }
  // The segment's first end moves 1 m up: the row follows on replay.
  XPoint3 const up(0, 100000, 0);
  Get<Segment3>(s)->SetPt1(&up);
  base()->Unlock();
  base()->ExecuteAllHistorique(1);
  auto const moved = Positions();
  ASSERT_EQ(moved.size(), 3u);
  // The row now runs from (0, 100000) to (400000, 0). At 25 percent that gives (100000, 75000),
  // and at 75 percent (300000, 25000).
  ExpectNear(moved[0], {100000, 75000, 0});
  ExpectNear(moved[2], {300000, 25000, 0});
  // A single undo removes all three points, even after the replay has moved them.
  Undo();
  EXPECT_TRUE(Positions().empty());
}

TEST_F(PointToolsTest, ARowBySpacingHasPartsNoLongerThanTheSpacing) {
  param()->Position.Set(100000);
  struct Case {
    double length;
    size_t points;
  };
  // 300000 at a spacing of 100000 is cut into four parts of 75000, not three of 100000, which
  // leaves three points. 50000 is shorter than the spacing, stays one part and gets no point.
  for (Case const c : {Case{300000, 3}, Case{50000, 0}}) {
    SCOPED_TRACE(c.length);
    base()->Vider();
    Choose(FoncCrDPntB::kCmd);
    Click(0, 0);
    d.line.texts.clear();
    Click(c.length, 0);
    // A row with no points to place still counts as done, so no failure message may appear.
    EXPECT_FALSE(Refused());
    auto const points = Positions();
    ASSERT_EQ(points.size(), c.points);
    for (size_t k = 0; k < points.size(); ++k) ExpectNear(points[k], {75000.0 * (k + 1), 0, 0});
  }
}

TEST_F(PointToolsTest, TheRowUnderThePointerIsShownAndNeverAdded) {
  param()->Nombre.Set(4);
  Choose(FoncCrNPntB::kCmd);
  Click(0, 0);
  XPoint3 here(400000, 0, 0);
  tool()->SetLastPntS(XPoint2(400, 0), here, base(), nullptr);
  // Drops what the first click drew, so the marks counted below come from this one call to
  // Reticule.
  d.drawing.ClearCalls();
  tool()->Reticule(here);
  base()->Unlock();
  std::vector<XPoint3> marks;
  for (zun::DrawCall const& call : d.drawing.Calls()) {
    if (call.op == "DrawPntB") marks.push_back(call.points[0]);
  }
  ASSERT_EQ(marks.size(), 3u);
  // The second of three marks is halfway to the pointer: 2/4 of 400000.
  ExpectNear(marks[1], {200000, 0, 0});
  EXPECT_TRUE(Positions().empty());
}

TEST_F(PointToolsTest, RowsAlongAnElementIncludeBothEnds) {
  param()->Nombre.Set(4);
  param()->Position.Set(100000);
  uint32_t const s = Segment({0, 0, 0}, {400000, 0, 0});
  Choose(FoncCrNCerPntB::kCmdNombre);
  // The click is at the middle, yet the row covers the segment from end to end: it only picks the
  // element and does not start the row.
  ClickOn(ePntCOnElement, s, {200000, 0, 0});
  auto points = Positions();
  // Four parts give five points because both ends are included, where the same count between two
  // clicks gives three.
  ASSERT_EQ(points.size(), 5u);
  for (size_t k = 0; k < 5; ++k) ExpectNear(points[k], {100000.0 * k, 0, 0});
  for (auto const& record : Records()) EXPECT_EQ(record.first, FoncCrPntB::kNumSurElement);

  struct Case {
    short command;
    size_t points;
  };
  // A whole circle of 1 m: by count, five records with the first and last at one place; by a
  // spacing of 1 m, the integer part of (2 pi + 1) / 1 = 7 parts, eight points.
  for (Case const c : {Case{FoncCrNCerPntB::kCmdNombre, 5}, Case{FoncCrNCerPntB::kCmdDistance, 8}}) {
    SCOPED_TRACE(c.command);
    base()->Vider();
    uint32_t const circle = Circle(100000);
    Choose(c.command);
    ClickOn(ePntCOnElement, circle, {100000, 0, 0});
    points = Positions();
    ASSERT_EQ(points.size(), c.points);
    // A full circle ends where it starts, so the first and last points coincide.
    ExpectNear(points.front(), points.back());
    for (XPoint3 const& p : points) EXPECT_NEAR(std::hypot(p.x, p.y), 100000, 1e-6);
  }
}

TEST_F(PointToolsTest, RowsAlongNothingOrWithoutAPositiveSpacingMakeNothing) {
  // A segment is present from the start, so the first refusal comes from a click that touches
  // nothing and not from an empty model.
  uint32_t const s = Segment({0, 0, 0}, {400000, 0, 0});
  // A click on no element.
  Choose(FoncCrNCerPntB::kCmdDistance);
  d.line.texts.clear();
  Click(200000, 300000);
  EXPECT_TRUE(Refused());
  // A spacing of zero or less divides nothing (it would divide by zero or count backwards).
  for (double spacing : {0.0, -100000.0}) {
    SCOPED_TRACE(spacing);
    // The wide limits given with the value let zero and a negative spacing reach the tool as they
    // are.
    zun::InitParamValue(param()->Position, spacing, -1e9, 1e9);
    d.line.texts.clear();
    // The click itself is good, on the middle of the segment, so only the spacing can cause the
    // refusal.
    ClickOn(ePntCOnElement, s, {200000, 0, 0});
    EXPECT_TRUE(Refused());
  }
  EXPECT_TRUE(Positions().empty());
}

}  // namespace
