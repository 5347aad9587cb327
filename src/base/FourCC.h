// Four-character codes (file kinds, chunk and list tags, answers of dialogs and side tests) are
// 32-bit numbers whose value is the code read as a big-endian number: FourCC("DATA") == 0x44415441.
#pragma once

#include <cstdint>

namespace zun {

constexpr uint32_t FourCC(const char (&code)[5]) {
  return (uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16) |
         (uint32_t(uint8_t(code[2])) << 8) | uint32_t(uint8_t(code[3]));
}

}  // namespace zun
