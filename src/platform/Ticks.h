// The program's clocks: ticks at 60 per second and microseconds, both monotonic since start-up.
// Tests inject their own time.
#pragma once

#include <cstdint>
#include <functional>

namespace zun::platform {

uint32_t TickCount();
uint64_t MicrosecondsSinceStart();

// Replaces the microsecond source (ticks follow it); an empty function restores the steady clock.
void SetClockForTests(std::function<uint64_t()> microseconds);

}  // namespace zun::platform
