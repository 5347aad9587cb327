/*
 * Tests the tools that create contours: outlines clicked vertex by vertex, a contour spanned
 * between two segments, and a leader drawn together with its text. A test chooses a command, sends
 * clicks through the shared fixture, and then reads back the elements, flags, points and history
 * records left in the document. Questions raised by a tool go to a scripted dialog service, which
 * supplies queued answers and keeps what was asked. An element pointer is used only until the next
 * unlock, so the helpers copy what they need and unlock before returning.
 */
#include "tools/draw/FoncCrContour.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/commands/ToolBlocks.h"
#include "base/FourCC.h"
#include "elements/contours/Contour.h"
#include "elements/curves/Segment3.h"
#include "elements/texts/Texte.h"
#include "model/Historique.h"
#include "platform/Dialogs.h"
#include "prefs/ContourParam.h"
#include "prefs/TexteParam.h"
#include "tools/draw/DrawToolFixture.h"
#include "tools/draw/FoncCrSeg.h"
#include "tools/draw/FoncCrTexte.h"

namespace {

using zun::FourCC;

// Adds the scripted dialogs and the contour readers to the shared fixture.
class ContourToolsTest : public zun::test::DrawToolTest {
 protected:
  void SetUp() override {
    DrawToolTest::SetUp();
    zun::platform::SetDialogService(&dialogs);
  }
  void TearDown() override {
    zun::platform::SetDialogService(nullptr);
    // The input text is a global that the leader test fills in; emptying it here keeps it from
    // reaching the next test.
    gInputTexte.SetStr(const_cast<char*>(""));
    DrawToolTest::TearDown();
  }
  // Reads the first run only. A contour without any run gives an empty list, which the callers'
  // size checks then catch.
  std::vector<XPoint3> Points(uint32_t id) {
    auto* contour = Get<Contour>(id);
    std::vector<XPoint3> points;
    SousElContour const* run = nullptr;
    if (contour->GetSousElem(nullptr, &run)) {
      for (uint32_t i = 0; i < Contour::NbPointsStockes(run); ++i) points.push_back(contour->GetPnt(run, i));
    }
    base()->Unlock();
    return points;
  }
  bool Flag(uint32_t id, uint32_t flag) {
    bool const on = Get(id)->Is(flag);
    base()->Unlock();
    return on;
  }
  // Clicks the vertices, then the last one again.
  void Outline(std::vector<XPoint3> const& vertices) {
    for (XPoint3 const& p : vertices) Click(p.x, p.y, p.z);
    Click(vertices.back().x, vertices.back().y, vertices.back().z);
  }
  // Returns the highest segment id, or 0 when none was made. The z of both ends is ignored.
  uint32_t Segment(XPoint3 a, XPoint3 b) {
    Choose(FoncCrSeg::kCmdSegment);
    Click(a.x, a.y);
    Click(b.x, b.y);
    auto const ids = Ids(kTypeSegment3);
    return ids.empty() ? 0 : ids.back();
  }
  static void ExpectNear(XPoint3 const& a, XPoint3 const& b) {
    EXPECT_NEAR(a.x, b.x, 1e-6);
    EXPECT_NEAR(a.y, b.y, 1e-6);
    EXPECT_NEAR(a.z, b.z, 1e-6);
  }
  zun::platform::ScriptedDialogs dialogs;
};

TEST_F(ContourToolsTest, ClickedVerticesEndedOnTheLastMakeOneContourThatOneUndoRemoves) {
  struct Case {
    short command;
    std::vector<XPoint3> vertices;
    bool closed, hatched;
  };
  std::vector<XPoint3> const square = {{0, 0, 0}, {10000, 0, 0}, {10000, 10000, 0}, {0, 10000, 0}};
  Case const cases[] = {
      {1600, square, true, true},
      {1605, square, true, false},
      // Two vertices: open, unhatched, its outline drawn, whatever the switches say.
      {1600, {{0, 0, 0}, {10000, 0, 0}}, false, false},
  };
  // Closing is switched on and outline drawing off, the opposite of what the two-vertex case
  // expects, so that case proves the switches are overridden.
  prefs()->fContourParam->Ferme = 1;
  prefs()->fContourParam->Trace = 0;
  for (Case const& c : cases) {
    // Makes a different label for each case: 16004 and 16054 for the two squares, 16002 for the
    // two-vertex line.
    SCOPED_TRACE(c.command * 10 + c.vertices.size());
    base()->Vider();
    Choose(c.command);
    for (XPoint3 const& p : c.vertices) Click(p.x, p.y);
    // All vertices are in, yet nothing is in the model: the contour appears only when the last
    // vertex is clicked again.
    EXPECT_TRUE(Ids(kTypeContour).empty());
    Click(c.vertices.back().x, c.vertices.back().y);
    auto const ids = Ids(kTypeContour);
    ASSERT_EQ(ids.size(), 1u);
    std::vector<XPoint3> const points = Points(ids[0]);
    ASSERT_EQ(points.size(), c.vertices.size());
    for (size_t i = 0; i < points.size(); ++i) ExpectNear(points[i], c.vertices[i]);
    EXPECT_EQ(Flag(ids[0], Contour::kFerme), c.closed);
    EXPECT_EQ(Flag(ids[0], Contour::kRempli), c.hatched);
    EXPECT_EQ(Flag(ids[0], Contour::kTrace), c.vertices.size() == 2);
    Historique* record = nullptr;
    ASSERT_EQ(Get(ids[0])->GetHistorique(&record), 0);
    // Command 1605 is recorded under 1600 as well, so the record's number does not tell which of
    // the two commands drew the contour.
    EXPECT_EQ(record->GetNumFonction(), 1600u);
    // One reference for each vertex; the repeated click that ends the outline adds none.
    EXPECT_EQ(record->GetNbPntC(), c.vertices.size());
    base()->Unlock();
    EXPECT_EQ(tool()->GetNbClicRequis(), 1);
    Undo();
    EXPECT_TRUE(Ids(kTypeContour).empty());
  }
}

TEST_F(ContourToolsTest, AVertexOffThePlaneIsAskedAboutOnceAndCollinearVerticesTakeTheWorkingPlane) {
  struct Case {
    uint32_t answer;
    size_t points;
  };
  // `points` mainly tells the two answers apart. After the first vertex off the plane the tool
  // holds 4 vertices if it was cancelled and 5 if it was kept.
  for (Case const c : {Case{FourCC("cncl"), 4}, Case{FourCC("okok"), 6}}) {
    SCOPED_TRACE(c.points);
    base()->Vider();
    // Clears both the queued answers and the list of questions, so the counts below start from
    // zero in each case.
    dialogs = zun::platform::ScriptedDialogs();
    dialogs.Push(c.answer);
    Choose(1600);
    Click(0, 0);
    Click(10000, 0);
    Click(10000, 10000);
    Click(0, 10000);
    // Four vertices at z = 0 share one plane, so there has been nothing to ask yet.
    EXPECT_TRUE(dialogs.GetAsked().empty());
    Click(5000, 5000, 50);
    ASSERT_EQ(dialogs.GetAsked().size(), 1u);
    EXPECT_EQ(dialogs.GetAsked()[0].kind, 'q');
    EXPECT_EQ(dialogs.GetAsked()[0].number, 1055);
    EXPECT_EQ(dialogs.GetAsked()[0].text, zun::test::FormatMessage(224));
    auto* contour = static_cast<FoncCrContour*>(tool());
    EXPECT_EQ(contour->GetNbSommets(), c.points == 4 ? 4u : 5u);
    // Once kept, further vertices off the plane are not asked about.
    Click(2000, 8000, -70);
    // After a cancel the plane still holds and the second stray vertex raises a second question;
    // after an acceptance the count stays at one.
    EXPECT_EQ(dialogs.GetAsked().size(), c.points == 4 ? 2u : 1u);
  }

  // Vertices on one line raise no question; the contour takes the working plane's normal.
  Choose(1605);
  base()->Vider();
  dialogs = zun::platform::ScriptedDialogs();
  // Points on one line fix no plane of their own, so a normal cannot be worked out from them.
  Outline({{0, 0, 0}, {10000, 0, 0}, {30000, 0, 0}, {50000, 0, 0}});
  EXPECT_TRUE(dialogs.GetAsked().empty());
  auto const ids = Ids(kTypeContour);
  ASSERT_EQ(ids.size(), 1u);
  XVecteur3 const normal = Get<Contour>(ids[0])->GetNormalStockee();
  base()->Unlock();
  EXPECT_DOUBLE_EQ(normal.z, 1.0);
}

TEST_F(ContourToolsTest, ReplacingTheToolBuildsAnOpenContourOfThreeVerticesButNotOfTwo) {
  struct Case {
    int vertices;
    size_t contours;
  };
  // Three vertices are enough to be finished when the tool is replaced; two are dropped, although
  // two ended by a repeated click do make a contour.
  for (Case const c : {Case{3, 1}, Case{2, 0}}) {
    SCOPED_TRACE(c.vertices);
    base()->Vider();
    Choose(1600);
    // Gives (0, 0), (20000, 20000) and (40000, 0): the alternating y keeps the three vertices off
    // one line.
    for (int i = 0; i < c.vertices; ++i) Click(i * 20000.0, (i % 2) * 20000.0);
    // No ending click is sent. Choosing another tool is what finishes or drops the outline in
    // progress.
    Choose(1200);
    auto const ids = Ids(kTypeContour);
    ASSERT_EQ(ids.size(), c.contours);
    if (!ids.empty()) {
      EXPECT_EQ(Points(ids[0]).size(), 3u);
    }
  }
}

TEST_F(ContourToolsTest, AToolWithoutItsVertexTableRefusesEveryStepAndLeavesTheModel) {
  // The vertex table could not be made: the tool stands without it.
  class WithoutTable : public FoncCrContour {
   public:
    explicit WithoutTable(short command) : FoncCrContour(command) {
      delete tablePoints;
      // HasTable then reports the table as absent, and no pointer to freed memory stays behind.
      tablePoints = nullptr;
    }
  };
  // While this object lives, choosing 1600 builds the tool without its table; the assertion on
  // HasTable confirms that the replacement took effect.
  zun::ScopedToolClass scoped("FoncCrContour", [](short command) -> Fonction* { return new WithoutTable(command); });
  Choose(1600);
  ASSERT_FALSE(static_cast<FoncCrContour*>(tool())->HasTable());
  uint32_t const before = base()->GetNbElem();
  // The third point repeats the second, so the step that would end an outline is tried too, not
  // just the adding of vertices.
  for (XPoint3 const& p : {XPoint3(0, 0, 0), XPoint3(10000, 0, 0), XPoint3(10000, 0, 0)}) {
    d.line.texts.clear();
    Click(p.x, p.y);
    EXPECT_TRUE(Refused());
    EXPECT_EQ(tool()->GetNbClic(), 0);
  }
  // Replacing the tool may build a contour from its vertices, so this path must also cope with the
  // missing table and add nothing.
  Choose(1200);
  EXPECT_EQ(base()->GetNbElem(), before);
}

TEST_F(ContourToolsTest, TheTwoSegmentContourRunsAroundParallelsDrawnInOppositeDirections) {
  uint32_t const a = Segment({0, 0, 0}, {40000, 0, 0});
  uint32_t const b = Segment({0, 20000, 0}, {40000, 20000, 0});
  // Runs from right to left, against the other two, which is what sets the second case apart.
  uint32_t const c = Segment({40000, 40000, 0}, {0, 40000, 0});
  // The product is zero as soon as one of the three segments was not created.
  ASSERT_NE(a * b * c, 0u);
  struct Case {
    XPoint3 second;
    std::vector<XPoint3> outline;
  };
  // Both outlines go along the first segment from x = 0 to x = 40000, so the second segment has to
  // be entered at its end at x = 40000. Entered at x = 0, the two joining sides would cross.
  Case const cases[] = {
      // Drawn the same way: the second segment is taken backwards.
      {{20000, 20000, 0}, {{0, 0, 0}, {40000, 0, 0}, {40000, 20000, 0}, {0, 20000, 0}}},
      // Drawn the other way: taken as it runs, still without crossing.
      {{20000, 40000, 0}, {{0, 0, 0}, {40000, 0, 0}, {40000, 40000, 0}, {0, 40000, 0}}},
  };
  // Chosen once for both cases: after each pair of clicks the tool starts over by itself.
  Choose(1619);
  for (Case const& k : cases) {
    Click(20000, 0);
    Click(k.second.x, k.second.y);
  }
  auto const ids = Ids(kTypeContour);
  ASSERT_EQ(ids.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    std::vector<XPoint3> const points = Points(ids[i]);
    ASSERT_EQ(points.size(), 4u);
    for (size_t k = 0; k < 4; ++k) ExpectNear(points[k], cases[i].outline[k]);
    EXPECT_TRUE(Flag(ids[i], Contour::kFerme | Contour::kRempli));
  }
  // A click beside every segment: message 5, and the next click takes its place.
  d.line.texts.clear();
  Click(20000, 0);
  Click(900000, 900000);
  EXPECT_TRUE(Refused());
  // The miss does not cancel the first pick, so the one click that follows, on the segment at y =
  // 20000, completes a third contour.
  EXPECT_EQ(tool()->GetNbClic(), 2);
  Click(20000, 20000);
  EXPECT_EQ(Ids(kTypeContour).size(), 3u);
}

TEST_F(ContourToolsTest, ALeaderAndItsTextAreOneUndoStepAndTheLeaderFollowsItsText) {
  // The tool takes the wording of the text from this global, so it is filled before the outline is
  // clicked.
  gInputTexte.SetStr(const_cast<char*>("Note"));
  prefs()->fTexteParam->PtAttache.Set(0);
  Choose(1401);
  Outline({{0, 0, 0}, {30000, 0, 0}, {30000, 20000, 0}});
  auto const texts = Ids(kTypeTexte);
  auto const leaders = Ids(kTypeContour);
  ASSERT_EQ(texts.size(), 1u);
  ASSERT_EQ(leaders.size(), 1u);
  EXPECT_EQ(Get<Texte>(texts[0])->GetTexte().ToMacRoman(), "Note");
  base()->Unlock();
  EXPECT_FALSE(Flag(leaders[0], Contour::kFerme));
  EXPECT_FALSE(Flag(leaders[0], Contour::kRempli));
  // The leader's last point is the text's attach point.
  Historique* record = nullptr;
  ASSERT_EQ(Get(leaders[0])->GetHistorique(&record), 0);
  PntC* end = nullptr;
  // Place 3 holds the leader's third and last vertex. It is kept as a reference to the text rather
  // than as a free point, and that is what lets the leader follow.
  ASSERT_EQ(record->GetPntCPtr(&end, 3), 0);
  EXPECT_EQ(end->GetType(), ePntCVertex);
  EXPECT_EQ(end->GetId1(), texts[0]);
  base()->Unlock();
  // Returns a copy and unlocks, so the same reading can be taken before and after the replay.
  auto attachPoint = [&] {
    XPoint3 p;
    Get(texts[0])->GetPt(&p, 0);
    base()->Unlock();
    return p;
  };
  ExpectNear(Points(leaders[0]).back(), attachPoint());

  // One undo takes both away.
  Undo();
  EXPECT_TRUE(Ids(kTypeTexte).empty());
  EXPECT_TRUE(Ids(kTypeContour).empty());
  // Brings back what was just undone. The text keeps its id through this, as the code below still
  // reaches it by texts[0].
  ASSERT_TRUE(d.doc.DoMenuCommand(10102));
  ASSERT_EQ(Ids(kTypeContour).size(), 1u);

  // The text moves: at the next replay the leader's end goes with it.
  XPoint3 const before = attachPoint();
  XPoint3 moved(60000, 50000, 0);
  Historique* textRecord = nullptr;
  ASSERT_EQ(Get(texts[0])->GetHistorique(&textRecord), 0);
  PntC origin;
  origin.Init(&moved);
  // Place 2 of the text's record is its position: it goes from (30000, 20000), the last vertex
  // clicked, to (60000, 50000), a shift of 30000 both ways.
  textRecord->SetPntC(origin, 2);
  base()->Unlock();
  // The replay computes the text from its changed record and the leader's end from its reference
  // to that text.
  base()->ExecuteAllHistorique(1);
  base()->Unlock();
  XPoint3 const after = attachPoint();
  // Differences are compared, not places, so the check does not depend on where the attach point
  // lies relative to the text's position.
  EXPECT_NEAR(after.x - before.x, 30000, 1e-6);
  EXPECT_NEAR(after.y - before.y, 30000, 1e-6);
  ExpectNear(Points(leaders[0]).back(), after);
}

}  // namespace
