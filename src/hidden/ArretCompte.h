// The user's stop as the hiding polls it between masks. A whole run asks it millions of times:
// reading the clock each time cost as much as the cutting itself. A stop already seen answers at
// once; otherwise the clock is read only once every kPasArret calls, which at a few tens of
// nanoseconds a mask still reads it far more often than the poll interval.
#pragma once

#include <cstdint>

#include "database/KbArret.h"

namespace zun::hidden {

inline constexpr uint32_t kPasArret = 256;

inline unsigned char KbArretCompte() {
  if (gKbArretStop != 0) return gKbArretStop;
  static uint32_t compte = 0;
  if (++compte % kPasArret != 0) return 0;
  return KbArret();
}

}  // namespace zun::hidden
