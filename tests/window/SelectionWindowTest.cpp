// The program in a real X window, started as the entry point starts it: three walls drawn by
// clicks, box-selected by a mouse drag, dragged by a metre, dragged with Alt into a copy, and the
// two changes undone; the plan grabbed after each step shows the walls where the drags put them.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMouseEvent>
#include <QTimer>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/document/TZunDoc.h"
#include "app/ui/TApplicationZuN.h"
#include "app/ui/TZuNView.h"
#include "database/BaseDD.h"
#include "elements/blocks/Bloc.h"
#include "model/ElemBase.h"
#include "platform/framework/Desktop.h"
#include "platform/framework/TCommand.h"
#include "prefs/PrefSnap.h"
#include "prefs/PreferenceDoc.h"
#include "prefs/Trame.h"
#include "support/CoreApplication.h"
#include "support/TestScratch.h"
#include "support/ToolDriving.h"
#include "support/WindowDriving.h"
#include "tools/building/FoncCrBloc.h"
#include "tools/edit/FoncSelect.h"

namespace fw = zun::framework;
using zun::test::window::ClickAt;
using zun::test::window::DragAt;
using zun::test::window::Mouse;
using zun::test::window::Settle;

namespace {

constexpr int32_t kUndo = 10101;

struct Wall {
  XPoint3 middle;  // of the bottom
  bool selected;
};

std::vector<Wall> Walls(TZunDoc* doc) {
  std::vector<Wall> walls;
  BaseDD* const base = doc->GetBase();
  base->Unlock();
  for (uint32_t id = 1; id <= base->GetNbElem(); ++id) {
    ElemBase* const e = base->ElementAt(id);
    if (e != nullptr && !e->Is(kElemDead) && e->GetType() == kTypeBloc) {
      auto* const wall = static_cast<Bloc*>(e);
      XPoint3 m(0, 0, 0);
      for (uint32_t k = 0; k < 4; ++k) m = m + (wall->GetPtBas(k) - XPoint3(0, 0, 0)) * 0.25;
      walls.push_back({m, e->Is(kElemSelected)});
    }
    base->Unlock();
  }
  return walls;
}

// The plan once the pointer has passed over a blank corner of the view and left it: the reticle
// and the ghost of the last drag, which live over the plan, are gone.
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

bool InkedNear(QImage const& image, QPoint at) { return zun::test::window::InkedNear(image, at, 5); }

TEST(SelectionWindow, ABoxSelectsThreeWallsThatADragMovesAndAnAltDragCopies) {
  if (!zun::test::window::HasDisplay()) GTEST_SKIP() << "no X display";
  zun::test::window::RunWithNewDrawing([&](zun::test::window::FrontDrawing& front) {
    TZunDoc* const doc = front.doc;
    QWidget* const widget = front.view;
    QMainWindow* const window = front.window;
    // Clicks take the pixel's point: no grid, no element under them to snap to.
    doc->GetPrefDoc()->fPrefSnap->IPrefSnap(0);
    doc->GetPrefDoc()->fTrame->calage = 0;

    // Three walls 120 pixels long, 40 pixels apart.
    QAction* const wallItem = zun::test::MenuAction(window, FoncCrBloc::kCmdMur);
    ASSERT_NE(wallItem, nullptr);
    wallItem->trigger();
    Settle(100);
    QPoint const c(widget->width() / 2, widget->height() / 2);
    std::vector<QPoint> middles;
    for (int k = 0; k < 3; ++k) {
      QPoint const left = c + QPoint(-60, -40 + 40 * k);
      ClickAt(widget, left);
      ClickAt(widget, left + QPoint(120, 0));
      middles.push_back(left + QPoint(60, 0));
    }
    std::vector<Wall> const drawn = Walls(doc);
    ASSERT_EQ(drawn.size(), 3u);

    // The selection tool from the Modify menu; a box around the three walls.
    QAction* const selectItem = zun::test::MenuAction(window, FoncSelect::kCmdMove);
    ASSERT_NE(selectItem, nullptr);
    ASSERT_TRUE(selectItem->isEnabled());
    selectItem->trigger();
    Settle(100);
    DragAt(widget, c + QPoint(-100, -80), c + QPoint(100, 80));
    for (const Wall& w : Walls(doc)) EXPECT_TRUE(w.selected);

    // A metre in pixels at the view's scale.
    XPoint2 origin;
    XPoint2 across;
    doc->GetZuNView()->ViewToUserCoord(CLongPoint_AC{c.x(), c.y()}, origin);
    doc->GetZuNView()->ViewToUserCoord(CLongPoint_AC{c.x() + 100, c.y()}, across);
    double const perPixel = std::abs(across.x - origin.x) / 100.0;
    ASSERT_GT(perPixel, 0.0);
    int const metre = static_cast<int>(std::lround(100000.0 / perPixel));
    ASSERT_GT(metre, 3);
    ASSERT_LT(metre, 200);

    // Dragged from the middle wall by a metre to the right.
    DragAt(widget, middles[1], middles[1] + QPoint(metre, 0));
    std::vector<Wall> const moved = Walls(doc);
    ASSERT_EQ(moved.size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
      EXPECT_NEAR(moved[k].middle.x - drawn[k].middle.x, metre * perPixel, perPixel) << k;
      EXPECT_NEAR(moved[k].middle.y, drawn[k].middle.y, 1e-6) << k;
    }
    QImage const afterMove = PlanImage(doc);
    for (QPoint const& m : middles) {
      EXPECT_TRUE(InkedNear(afterMove, m + QPoint(metre, 0)));
      EXPECT_FALSE(InkedNear(afterMove, m - QPoint(60 - 4, 0)));  // the old left ends are blank
    }

    // Dragged down with Alt: a copy of the three below, the originals stay where they were.
    QPoint const from = middles[1] + QPoint(metre, 0);
    DragAt(widget, from, from + QPoint(0, 120), Qt::AltModifier);
    std::vector<Wall> const copied = Walls(doc);
    ASSERT_EQ(copied.size(), 6u);
    for (size_t k = 0; k < 3; ++k) {
      EXPECT_NEAR(copied[k].middle.x, moved[k].middle.x, 1e-6);
      EXPECT_FALSE(copied[k].selected);
      EXPECT_TRUE(copied[k + 3].selected);
      EXPECT_NEAR(std::abs(copied[k + 3].middle.y - moved[k].middle.y), 120 * perPixel, perPixel) << k;
    }
    QImage const afterCopy = PlanImage(doc);
    for (QPoint const& m : middles) {
      EXPECT_TRUE(InkedNear(afterCopy, m + QPoint(metre, 0)));
      EXPECT_TRUE(InkedNear(afterCopy, m + QPoint(metre, 120)));
    }

    // Two undos: the walls as they were drawn.
    QAction* const undo = zun::test::MenuAction(window, kUndo);
    ASSERT_NE(undo, nullptr);
    undo->trigger();
    Settle(50);
    undo->trigger();
    Settle(50);
    std::vector<Wall> const undone = Walls(doc);
    ASSERT_EQ(undone.size(), 3u);
    for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(undone[k].middle.x, drawn[k].middle.x, 1e-6) << k;
    QImage const afterUndo = PlanImage(doc);
    // The pictures stay for a person to look at.
    std::filesystem::path const scratch = std::filesystem::path(zun::test::ScratchFolder()) / "SelectionWindow";
    std::filesystem::create_directories(scratch);
    afterMove.save(QString::fromStdString((scratch / "moved.png").string()));
    afterCopy.save(QString::fromStdString((scratch / "copied.png").string()));
    afterUndo.save(QString::fromStdString((scratch / "undone.png").string()));
    for (QPoint const& m : middles) {
      EXPECT_TRUE(InkedNear(afterUndo, m));
      EXPECT_FALSE(InkedNear(afterUndo, m + QPoint(0, 120)));
    }
  });
}

}  // namespace
