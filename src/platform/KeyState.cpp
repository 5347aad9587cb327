#include "platform/KeyState.h"

namespace zun::platform {

namespace {
KeyMap gKeys{};
void (*gPump)() = nullptr;
}

void SetKeyDown(int keyCode, bool down) {
  if (keyCode < 0 || keyCode > 127) return;
  const auto bit = static_cast<uint8_t>(1u << (keyCode % 8));
  uint8_t& byte = gKeys[static_cast<std::size_t>(keyCode / 8)];
  byte = static_cast<uint8_t>(down ? byte | bit : byte & ~bit);
}

void ReleaseAllKeys() { gKeys.fill(0); }

KeyMap GetKeys() {
  if (gPump != nullptr) gPump();
  return gKeys;
}

void SetKeyPump(void (*pump)()) { gPump = pump; }

}  // namespace zun::platform
