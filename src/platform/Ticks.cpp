#include "platform/Ticks.h"

#include <chrono>
#include <utility>

namespace zun::platform {

namespace {

const auto gStart = std::chrono::steady_clock::now();
std::function<uint64_t()> gClock;

}  // namespace

uint64_t MicrosecondsSinceStart() {
  if (gClock) return gClock();
  auto elapsed = std::chrono::steady_clock::now() - gStart;
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count());
}

uint32_t TickCount() { return static_cast<uint32_t>(MicrosecondsSinceStart() * 60 / 1000000); }

void SetClockForTests(std::function<uint64_t()> microseconds) { gClock = std::move(microseconds); }

}  // namespace zun::platform
