// What the real-window tests do as a person would: mouse events, letting the window settle, and
// looking for ink in a grabbed picture; and the guard that ends the program's loop whatever happens.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <functional>

#include "app/document/TZunDoc.h"
#include "app/ui/TApplicationZuN.h"
#include "app/ui/TZuNView.h"
#include "base/FourCC.h"
#include "platform/Dialogs.h"
#include "platform/framework/Desktop.h"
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

// A press at `from`, the pointer moved there in four steps with the button held, and the release,
// with `atRelease` held during the last move and the release.
inline void DragAt(QWidget* widget, QPoint from, QPoint to, Qt::KeyboardModifiers atRelease = Qt::NoModifier) {
  Mouse(widget, QEvent::MouseMove, from);
  Settle();
  Mouse(widget, QEvent::MouseButtonPress, from);
  Settle();
  for (int step = 1; step <= 4; ++step) {
    QPoint const at = from + (to - from) * step / 4;
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(widget->mapToGlobal(at)), Qt::NoButton, Qt::LeftButton,
                     step == 4 ? atRelease : Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    Settle();
  }
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(to), QPointF(widget->mapToGlobal(to)), Qt::LeftButton,
                      Qt::NoButton, atRelease);
  QApplication::sendEvent(widget, &release);
  Settle();
}

// The drawing in front when the program has started, with its plan view and main window.
struct FrontDrawing {
  TApplicationZuN& application;
  TZunDoc* doc;
  QWidget* view;
  QMainWindow* window;
};

// Whether a real window can be shown; the tests skip without one.
inline bool HasDisplay() { return std::getenv("DISPLAY") != nullptr; }

// The program started as its entry point starts it, in this process and on the X display: with no
// file given it opens a new drawing. `body` runs inside the program's loop with that drawing; the
// loop then ends, the drawing closed unsaved, whatever happened in `body`.
inline void RunWithNewDrawing(std::function<void(FrontDrawing&)> const& body) {
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  int argc = 1;
  char name[] = "zun";
  char* argv[] = {name, nullptr};
  zun::framework::DesktopSession session(argc, argv, "ZuN");
  TApplicationZuN application;
  application.SetLaunchFiles(session.Arguments(), true);
  bool finished = false;
  QTimer::singleShot(0, [&] {
    QuitWithoutSaving quit{application, finished};
    Settle(200);
    if (application.GetDocuments().empty()) {
      ASSERT_TRUE(application.DispatchCommand(zun::framework::kCmdNew));
    }
    auto const& documents = application.GetDocuments();
    ASSERT_FALSE(documents.empty());
    auto* const doc = static_cast<TZunDoc*>(documents.back().get());
    zun::framework::RunPendingCommands(nullptr);
    ASSERT_NE(doc->GetZuNView(), nullptr);
    QWidget* const view = doc->GetZuNView()->GetWidget();
    auto* const window = qobject_cast<QMainWindow*>(view->window());
    ASSERT_NE(window, nullptr);
    FrontDrawing front{application, doc, view, window};
    body(front);
  });
  EXPECT_EQ(application.Run(), 0);
  EXPECT_TRUE(finished);
}

// The program started as its entry point starts it, in this process and on the X display; `drive`
// runs once its first window is up, and the loop ends after `limitMs` milliseconds at the latest
// (a `drive` that quits ends it sooner).
inline void RunProgram(std::function<void(TApplicationZuN&)> const& drive, int limitMs) {
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  int argc = 1;
  char name[] = "zun";
  char* argv[] = {name, nullptr};
  zun::framework::DesktopSession session(argc, argv, "ZuN");
  TApplicationZuN application;
  application.SetLaunchFiles(session.Arguments(), true);
  QTimer::singleShot(300, [&] { drive(application); });
  QTimer::singleShot(limitMs, [&] { application.Quit(); });
  application.Run();
}

}  // namespace zun::test::window
