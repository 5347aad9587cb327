// Editing outlines vertex by vertex, and further labels on rooms.
#include "tools/draw/FoncContourPt.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "elements/contours/Contour.h"
#include "elements/texts/Texte.h"
#include "model/Historique.h"
#include "platform/Dialogs.h"
#include "prefs/ContourParam.h"
#include "tools/draw/DrawToolFixture.h"
#include "tools/draw/FoncContourSurface.h"

namespace {

// Outlines come from the real drawing tools, then one editing tool is chosen and clicked on them.
// By default they are drawn without history, because the vertex tools refuse a contour that
// carries its record.
class ContourEditToolsTest : public zun::test::DrawToolTest {
 protected:
  void SetUp() override {
    DrawToolTest::SetUp();
    // The service keeps a pointer to this fixture's member, so TearDown has to clear it before the
    // fixture is destroyed.
    zun::platform::SetDialogService(&dialogs);
    // Closed is the default here; a case that needs an open polyline sets this to 0 before it
    // draws.
    prefs()->fContourParam->Ferme = 1;
    prefs()->fContourParam->Hauteur.Set(250000);
  }
  void TearDown() override {
    zun::platform::SetDialogService(nullptr);
    DrawToolTest::TearDown();
  }
  // A contour (or room) of `command` through the vertices, drawn with the history switch as asked.
  uint32_t Draw(short command, std::vector<XPoint3> const& vertices, bool history = false) {
    // Switched off only while the outline is drawn. It goes back on below, whatever was asked, so
    // the edits that follow run with history on.
    prefs()->fPrefSnap->History = history ? 1 : 0;
    Choose(command);
    for (XPoint3 const& p : vertices) Click(p.x, p.y, p.z);
    // Repeating the last vertex ends the outline, so the four corners of kSquare take five clicks
    // and still give four points.
    Click(vertices.back().x, vertices.back().y, vertices.back().z);
    prefs()->fPrefSnap->History = 1;
    auto const ids = Ids(command == 1605 ? kTypeContour : kTypeContourPiece);
    // Ids come in ascending order, so the last one belongs to the outline just drawn; 0 tells the
    // caller that none was made.
    return ids.empty() ? 0 : ids.back();
  }
  // Indexes run over every run of the outline: a run of four points followed by one of two gives
  // six. The points are copied out because the element is unlocked before returning.
  std::vector<XPoint3> Points(uint32_t id) {
    std::vector<XPoint3> points;
    auto* contour = Get<Contour>(id);
    for (uint32_t i = 0; i < contour->GetNbPt(); ++i) {
      XPoint3 p;
      contour->GetPt(&p, i);
      points.push_back(p);
    }
    base()->Unlock();
    return points;
  }
  // Compares x and y only. A wrong count ends this helper, not the calling test, which goes on to
  // its next line.
  void ExpectPoints(uint32_t id, std::vector<XPoint3> const& expected) {
    std::vector<XPoint3> const points = Points(id);
    ASSERT_EQ(points.size(), expected.size());
    for (size_t i = 0; i < points.size(); ++i) {
      EXPECT_NEAR(points[i].x, expected[i].x, 1e-6) << i;
      EXPECT_NEAR(points[i].y, expected[i].y, 1e-6) << i;
    }
  }
  zun::platform::ScriptedDialogs dialogs;
  // One metre a side. Index 0 is the origin and index 3 the top left corner, so the closing side
  // runs from 3 back to 0.
  std::vector<XPoint3> const kSquare = {{0, 0, 0}, {100000, 0, 0}, {100000, 100000, 0}, {0, 100000, 0}};
};

TEST_F(ContourEditToolsTest, DeletingVerticesStopsAtATriangleAndEachDeletionIsOneUndo) {
  uint32_t const id = Draw(1605, kSquare);
  ASSERT_NE(id, 0u);
  Choose(FoncContourDelPt::kCmd);
  // One pixel and two pixels off vertex 2 at (100000, 100000): a vertex is picked near the click,
  // not only exactly under it.
  Click(99000, 98000);
  ExpectPoints(id, {kSquare[0], kSquare[1], kSquare[3]});
  EXPECT_TRUE(Get(id)->Is(Contour::kFerme));
  base()->Unlock();
  // A triangle keeps its three vertices.
  d.line.texts.clear();
  Click(0, 0);
  EXPECT_TRUE(Refused());
  ExpectPoints(id, {kSquare[0], kSquare[1], kSquare[3]});
  // The refused click is not kept, so the tool again waits for its first one.
  EXPECT_EQ(tool()->GetNbClic(), 0);
  // One undo brings back the whole square, which also shows that the refused deletion left no step
  // of its own.
  Undo();
  ExpectPoints(id, kSquare);
  // An element added after the edit still reads whole: the list's records behind the contour moved.
  uint32_t const next = Draw(1605, {{0, 0, 0}, {50000, 0, 0}, {50000, 50000, 0}});
  ExpectPoints(next, {{0, 0, 0}, {50000, 0, 0}, {50000, 50000, 0}});
}

TEST_F(ContourEditToolsTest, InsertingGoesIntoTheNearestSideWithTheClosingSideAppendingAtTheEnd) {
  struct Case {
    bool closed;
    XPoint3 side;  // a click near the side
    std::vector<XPoint3> expected;
  };
  // The new vertex lies 45000 from the right and top sides but 55000 from the left and bottom
  // ones. The first two cases therefore pass only if the side is chosen by the first click and not
  // by this one.
  XPoint3 const Q(55000, 55000, 0);
  Case const cases[] = {
      // The closing side, from the last vertex back to the first.
      {true, {1000, 50000, 0}, {kSquare[0], kSquare[1], kSquare[2], kSquare[3], Q}},
      {true, {50000, 1000, 0}, {kSquare[0], Q, kSquare[1], kSquare[2], kSquare[3]}},
      // An open polyline has no closing side: its nearest side is one between vertices.
      {false, {99000, 50000, 0}, {kSquare[0], kSquare[1], Q, kSquare[2], kSquare[3]}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.closed);
    base()->Vider();
    // Set before Draw, since the contour takes its closed state when it is created.
    prefs()->fContourParam->Ferme = c.closed ? 1 : 0;
    uint32_t const id = Draw(1605, kSquare);
    ASSERT_NE(id, 0u);
    Choose(FoncContourAddPt::kCmd);
    Click(c.side.x, c.side.y);
    // The first click has fixed the side and a second is now wanted for the position. After that
    // click the count falls back to 1 and the tool is ready for another insertion.
    EXPECT_EQ(tool()->GetNbClicRequis(), 2);
    Click(Q.x, Q.y);
    ExpectPoints(id, c.expected);
    EXPECT_EQ(tool()->GetNbClicRequis(), 1);
    Undo();
    ExpectPoints(id, kSquare);
  }
}

TEST_F(ContourEditToolsTest, MovingVertexZeroShowsTheRubberBandToItsNeighboursAndOneUndoPutsItBack) {
  uint32_t const id = Draw(1605, kSquare);
  Choose(FoncContourMovePt::kCmd);
  // Two pixels and one pixel from vertex 0, which is close enough to pick it.
  Click(2000, 1000);
  auto* mover = static_cast<FoncContourPt*>(tool());
  EXPECT_EQ(mover->GetIndexPoint(), 0);
  XPoint3 A, B;
  ASSERT_TRUE(mover->ExtremitesElastique(A, B));
  // The neighbour before vertex 0 wraps round to the last vertex, 3, because the contour is
  // closed; the one after it is 1.
  EXPECT_EQ(A, kSquare[3]);
  EXPECT_EQ(B, kSquare[1]);
  Click(-30000, -20000);
  ExpectPoints(id, {{-30000, -20000, 0}, kSquare[1], kSquare[2], kSquare[3]});
  // Once the vertex is put down none is held any more, so there are no ends to draw a band
  // between.
  EXPECT_FALSE(mover->ExtremitesElastique(A, B));
  Undo();
  ExpectPoints(id, kSquare);
}

TEST_F(ContourEditToolsTest, OutlinesTheToolsCannotRewriteAreRefusedAndLeftWhole) {
  // Drawn with its history: message 157, then the failure.
  uint32_t const kept = Draw(1605, kSquare, true);
  for (short command : {FoncContourDelPt::kCmd, FoncContourAddPt::kCmd, FoncContourMovePt::kCmd}) {
    SCOPED_TRACE(command);
    // Assigned in place because the installed service points at this very object. Starting afresh
    // makes the count of one below belong to this command alone.
    dialogs = zun::platform::ScriptedDialogs();
    Choose(command);
    // Refused looks at the last line shown, so the old lines go first; otherwise an earlier
    // refusal could pass for this one.
    d.line.texts.clear();
    Click(0, 0);
    EXPECT_TRUE(Refused());
    ASSERT_EQ(dialogs.GetAsked().size(), 1u);
    EXPECT_EQ(dialogs.GetAsked()[0].text, zun::test::FormatMessage(FoncContourPt::kMsgHistorique));
    EXPECT_EQ(tool()->GetNbClicRequis(), 1);
    ExpectPoints(kept, kSquare);
  }
  // Nothing under the click.
  d.line.texts.clear();
  Click(900000, 900000);
  EXPECT_TRUE(Refused());

  // An outline of two runs: its vertex numbers run over both, the edits would write one.
  base()->Vider();
  uint32_t const twoRuns = Draw(1605, kSquare);
  uint32_t const before = Get(twoRuns)->GetTaille();
  base()->Unlock();
  // Room for the second run has to exist before it is written: 2 * 24 bytes hold two points of
  // three doubles, and 4 more go with them. The contour is fetched only after this call, so the
  // pointer is to the enlarged element.
  ASSERT_EQ(base()->AgrandirElement(twoRuns, 4 + 2 * 24, 0), 0);
  auto* contour = Get<Contour>(twoRuns);
  XPoint3 const far1(300000, 0, 0), far2(300000, 50000, 0);
  // The run is announced with two points, and the two AddPt calls that follow fill it.
  ASSERT_EQ(contour->AddNewType(Contour::kPolyligne, 2), 0);
  ASSERT_EQ(contour->AddPt(&far1), 0);
  ASSERT_EQ(contour->AddPt(&far2), 0);
  base()->Unlock();
  for (short command : {FoncContourDelPt::kCmd, FoncContourAddPt::kCmd, FoncContourMovePt::kCmd}) {
    SCOPED_TRACE(command);
    Choose(command);
    d.line.texts.clear();
    // This is exactly vertex 0 of the first run, so the refusal comes from the second run and not
    // from a click that missed.
    Click(0, 0);
    EXPECT_TRUE(Refused());
    EXPECT_EQ(Points(twoRuns).size(), 6u);
  }
  // Still larger than the plain square, so the refused edits did not cut off the added run.
  EXPECT_GT(Get(twoRuns)->GetTaille(), before);
}

TEST_F(ContourEditToolsTest, ARoomDrawnWithoutHistoryIsEditedAndItsAreaFollows) {
  uint32_t const room = Draw(1607, kSquare);
  ASSERT_NE(room, 0u);
  // The room tool waits for the label: place it, then edit.
  Click(50000, 50000);
  double const area = Get<ContourPiece>(room)->GetValeurSurface();
  base()->Unlock();
  Choose(FoncContourMovePt::kCmd);
  // Picks the corner at (100000, 100000), and the next click moves it 1 m to the right. The square
  // becomes a trapezoid with parallel sides of 1 m and 2 m at a height of 1 m, so its area is 1.5
  // times the first. Comparing the ratio keeps the test free of the unit of area.
  Click(100000, 100000);
  Click(200000, 100000);
  double const larger = Get<ContourPiece>(room)->GetValeurSurface();
  base()->Unlock();
  EXPECT_NEAR(larger, area * 1.5, 1e-9);
}

TEST_F(ContourEditToolsTest, EachFurtherLabelIsOneUndoAndShowsTheTemplateItHas) {
  struct Case {
    const char* label;
    bool measured;
  };
  // The first template holds a marker that must be replaced by a measure, so no '^' may remain;
  // the second has none and must come out unchanged.
  for (Case const c : {Case{"Area ^S", true}, Case{"Hall", false}}) {
    SCOPED_TRACE(c.label);
    base()->Vider();
    prefs()->fContourParam->Texte.SetStr(const_cast<char*>(c.label));
    // Drawn with its history, unlike the outlines edited above: adding a label does not rewrite
    // the room's vertices.
    uint32_t const room = Draw(1607, kSquare, true);
    Click(50000, 50000);
    ASSERT_EQ(Ids(kTypeTexte).size(), 1u);
    Choose(FoncContourSurface::kCmd);
    // A first click away from every room: refused, and the tool still waits for a room.
    d.line.texts.clear();
    Click(900000, 900000);
    EXPECT_TRUE(Refused());
    EXPECT_EQ(tool()->GetNbClicRequis(), 1);
    // Each round picks the room on its right side and then places a label. With the one placed
    // when the room was drawn, that makes three.
    for (int k = 0; k < 2; ++k) {
      Click(100000, 50000);
      EXPECT_EQ(tool()->GetNbClicRequis(), 2);
      // The label may go on the pixel of the pick.
      Click(100000, 50000);
      EXPECT_EQ(tool()->GetNbClicRequis(), 1);
    }
    auto const labels = Ids(kTypeTexte);
    ASSERT_EQ(labels.size(), 3u);
    std::string const text = Get<Texte>(labels[2])->GetTexte().ToMacRoman();
    base()->Unlock();
    if (c.measured) {
      EXPECT_NE(text.find("Area "), std::string::npos);
      EXPECT_EQ(text.find('^'), std::string::npos);
    } else {
      EXPECT_EQ(text, "Hall");
    }
    Historique* record = nullptr;
    ASSERT_EQ(Get(labels[2])->GetHistorique(&record), 0);
    PntC* reference = nullptr;
    // Place 3 of the label's record refers to the room by id, which ties the label to the room it
    // was picked from.
    ASSERT_EQ(record->GetPntCPtr(&reference, 3), 0);
    EXPECT_EQ(reference->GetId1(), room);
    base()->Unlock();
    // Takes away the last label only, leaving two, so the two rounds were separate steps.
    Undo();
    EXPECT_EQ(Ids(kTypeTexte).size(), 2u);
  }
}

}  // namespace
