// The framework's rectangle of 32-bit coordinates (view and window frames).
#pragma once

#include <cstdint>

struct CLongRect_AC {
  int32_t top = 0;
  int32_t left = 0;
  int32_t bottom = 0;
  int32_t right = 0;
};
