// The program in a real X window: the four-storey building, saved with its street camera current,
// is opened and its perspective computed from the View menu. The picture shows lines spread over
// the building's box as the camera sees it, and next to nothing around it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "app/document/TZunDoc.h"
#include "app/ui/TApplicationZuN.h"
#include "app/ui/TZuNView.h"
#include "base/FourCC.h"
#include "drawing/TDessin.h"
#include "platform/Dialogs.h"
#include "platform/framework/Desktop.h"
#include "platform/framework/TWindow.h"
#include "support/Building.h"
#include "support/RealWindowSteps.h"
#include "support/TempFolder.h"
#include "support/TestScratch.h"
#include "support/WindowDriving.h"

namespace {

using zun::test::Building;

using zun::test::ScratchFolder;

// The test opens a generated building in the real program, runs one menu command and checks where
// the dark pixels of the resulting view fall. Drive works inside RunProgram and asserts nothing:
// it fills an Outcome, which the test body judges once the program has ended. The box is projected
// through the same view that is then grabbed, so it and the picture share pixel coordinates.
struct Outcome {
  bool driven = false;
  std::string failure;
  uint32_t slot = 0;
  QImage shot;
  QRect box;
};

void Drive(TApplicationZuN& application, Outcome& outcome, Building const& building, std::string const& path) {
  auto* doc = zun::test::xwindow::OpenShown(application, path);
  if (doc == nullptr) {
    outcome.failure = "the building did not open";
    application.Quit();
    return;
  }
  TWindow* const window = application.FrontWindow();
  TZuNView* const view = doc->GetZuNView();
  TDessin* const d = view->GetDessin();
  outcome.slot = d->GetIndexPhoto();
  // The building's box as the camera sees it.
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -(1 << 30), y1 = -(1 << 30);
  // The three bits of k choose low or high x, y and z: k = 5 gives (20 * kM, 0, Top()).
  for (int k = 0; k < 8; ++k) {
    XPoint3 const p((k & 1) != 0 ? 20 * Building::kM : 0, (k & 2) != 0 ? 12 * Building::kM : 0,
                    (k & 4) != 0 ? building.Top() : 0);
    QPoint const at = zun::test::xwindow::PixelOf(view, p);
    x0 = std::min(x0, at.x());
    y0 = std::min(y0, at.y());
    x1 = std::max(x1, at.x());
    y1 = std::max(y1, at.y());
  }
  outcome.box = QRect(QPoint(x0, y0), QPoint(x1, y1));
  QTest::mouseMove(window, QPoint(1, 1));
  if (!zun::test::xwindow::ChooseFromMenu(window, 27002, outcome.failure, 200)) {
    application.Quit();
    return;
  }
  // Lets pending events and repaints run before the view is grabbed.
  QTest::qWait(300);
  outcome.shot = view->GetWidget()->grab().toImage();
  // Set only once the picture exists; both early returns leave it false with the reason in
  // failure.
  outcome.driven = true;
  zun::test::xwindow::QuitWithoutSaving(application, 4);
}

TEST(StreetViewWindow, ThePerspectiveCommandDrawsTheBuildingFromTheStreet) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
  // Qt reads this variable when its application object is constructed, so it is set before
  // RunProgram; the 1 replaces a value already in the environment.
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  zun::test::TempFolder folder;
  std::string const path = folder.File("building-4.zun");
  Building const building(4, 1);
  // The document the tool target writes.
  ASSERT_TRUE(building.WriteDocument(path));

  Outcome outcome;
  zun::test::window::RunProgram([&](TApplicationZuN& application) { Drive(application, outcome, building, path); }, 60000);
  // Reset ahead of the first ASSERT, which would leave the test early.
  zun::platform::SetDialogService(nullptr);
  ASSERT_TRUE(outcome.driven) << outcome.failure;
  std::string const picture = ScratchFolder() + "/StreetView-storeys.png";
  // Saved before the pixel checks, so that the picture is there to look at when they fail.
  outcome.shot.save(QString::fromStdString(picture));
  RecordProperty("picture", picture);
  EXPECT_EQ(outcome.slot, 2u) << "the street camera is not current";

  QImage const& shot = outcome.shot;
  // Projected corners may lie beyond the view, and pixel() needs coordinates inside the image.
  QRect const box = outcome.box.intersected(QRect(0, 0, shot.width(), shot.height()));
  ASSERT_GT(box.width(), shot.width() / 4) << "the building does not fill the view";
  ASSERT_GT(box.height(), 20);
  // Ink in each of a 4 x 3 grid of cells over the building's box, and little outside it.
  auto dark = [&](int x, int y) { return qGray(shot.pixel(x, y)) < 128; };
  int cellsInked = 0;
  for (int cy = 0; cy < 3; ++cy) {
    for (int cx = 0; cx < 4; ++cx) {
      int ink = 0;
      // Multiplying before dividing makes neighbouring cells meet without gap or overlap: a height
      // of 100 splits at 33 and 66.
      for (int y = box.top() + cy * box.height() / 3; y < box.top() + (cy + 1) * box.height() / 3; ++y) {
        for (int x = box.left() + cx * box.width() / 4; x < box.left() + (cx + 1) * box.width() / 4; ++x) {
          ink += dark(x, y) ? 1 : 0;
        }
      }
      cellsInked += ink > 20 ? 1 : 0;
    }
  }
  EXPECT_EQ(cellsInked, 12) << "lines do not spread over the building";
  // Taken from the unclipped box, with 10 pixels of margin for strokes on its edge.
  QRect const around = outcome.box.adjusted(-10, -10, 10, 10);
  int outside = 0, total = 0;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) {
      if (!dark(x, y)) continue;
      ++total;
      outside += around.contains(x, y) ? 0 : 1;
    }
  }
  ASSERT_GT(total, 0);
  // Integer division: 1000 dark pixels allow at most 49 outside, and fewer than 20 in all fail
  // even with none outside.
  EXPECT_LT(outside, total / 20) << "lines drawn away from the building";
}

}  // namespace
