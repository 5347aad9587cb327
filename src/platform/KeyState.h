// Which keys are down now, as a 128-bit key map: byte k holds key codes 8k to 8k+7, key code c as
// bit c mod 8 of its byte. Key codes are the classic Mac virtual key codes.
//
// The window layer's event filter feeds it from key presses and releases; long computations read
// it through KbArret; tests set it directly.
#pragma once

#include <array>
#include <cstdint>

namespace zun::platform {

using KeyMap = std::array<uint8_t, 16>;

enum : int {
  kKeyTab = 48,
  kKeyEscape = 53,
  kKeyLeftArrow = 123,
  kKeyRightArrow = 124,
  kKeyDownArrow = 125,
  kKeyUpArrow = 126,
};

// Codes outside 0 to 127 are ignored.
void SetKeyDown(int keyCode, bool down);
void ReleaseAllKeys();
// The key map as it stands, after the installed pump (if any) has taken in the key events waiting
// in the window system.
KeyMap GetKeys();
// The window layer installs the pump that GetKeys runs first; null removes it.
void SetKeyPump(void (*pump)());

}  // namespace zun::platform
