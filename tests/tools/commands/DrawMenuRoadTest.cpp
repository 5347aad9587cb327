// The drawing tools as a person uses them in the document window: each chosen from its menu, with
// clicks in the drawing view and undo from the Edit menu.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "app/document/TZunDoc.h"
#include "app/ui/TApplicationZuN.h"
#include "app/ui/TZuNView.h"
#include "database/BaseDD.h"
#include "elements/contours/Contour.h"
#include "elements/curves/Cercle.h"
#include "elements/texts/Texte.h"
#include "model/Historique.h"
#include "platform/Clipboard.h"
#include "platform/framework/TCommand.h"
#include "platform/framework/TWindow.h"
#include "prefs/ContourParam.h"
#include "prefs/PrefSnap.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/Trame.h"
#include "support/CoreApplication.h"
#include "support/ToolDriving.h"
#include "support/WindowDriving.h"
#include "tools/base/Fonction.h"
#include "tools/draw/FoncCrTexte.h"

namespace fw = zun::framework;
using zun::test::ElementsOfKind;
using zun::test::MenuAction;
using zun::test::window::Mouse;

namespace {

// Each test gets its own application with one new document, and drives it through menu actions and
// mouse events rather than by calling the tools directly.
class DrawMenuRoadTest : public ::testing::Test {
 protected:
  // The application must reach its initial state before a document can be asked for, and the
  // pending commands run before the preferences and the view are touched. A failed assertion here
  // keeps the test body from running.
  void SetUp() override {
    zun::test::EnsureGuiApplication();
    application = std::make_unique<TApplicationZuN>();
    ASSERT_EQ(application->DoInitialState(), 0);
    doc = application->NewDocument(fw::kCmdNew);
    ASSERT_NE(doc, nullptr);
    fw::RunPendingCommands(nullptr);
    // Clicks land on grid nodes 10000 apart and nothing else snaps.
    Trame* const grid = doc->GetPrefDoc()->fTrame;
    grid->type = Trame::kRectangulaire;
    grid->pasX.Set(10000);
    grid->pasY.Set(10000);
    grid->angle.Set(0);
    grid->calage = 1;
    doc->GetPrefDoc()->fPrefSnap->IPrefSnap(0);
    // Set after IPrefSnap so that call cannot overwrite it; the circle test reads its points back
    // from the element's record.
    doc->GetPrefDoc()->fPrefSnap->History = 1;
    doc->GetZuNView()->BecomeTarget();
    base = doc->GetBase();
  }
  void TearDown() override {
    // gInputTexte is global and outlives the fixture, so a text set by one test would otherwise
    // reach the next.
    gInputTexte.SetStr(const_cast<char*>(""));
    application->Quit();
    application->DoAtExit();
  }
  // Triggers the menu action, then lets events run for a short while, since the predicate stays
  // false until the limit of 20. Undo goes through here too, so a tool must also be active after
  // an undo. A failed assertion leaves only this function, and the test carries on.
  void Choose(int32_t command) {
    QAction* const action = MenuAction(application->FrontWindow(), command);
    ASSERT_NE(action, nullptr) << command;
    action->trigger();
    zun::test::ProcessEventsUntil([] { return false; }, 20);
    ASSERT_NE(doc->FonctionActive(), nullptr);
  }
  // Offsets are from the view's centre with y up, while widget rows grow downwards, hence the
  // subtraction: in a widget 400 high, dy = 30 gives row 170. The move comes before the press, as
  // with a real pointer.
  void Click(int dx, int dy) {
    QWidget* const widget = doc->GetZuNView()->GetWidget();
    QPoint const at(widget->width() / 2 + dx, widget->height() / 2 - dy);
    Mouse(widget, QEvent::MouseMove, at);
    Mouse(widget, QEvent::MouseButtonPress, at);
    Mouse(widget, QEvent::MouseButtonRelease, at);
  }
  // Uses the same pixel formula as Click, so the expected point passes through the view's own
  // conversion and can be compared with a clicked one exactly.
  XPoint3 At(int dx, int dy) {
    QWidget* const widget = doc->GetZuNView()->GetWidget();
    return doc->GetZuNView()->Saisie(CLongPoint_AC{widget->width() / 2 + dx, widget->height() / 2 - dy}, 0);
  }
  // Each vertex, then the last one again.
  void Outline(std::vector<QPoint> const& vertices) {
    // Needs at least one vertex, because back() is read afterwards. Four vertices make five
    // clicks, the repeated one ending the outline.
    for (QPoint const& p : vertices) Click(p.x(), p.y());
    Click(vertices.back().x(), vertices.back().y());
  }
  // Copies the vertices of the contour's first run, or returns an empty list if there is none. The
  // copy is finished before Unlock, so callers hold no pointer into the base.
  std::vector<XPoint3> Points(uint32_t id) {
    auto* contour = static_cast<Contour*>(base->ElementAt(id));
    std::vector<XPoint3> points;
    SousElContour const* run = nullptr;
    if (contour->GetSousElem(nullptr, &run)) {
      for (uint32_t i = 0; i < Contour::NbPointsStockes(run); ++i) points.push_back(contour->GetPnt(run, i));
    }
    base->Unlock();
    return points;
  }

