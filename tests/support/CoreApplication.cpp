#include "support/CoreApplication.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

namespace zun::test {

namespace {

template <typename Application>
void EnsureApplication() {
  if (QCoreApplication::instance() != nullptr) return;
  static int argc = 1;
  static char name[] = "zun_test";
  static char* argv[] = {name, nullptr};
  static Application* application = new Application(argc, argv);
  (void)application;
}

}  // namespace

void EnsureCoreApplication() { EnsureApplication<QCoreApplication>(); }

void EnsureGuiApplication() { EnsureApplication<QApplication>(); }

bool ProcessEventsUntil(const std::function<bool()>& done, int milliseconds) {
  QDeadlineTimer deadline(milliseconds);
  while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

}  // namespace zun::test
