// The program in a real X window, started as the program starts: four walls, a room clicked on
// their inner corners with its label, a circle and a text of the date, drawn from the menus by
// synthetic input. The picture of the plan shows the label inside the room and the circle's
// outline; saved and opened again, the plan looks the same. The pictures are kept in the test's
// scratch folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/document/TZunDoc.h"
#include "app/ui/TApplicationZuN.h"
#include "app/ui/TZuNView.h"
#include "base/FourCC.h"
#include "database/BaseDD.h"
#include "drawing/TDessin.h"
#include "drawing/TDessinDevice.h"
#include "elements/contours/Contour.h"
#include "elements/texts/Texte.h"
#include "platform/Dialogs.h"
#include "platform/framework/Desktop.h"
#include "platform/framework/FileDocument.h"
#include "platform/framework/TWindow.h"
#include "prefs/BlocParam.h"
#include "prefs/CercleParam.h"
#include "prefs/ContourParam.h"
#include "prefs/PrefSnap.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/TexteParam.h"
#include "prefs/Trame.h"
#include "support/RealWindowSteps.h"
#include "support/ToolDriving.h"
#include "tools/draw/FoncCrTexte.h"
#include "support/WindowDriving.h"

namespace {

using zun::test::xwindow::ChooseFromMenu;
using zun::test::xwindow::ClickAt;
using zun::test::xwindow::Ink;
using zun::test::xwindow::PixelOf;
using zun::test::xwindow::ScratchFolder;

// Model coordinates of the plan: walls around a 6 m by 4 m rectangle, 20 cm thick and centred on
// it, so that their inner faces lie 10 cm inside.
constexpr double kHalfX = 300000, kHalfY = 200000, kInset = 10000;

struct Picture {
  QImage shot;
  std::vector<QPoint> room;  // the room's corners in pixels
  QPoint label;              // where the label's origin lies
  QPoint circleCentre;
  double circleRadius = 0;  // in pixels
};

struct Outcome {
  bool driven = false;
  std::string failure;
  size_t walls = 0, rooms = 0, texts = 0, circles = 0;
  std::string dateText;
  Picture drawn, reopened;
};

Picture Grab(TZunDoc* doc, TWindow* window, XPoint3 const* roomCorners, XPoint3 const& label, XPoint3 const& centre,
             double radius) {
  TZuNView* const view = doc->GetZuNView();
  Picture picture;
  picture.shot = zun::test::xwindow::Grab(doc, window);
  for (int i = 0; i < 4; ++i) picture.room.push_back(PixelOf(view, roomCorners[i]));
  picture.label = PixelOf(view, label);
  picture.circleCentre = PixelOf(view, centre);
  XPoint3 const rim(centre.x + radius, centre.y, centre.z);
  picture.circleRadius = std::hypot(PixelOf(view, rim).x() - picture.circleCentre.x(),
                                    PixelOf(view, rim).y() - picture.circleCentre.y());
  return picture;
}

void Drive(TApplicationZuN& application, Outcome& outcome, std::string const& saved) {
  TZunDoc* const doc = zun::test::xwindow::ShownDrawing(application, outcome.failure);
  if (doc == nullptr) return;
  TWindow* const window = application.FrontWindow();
  PreferenceDoc* const prefs = doc->GetPrefDoc();
  zun::test::xwindow::CentredWallsAtBareClicks(prefs, 2 * kInset);
  Trame* const grid = prefs->fTrame;
  grid->type = Trame::kRectangulaire;
  grid->pasX.Set(10000);
  grid->pasY.Set(10000);
  grid->angle.Set(0);
  grid->calage = 1;
  prefs->fContourParam->Ferme = 0;
  char label[] = "^S";
  prefs->fContourParam->Texte.SetStr(label);
  prefs->fCercleParam->Rayon.Set(60000);
  // Texts of their own height, large enough to be seen at the plan's scale.
  prefs->fTexteParam->HauteurPropre = 1;
  prefs->fTexteParam->Hauteur.Set(60000);
  TZuNView* const view = doc->GetZuNView();
  QWidget* const widget = view->GetWidget();
  int const cx = widget->width() / 2;
  int const cy = widget->height() / 2;
  if (!view->IsTarget()) QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(cx, cy));

  // The walls: a chain round the rectangle, ended by its first corner clicked twice.
  if (!ChooseFromMenu(window, 1001, outcome.failure)) {
    application.Quit();
    return;
  }
  XPoint3 const outer[4] = {{-kHalfX, -kHalfY, 0}, {kHalfX, -kHalfY, 0}, {kHalfX, kHalfY, 0}, {-kHalfX, kHalfY, 0}};
  for (XPoint3 const& p : outer) ClickAt(widget, PixelOf(view, p));
  ClickAt(widget, PixelOf(view, outer[0]));
  ClickAt(widget, PixelOf(view, outer[0]));

  // The room on the inner corners, then its label near its middle.
  if (!ChooseFromMenu(window, 1607, outcome.failure)) {
    application.Quit();
    return;
  }
  XPoint3 inner[4];
  for (int i = 0; i < 4; ++i) {
    inner[i] = XPoint3(outer[i].x + (outer[i].x < 0 ? kInset : -kInset), outer[i].y + (outer[i].y < 0 ? kInset : -kInset), 0);
    ClickAt(widget, PixelOf(view, inner[i]));
  }
  ClickAt(widget, PixelOf(view, inner[3]));
  XPoint3 const labelAt(-100000, 0, 0);
  ClickAt(widget, PixelOf(view, labelAt));

