// The framework's rectangle of 32-bit coordinates (view and window frames).
#pragma once

#include <cstdint>

struct CLongRect_AC {
  int32_t top = 0;
  int32_t left = 0;
  int32_t bottom = 0;
  int32_t right = 0;
};

// The framework's point of 32-bit coordinates (pixels of a view, places on the screen).
struct CLongPoint_AC {
  int32_t h = 0;
  int32_t v = 0;
  friend bool operator==(const CLongPoint_AC&, const CLongPoint_AC&) = default;
};
