#include "platform/framework/KeyPump.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include <memory>
#include <utility>
#include <vector>

#include "platform/KeyState.h"

namespace zun::framework {

namespace {

bool gPumping = false;

// Whether an event could act on the program now: input of any kind, painting and exposure, new
// sizes and layouts (a view resized mid-trace would lose the picture it draws into), a window
// closing, drops. Such events wait for the loop.
bool MustWait(QEvent const& event) {
  if (event.isInputEvent()) return true;
  switch (event.type()) {
    case QEvent::Paint:
    case QEvent::UpdateRequest:
    case QEvent::Expose:
    case QEvent::Resize:
    case QEvent::Move:
    case QEvent::LayoutRequest:
    case QEvent::Close:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
    case QEvent::Shortcut:
      return true;
    default:
      return false;
  }
}

bool IsPaint(QEvent const& event) {
  return event.type() == QEvent::Paint || event.type() == QEvent::UpdateRequest || event.type() == QEvent::Expose;
}

class KeyOnlyFilter : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!MustWait(*event)) return false;
    // A paint waits as a fresh update of the windows: the window system's own requests do not
    // survive being handed back.
    if (IsPaint(*event)) {
      repaint = true;
      return true;
    }
    // A press shows in the key map at once. A release waits like the rest, so that a key pressed
    // and let go between two polls is still seen down by the poll that follows.
    if (event->type() == QEvent::KeyPress) {
      int const code = MacKeyCode(static_cast<QKeyEvent*>(event)->key());
      if (code >= 0) zun::platform::SetKeyDown(code, true);
    }
    kept.emplace_back(QPointer<QObject>(watched), std::unique_ptr<QEvent>(event->clone()));
    return true;
  }
  std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> kept;
  bool repaint = false;
};

}  // namespace

bool IsPumpingKeys() { return gPumping; }

void PumpKeyEvents() {
  QCoreApplication* const application = QCoreApplication::instance();
  if (application == nullptr || gPumping || QThread::currentThread() != application->thread()) return;
  gPumping = true;
  KeyOnlyFilter filter;
  // The filter installed last is asked first: the program's own filters see the kept events when
  // they come back.
  application->installEventFilter(&filter);
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  application->removeEventFilter(&filter);
  gPumping = false;
  for (auto& [receiver, event] : filter.kept) {
    if (receiver != nullptr) QCoreApplication::postEvent(receiver, event.release());
  }
  if (filter.repaint && qobject_cast<QApplication*>(application) != nullptr) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (!window->isVisible()) continue;
      window->update();
      // The update the window was waiting for was taken by the pump: ask for one again.
      QCoreApplication::postEvent(window, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    }
  }
}

int MacKeyCode(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Tab: return zun::platform::kKeyTab;
    case Qt::Key_Escape: return zun::platform::kKeyEscape;
    case Qt::Key_Left: return zun::platform::kKeyLeftArrow;
    case Qt::Key_Right: return zun::platform::kKeyRightArrow;
    case Qt::Key_Down: return zun::platform::kKeyDownArrow;
    case Qt::Key_Up: return zun::platform::kKeyUpArrow;
    default: return -1;
  }
}

}  // namespace zun::framework