  // A circle outside the room, and the date's text below it.
  if (!ChooseFromMenu(window, 1300, outcome.failure)) {
    application.Quit();
    return;
  }
  XPoint3 const centre(kHalfX + 150000, 0, 0);
  ClickAt(widget, PixelOf(view, centre));
  gInputTexte.SetStr(const_cast<char*>("{ymd}"));
  if (!ChooseFromMenu(window, 1400, outcome.failure)) {
    application.Quit();
    return;
  }
  ClickAt(widget, PixelOf(view, XPoint3(-kHalfX, -kHalfY - 100000, 0)));

  BaseDD& base = *doc->GetBase();
  outcome.walls = zun::test::ElementsOfKind(base, kTypeBloc).size();
  outcome.rooms = zun::test::ElementsOfKind(base, kTypeContourPiece).size();
  outcome.circles = zun::test::ElementsOfKind(base, kTypeCercle).size();
  auto const texts = zun::test::ElementsOfKind(base, kTypeTexte);
  outcome.texts = texts.size();
  if (texts.size() == 2) {
    outcome.dateText = static_cast<Texte*>(base.ElementAt(texts[1]))->GetTexte().ToMacRoman();
    base.Unlock();
  }
  outcome.drawn = Grab(doc, window, inner, labelAt, centre, 60000);

  // Saved, and a copy of the file opened in a second window.
  TZunDoc* const again = zun::test::xwindow::SaveAndOpenACopy(application, doc, saved, outcome.failure);
  if (again == nullptr) {
    application.Quit();
    return;
  }
  outcome.reopened = Grab(again, application.FrontWindow(), inner, labelAt, centre, 60000);
  outcome.driven = true;
  zun::test::xwindow::QuitWithoutSaving(application, 2);
}

bool InkNear(QImage const& shot, QPoint p, int reach = 2) {
  for (int dy = -reach; dy <= reach; ++dy) {
    for (int dx = -reach; dx <= reach; ++dx) {
      if (Ink(shot, p.x() + dx, p.y() + dy)) return true;
    }
  }
  return false;
}

// The plan as the test wants it: ink of the label inside the room, clear of its walls, and the
// circle's outline all round, its inside empty.
void ExpectPlan(Picture const& p, const char* which) {
  SCOPED_TRACE(which);
  ASSERT_FALSE(p.shot.isNull());
  int left = p.room[0].x(), right = p.room[0].x(), top = p.room[0].y(), bottom = p.room[0].y();
  for (QPoint const& q : p.room) {
    left = std::min(left, q.x());
    right = std::max(right, q.x());
    top = std::min(top, q.y());
    bottom = std::max(bottom, q.y());
  }
  // Label ink: within the room, well away from its sides, near the label's origin.
  int labelInk = 0;
  for (int y = std::max(top + 4, p.label.y() - 40); y <= std::min(bottom - 4, p.label.y() + 40); ++y) {
    for (int x = std::max(left + 4, p.label.x() - 10); x <= std::min(right - 4, p.label.x() + 160); ++x) {
      if (Ink(p.shot, x, y)) ++labelInk;
    }
  }
  EXPECT_GT(labelInk, 10) << "no label inside the room";
  // The circle: ink at twelve points of its rim, none at its centre.
  ASSERT_GT(p.circleRadius, 8);
  for (int k = 0; k < 12; ++k) {
    double const a = k * 3.141592653589793 / 6;
    QPoint const rim(static_cast<int>(std::lround(p.circleCentre.x() + p.circleRadius * std::cos(a))),
                     static_cast<int>(std::lround(p.circleCentre.y() + p.circleRadius * std::sin(a))));
    EXPECT_TRUE(InkNear(p.shot, rim)) << "no circle at " << rim.x() << "," << rim.y();
  }
  EXPECT_FALSE(InkNear(p.shot, p.circleCentre, 1)) << "ink at the circle's centre";
}

TEST(DrawToolsWindow, ARoomWithItsLabelACircleAndADateAreDrawnAndComeBackFromTheirFile) {
  if (!zun::test::window::HasDisplay()) GTEST_SKIP() << "no X display";
  std::string const saved = ScratchFolder() + "/DrawToolsWindow.zun";
  Outcome outcome;
  zun::test::window::RunProgram([&](TApplicationZuN& application) { Drive(application, outcome, saved); }, 40000);
  zun::platform::SetDialogService(nullptr);
  gInputTexte.SetStr(const_cast<char*>(""));
  ASSERT_TRUE(outcome.driven) << outcome.failure;
  EXPECT_EQ(outcome.walls, 4u);
  EXPECT_EQ(outcome.rooms, 1u);
  EXPECT_EQ(outcome.circles, 1u);
  ASSERT_EQ(outcome.texts, 2u);
  // "{ymd}" became the day: four digits, two, two.
  ASSERT_EQ(outcome.dateText.size(), 10u) << outcome.dateText;
  EXPECT_EQ(outcome.dateText[4], '/');
  EXPECT_EQ(outcome.dateText[7], '/');
  outcome.drawn.shot.save(QString::fromStdString(ScratchFolder() + "/DrawToolsWindow-drawn.png"));
  outcome.reopened.shot.save(QString::fromStdString(ScratchFolder() + "/DrawToolsWindow-reopened.png"));
  ExpectPlan(outcome.drawn, "drawn");
  ExpectPlan(outcome.reopened, "reopened");
  // Where both windows show the plan at the same size, they show the same picture.
  if (outcome.drawn.shot.size() == outcome.reopened.shot.size() &&
      outcome.drawn.circleCentre == outcome.reopened.circleCentre) {
    QImage const& a = outcome.drawn.shot;
    EXPECT_LT(zun::test::xwindow::DifferingInk(a, outcome.reopened.shot), a.width() * a.height() / 200)
        << "the reopened plan differs";
  }
}

}  // namespace
