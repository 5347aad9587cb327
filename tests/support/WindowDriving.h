// What the real-window tests do as a person would: mouse events, letting the window settle, and
// looking for ink in a grabbed picture; and the guard that ends the program's loop whatever happens.
#pragma once

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

#include "app/ui/TApplicationZuN.h"
#include "base/FourCC.h"
#include "platform/Dialogs.h"
#include "platform/framework/TCommand.h"
#include "support/CoreApplication.h"

namespace zun::test::window {

inline void Mouse(QWidget* widget, QEvent::Type type, QPoint at) {
  Qt::MouseButton const button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  Qt::MouseButtons const held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
  QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, held, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

inline void Settle(int milliseconds = 30) {
  zun::test::ProcessEventsUntil([] { return false; }, milliseconds);
}

// A user's click: the pointer moves there, presses and releases.
inline void ClickAt(QWidget* widget, QPoint at) {
  Mouse(widget, QEvent::MouseMove, at);
  Settle();
  Mouse(widget, QEvent::MouseButtonPress, at);
  Mouse(widget, QEvent::MouseButtonRelease, at);
  Settle();
}

// Ink (not the white paper) within `reach` pixels of `at`.
inline bool InkedNear(QImage const& image, QPoint at, int reach = 2) {
  for (int dy = -reach; dy <= reach; ++dy) {
    for (int dx = -reach; dx <= reach; ++dx) {
      QPoint const p = at + QPoint(dx, dy);
      if (image.valid(p) && (image.pixel(p) & 0xFFFFFF) != 0xFFFFFFu) return true;
    }
  }
  return false;
}

// Whatever happens in the test, the program's loop ends: a document left changed by a failure is
// closed without saving.
struct QuitWithoutSaving {
  TApplicationZuN& application;
  bool& finished;
  ~QuitWithoutSaving() {
    finished = true;
    zun::platform::ScriptedDialogs dialogs;
    for (int i = 0; i < 4; ++i) dialogs.Push(zun::FourCC("dont"));
    zun::platform::SetDialogService(&dialogs);
    application.DispatchCommand(zun::framework::kCmdQuit);
    zun::platform::SetDialogService(nullptr);
  }
};

}  // namespace zun::test::window
