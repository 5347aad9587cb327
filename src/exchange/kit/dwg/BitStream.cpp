#include "exchange/kit/dwg/BitStream.h"

#include <array>
#include <bit>
#include <cstring>

#include "exchange/kit/OdError.h"
#include "exchange/kit/TextCodec.h"

namespace kit::dwg {

namespace {

[[noreturn]] void Past(std::size_t pos, std::size_t want, std::size_t end) {
  throw OdError(ErrorCode::kDamagedFile, "a value at bit " + std::to_string(pos) + " needs " + std::to_string(want) +
                                             " bits, " + std::to_string(end - pos) + " are left");
}

double FromBits(uint64_t b) { return std::bit_cast<double>(b); }
uint64_t ToBits(double d) { return std::bit_cast<uint64_t>(d); }

}  // namespace

uint64_t HandleRef::resolve(uint64_t reference) const {
  switch (code) {
    case 6: return reference + 1;
    case 8: return reference - 1;
    case 0xA: return reference + value;
    case 0xC: return reference - value;
    default: return value;
  }
}

BitReader::BitReader(const uint8_t* data, std::size_t bytes, Release release)
    : data_(data), end_(bytes * 8), release_(release) {}

void BitReader::need(std::size_t bits) const {
  if (bits > end_ - pos_) Past(pos_, bits, end_);
}

void BitReader::seek(std::size_t bit) {
  if (bit > end_) Past(pos_, bit - pos_, end_);
  pos_ = bit;
}

void BitReader::limit(std::size_t bit) {
  if (bit > end_ || bit < pos_) Past(pos_, bit > pos_ ? bit - pos_ : 0, end_);
  end_ = bit;
}

void BitReader::skip(std::size_t bits) {
  need(bits);
  pos_ += bits;
}

unsigned BitReader::bit() {
  unsigned const v = (data_[pos_ >> 3] >> (7 - (pos_ & 7))) & 1u;
  ++pos_;
  return v;
}

uint8_t BitReader::byteAt() {
  std::size_t const i = pos_ >> 3;
  unsigned const sh = pos_ & 7;
  uint8_t v = sh == 0 ? data_[i] : static_cast<uint8_t>((data_[i] << sh) | (data_[i + 1] >> (8 - sh)));
  pos_ += 8;
  return v;
}

bool BitReader::B() {
  need(1);
  return bit() != 0;
}

uint8_t BitReader::BB() {
  need(2);
  unsigned const hi = bit();
  return static_cast<uint8_t>((hi << 1) | bit());
}

uint8_t BitReader::B3() {
  uint8_t v = 0;
  for (int i = 0; i < 3; ++i) {
    need(1);
    unsigned const b = bit();
    v = static_cast<uint8_t>((v << 1) | b);
    if (!b) break;
  }
  return v;
}

uint8_t BitReader::RC() {
  need(8);
  return byteAt();
}

uint16_t BitReader::RS() {
  need(16);
  uint16_t const lo = byteAt();
  return static_cast<uint16_t>(lo | (byteAt() << 8));
}

uint32_t BitReader::RL() {
  need(32);
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(byteAt()) << (8 * i);
  return v;
}

double BitReader::RD() {
  need(64);
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(byteAt()) << (8 * i);
  return FromBits(v);
}

void BitReader::bytes(uint8_t* out, std::size_t n) {
  if (n > bitsLeft() / 8) Past(pos_, n * 8, end_);
  if ((pos_ & 7) == 0) {
    std::memcpy(out, data_ + (pos_ >> 3), n);
    pos_ += 8 * n;
    return;
  }
  for (std::size_t i = 0; i < n; ++i) out[i] = byteAt();
}

uint16_t BitReader::BS() {
  switch (BB()) {
    case 0: return RS();
    case 1: return RC();
    case 2: return 0;
    default: return 256;
  }
}

uint32_t BitReader::BL() {
  switch (BB()) {
    case 0: return RL();
    case 1: return RC();
    case 2: return 0;
    default: throw OdError(ErrorCode::kDamagedFile, "a long with the unused code 3 at bit " + std::to_string(pos_ - 2));
  }
}

uint64_t BitReader::BLL() {
  // The byte count is three plain bits.
  need(3);
  unsigned count = 0;
  for (int i = 0; i < 3; ++i) count = (count << 1) | bit();
  uint64_t v = 0;
  for (unsigned i = 0; i < count; ++i) v |= static_cast<uint64_t>(RC()) << (8 * i);
  return v;
}

double BitReader::BD() {
  switch (BB()) {
    case 0: return RD();
    case 1: return 1.0;
    case 2: return 0.0;
    default: throw OdError(ErrorCode::kDamagedFile, "a double with the unused code 3 at bit " + std::to_string(pos_ - 2));
  }
}

double BitReader::DD(double def) {
  uint64_t d = ToBits(def);
  switch (BB()) {
    case 0: return def;
    case 1:
      for (int i = 0; i < 4; ++i) d = (d & ~(0xFFull << (8 * i))) | (static_cast<uint64_t>(RC()) << (8 * i));
      return FromBits(d);
    case 2:
      for (int i = 4; i < 6; ++i) d = (d & ~(0xFFull << (8 * i))) | (static_cast<uint64_t>(RC()) << (8 * i));
      for (int i = 0; i < 4; ++i) d = (d & ~(0xFFull << (8 * i))) | (static_cast<uint64_t>(RC()) << (8 * i));
      return FromBits(d);
    default: return RD();
  }
}

int64_t BitReader::MC() {
  uint64_t v = 0;
  for (int shift = 0; shift < 64; shift += 7) {
    uint8_t const c = RC();
    if (!(c & 0x80)) {
      bool const negative = c & 0x40;
      v |= static_cast<uint64_t>(c & 0x3F) << shift;
      return negative ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
    }
    v |= static_cast<uint64_t>(c & 0x7F) << shift;
  }
  throw OdError(ErrorCode::kDamagedFile, "a modular char longer than 9 bytes");
}

uint64_t BitReader::UMC() {
  uint64_t v = 0;
  for (int shift = 0; shift < 64; shift += 7) {
    uint8_t const c = RC();
    v |= static_cast<uint64_t>(c & 0x7F) << shift;
    if (!(c & 0x80)) return v;
  }
  throw OdError(ErrorCode::kDamagedFile, "a modular char longer than 9 bytes");
}

uint64_t BitReader::MS() {
  uint64_t v = 0;
  for (int shift = 0; shift < 60; shift += 15) {
    uint16_t const w = RS();
    v |= static_cast<uint64_t>(w & 0x7FFF) << shift;
    if (!(w & 0x8000)) return v;
  }
  throw OdError(ErrorCode::kDamagedFile, "a modular short longer than 4 words");
}

HandleRef BitReader::H() {
  if (handles_) return handles_->H();
  return ownH();
}

HandleRef BitReader::ownH() {
  uint8_t const b = RC();
  HandleRef h;
  h.code = b >> 4;
  unsigned const counter = b & 0x0F;
  if (counter > 8) throw OdError(ErrorCode::kDamagedFile, "a handle of " + std::to_string(counter) + " bytes");
  for (unsigned i = 0; i < counter; ++i) h.value = (h.value << 8) | RC();
  return h;
}

std::string Utf16ToUtf8(const uint8_t* le, std::size_t units) {
  std::string s;
  s.reserve(units);
  for (std::size_t i = 0; i < units; ++i) {
    uint32_t c = le[2 * i] | (le[2 * i + 1] << 8);
    if (c == 0) break;  // a zero unit ends the text
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < units) {
      // A high surrogate takes the low one after it; alone it stands for U+FFFD.
      uint32_t const lo = le[2 * i + 2] | (le[2 * i + 3] << 8);
      if (lo >= 0xDC00 && lo < 0xE000) {
        c = 0x10000 + ((c - 0xD800) << 10) + (lo - 0xDC00);
        ++i;
      } else {
        c = 0xFFFD;
      }
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;
    }
    AppendUtf8(s, c);
  }
  return s;
}

