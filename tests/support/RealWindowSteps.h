// Steps the real-window tests take through the program as it runs: a model point's pixel in a
// view, a click with the pointer, and a command chosen from the menu bar.
#pragma once

#include <QTest>
#include <QWidget>

#include <cmath>
#include <cstdint>
#include <string>

#include "app/ui/TZuNView.h"
#include "drawing/TDessin.h"
#include "support/ToolDriving.h"

namespace zun::test::xwindow {

// Where the model point `p` lands in the view's pixels.
inline QPoint PixelOf(TZuNView* view, XPoint3 const& p) {
  DevPointReel device[1];
  view->GetDessin()->User3ToDeviceCoord(&p, device, 1);
  return QPoint(static_cast<int>(std::lround(device[0].x)), static_cast<int>(std::lround(device[0].y)));
}

// The pointer moves there, then clicks, with time for the window to follow each step.
inline void ClickAt(QWidget* widget, QPoint at) {
  QTest::mouseMove(widget, at);
  QTest::qWait(15);
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
  QTest::qWait(15);
}

// Triggers the command's enabled menu action; without one, says so in `failure`.
inline bool ChooseFromMenu(QMainWindow* window, int32_t command, std::string& failure, int settleMs = 30) {
  QAction* const action = MenuAction(window, command);
  if (action == nullptr) {
    failure = "no enabled menu action for " + std::to_string(command);
    return false;
  }
  action->trigger();
  QTest::qWait(settleMs);
  return true;
}

}  // namespace zun::test::xwindow
