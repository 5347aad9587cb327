// The program in a real X window: started by the same start-up code as the program itself, driven
// by synthetic input on its window, it draws two segments; a picture of the window shows them where
// the plan projection puts them. The picture is kept in the test's scratch folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/document/TZunDoc.h"
#include "app/ui/TApplicationZuN.h"
#include "app/ui/TZuNView.h"
#include "database/BaseDD.h"
#include "drawing/TDessin.h"
#include "drawing/TDessinDevice.h"
#include "elements/curves/Segment3.h"
#include "base/FourCC.h"
#include "platform/Dialogs.h"
#include "platform/framework/Desktop.h"
#include "platform/framework/TWindow.h"
#include "prefs/PrefSnap.h"
#include "prefs/PreferenceDoc.h"
#include "support/ToolDriving.h"
#include "support/WindowDriving.h"
#include "support/TestScratch.h"

namespace {

// Where a test program keeps what a person may want to look at afterwards.
using zun::test::ScratchFolder;

struct Outcome {
  bool driven = false;
  std::vector<std::pair<QPoint, QPoint>> clicked;
  std::vector<std::pair<XPoint3, XPoint3>> segments;
  std::vector<std::pair<QPoint, QPoint>> expectedPixels;
  QImage shot;
  std::string failure;
};

// Run from the event loop once the program has started: chooses the segment tool from its menu,
// clicks two segments into the front drawing view, grabs the window and quits.
void Drive(TApplicationZuN& application, Outcome& outcome) {
  auto* doc = static_cast<TZunDoc*>(application.FrontDocument());
  TWindow* const window = application.FrontWindow();
  if (doc == nullptr || window == nullptr || doc->GetZuNView() == nullptr) {
    outcome.failure = "no document window";
    application.Quit();
    return;
  }
  doc->GetPrefDoc()->fPrefSnap->IPrefSnap(0);
  TZuNView* const view = doc->GetZuNView();
  QWidget* const widget = view->GetWidget();
  if (!QTest::qWaitForWindowExposed(window)) {
    outcome.failure = "the window was never shown";
    application.Quit();
    return;
  }
  QAction* const tool = zun::test::MenuAction(window, 1200);
  if (tool == nullptr) {
    outcome.failure = "no enabled menu action for 1200";
    application.Quit();
    return;
  }
  tool->trigger();
  QTest::qWait(50);
  int const cx = widget->width() / 2;
  int const cy = widget->height() / 2;
  // A first click in a view that is not the target only makes it the target.
  if (!view->IsTarget()) QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(cx, cy));
  std::pair<QPoint, QPoint> const strokes[2] = {{QPoint(cx - 120, cy - 60), QPoint(cx + 100, cy - 60)},
                                                {QPoint(cx - 40, cy + 20), QPoint(cx - 40, cy + 110)}};
  for (auto const& [from, to] : strokes) {
    outcome.clicked.emplace_back(from, to);
    for (QPoint at : {from, to}) {
      QTest::mouseMove(widget, at);
      QTest::qWait(20);
      QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
      QTest::qWait(20);
    }
  }
  BaseDD& base = *doc->GetBase();
  for (uint32_t id : zun::test::ElementsOfKind(base, kTypeSegment3)) {
    auto* segment = static_cast<Segment3*>(base.ElementAt(id));
    XPoint3 const a = segment->GetPt1();
    XPoint3 const b = segment->GetPt2();
    base.Unlock();
    outcome.segments.emplace_back(a, b);
    // Where the view's projection and scale put the ends.
    auto pixel = [&](XPoint3 const& p) {
      DevPointReel device[1];
      view->GetDessin()->User3ToDeviceCoord(&p, device, 1);
      return QPoint(static_cast<int>(std::lround(device[0].x)), static_cast<int>(std::lround(device[0].y)));
    };
    outcome.expectedPixels.emplace_back(pixel(a), pixel(b));
  }
  // The pointer leaves the view so that the reticle does not cross the picture.
  QTest::mouseMove(window, QPoint(1, 1));
  doc->Tracer(short{3});
  QTest::qWait(50);
  outcome.shot = widget->grab().toImage();
  outcome.driven = true;
  // The drawing is not kept: the question before closing a changed document is answered so.
  static zun::platform::ScriptedDialogs dontSave;
  dontSave.Push(zun::FourCC("dont"));
  zun::platform::SetDialogService(&dontSave);
  application.Quit();
}

TEST(RealWindow, TheProgramDrawsTwoSegmentsWhereThePlanPutsThem) {
  if (!zun::test::window::HasDisplay()) GTEST_SKIP() << "no X display";
  Outcome outcome;
  // As the program's main starts it, on the X platform rather than the test program's offscreen one.
  zun::test::window::RunProgram([&](TApplicationZuN& application) { Drive(application, outcome); }, 20000);
  zun::platform::SetDialogService(nullptr);
  ASSERT_TRUE(outcome.driven) << outcome.failure;
  ASSERT_EQ(outcome.segments.size(), 2u);
  ASSERT_FALSE(outcome.shot.isNull());
  std::string const picture = ScratchFolder() + "/RealWindow-two-segments.png";
  outcome.shot.save(QString::fromStdString(picture));
  RecordProperty("picture", picture);

  // The projection puts each segment's ends back under the pixels clicked (within the grid's pull).
  for (std::size_t i = 0; i < 2; ++i) {
    QPoint const ends[2] = {outcome.expectedPixels[i].first, outcome.expectedPixels[i].second};
    QPoint const clicks[2] = {outcome.clicked[i].first, outcome.clicked[i].second};
    for (int k = 0; k < 2; ++k) EXPECT_LE((ends[k] - clicks[k]).manhattanLength(), 4) << i << ":" << k;
  }

  QImage const& shot = outcome.shot;
  auto inkNear = [&](QPoint p) {
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        int const x = p.x() + dx;
        int const y = p.y() + dy;
        if (x >= 0 && y >= 0 && x < shot.width() && y < shot.height() && qGray(shot.pixel(x, y)) < 128) return true;
      }
    }
    return false;
  };
  for (auto const& [a, b] : outcome.expectedPixels) {
    // Inked at the quarter points along each segment, where the projection puts it...
    for (double t : {0.25, 0.5, 0.75}) {
      QPoint const p(static_cast<int>(std::lround(a.x() + (b.x() - a.x()) * t)),
                     static_cast<int>(std::lround(a.y() + (b.y() - a.y()) * t)));
      EXPECT_TRUE(inkNear(p)) << "no ink at " << p.x() << "," << p.y();
    }
    // ...and not to the side of it.
    QPoint const middle((a.x() + b.x()) / 2, (a.y() + b.y()) / 2);
    QPoint const side = a.y() == b.y() ? QPoint(middle.x(), middle.y() + 15) : QPoint(middle.x() + 15, middle.y());
    EXPECT_FALSE(inkNear(side)) << "ink beside the segment at " << side.x() << "," << side.y();
  }
}

}  // namespace