std::string BitReader::TU() {
  uint16_t const n = BS();
  if (static_cast<std::size_t>(n) * 16 > bitsLeft()) Past(pos_, static_cast<std::size_t>(n) * 16, end_);
  std::string units(static_cast<std::size_t>(n) * 2, '\0');
  bytes(reinterpret_cast<uint8_t*>(units.data()), units.size());
  return Utf16ToUtf8(reinterpret_cast<const uint8_t*>(units.data()), n);
}

std::string BitReader::TV() {
  if (strings_) return strings_->TU();
  uint16_t const n = BS();
  if (static_cast<std::size_t>(n) * 8 > bitsLeft()) Past(pos_, static_cast<std::size_t>(n) * 8, end_);
  std::string s(n, '\0');
  bytes(reinterpret_cast<uint8_t*>(s.data()), n);
  // Some writers count a terminating zero byte.
  while (!s.empty() && s.back() == '\0') s.pop_back();
  return s;
}

Point3 BitReader::BE() {
  if (release_ >= Release::kR2000 && B()) return {0, 0, 1};
  return BD3();
}

double BitReader::BT() {
  if (release_ >= Release::kR2000 && B()) return 0.0;
  return BD();
}

uint16_t BitReader::OT() { return BS(); }

int16_t BitReader::CMC() {
  int16_t index = static_cast<int16_t>(BS());
  if (release_ < Release::kR2004) return index;
  uint32_t const rgb = BL();
  uint8_t const names = RC();
  if (names & 1) TV();
  if (names & 2) TV();
  // The index is kept as zero beside the colour's method: by layer, by block or an index.
  if (index == 0) {
    switch (rgb >> 24) {
      case 0xC0: index = 256; break;
      case 0xC1: index = 0; break;
      case 0xC3: index = static_cast<int16_t>(rgb & 0xFF); break;
      default: index = 7; break;
    }
  }
  return index;
}

