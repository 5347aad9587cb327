// The opening with its frame and the wall stretch in a real X window, started as the program
// starts: a wall, a framed opening by pressing, dragging and releasing on it, the wall's end
// stretched a metre further, then two undos. The plan grabbed after each step shows the frame,
// the longer wall, the wall back to its length, then no opening. The pictures are kept in the
// test's scratch folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <string>

#include "app/document/TZunDoc.h"
#include "app/ui/TApplicationZuN.h"
#include "app/ui/TZuNView.h"
#include "base/FourCC.h"
#include "database/BaseDD.h"
#include "database/BddListe.h"
#include "drawing/TDessin.h"
#include "elements/blocks/Bloc.h"
#include "elements/blocks/BlockTestSupport.h"
#include "platform/Dialogs.h"
#include "platform/framework/Desktop.h"
#include "platform/framework/FileDocument.h"
#include "platform/framework/TWindow.h"
#include "prefs/BlocParam.h"
#include "prefs/HuiParam.h"
#include "prefs/OuvParam.h"
#include "prefs/PrefSnap.h"
#include "prefs/PreferenceDoc.h"
#include "support/NativeFile.h"
#include "support/RealWindowSteps.h"
#include "support/ToolDriving.h"
#include "support/WindowDriving.h"

namespace {

using zun::test::xwindow::ChooseFromMenu;
using zun::test::xwindow::ClickAt;
using zun::test::xwindow::Grab;
using zun::test::xwindow::Ink;
using zun::test::xwindow::InkAcross;
using zun::test::xwindow::PixelOf;
using zun::test::xwindow::ScratchFolder;

// The wall from (-300000, 0) to (300000, 0), 40000 thick and centred. The frame library's block
// is 120000 wide: the framed opening at the wall's middle has its sides at x = -60000 and 60000.
constexpr double kHalfLong = 300000, kHalf = 20000, kSide = 60000, kCadre = 120000;
// The stretch takes the wall's end to x = 400000; the ink is looked for halfway.
constexpr double kStretched = 400000, kBeyond = 350000;

enum Step { kFramed, kLonger, kUndoneStretch, kUndoneOpening, kSteps };

struct Outcome {
  bool driven = false;
  std::string failure;
  size_t openings = 0, frames = 0;
  int sideInk[kSteps + 1] = {};
  int beyondInk[kSteps + 1] = {};
  QImage shots[kSteps + 1];
};

// Ink along the horizontal pixel run from a to b (along a face of the wall), one pixel either side.
int InkAlong(QImage const& shot, QPoint a, QPoint b) {
  int ink = 0;
  for (int x = std::min(a.x(), b.x()); x <= std::max(a.x(), b.x()); ++x) {
    for (int dy = -1; dy <= 1; ++dy) ink += Ink(shot, x, a.y() + dy) ? 1 : 0;
  }
  return ink;
}

void UseFrameLibrary(TZunDoc* doc, std::string const& path) {
  uint32_t const n =
      zun::test::xwindow::UseBoxLibrary(doc->GetBase()->GetHuiListe(), XPoint3(kCadre, 500, kCadre), path);
  doc->GetPrefDoc()->fHuiParam->BibID.Set(n);
}

void Drive(TApplicationZuN& application, Outcome& outcome) {
  TZunDoc* const doc = zun::test::xwindow::ShownDrawing(application, outcome.failure);
  if (doc == nullptr) return;
  TWindow* const window = application.FrontWindow();
  zun::test::xwindow::CentredWallsAtBareClicks(doc->GetPrefDoc(), 2 * kHalf);
  UseFrameLibrary(doc, ScratchFolder() + "/FramedOpeningWindow-frame.zun");
  TZuNView* const view = doc->GetZuNView();
  QWidget* const widget = view->GetWidget();
  if (!view->IsTarget()) QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
  BaseDD& base = *doc->GetBase();

  QPoint const sideFront = PixelOf(view, XPoint3(-kSide, kHalf, 0));
  QPoint const sideBack = PixelOf(view, XPoint3(-kSide, -kHalf, 0));
  QPoint const oldEnd = PixelOf(view, XPoint3(kHalfLong + 10000, kHalf, 0));
  QPoint const beyond = PixelOf(view, XPoint3(kBeyond, kHalf, 0));
  auto record = [&](int step) {
    outcome.shots[step] = Grab(doc, window);
    outcome.sideInk[step] = InkAcross(outcome.shots[step], sideFront, sideBack);
    outcome.beyondInk[step] = InkAlong(outcome.shots[step], oldEnd, beyond);
  };

  if (!ChooseFromMenu(window, 1000, outcome.failure)) {
    application.Quit();
    return;
  }
  ClickAt(widget, PixelOf(view, XPoint3(-kHalfLong, 0, 0)));
  ClickAt(widget, PixelOf(view, XPoint3(kHalfLong, 0, 0)));
  record(kSteps);

  // The framed opening: press on the wall's front half, drag a little, release.
  doc->DoMenuCommand(1121);
  QPoint const press = PixelOf(view, XPoint3(0, kHalf / 2, 0));
  QTest::mouseMove(widget, press);
  QTest::qWait(40);
  QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, press);
  QTest::qWait(30);
  QTest::mouseMove(widget, press + QPoint(3, 0));
  QTest::qWait(40);
  QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, press + QPoint(3, 0));
  QTest::qWait(40);
  outcome.openings = zun::test::ElementsOfKind(base, kTypeOuv).size();
  outcome.frames = zun::test::ElementsOfKind(base, kTypeAccessoire3D).size();
  record(kFramed);

  // The wall's end a metre further.
  doc->DoMenuCommand(1006);
  ClickAt(widget, PixelOf(view, XPoint3(kHalfLong - 2000, 0, 0)));
  ClickAt(widget, PixelOf(view, XPoint3(kStretched, 0, 0)));
  record(kLonger);

  if (!ChooseFromMenu(window, 10101, outcome.failure)) {
    application.Quit();
    return;
  }
  record(kUndoneStretch);
  if (!ChooseFromMenu(window, 10101, outcome.failure)) {
    application.Quit();
    return;
  }
  record(kUndoneOpening);
  outcome.driven = true;
  zun::test::xwindow::QuitWithoutSaving(application, 1);
}

