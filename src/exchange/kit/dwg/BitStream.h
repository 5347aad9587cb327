// The DWG bit stream: values packed at bit boundaries, most significant bit first within each
// byte, multi-byte raw values little-endian. The reader never reads past the bits it was given:
// any read that would raises OdError, so a hostile size or count ends in a clear error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/kit/Geometry.h"

namespace kit::dwg {

// The release of a drawing, by its six-byte code; the codec's variants depend on it.
enum class Release : uint8_t { kR13 = 13, kR14 = 14, kR2000 = 15, kR2004 = 18, kR2007 = 21 };

// A handle reference as stored: its code (the relation it expresses) and its value.
struct HandleRef {
  uint8_t code = 0;
  uint64_t value = 0;
  // The absolute handle, relative codes resolved against the referring object's handle;
  // 0 is the null reference.
  uint64_t resolve(uint64_t reference) const;
};

class BitReader {
 public:
  BitReader(const uint8_t* data, std::size_t bytes, Release release = Release::kR2000);
  BitReader(std::string_view bytes, Release release = Release::kR2000)
      : BitReader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), release) {}

  std::size_t position() const { return pos_; }             // in bits
  std::size_t size() const { return end_; }                 // in bits
  std::size_t bitsLeft() const { return end_ - pos_; }
  void seek(std::size_t bit);                               // raises past the end
  // Narrows the readable bits to [position, bit); raises when bit lies outside.
  void limit(std::size_t bit);
  Release release() const { return release_; }

  bool B();
  uint8_t BB();
  uint8_t B3();
  uint16_t BS();
  uint32_t BL();
  uint64_t BLL();
  double BD();
  double DD(double defaultValue);
  uint8_t RC();
  uint16_t RS();
  uint32_t RL();
  double RD();
  int64_t MC();         // signed modular char
  uint64_t UMC();       // unsigned modular char
  uint64_t MS();        // modular short
  HandleRef H();
  std::string TV();     // 8-bit text of the drawing's code page, as stored; from 2007 on the
                        // UTF-16 text of the attached string stream, as UTF-8
  std::string TU();     // UTF-16 text (a count of units, then the units) as UTF-8, lone
                        // surrogates as U+FFFD
  Point3 BE();          // extrusion
  double BT();          // thickness
  uint16_t OT();        // object type
  int16_t CMC();        // colour index (from 2004 on, an index or a true colour's nearest code)
  Point3 BD3();
  Point3 RD2();
  Point3 RD3();
  Point3 DD2(Point3 defaultValue);
  void bytes(uint8_t* out, std::size_t n);
  void skip(std::size_t bits);
  // From 2007 on an object keeps its texts, and the header its handles, in streams of their own:
  // TV and H then read from these (nullptr: from this stream).
  void attachStrings(BitReader* strings) { strings_ = strings; }
  void attachHandles(BitReader* handles) { handles_ = handles; }
  // A handle of this stream, whatever is attached.
  HandleRef ownH();

 private:
  void need(std::size_t bits) const;
  unsigned bit();
  uint8_t byteAt();
  const uint8_t* data_;
  std::size_t pos_ = 0, end_ = 0;
  Release release_;
  BitReader* strings_ = nullptr;
  BitReader* handles_ = nullptr;
};

class BitWriter {
 public:
  explicit BitWriter(Release release = Release::kR2000) : release_(release) { buf_.reserve(64); }
  std::size_t position() const { return pos_; }
  const std::vector<uint8_t>& data() const { return buf_; }
  std::vector<uint8_t> take() { return std::move(buf_); }
  Release release() const { return release_; }

  void B(bool v);
  void BB(uint8_t v);
  void B3(uint8_t v);
  void BS(uint16_t v);
  void BL(uint32_t v);
  void BLL(uint64_t v);
  void BD(double v);
  void DD(double v, double defaultValue);
  void RC(uint8_t v);
  void RS(uint16_t v);
  void RL(uint32_t v);
  void RD(double v);
  void MC(int64_t v);
  void UMC(uint64_t v);
  void MS(uint64_t v);
  void H(uint8_t code, uint64_t value);
  void TV(const std::string& s);  // from 2007 on, with strings attached: TU there
  // UTF-8 as UTF-16 (a count of units, then the units); \\U+XXXX escapes as their characters.
  void TU(const std::string& s);
  void BE(Point3 v);
  void BT(double v);
  void OT(uint16_t v);
  void CMC(int16_t index);
  void BD3(Point3 p);
  void RD2(Point3 p);
  void RD3(Point3 p);
  void DD2(Point3 p, Point3 defaultValue);
  void bytes(const uint8_t* p, std::size_t n);
  // Overwrites 32 bits at a bit position already written (a size known only later).
  void patchRL(std::size_t bit, uint32_t v);
  // Pads with zero bits to the next byte.
  void align();
  // Appends every bit another writer holds.
  void append(const BitWriter& other);
  // From 2007 on an object's texts, and the header's handles, go to writers of their own.
  void attachStrings(BitWriter* strings) { strings_ = strings; }
  void attachHandles(BitWriter* handles) { handles_ = handles; }
  void ownH(uint8_t code, uint64_t value);  // a handle in this stream, whatever is attached

 private:
  void bits(uint64_t v, unsigned n);
  std::vector<uint8_t> buf_;
  std::size_t pos_ = 0;
  Release release_;
  BitWriter* strings_ = nullptr;
  BitWriter* handles_ = nullptr;
};

// UTF-16 (little-endian units) as UTF-8, up to the first zero unit; a lone surrogate gives U+FFFD.
std::string Utf16ToUtf8(const uint8_t* le, std::size_t units);

// The format's 16-bit CRC over bytes, from a seed.
uint16_t Crc16(const uint8_t* data, std::size_t n, uint16_t seed);
inline uint16_t Crc16(std::string_view bytes, uint16_t seed) {
  return Crc16(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), seed);
}

}  // namespace kit::dwg
