// Four-character answers of the side and visibility tests.
#pragma once

#include <cstdint>

// A 32-bit four-character code, its first character in the most significant byte.
using CodeVoir = int32_t;

namespace zun {

constexpr int32_t FourCharCode(const char (&s)[5]) {
  return static_cast<int32_t>((static_cast<uint32_t>(static_cast<unsigned char>(s[0])) << 24) |
                              (static_cast<uint32_t>(static_cast<unsigned char>(s[1])) << 16) |
                              (static_cast<uint32_t>(static_cast<unsigned char>(s[2])) << 8) |
                              static_cast<uint32_t>(static_cast<unsigned char>(s[3])));
}

// On the visible side.
inline constexpr CodeVoir kVisible = FourCharCode("__VI");
// On the hidden side.
inline constexpr CodeVoir kHidden = FourCharCode("__CA");
// In the plane (within the dead band), or a set of points on both sides.
inline constexpr CodeVoir kPartial = FourCharCode("__PA");

}  // namespace zun
