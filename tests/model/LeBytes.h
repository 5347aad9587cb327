// Golden bytes for record formats, built field by field from the layout tables (little-endian,
// doubles as IEEE 754), never captured from the program's own output.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace zun::test {

class LeBytes {
 public:
  LeBytes& U8(uint32_t v) {
    fBytes += static_cast<char>(v & 0xFF);
    return *this;
  }
  LeBytes& U16(uint32_t v) { return U8(v).U8(v >> 8); }
  LeBytes& I16(int32_t v) { return U16(static_cast<uint32_t>(v) & 0xFFFF); }
  LeBytes& U32(uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
  LeBytes& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
  LeBytes& D(double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return U32(static_cast<uint32_t>(bits)).U32(static_cast<uint32_t>(bits >> 32));
  }
  LeBytes& P3(double x, double y, double z) { return D(x).D(y).D(z); }
  LeBytes& Raw(std::string const& bytes) {
    fBytes += bytes;
    return *this;
  }

  std::string const& Str() const { return fBytes; }
  std::size_t Size() const { return fBytes.size(); }

 private:
  std::string fBytes;
};

}  // namespace zun::test
