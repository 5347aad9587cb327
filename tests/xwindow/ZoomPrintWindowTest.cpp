// The program in a real X window, started as the program starts: a segment drawn from its menu,
// the model fitted to the view, a rectangle dragged with the zoom-window tool, then back to the
// previous scale, which shows the view exactly as before the drag; and the plan printed to a PDF
// file in the test's scratch folder through the File menu's Print.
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

#include "app/document/TZunDoc.h"
#include "app/ui/TApplicationZuN.h"
#include "app/ui/TZuNPrintHandler.h"
#include "app/ui/TZuNView.h"
#include "base/FourCC.h"
#include "database/BaseDD.h"
#include "drawing/TDessin.h"
#include "platform/Dialogs.h"
#include "platform/Pdf.h"
#include "platform/framework/Desktop.h"
#include "platform/framework/TWindow.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Image.h"
#include "prefs/PrefSnap.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/Trame.h"
#include "support/PixelChecks.h"
#include "support/RealWindowSteps.h"
#include "support/ToolDriving.h"
#include "support/WindowDriving.h"
#include "support/TestScratch.h"

namespace {

using zun::test::xwindow::ChooseFromMenu;

using zun::test::ScratchFolder;

struct Scale {
  XPoint2 centre;
  int32_t p = 0;
  int32_t u = 0;
};

struct Outcome {
  bool driven = false;
  std::string failure;
  size_t segments = 0;
  Scale fitted, zoomed, back;
  QImage before, during, after;
  std::string pdf;
};

Scale ScaleOf(TZuNView* view) {
  Scale s;
  view->GetDessin()->GetScale(&s.centre, &s.p, &s.u);
  return s;
}

QImage Grab(TZuNView* view, TWindow* window) {
  // The pointer leaves the view, so that no reticle is in the picture.
  QTest::mouseMove(window, QPoint(1, 1));
  QTest::qWait(80);
  return view->GetWidget()->grab().toImage();
}

void Drive(TApplicationZuN& application, Outcome& outcome, std::string const& pdf) {
  auto* doc = static_cast<TZunDoc*>(application.FrontDocument());
  TWindow* const window = application.FrontWindow();
  if (doc == nullptr || window == nullptr || doc->GetZuNView() == nullptr || !QTest::qWaitForWindowExposed(window)) {
    outcome.failure = "no document window";
    application.Quit();
    return;
  }
  // Every question goes to the script from here on: a step that fails quits without a modal
  // "save changes?" that nobody would answer.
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

  // A diagonal segment across the middle of the view.
  if (!ChooseFromMenu(window, 1200, outcome.failure, 40)) {
    quit();
    return;
  }
  for (QPoint at : {QPoint(w / 3, h / 3), QPoint(2 * w / 3, 2 * h / 3)}) {
    QTest::mouseMove(widget, at);
    QTest::qWait(15);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
    QTest::qWait(15);
  }
  outcome.segments = zun::test::ElementsOfKind(*doc->GetBase(), kTypeSegment3).size();

  // Fitted; then a rectangle dragged round the segment's first half; then back.
  if (!ChooseFromMenu(window, 31022, outcome.failure, 40)) {
    quit();
    return;
  }
  outcome.fitted = ScaleOf(view);
  outcome.before = Grab(view, window);
  if (!ChooseFromMenu(window, 31012, outcome.failure, 40)) {
    quit();
    return;
  }
  QPoint const from(w / 4, h / 4);
  QPoint const to(w / 2, h / 2);
  QTest::mouseMove(widget, from);
  QTest::qWait(15);
  QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, from);
  for (int k = 1; k <= 4; ++k) {
    QTest::mouseMove(widget, from + (to - from) * k / 4);
    QTest::qWait(15);
  }
  QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, to);
  QTest::qWait(40);
  outcome.zoomed = ScaleOf(view);
  outcome.during = Grab(view, window);
  if (!ChooseFromMenu(window, 31007, outcome.failure, 40)) {
    quit();
    return;
  }
  outcome.back = ScaleOf(view);
  outcome.after = Grab(view, window);

  // Printed through the File menu: the job dialog names the PDF file.
  dialogs.Push({zun::FourCC("okok"), {{zun::FourCC("file"), pdf}}});
  if (!ChooseFromMenu(window, TZuNPrintHandler::kCmdPrint, outcome.failure, 40)) {
    quit();
    return;
  }
  outcome.pdf = pdf;
  outcome.driven = true;
  quit();
}