Point3 BitReader::BD3() {
  Point3 p;
  p.x = BD();
  p.y = BD();
  p.z = BD();
  return p;
}

Point3 BitReader::RD2() {
  Point3 p;
  p.x = RD();
  p.y = RD();
  return p;
}

Point3 BitReader::RD3() {
  Point3 p;
  p.x = RD();
  p.y = RD();
  p.z = RD();
  return p;
}

Point3 BitReader::DD2(Point3 def) {
  Point3 p;
  p.x = DD(def.x);
  p.y = DD(def.y);
  return p;
}

// ---- writer ----

void BitWriter::bits(uint64_t v, unsigned n) {
  if (n == 0) return;
  if (n < 64) v &= (uint64_t{1} << n) - 1;
  std::size_t const end = pos_ + n;
  // The bytes past the last written bit are zeros: bits are or-ed into the first, whole bytes set.
  if (buf_.size() < (end + 7) / 8) buf_.resize((end + 7) / 8);
  std::size_t at = pos_ >> 3;
  if (unsigned const used = pos_ & 7) {
    unsigned const room = 8 - used;
    if (n <= room) {
      buf_[at] = static_cast<uint8_t>(buf_[at] | (v << (room - n)));
      pos_ = end;
      return;
    }
    n -= room;
    buf_[at] = static_cast<uint8_t>(buf_[at] | (v >> n));
    ++at;
  }
  while (n >= 8) {
    n -= 8;
    buf_[at++] = static_cast<uint8_t>(v >> n);
  }
  if (n > 0) buf_[at] = static_cast<uint8_t>(v << (8 - n));
  pos_ = end;
}

void BitWriter::append(const BitWriter& other) {
  std::size_t const whole = other.pos_ / 8;
  if ((pos_ & 7) == 0) {
    buf_.insert(buf_.end(), other.buf_.begin(), other.buf_.begin() + static_cast<std::ptrdiff_t>(whole));
    pos_ += whole * 8;
  } else {
    buf_.reserve(buf_.size() + whole + 2);
    std::size_t i = 0;
    for (; i + 7 <= whole; i += 7) {
      uint64_t chunk = 0;
      for (std::size_t k = 0; k < 7; ++k) chunk = (chunk << 8) | other.buf_[i + k];
      bits(chunk, 56);
    }
    for (; i < whole; ++i) bits(other.buf_[i], 8);
  }
  if (unsigned const rest = other.pos_ & 7) bits(static_cast<unsigned>(other.buf_[whole]) >> (8 - rest), rest);
}

void BitWriter::align() {
  while (pos_ & 7) bits(0, 1);
}

void BitWriter::B(bool v) { bits(v ? 1 : 0, 1); }
void BitWriter::BB(uint8_t v) { bits(v & 3, 2); }
void BitWriter::B3(uint8_t v) {
  if (v == 0) bits(0, 1);
  else if (v == 2) bits(2, 2);
  else if (v == 6) bits(6, 3);
  else bits(7, 3);
}
void BitWriter::RC(uint8_t v) { bits(v, 8); }
// Raw values are little-endian: their bytes reversed, then written most significant bit first.
void BitWriter::RS(uint16_t v) { bits(__builtin_bswap16(v), 16); }
void BitWriter::RL(uint32_t v) { bits(__builtin_bswap32(v), 32); }
void BitWriter::RD(double d) { bits(__builtin_bswap64(ToBits(d)), 64); }
void BitWriter::bytes(const uint8_t* p, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) RC(p[i]);
}

