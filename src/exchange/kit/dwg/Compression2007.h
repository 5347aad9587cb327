// The compression of DWG 2007 files: literal runs and back-references as in the paged files of
// 2004, coded otherwise, with the bytes of a literal run stored in a shuffled order (whole runs
// of 32 bytes, then the rest, each in its own order). The decompressor writes no byte past the
// capacity it is given and reads no byte past its input: a back-reference before the start, a
// run past the capacity or a stream cut short raises OdError.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kit::dwg {

std::string Decompress2007(const uint8_t* in, std::size_t n, std::size_t capacity);
inline std::string Decompress2007(std::string_view in, std::size_t capacity) {
  return Decompress2007(reinterpret_cast<const uint8_t*>(in.data()), in.size(), capacity);
}

// A stream with back-references found through a hash of three bytes; empty data gives an empty
// stream.
std::string Compress2007(std::string_view data);
// A stream holding the data as one literal run.
std::string CompressLiteral2007(std::string_view data);

}  // namespace kit::dwg
