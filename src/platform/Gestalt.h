// The machine and system facts the environment record asks for, by the four-character selectors
// of the Mac's Gestalt call. Linux has no such table: the selectors it can answer (the memory
// sizes) get their real value, every other one the value of an absent fact, 0.
#pragma once

#include <cstdint>

namespace zun::platform {

// Always 0 (success); `answer` receives the value, 0 for a fact this system does not give.
short Gestalt(uint32_t selector, int32_t* answer);

}  // namespace zun::platform
