// Four-character answers of the side and visibility tests.
#pragma once

#include <cstdint>

#include "base/FourCC.h"

// A 32-bit four-character code, its first character in the most significant byte.
using CodeVoir = int32_t;

namespace zun {

// On the visible side.
inline constexpr CodeVoir kVisible = static_cast<CodeVoir>(FourCC("__VI"));
// On the hidden side.
inline constexpr CodeVoir kHidden = static_cast<CodeVoir>(FourCC("__CA"));
// In the plane (within the dead band), or a set of points on both sides.
inline constexpr CodeVoir kPartial = static_cast<CodeVoir>(FourCC("__PA"));
// Not decided yet; counts as hidden.
inline constexpr CodeVoir kUndecided = static_cast<CodeVoir>(FourCC("__ND"));
// A cut record whose content lies in a surplus table.
inline constexpr CodeVoir kInSurplus = static_cast<CodeVoir>(FourCC("__RF"));
// A free surplus slot.
inline constexpr CodeVoir kFreeSlot = static_cast<CodeVoir>(FourCC("__DI"));

}  // namespace zun