void BitWriter::BS(uint16_t v) {
  if (v == 0) BB(2);
  else if (v == 256) BB(3);
  else if (v < 256) BB(1), RC(static_cast<uint8_t>(v));
  else BB(0), RS(v);
}

void BitWriter::BL(uint32_t v) {
  if (v == 0) BB(2);
  else if (v < 256) BB(1), RC(static_cast<uint8_t>(v));
  else BB(0), RL(v);
}

void BitWriter::BLL(uint64_t v) {
  unsigned n = 0;
  while (n < 8 && (v >> (8 * n)) != 0) ++n;
  bits(n, 3);
  for (unsigned i = 0; i < n; ++i) RC(static_cast<uint8_t>(v >> (8 * i)));
}

void BitWriter::BD(double v) {
  uint64_t const b = ToBits(v);
  if (b == ToBits(1.0)) BB(1);
  else if (b == 0) BB(2);
  else BB(0), RD(v);
}

void BitWriter::DD(double v, double def) {
  uint64_t const b = ToBits(v), d = ToBits(def);
  if (b == d) {
    BB(0);
  } else if ((b >> 32) == (d >> 32)) {
    BB(1);
    for (int i = 0; i < 4; ++i) RC(static_cast<uint8_t>(b >> (8 * i)));
  } else if ((b >> 48) == (d >> 48)) {
    BB(2);
    RC(static_cast<uint8_t>(b >> 32));
    RC(static_cast<uint8_t>(b >> 40));
    for (int i = 0; i < 4; ++i) RC(static_cast<uint8_t>(b >> (8 * i)));
  } else {
    BB(3);
    RD(v);
  }
}

void BitWriter::MC(int64_t v) {
  bool const negative = v < 0;
  uint64_t u = negative ? static_cast<uint64_t>(-(v + 1)) + 1 : static_cast<uint64_t>(v);
  while (u >= 0x40) {
    RC(static_cast<uint8_t>(0x80 | (u & 0x7F)));
    u >>= 7;
  }
  RC(static_cast<uint8_t>(u | (negative ? 0x40 : 0)));
}

void BitWriter::UMC(uint64_t v) {
  while (v >= 0x80) {
    RC(static_cast<uint8_t>(0x80 | (v & 0x7F)));
    v >>= 7;
  }
  RC(static_cast<uint8_t>(v));
}

void BitWriter::MS(uint64_t v) {
  while (v >= 0x8000) {
    RS(static_cast<uint16_t>(0x8000 | (v & 0x7FFF)));
    v >>= 15;
  }
  RS(static_cast<uint16_t>(v));
}

void BitWriter::H(uint8_t code, uint64_t value) {
  if (handles_) {
    handles_->H(code, value);
    return;
  }
  ownH(code, value);
}

void BitWriter::ownH(uint8_t code, uint64_t value) {
  unsigned n = 0;
  while (n < 8 && (value >> (8 * n)) != 0) ++n;
  RC(static_cast<uint8_t>((code << 4) | n));
  for (unsigned i = n; i-- > 0;) RC(static_cast<uint8_t>(value >> (8 * i)));
}

