// A Qt application object for tests that need an event loop (deferred commands, timers). Made
// once, on first use, and kept for the rest of the test program.
#pragma once

#include <functional>

namespace zun::test {

void EnsureCoreApplication();
// The same with a widget application, for tests of windows and menus; a test program uses one or
// the other.
void EnsureGuiApplication();
// Runs the event loop until `done` answers true or `milliseconds` have passed; answers `done()`.
bool ProcessEventsUntil(const std::function<bool()>& done, int milliseconds = 2000);

}  // namespace zun::test
