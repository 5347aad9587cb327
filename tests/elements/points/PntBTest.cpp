/*
 * Checks how a point element gets its position and force, and how it then behaves when measured,
 * moved, drawn, exploded and saved. The construction test feeds tool numbers, free points and
 * parameters through a replayed record and compares return code, position and force; the other
 * tests mostly start from a point added without a record. Elements live in the fixture's database
 * and are reached by id, with Get before use and Unlock after the last read through the pointer.
 * The move test also relies on ids following the order of insertion.
 */
#include "elements/points/PntB.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/TZunFile.h"
#include "database/BaseDD.h"
#include "drawing/TDessin.h"
#include "elements/blocks/Bloc.h"
#include "elements/curves/Cercle.h"
#include "elements/curves/Segment3.h"
#include "geometry/TMatrice4.h"
#include "model/ElementTestSupport.h"
#include "model/Historique.h"
#include "model/LeBytes.h"
#include "model/RecordFile.h"
#include "model/RecordingVisitor.h"
#include "prefs/PntBParam.h"
#include "prefs/StandardColours.h"

namespace {

using zun::test::ElementBase;
using zun::test::ExpectNear;
using zun::test::LeBytes;
using zun::test::RecordFile;
using zun::test::RecordingVisitor;

class PntBTest : public ElementBase {
 protected:
  // Gives the point its position and force directly, with no record, so a later move has to act on
  // the point itself.
  uint32_t AddPoint(XPoint3 p, double force) {
    return Add<PntB>([&](PntB& e) { e.IPntB(&p, &base, nullptr, force); });
  }
  // A point rebuilt by `tool` from free points (the first naming `reference` when not 0).
  short Build(uint32_t tool, std::vector<XPoint3> points, std::vector<double> params, XPoint3* at, double* force,
              uint32_t reference = 0) {
    // A position that no successful case in this file produces, so a refused build can be
    // recognised by the point still standing here.
    XPoint3 start(-1, -1, -1);
    uint32_t const id = Add<PntB>([&](PntB& e) { e.IPntB(&start, &base, nullptr, 0.0); }, tool,
                                  static_cast<uint32_t>(points.size()), static_cast<uint32_t>(params.size()),
                                  zun::test::RecordFiller(points, params, reference));
    auto* point = Get<PntB>(id);
    // The replay has to come before the two reads below: until then the point holds only its
    // starting position and a force of 0.
    short const code = point->ExecuteHistos();
    *at = point->GetPnt();
    *force = point->GetForce();
    base.Unlock();
    return code;
  }
};

TEST_F(PntBTest, BuildersPlaceThePointAlongSegmentsAndCircles) {
  XPoint3 a(0, 0, 0), b(100, 0, 0);
  uint32_t const segment = Add<Segment3>([&](Segment3& s) { s.ISegment3(&a, &b, &base, nullptr); });
  // A whole circle of radius 10 about the origin starting at (10, 0, 0), turning anticlockwise.
  XPoint3 s0(10, 0, 0), s1(0, 10, 0), s2(-10, 0, 0);
  // The three points alone describe the half turn from (10, 0, 0) through (0, 10, 0) to (-10, 0,
  // 0). The flag makes it a full turn, which is why 25 per cent lands at 90 degrees, on (0, 10,
  // 0), and not at 45.
  uint32_t const circle = Add<Cercle>([&](Cercle& c) {
    c.ICercle(&s0, &s2, &s1, &base, nullptr);
    c.FlagON(Cercle::kCercleEntier);
  });
  // The quarter arc from (10, 0, 0) to (0, 10, 0).
  XPoint3 q1(10 * std::cos(M_PI / 8), 10 * std::sin(M_PI / 8), 0);
  // The intermediate point sits at 22.5 degrees, off the middle of the arc, so the 50 per cent
  // case shows that the share is taken of the arc's angle and not from this point.
  uint32_t const arc = Add<Cercle>([&](Cercle& c) { c.ICercle(&s0, &s1, &q1, &base, nullptr); });
  uint32_t const wall = Add<Bloc>([&](Bloc& w) { w.IElemBase(&base, nullptr); });
  // Both coordinates of the point at 45 degrees on the circle of radius 10, about 7.071.
  double const r = 10 * std::sqrt(0.5);
  struct Case {
    char const* what;
    uint32_t tool;
    std::vector<XPoint3> points;
    std::vector<double> params;
    uint32_t reference;
    short code;
    XPoint3 at;
    double force;
  };
  XPoint3 const untouched(-1, -1, -1);
  // The first parameter is the force, the second the distance, percentage or number of parts. A
  // distance may run past P2: 25 along a segment of 10 gives y = 25. A refusal keeps the position
  // but not necessarily the force: a bad division or a wall as reference still stores it, while an
  // unknown tool or a missing reference leaves 0.
  for (Case const& c : std::vector<Case>{
           {"free point", 1900, {{1, 2, 3}}, {7}, 0, 0, {1, 2, 3}, 7},
           {"at a distance towards P2", 1901, {{0, 0, 0}, {0, 10, 0}}, {1, 25}, 0, 0, {0, 25, 0}, 1},
           {"50 per cent of the way", 1902, {{0, 0, 0}, {40, 0, 20}}, {2, 50}, 0, 0, {20, 0, 10}, 2},
           {"first of four divisions", 1903, {{0, 0, 0}, {40, 0, 0}}, {3, 4}, 0, 0, {10, 0, 0}, 3},
           {"a division into no parts", 1903, {{0, 0, 0}, {40, 0, 0}}, {3, 0}, 0, -1, {-1, -1, -1}, 3},
           {"a division into half a part", 1903, {{0, 0, 0}, {40, 0, 0}}, {3, 0.5}, 0, -1, {-1, -1, -1}, 3},
           {"tool 1905", 1905, {{1, 2, 3}}, {7}, 0, -1, untouched, 0},
           {"tool 1899", 1899, {{1, 2, 3}}, {7}, 0, -1, untouched, 0},
           {"25 per cent of a segment", 1908, {{0, 0, 0}}, {4, 25}, segment, 0, {25, 0, 0}, 4},
           {"25 per cent of a whole circle", 1908, {{0, 0, 0}}, {5, 25}, circle, 0, {0, 10, 0}, 5},
           {"50 per cent of a quarter arc", 1908, {{0, 0, 0}}, {6, 50}, arc, 0, {r, r, 0}, 6},
           {"on a wall", 1908, {{0, 0, 0}}, {8, 50}, wall, -1, untouched, 8},
           {"on no element", 1908, {{0, 0, 0}}, {9, 50}, 0, -1, untouched, 0},
       }) {
    SCOPED_TRACE(c.what);
    XPoint3 at;
    double force = -1;
    EXPECT_EQ(Build(c.tool, c.points, c.params, &at, &force, c.reference), c.code);
    ExpectNear(at, c.at, 1e-9);
    EXPECT_DOUBLE_EQ(force, c.force);
  }
}

TEST_F(PntBTest, ExtentPickingAndCharacteristicPoint) {
  // Set up through the base part alone, without position or force; the extent must still overwrite
  // the values preset in min and max, collapsing to the origin.
  uint32_t const fresh = Add<PntB>([&](PntB& e) { e.IElemBase(&base, nullptr); });
  PntB* p = Get<PntB>(fresh);
  XPoint3 min(1, 1, 1), max(2, 2, 2);
  EXPECT_EQ(p->GetEncombrement(&min, &max), 1);
  EXPECT_EQ(min, XPoint3());
  EXPECT_EQ(max, XPoint3());
  XPoint3 origin;
  EXPECT_EQ(p->DistPtElem(&origin), 0.0);
  EXPECT_EQ(p->GetTaille(), sizeof(PntB));
  base.Unlock();

  // The force acts as the half-size of the extent: 100 - 50 = 50 and 100 + 50 = 150 along x.
  uint32_t const id = AddPoint({100, 0, 0}, 50);
  p = Get<PntB>(id);
  p->GetEncombrement(&min, &max);
  EXPECT_EQ(min, XPoint3(50, -50, -50));
  EXPECT_EQ(max, XPoint3(150, 50, 50));
  // A click inside the extent or on its border counts as 0. Outside, the distance runs to the
  // point itself and not to the border: x = 160 gives 60, not 10.
  for (auto const& [click, distance] : std::vector<std::pair<XPoint3, double>>{
           {{140, 0, 0}, 0.0}, {{100, 0, 50}, 0.0}, {{160, 0, 0}, 60.0}, {{100, 0, -60}, 60.0}}) {
    XPoint3 c = click;
    EXPECT_DOUBLE_EQ(p->DistPtElem(&c), distance);
  }
  XPoint3 q(7, 7, 7);
  EXPECT_EQ(p->GetPt(&q, 0), 0);
  EXPECT_EQ(q, XPoint3(100, 0, 0));
  // Reset so that the refused index 1 can be seen to leave the output alone.
  q = XPoint3(7, 7, 7);
  EXPECT_EQ(p->GetPt(&q, 1), -1);
  EXPECT_EQ(q, XPoint3(7, 7, 7));
  EXPECT_EQ(p->CoinProche(&q), 0);
  PntBParam param;
  p->GetVElemParam(&param);
  EXPECT_EQ(param.Force.Get(), 50.0);
  base.Unlock();
}

TEST_F(PntBTest, TransformationMovesThePointOrItsRecordAndMarksItModified) {
  uint32_t const id = AddPoint({1, 2, 3}, 1);
  TMatrice4 move;
  move.InitTranslate(10, 0, 0);
  PntB* p = Get<PntB>(id);
  // Cleared first, so that the stale flag checked below can only come from the move.
  p->FlagOFF(kElemExtentStale | kElemDisplayListStale | kElemGreenListStale);
  EXPECT_EQ(p->ModifierElem(&move, 0), 1);
  EXPECT_EQ(p->GetPnt(), XPoint3(11, 2, 3));
  // The display lists are rebuilt after the move.
  EXPECT_TRUE(p->Is(kElemDisplayListStale));
  base.Unlock();

  XPoint3 at;
  double force = 0;
  ASSERT_EQ(Build(1900, {{5, 5, 5}}, {1}, &at, &force), 0);
  // Build does not return the id, but its point is the last element added, so the element count is
  // its id.
  uint32_t const recorded = base.GetNbElem();
  p = Get<PntB>(recorded);
  EXPECT_EQ(p->ModifierElem(&move, 0), 1);
  // The record moves; the point follows at the next replay.
  EXPECT_EQ(p->GetPnt(), XPoint3(5, 5, 5));
  ASSERT_EQ(p->ExecuteHistos(), 0);
  EXPECT_EQ(p->GetPnt(), XPoint3(15, 5, 5));
  // Mode 1 moves the point and leaves the record.
  EXPECT_EQ(p->ModifierElem(&move, 1), 1);
  EXPECT_EQ(p->GetPnt(), XPoint3(25, 5, 5));
  // The replay starts again from the record, which the first move left at x = 15, so the direct
  // move to 25 is lost.
  ASSERT_EQ(p->ExecuteHistos(), 0);
  EXPECT_EQ(p->GetPnt(), XPoint3(15, 5, 5));
  base.Unlock();
}

TEST_F(PntBTest, DrawingColoursAndPrimitives) {
  uint32_t const id = AddPoint({1, 2, 3}, 0);
  PntB* p = Get<PntB>(id);
  p->SetCouleur(77);
  p->FlagON(kElemDrawnOnScreen);
  TDessin d;
  p->Trace(&d);
  ASSERT_EQ(d.Calls().size(), 2u);
  // Unselected: the first colour of the table, whatever its own.
  EXPECT_EQ(d.Calls()[0].values, (std::vector<int64_t>{0, 0, zun::StandardColourIndex(0)}));
  EXPECT_EQ(d.Calls()[1].op, "DrawPntB");
  p->FlagON(kElemSelected);
  d.ClearCalls();
  p->Trace(&d);
  EXPECT_EQ(d.Calls()[0].values, (std::vector<int64_t>{0, 0, zun::SelectionColour()}));
  EXPECT_EQ(p->GetCouleur(0), zun::SelectionColour());
  p->FlagOFF(kElemSelected);
  EXPECT_EQ(p->GetCouleur(0), 77u);
  // The override belongs to the database and replaces the colour asked for with 0; asking with 1
  // still gives the element's own.
  base.SetColourOverride(true, 5);
  EXPECT_EQ(p->GetCouleur(0), 5u);
  EXPECT_EQ(p->GetCouleur(1), 77u);
  base.SetColourOverride(false, 0);

  // A force of 0: three degenerate axis segments at the position.
  RecordingVisitor visitor;
  EXPECT_EQ(p->DoExplosion(visitor), 0);
  EXPECT_EQ(visitor.Kinds(), "pen seg seg seg");
  for (auto const& seg : visitor.Only("seg")) EXPECT_EQ(seg.points, (std::vector<XPoint3>{{1, 2, 3}, {1, 2, 3}}));
  p->SetForce(2);
  RecordingVisitor sized;
  p->DoExplosion(sized);
  // The third segment follows z and extends by the force on both sides: 3 - 2 = 1 to 3 + 2 = 5.
  EXPECT_EQ(sized.Only("seg")[2].points, (std::vector<XPoint3>{{1, 2, 1}, {1, 2, 5}}));
  // Hidden: nothing.
  p->FlagOFF(kElemLayerVisible);
  RecordingVisitor none;
  p->DoExplosion(none);
  EXPECT_TRUE(none.calls.empty());
  base.Unlock();
}

TEST_F(PntBTest, RecordIsTheElementPartThenForcePositionAndColour) {
  uint32_t const id = AddPoint({1.5, -2, 3}, 12.5);
  PntB* p = Get<PntB>(id);
  p->SetCouleur(0x01020304);
  RecordFile file;
  // The element part is written alone first, to find where the point's own fields begin in the
  // full record.
  std::string const element = file.Write([&](TZunFile& f) { return p->ElemBase::Write(&f); });
  std::string const bytes = file.Write([&](TZunFile& f) { return p->Write(&f); });
  ASSERT_EQ(file.LastCode(), 0);
  LeBytes own;
  own.D(12.5).P3(1.5, -2, 3).U32(0x01020304);
  // 36 bytes: 8 for the force, 24 for the three coordinates and 4 for the colour.
  ASSERT_EQ(bytes.size(), element.size() + 36);
  EXPECT_EQ(bytes.substr(element.size()), own.Str());
  int32_t disk = 0;
  p->DoNeedDiskSpace(disk);
  EXPECT_EQ(disk, static_cast<int32_t>(bytes.size()));
  base.Unlock();

  ElemBase* built = nullptr;
  short const code = zun::test::ReadElementRecord(file, base, bytes, 0, &built);
  auto* read = static_cast<PntB*>(built);
  ASSERT_EQ(code, 0);
  EXPECT_EQ(read->GetType(), kTypePntB);
  EXPECT_EQ(read->GetForce(), 12.5);
  EXPECT_EQ(read->GetPnt(), XPoint3(1.5, -2, 3));
  EXPECT_EQ(read->GetCouleur(1), 0x01020304u);
  base.Unlock();
}

}  // namespace