void BitWriter::TU(const std::string& v) {
  std::vector<uint16_t> units;
  units.reserve(v.size());
  for (std::size_t i = 0; i < v.size(); ++i) {
    auto const ch = static_cast<unsigned char>(v[i]);
    uint32_t cp = ch;
    if (ch == '\\' && i + 7 <= v.size() && v[i + 1] == 'U' && v[i + 2] == '+') {
      uint32_t x = 0;
      bool hex = true;
      for (std::size_t k = 3; k < 7; ++k) {
        char const c = v[i + k];
        unsigned const d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : 16u;
        if (d == 16) hex = false;
        x = x * 16 + d;
      }
      if (hex) {
        cp = x;
        i += 6;
      }
    } else if (ch >= 0x80) {
      std::size_t n = (ch >> 5) == 6 ? 2 : (ch >> 4) == 14 ? 3 : (ch >> 3) == 30 ? 4 : 1;
      if (i + n > v.size()) n = 1;
      cp = n == 1 ? 0xFFFD : n == 2 ? (ch & 0x1Fu) : n == 3 ? (ch & 0x0Fu) : (ch & 0x07u);
      for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(v[i + k]) & 0x3Fu);
      i += n - 1;
    }
    if (cp >= 0x10000 && cp < 0x110000) {
      units.push_back(static_cast<uint16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      units.push_back(static_cast<uint16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      units.push_back(static_cast<uint16_t>(cp < 0x110000 ? cp : 0xFFFD));
    }
  }
  std::size_t const n = std::min<std::size_t>(units.size(), 0x7FFF);
  BS(static_cast<uint16_t>(n));
  for (std::size_t i = 0; i < n; ++i) RS(units[i]);
}

void BitWriter::TV(const std::string& s) {
  if (strings_) {
    strings_->TU(s);
    return;
  }
  std::size_t const n = std::min<std::size_t>(s.size(), 0x7FFF);
  BS(static_cast<uint16_t>(n));
  bytes(reinterpret_cast<const uint8_t*>(s.data()), n);
}

void BitWriter::BE(Point3 v) {
  if (release_ >= Release::kR2000) {
    bool const standard = v.x == 0 && v.y == 0 && v.z == 1;
    B(standard);
    if (standard) return;
  }
  BD3(v);
}

void BitWriter::BT(double v) {
  if (release_ >= Release::kR2000) {
    bool const zero = ToBits(v) == 0;
    B(zero);
    if (zero) return;
  }
  BD(v);
}

void BitWriter::OT(uint16_t v) { BS(v); }
void BitWriter::CMC(int16_t index) {
  if (release_ < Release::kR2004) {
    BS(static_cast<uint16_t>(index));
    return;
  }
  // From 2004 on: no index, the colour's method with its index, no names.
  BS(static_cast<uint16_t>(index < 0 ? index : 0));  // an off layer keeps its sign here
  if (index < 0) index = static_cast<int16_t>(-index);
  uint32_t const method = index == 256 ? 0xC0000000u : index == 0 ? 0xC1000000u : 0xC3000000u;
  BL(method | (index > 0 && index < 256 ? static_cast<uint32_t>(index) : 0u));
  RC(0);
}
void BitWriter::BD3(Point3 p) { BD(p.x), BD(p.y), BD(p.z); }
void BitWriter::RD2(Point3 p) { RD(p.x), RD(p.y); }
void BitWriter::RD3(Point3 p) { RD(p.x), RD(p.y), RD(p.z); }
void BitWriter::DD2(Point3 p, Point3 def) { DD(p.x, def.x), DD(p.y, def.y); }

void BitWriter::patchRL(std::size_t bit, uint32_t v) {
  for (unsigned i = 0; i < 32; ++i) {
    std::size_t const at = bit + i;
    unsigned const byte = i / 8, k = 7 - (i % 8);
    bool const one = (v >> (8 * byte + k)) & 1;
    uint8_t const mask = static_cast<uint8_t>(0x80 >> (at & 7));
    if (one) buf_[at >> 3] |= mask;
    else buf_[at >> 3] &= static_cast<uint8_t>(~mask);
  }
}

uint16_t Crc16(const uint8_t* data, std::size_t n, uint16_t seed) {
  // Four tables, so that four bytes are taken a step (the CRC of a byte followed by zeros).
  static const std::array<std::array<uint16_t, 256>, 4> tables = [] {
    std::array<std::array<uint16_t, 256>, 4> t{};
    for (unsigned i = 0; i < 256; ++i) {
      unsigned c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xA001 : c >> 1;
      t[0][i] = static_cast<uint16_t>(c);
    }
    for (unsigned i = 0; i < 256; ++i)
      for (int k = 1; k < 4; ++k) t[k][i] = static_cast<uint16_t>((t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF]);
    return t;
  }();
  uint32_t crc = seed;
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    uint32_t const v = crc ^ (static_cast<uint32_t>(data[i]) | static_cast<uint32_t>(data[i + 1]) << 8 |
                              static_cast<uint32_t>(data[i + 2]) << 16 | static_cast<uint32_t>(data[i + 3]) << 24);
    crc = tables[3][v & 0xFF] ^ tables[2][(v >> 8) & 0xFF] ^ tables[1][(v >> 16) & 0xFF] ^ tables[0][v >> 24];
  }
  for (; i < n; ++i) crc = (crc >> 8) ^ tables[0][(crc ^ data[i]) & 0xFF];
  return static_cast<uint16_t>(crc);
}

}  // namespace kit::dwg
