#include "exchange/kit/dwg/Streams2007.h"

#include "exchange/kit/OdError.h"

namespace kit::dwg {

StringStream2007 FindStrings2007(const uint8_t* data, std::size_t bytes, std::size_t end, Release release) {
  if (end == 0 || end > bytes * 8) throw OdError(ErrorCode::kDamagedFile, "the data's end lies outside the object");
  BitReader r(data, bytes, release);
  r.seek(end - 1);
  if (!r.B()) return {BitReader(data, 0, release), end - 1};
  if (end < 17) throw OdError(ErrorCode::kDamagedFile, "a string stream without its size");
  std::size_t sizeAt = end - 17;
  r.seek(sizeAt);
  std::size_t size = r.RS();
  if (size & 0x8000) {
    if (end < 33) throw OdError(ErrorCode::kDamagedFile, "a string stream without its size");
    sizeAt = end - 33;
    r.seek(sizeAt);
    size = (size & 0x7FFF) | (static_cast<std::size_t>(r.RS()) << 15);
  }
  if (size > sizeAt) throw OdError(ErrorCode::kDamagedFile, "a string stream of " + std::to_string(size) + " bits in " + std::to_string(sizeAt));
  StringStream2007 s{BitReader(data, bytes, release), sizeAt - size};
  s.strings.seek(s.start);
  s.strings.limit(sizeAt);
  return s;
}

void AppendStrings2007(BitWriter& data, const BitWriter& strings) {
  std::size_t const size = strings.position();
  if (size == 0) {
    data.B(false);
    return;
  }
  data.append(strings);
  if (size < 0x8000) {
    data.RS(static_cast<uint16_t>(size));
  } else {
    data.RS(static_cast<uint16_t>(size >> 15));
    data.RS(static_cast<uint16_t>((size & 0x7FFF) | 0x8000));
  }
  data.B(true);
}

}  // namespace kit::dwg
