// The program in a real X window, started as the program starts: two walls drawn in the plan, then
// keys typed into the window as a person would: 4 (the axonometric view), the right arrow twice
// (the observer turns), 1 (the plan again), then 2 and two clicks (a section line). Each view
// looks different from the one before, and the plan after 1 is the first plan again.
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
#include "platform/Dialogs.h"
#include "platform/framework/Desktop.h"
#include "platform/framework/TWindow.h"
#include "prefs/PrefSnap.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/Trame.h"
#include "support/RealWindowSteps.h"
#include "support/ToolDriving.h"
#include "support/WindowDriving.h"

namespace {

using zun::test::xwindow::ChooseFromMenu;
using zun::test::xwindow::ClickAt;
using zun::test::xwindow::ScratchFolder;

struct Outcome {
  bool driven = false;
  std::string failure;
  size_t walls = 0;
  std::vector<QImage> shots;  // plan, axonometric, right, right again, plan, section
  std::vector<uint32_t> cameras;
};

void Drive(TApplicationZuN& application, Outcome& outcome) {
  TZunDoc* const doc = zun::test::xwindow::ShownDrawing(application, outcome.failure);
  if (doc == nullptr) return;
  TWindow* const window = application.FrontWindow();
  static zun::platform::ScriptedDialogs dialogs;
  zun::platform::SetDialogService(&dialogs);
  auto const quit = [&] {
    dialogs.Push(zun::FourCC("dont"));
    dialogs.Push(zun::FourCC("dont"));
    application.Quit();
  };
  PreferenceDoc* const prefs = doc->GetPrefDoc();
  prefs->fPrefSnap->IPrefSnap(0);
  prefs->fTrame->calage = 0;
  TZuNView* const view = doc->GetZuNView();
  QWidget* const widget = view->GetWidget();
  int const w = widget->width();
  int const h = widget->height();
  if (!view->IsTarget()) QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(w / 2, h / 2));

  if (!ChooseFromMenu(window, 1000, outcome.failure)) {
    quit();
    return;
  }
  ClickAt(widget, QPoint(w / 3, h / 3));
  ClickAt(widget, QPoint(2 * w / 3, h / 3));
  ClickAt(widget, QPoint(2 * w / 3, h / 3));
  ClickAt(widget, QPoint(2 * w / 3, 2 * h / 3));
  outcome.walls = zun::test::ElementsOfKind(*doc->GetBase(), kTypeBloc).size();

  auto grab = [&] {
    // The pointer leaves the view, so that no reticle is in the picture.
    QTest::mouseMove(window, QPoint(1, 1));
    QTest::qWait(100);
    outcome.shots.push_back(widget->grab().toImage());
    outcome.cameras.push_back(view->GetDessin()->GetIndexPhoto());
  };
  grab();
  QTest::keyClick(widget, '4');
  grab();
  QTest::keyClick(widget, Qt::Key_Right);
  grab();
  QTest::keyClick(widget, Qt::Key_Right);
  grab();
  QTest::keyClick(widget, '1');
  grab();
  QTest::keyClick(widget, '2');
  QTest::qWait(30);
  ClickAt(widget, QPoint(w / 2, h / 4));
  ClickAt(widget, QPoint(w / 2, 3 * h / 4));
  grab();
  outcome.driven = true;
  quit();
}

bool Ink(QImage const& shot, int x, int y) { return qGray(shot.pixel(x, y)) < 200; }

// Pixels whose ink differs between two pictures of one size.
int Differing(QImage const& a, QImage const& b) {
  int count = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) count += Ink(a, x, y) != Ink(b, x, y) ? 1 : 0;
  }
  return count;
}

int InkCount(QImage const& shot) {
  int count = 0;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) count += Ink(shot, x, y) ? 1 : 0;
  }
  return count;
}

TEST(ViewKeysWindow, DigitAndArrowKeysChangeTheViewAndThePlanComesBack) {
  if (!zun::test::window::HasDisplay()) GTEST_SKIP() << "no X display";
  Outcome outcome;
  zun::test::window::RunProgram([&](TApplicationZuN& application) { Drive(application, outcome); }, 40000);
  zun::platform::SetDialogService(nullptr);
  ASSERT_TRUE(outcome.driven) << outcome.failure;
  EXPECT_EQ(outcome.walls, 2u);
  ASSERT_EQ(outcome.shots.size(), 6u);
  const char* const names[] = {"plan", "axonometric", "right", "right-again", "plan-again", "section"};
  for (size_t k = 0; k < outcome.shots.size(); ++k) {
    outcome.shots[k].save(QString::fromStdString(ScratchFolder() + "/ViewKeysWindow-" + names[k] + ".png"));
  }
  EXPECT_EQ(outcome.cameras, (std::vector<uint32_t>{0, 1, 1, 1, 0, 4}));
  EXPECT_GT(InkCount(outcome.shots[0]), 50) << "no walls drawn";
  for (size_t k = 1; k < outcome.shots.size(); ++k) {
    ASSERT_EQ(outcome.shots[k].size(), outcome.shots[0].size());
    EXPECT_GT(InkCount(outcome.shots[k]), 20) << names[k];
    EXPECT_GT(Differing(outcome.shots[k], outcome.shots[k - 1]), 20)
        << names[k] << " looks like the view before";
  }
  EXPECT_EQ(Differing(outcome.shots[4], outcome.shots[0]), 0);
}

}  // namespace
