// Presses Escape at a chosen poll of the user's stop: every poll reads the keys (the clock leaps a
// second per reading) and the key pump, which runs before each reading, counts them.
#pragma once

#include <cstdint>

#include "database/KbArret.h"
#include "platform/KeyState.h"
#include "platform/Ticks.h"

namespace zun::test {

class AbortAtPoll {
 public:
  // Escape goes down at poll `n` (1 the first); 0 never. Polls are counted from here on.
  explicit AbortAtPoll(int32_t n) {
    Compte() = 0;
    Cible() = n;
    static uint64_t now = 0;
    zun::platform::SetClockForTests([] { return now += 1000000; });
    zun::platform::SetKeyPump([] {
      if (++Compte() == Cible()) zun::platform::SetKeyDown(zun::platform::kKeyEscape, true);
    });
  }
  ~AbortAtPoll() {
    zun::platform::SetKeyPump(nullptr);
    zun::platform::ReleaseAllKeys();
    zun::platform::SetClockForTests({});
    gKbArretStop = 0;
  }
  AbortAtPoll(AbortAtPoll const&) = delete;
  AbortAtPoll& operator=(AbortAtPoll const&) = delete;

  // The polls that read the keys so far.
  static int32_t Polls() { return Compte(); }

 private:
  static int32_t& Compte() {
    static int32_t n = 0;
    return n;
  }
  static int32_t& Cible() {
    static int32_t n = 0;
    return n;
  }
};

}  // namespace zun::test