  std::unique_ptr<TApplicationZuN> application;
  // Borrowed from the application, like base below; the fixture deletes neither.
  TZunDoc* doc = nullptr;
  BaseDD* base = nullptr;
};

TEST_F(DrawMenuRoadTest, ACircleThroughThreeClicksKeepsThemAsOneThreeTwo) {
  Choose(1302);
  QPoint const clicks[3] = {{-30, 0}, {0, 30}, {30, 0}};
  for (QPoint const& p : clicks) Click(p.x(), p.y());
  auto const circles = ElementsOfKind(*base, kTypeCercle);
  ASSERT_EQ(circles.size(), 1u);
  Historique* record = nullptr;
  ASSERT_EQ(base->ElementAt(circles[0])->GetHistorique(&record), 0);
  XPoint3 p1, p2, p3;
  record->GetPt(&p1, 1, base);
  record->GetPt(&p2, 2, base);
  record->GetPt(&p3, 3, base);
  base->Unlock();
  // The record's order is not the click order: the third click (30, 0) is point 2 and the second
  // click (0, 30) is point 3.
  EXPECT_EQ(p1, At(-30, 0));
  EXPECT_EQ(p2, At(30, 0));
  EXPECT_EQ(p3, At(0, 30));
}

TEST_F(DrawMenuRoadTest, AContourOfFourVerticesEndedOnTheLastIsClosedHatchedAndGoesInOneUndo) {
  doc->GetPrefDoc()->fContourParam->Ferme = 1;
  Choose(1600);
  Outline({{-30, -20}, {30, -20}, {30, 20}, {-30, 20}});
  auto const contours = ElementsOfKind(*base, kTypeContour);
  ASSERT_EQ(contours.size(), 1u);
  EXPECT_EQ(Points(contours[0]).size(), 4u);
  EXPECT_TRUE(base->ElementAt(contours[0])->Is(Contour::kFerme | Contour::kRempli));
  base->Unlock();
  // Five clicks went into the contour, yet a single undo has to remove it whole.
  Choose(10101);
  EXPECT_TRUE(ElementsOfKind(*base, kTypeContour).empty());
}

TEST_F(DrawMenuRoadTest, ALeaderWithThePalettesTextAddsBothInOneUndoStep) {
  // The text is in place before the tool is chosen, and the label is expected to carry it.
  gInputTexte.SetStr(const_cast<char*>("Entry"));
  Choose(1401);
  Outline({{-40, -10}, {0, -10}, {10, 20}});
  ASSERT_EQ(ElementsOfKind(*base, kTypeContour).size(), 1u);
  auto const texts = ElementsOfKind(*base, kTypeTexte);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(static_cast<Texte*>(base->ElementAt(texts[0]))->GetTexte().ToMacRoman(), "Entry");
  base->Unlock();
  Choose(10101);
  EXPECT_TRUE(ElementsOfKind(*base, kTypeContour).empty());
  EXPECT_TRUE(ElementsOfKind(*base, kTypeTexte).empty());
}

TEST_F(DrawMenuRoadTest, AClickedRoomIsClosedPutsItsMeasuresOnTheClipboardAndTakesItsLabel) {
  // With the preference off, the closed flag checked below has to come from the room tool itself.
  doc->GetPrefDoc()->fContourParam->Ferme = 0;
  Choose(1607);
  Outline({{-40, -30}, {40, -30}, {40, 30}, {-40, 30}});
  auto const rooms = ElementsOfKind(*base, kTypeContourPiece);
  ASSERT_EQ(rooms.size(), 1u);
  auto* room = static_cast<ContourPiece*>(base->ElementAt(rooms[0]));
  EXPECT_TRUE(room->Is(Contour::kFerme));
  char area[256] = {}, volume[256] = {};
  room->GetTexteSurface(area);
  room->GetTexteVolume(volume);
  base->Unlock();
  EXPECT_EQ(zun::platform::GetClipboardText(), std::string(area) + "\t" + volume);
  // The outline alone adds no label. The next click, at the view's centre and so inside the room,
  // places it.
  EXPECT_TRUE(ElementsOfKind(*base, kTypeTexte).empty());
  Click(0, 0);
  EXPECT_EQ(ElementsOfKind(*base, kTypeTexte).size(), 1u);
}

TEST_F(DrawMenuRoadTest, APolygonFromItsCentreAndAVertexIsAHexagon) {
  doc->GetPrefDoc()->fContourParam->NbCotes.Set(6);
  Choose(1613);
  Click(0, 0);
  Click(40, 0);
  auto const shapes = ElementsOfKind(*base, kTypeContour);
  ASSERT_EQ(shapes.size(), 1u);
  std::vector<XPoint3> const points = Points(shapes[0]);
  ASSERT_EQ(points.size(), 6u);
  XPoint3 const centre = At(0, 0);
  XPoint3 const first = At(40, 0);
  EXPECT_NEAR(points[0].x, first.x, 1e-6);
  EXPECT_NEAR(points[0].y, first.y, 1e-6);
  // The first vertex is the second click, and all six lie at its distance from the centre. The
  // angles between them are not checked.
  for (XPoint3 const& p : points) EXPECT_NEAR((p - centre).Norme(), (first - centre).Norme(), 1e-6);
}

}  // namespace