bool Ink(QImage const& shot, int x, int y) { return qGray(shot.pixel(x, y)) < 200; }

int InkCount(QImage const& shot) {
  int count = 0;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) count += Ink(shot, x, y) ? 1 : 0;
  }
  return count;
}

TEST(ZoomPrintWindow, AZoomWindowDragAndBackShowTheViewAsBeforeAndThePlanPrintsToPdf) {
  if (!zun::test::window::HasDisplay()) GTEST_SKIP() << "no X display";
  std::string const pdf = ScratchFolder() + "/ZoomPrintWindow.pdf";
  std::filesystem::remove(pdf);
  Outcome outcome;
  zun::test::window::RunProgram([&](TApplicationZuN& application) { Drive(application, outcome, pdf); }, 40000);
  zun::platform::SetDialogService(nullptr);
  ASSERT_TRUE(outcome.driven) << outcome.failure;
  EXPECT_EQ(outcome.segments, 1u);
  outcome.before.save(QString::fromStdString(ScratchFolder() + "/ZoomPrintWindow-before.png"));
  outcome.during.save(QString::fromStdString(ScratchFolder() + "/ZoomPrintWindow-zoomed.png"));
  outcome.after.save(QString::fromStdString(ScratchFolder() + "/ZoomPrintWindow-after.png"));
  // The drag zoomed in: fewer units per pixel.
  EXPECT_LT(static_cast<double>(outcome.zoomed.u) / outcome.zoomed.p,
            static_cast<double>(outcome.fitted.u) / outcome.fitted.p);
  // Back to the scale and centre before the drag, and the same picture.
  EXPECT_EQ(outcome.back.p, outcome.fitted.p);
  EXPECT_EQ(outcome.back.u, outcome.fitted.u);
  EXPECT_DOUBLE_EQ(outcome.back.centre.x, outcome.fitted.centre.x);
  EXPECT_DOUBLE_EQ(outcome.back.centre.y, outcome.fitted.centre.y);
  ASSERT_EQ(outcome.before.size(), outcome.after.size());
  EXPECT_GT(InkCount(outcome.before), 20) << "no segment drawn";
  int differing = 0;
  for (int y = 0; y < outcome.before.height(); ++y) {
    for (int x = 0; x < outcome.before.width(); ++x) {
      if (Ink(outcome.before, x, y) != Ink(outcome.after, x, y)) ++differing;
    }
  }
  EXPECT_EQ(differing, 0);
  // The zoomed view differs from both.
  EXPECT_NE(InkCount(outcome.during), InkCount(outcome.before));
  // One page (the printing parameters' default grid) with the plan on it.
  EXPECT_TRUE(std::filesystem::exists(outcome.pdf));
  ASSERT_GE(zun::platform::PdfPageCount(outcome.pdf), 1);
  std::unique_ptr<zun::platform::PdfDocument> const document = zun::platform::PdfDocument::Open(outcome.pdf);
  ASSERT_NE(document, nullptr);
  double width = 0;
  double height = 0;
  ASSERT_TRUE(document->PageSize(1, &width, &height));
  // The page at a fifth of a dot per point has the segment's ink on it.
  int const w = static_cast<int>(width / 5);
  int const h = static_cast<int>(height / 5);
  zun::platform::Image page(w, h);
  zun::platform::Canvas canvas(page);
  canvas.SetFill(1, 1, 1, 1);
  canvas.FillRect(0, 0, w, h);
  double const fifth[6] = {0.2, 0, 0, 0.2, 0, 0};
  ASSERT_TRUE(document->Draw(1, canvas, fifth, nullptr, 0, true, false));
  EXPECT_FALSE(zun::test::FindBox(page, 0, 0, w, h).Empty()) << "a blank page";
}

}  // namespace