TEST(FramedOpeningWindow, FramedOpeningAndStretchedWallThenTwoUndos) {
  if (!zun::test::window::HasDisplay()) GTEST_SKIP() << "no X display";
  Outcome outcome;
  zun::test::window::RunProgram([&](TApplicationZuN& application) { Drive(application, outcome); }, 40000);
  zun::platform::SetDialogService(nullptr);
  ASSERT_TRUE(outcome.driven) << outcome.failure;
  char const* const names[kSteps + 1] = {"framed", "longer", "undone-stretch", "undone-opening", "wall"};
  for (int step = 0; step <= kSteps; ++step) {
    outcome.shots[step].save(
        QString::fromStdString(ScratchFolder() + "/FramedOpeningWindow-" + names[step] + ".png"));
  }
  EXPECT_EQ(outcome.openings, 1u);
  EXPECT_EQ(outcome.frames, 1u);
  int const bare = outcome.sideInk[kSteps];
  // The frame's side across the wall, where the plain wall had none.
  EXPECT_GT(outcome.sideInk[kFramed], bare);
  EXPECT_EQ(outcome.beyondInk[kFramed], outcome.beyondInk[kSteps]);
  // The longer wall's faces run beyond the old end, the frame still there.
  EXPECT_GT(outcome.beyondInk[kLonger], outcome.beyondInk[kFramed]);
  EXPECT_GT(outcome.sideInk[kLonger], bare);
  // The first undo takes the stretch back and keeps the frame; the second takes the opening.
  EXPECT_EQ(outcome.beyondInk[kUndoneStretch], outcome.beyondInk[kSteps]);
  EXPECT_GT(outcome.sideInk[kUndoneStretch], bare);
  EXPECT_EQ(outcome.sideInk[kUndoneOpening], bare);
  EXPECT_EQ(outcome.beyondInk[kUndoneOpening], outcome.beyondInk[kSteps]);
}

}  // namespace
