// The Reed-Solomon codes of DWG 2007 files: 255-byte blocks over GF(256), the data first and the
// parity after it, the first root of the generator alpha^1. The file header and the system pages
// (page map and section map) carry 16 parity bytes a block (239 data bytes, up to 8 byte errors
// corrected); the data pages 4 (251 data bytes, up to 2). A page of several blocks interleaves
// them: byte i of block k stands at i * blocks + k.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kit::dwg {

class ReedSolomon {
 public:
  static constexpr unsigned kBlock = 255;
  ReedSolomon(unsigned primitive, unsigned parity);  // parity: 4, 8, 12 or 16 bytes
  unsigned parity() const { return parity_; }
  unsigned dataBytes() const { return kBlock - parity_; }
  // Writes the parity of block[0, dataBytes()) into block[dataBytes(), 255).
  void encode(uint8_t* block) const;
  // Corrects a block in place: the number of bytes corrected, or -1 when the errors are more than
  // the code corrects (the block is then left as it was).
  int decode(uint8_t* block) const;

 private:
  uint8_t mul(uint8_t a, uint8_t b) const { return a && b ? exp_[log_[a] + log_[b]] : 0; }
  uint8_t exp_[512] = {};
  uint8_t log_[256] = {};
  uint8_t gen_[17] = {};         // the generator polynomial, by degree
  uint8_t rootMul_[16][256] = {};  // multiplication by alpha^(j + 1)
  uint8_t genMul_[16][256] = {};   // multiplication by the generator's coefficient of degree j
  unsigned parity_;
};

// The code of the file header and the system pages, and the code of the data pages.
const ReedSolomon& SystemCode2007();
const ReedSolomon& DataCode2007();

struct RsResult {
  std::size_t corrected = 0;  // bytes corrected
  std::size_t failed = 0;     // blocks that could not be corrected
};

// Decodes `blocks` interleaved blocks of raw (blocks * 255 bytes) into their data bytes
// (blocks * dataBytes()), correcting what the code corrects; a block that cannot be corrected
// gives its data as stored and counts among the failed.
RsResult DecodeInterleaved(const ReedSolomon& code, const uint8_t* raw, std::size_t blocks, uint8_t* out);
// The interleaved blocks of data (blocks * dataBytes() bytes, the last block padded with zeros).
std::string EncodeInterleaved(const ReedSolomon& code, std::string_view data, std::size_t blocks);

}  // namespace kit::dwg
