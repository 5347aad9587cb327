// The program in a real X window: two segments drawn from the menu and joined in a corner, a
// contour drawn and one of its vertices moved, then the move undone. The pictures of the plan show
// the corner closed, the vertex moved and then back; they are kept in the test's scratch folder.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/document/TZunDoc.h"
#include "app/ui/TApplicationZuN.h"
#include "app/ui/TZuNView.h"
#include "platform/framework/Desktop.h"
#include "platform/framework/TCommand.h"
#include "prefs/PrefSnap.h"
#include "prefs/PreferenceDoc.h"
#include "support/CoreApplication.h"
#include "support/TestScratch.h"
#include "support/ToolDriving.h"
#include "support/WindowDriving.h"
#include "tools/base/Fonction.h"

namespace fw = zun::framework;
using zun::test::window::ClickAt;
using zun::test::window::Mouse;
using zun::test::window::Settle;

namespace {

constexpr int32_t kUndo = 10101;

// The plan drawn again from the database, the pointer gone from the view.
QImage PlanImage(TZunDoc* doc) {
  QWidget* const widget = doc->GetZuNView()->GetWidget();
  Mouse(widget, QEvent::MouseMove, QPoint(5, 5));
  Settle();
  Mouse(widget, QEvent::MouseMove, QPoint(-50, -50));
  Settle();
  doc->Retracer();
  Settle(100);
  return widget->grab().toImage();
}

bool Inked(QImage const& image, QPoint at) { return zun::test::window::InkedNear(image, at, 3); }

TEST(EditToolsWindow, ACornerJoinAndAMovedVertexShowInThePlanAndUndoPutsTheVertexBack) {
  if (!zun::test::window::HasDisplay()) GTEST_SKIP() << "no X display";
  std::filesystem::path const scratch = std::filesystem::path(zun::test::ScratchFolder()) / "EditToolsWindow";
  std::filesystem::remove_all(scratch);
  std::filesystem::create_directories(scratch);

  zun::test::window::RunWithNewDrawing([&](zun::test::window::FrontDrawing& front) {
    TApplicationZuN& application = front.application;
    TZunDoc* const doc = front.doc;
    QWidget* const widget = front.view;
    QMainWindow* const window = front.window;
    // Clicks take the pixel's point.
    doc->GetPrefDoc()->fPrefSnap->IPrefSnap(0);
    auto choose = [&](int32_t command) {
      QAction* const action = zun::test::MenuAction(window, command);
      ASSERT_NE(action, nullptr) << "an enabled menu item for " << command;
      action->trigger();
      Settle(100);
      ASSERT_NE(doc->FonctionActive(), nullptr);
      ASSERT_EQ(doc->FonctionActive()->GetNumFonction(), static_cast<uint32_t>(command));
    };
    QPoint const c(widget->width() / 2, widget->height() / 2);
    auto at = [&](int x, int y) { return c + QPoint(x, y); };

    // Two segments that do not meet: a horizontal one left of the centre, a vertical one right of it.
    choose(1200);
    for (QPoint const& p : {at(-120, 30), at(-60, 30), at(-20, 0), at(-20, -80)}) ClickAt(widget, p);
    QImage const drawn = PlanImage(doc);
    EXPECT_TRUE(Inked(drawn, at(-90, 30)));
    EXPECT_FALSE(Inked(drawn, at(-40, 30)));
    EXPECT_FALSE(Inked(drawn, at(-20, 15)));
    // Picked near the ends that are to meet.
    choose(1211);
    ClickAt(widget, at(-65, 30));
    ClickAt(widget, at(-20, -5));
    QImage const joined = PlanImage(doc);
    joined.save(QString::fromStdString((scratch / "joined.png").string()));
    EXPECT_TRUE(Inked(joined, at(-40, 30))) << "the horizontal segment reaches the corner";
    EXPECT_TRUE(Inked(joined, at(-20, 15))) << "the vertical segment reaches the corner";
    EXPECT_TRUE(Inked(joined, at(-20, 30)));

    // A contour of four vertices, ended on its last one; its vertex at (100, 20) moves to (140, 60).
    choose(1605);
    for (QPoint const& p : {at(40, -40), at(100, -40), at(100, 20), at(40, 20), at(40, 20)}) ClickAt(widget, p);
    QImage const square = PlanImage(doc);
    EXPECT_TRUE(Inked(square, at(100, -10)));
    EXPECT_FALSE(Inked(square, at(120, 10)));
    choose(1610);
    ClickAt(widget, at(99, 19));
    ClickAt(widget, at(140, 60));
    QImage const moved = PlanImage(doc);
    moved.save(QString::fromStdString((scratch / "moved.png").string()));
    EXPECT_TRUE(Inked(moved, at(120, 10))) << "the side to the moved vertex";
    EXPECT_FALSE(Inked(moved, at(100, -10))) << "the side to the vertex's old place";

    ASSERT_TRUE(application.DispatchCommand(kUndo));
    Settle();
    QImage const undone = PlanImage(doc);
    undone.save(QString::fromStdString((scratch / "undone.png").string()));
    EXPECT_TRUE(Inked(undone, at(100, -10)));
    EXPECT_FALSE(Inked(undone, at(120, 10)));
    // The corner stays.
    EXPECT_TRUE(Inked(undone, at(-40, 30)));
  });
}

}  // namespace
