// The string stream of a DWG 2007 object or header: the texts kept at the end of the data, before
// the handles. The last data bit says whether there are texts; if so, the 16 bits before it give
// the stream's size in bits (with its high bit set, 15 more bits before them), and the stream ends
// where its size begins.
#pragma once

#include <cstddef>
#include <cstdint>

#include "exchange/kit/dwg/BitStream.h"

namespace kit::dwg {

struct StringStream2007 {
  BitReader strings;       // over the texts alone (empty when there are none)
  std::size_t start = 0;   // the bit where the texts begin: the data ends there
};

// The string stream of data whose texts end before bit `end` (the handles' start); raises OdError
// for a size that reaches before the data's start.
StringStream2007 FindStrings2007(const uint8_t* data, std::size_t bytes, std::size_t end, Release release);

// The writing side: the bits of `strings` appended to `data` with their size and flag; the handles
// come after the result's last bit.
void AppendStrings2007(BitWriter& data, const BitWriter& strings);

}  // namespace kit::dwg
