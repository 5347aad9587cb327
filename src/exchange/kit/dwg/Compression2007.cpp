#include "exchange/kit/dwg/Compression2007.h"

#include <array>
#include <cstring>
#include <vector>

#include "exchange/kit/OdError.h"

namespace kit::dwg {

namespace {

[[noreturn]] void Bad(const char* what) { throw OdError(ErrorCode::kDamagedFile, std::string("compressed data: ") + what); }

// For a literal run of n < 32 bytes, order[n][k] is the stored byte that gives output byte k.
// A run is stored cut into groups (single bytes, 4 and 8 bytes kept in order) that stand in the
// reverse order of the output; how a length is cut is the format's, length by length.
struct Orders {
  std::array<std::array<uint8_t, 32>, 32> order{};
  Orders() {
    for (unsigned n = 1; n < 32; ++n) {
      std::vector<uint8_t> o;
      auto one = [&](unsigned i) { o.push_back(static_cast<uint8_t>(i)); };
      auto run = [&](unsigned i, unsigned len) {
        for (unsigned k = 0; k < len; ++k) o.push_back(static_cast<uint8_t>(i + k));
      };
      auto c16 = [&](unsigned i) { run(i + 8, 8), run(i, 8); };
      switch (n) {
        case 1: one(0); break;
        case 2: one(1), one(0); break;
        case 3: one(2), one(1), one(0); break;
        case 4: run(0, 4); break;
        case 5: one(4), run(0, 4); break;
        case 6: one(5), run(1, 4), one(0); break;
        case 7: one(6), one(5), run(1, 4), one(0); break;
        case 8: run(0, 8); break;
        case 9: one(8), run(0, 8); break;
        case 10: one(9), run(1, 8), one(0); break;
        case 11: one(10), one(9), run(1, 8), one(0); break;
        case 12: run(8, 4), run(0, 8); break;
        case 13: one(12), run(8, 4), run(0, 8); break;
        case 14: one(13), run(9, 4), run(1, 8), one(0); break;
        case 15: one(14), one(13), run(9, 4), run(1, 8), one(0); break;
        case 16: c16(0); break;
        case 17: run(9, 8), one(8), run(0, 8); break;
        case 18: one(17), c16(1), one(0); break;
        case 19: one(18), one(17), one(16), c16(0); break;
        case 20: run(16, 4), run(8, 8), run(0, 8); break;
        case 21: one(20), run(16, 4), run(8, 8), run(0, 8); break;
        case 22: one(21), one(20), run(16, 4), run(8, 8), run(0, 8); break;
        case 23: one(22), one(21), one(20), run(16, 4), run(8, 8), run(0, 8); break;
        case 24: run(16, 8), c16(0); break;
        case 25: run(17, 8), one(16), c16(0); break;
        case 26: one(25), run(17, 8), one(16), c16(0); break;
        case 27: one(26), one(25), run(17, 8), one(16), c16(0); break;
        case 28: run(24, 4), run(16, 8), run(8, 8), run(0, 8); break;
        case 29: one(28), run(24, 4), run(16, 8), run(8, 8), run(0, 8); break;
        case 30: one(29), one(28), run(24, 4), run(16, 8), run(8, 8), run(0, 8); break;
        default: one(30), run(26, 4), run(18, 8), run(10, 8), run(2, 8), one(1), one(0); break;
      }
      for (unsigned k = 0; k < n; ++k) order[n][k] = o[k];
    }
  }
};

const Orders& LiteralOrders() {
  static const Orders orders;
  return orders;
}

// Output byte k of a whole run of 32 comes from stored byte kOrder32[k].
constexpr uint8_t Order32(unsigned k) { return static_cast<uint8_t>((3 - k / 8) * 8 + k % 8); }

void CopyLiteral(const uint8_t* src, std::size_t n, uint8_t* dst) {
  while (n >= 32) {
    for (unsigned k = 0; k < 32; ++k) dst[k] = src[Order32(k)];
    src += 32, dst += 32, n -= 32;
  }
  const auto& o = LiteralOrders().order[n];
  for (std::size_t k = 0; k < n; ++k) dst[k] = src[o[k]];
}

// The inverse: the stored bytes that give `n` output bytes.
void StoreLiteral(const uint8_t* out, std::size_t n, uint8_t* stored) {
  while (n >= 32) {
    for (unsigned k = 0; k < 32; ++k) stored[Order32(k)] = out[k];
    out += 32, stored += 32, n -= 32;
  }
  const auto& o = LiteralOrders().order[n];
  for (std::size_t k = 0; k < n; ++k) stored[o[k]] = out[k];
}

class Input {
 public:
  Input(const uint8_t* p, std::size_t n) : p_(p), n_(n) {}
  bool done() const { return i_ >= n_; }
  uint8_t next() {
    if (i_ >= n_) Bad("cut short");
    return p_[i_++];
  }
  const uint8_t* take(std::size_t n) {
    if (n > n_ - i_) Bad("a literal run past the end of the data");
    const uint8_t* const at = p_ + i_;
    i_ += n;
    return at;
  }
  void skip(std::size_t n) { take(n); }

 private:
  const uint8_t* p_;
  std::size_t n_, i_ = 0;
};

std::size_t LiteralLength(Input& in, uint8_t opcode) {
  std::size_t length = static_cast<std::size_t>(opcode) + 8;
  if (length == 0x17) {
    unsigned n = in.next();
    length += n;
    if (n == 0xFF) {
      do {
        n = in.next();
        n |= static_cast<unsigned>(in.next()) << 8;
        length += n;
      } while (n == 0xFFFF);
    }
  }
  return length;
}

}  // namespace

std::string Decompress2007(const uint8_t* src, std::size_t n, std::size_t capacity) {
  std::string out;
  if (n == 0) return out;
  out.reserve(std::min<std::size_t>(capacity, n * 4));
  Input in(src, n);
  auto literal = [&](std::size_t length) {
    if (length > capacity - out.size()) Bad("more bytes than the size given");
    const uint8_t* const s = in.take(length);
    std::size_t const at = out.size();
    out.resize(at + length);
    CopyLiteral(s, length, reinterpret_cast<uint8_t*>(out.data() + at));
  };
  uint8_t opcode = in.next();
  std::size_t length = 0;
  if ((opcode & 0xF0) == 0x20) {
    in.skip(2);
    length = in.next() & 7;
  }
  if (in.done()) Bad("cut short after its first opcode");
  while (!in.done()) {
    if (length == 0) length = LiteralLength(in, opcode);
    literal(length);
    if (in.done()) break;
    opcode = in.next();
    for (;;) {
      std::size_t offset = 0, match = 0;
      switch (opcode >> 4) {
        case 0: {
          match = (opcode & 0xF) + 0x13u;
          offset = in.next();
          opcode = in.next();
          match += (opcode >> 3) & 0x10;
          offset += ((opcode & 0x78u) << 5) + 1;
          break;
        }
        case 1: {
          match = (opcode & 0xF) + 3u;
          offset = in.next();
          opcode = in.next();
          offset += ((opcode & 0xF8u) << 5) + 1;
          break;
        }
        case 2: {
          offset = in.next();
          offset |= static_cast<std::size_t>(in.next()) << 8;
          match = opcode & 7;
          if ((opcode & 8) == 0) {
            opcode = in.next();
            match += opcode & 0xF8;
          } else {
            ++offset;
            match += static_cast<std::size_t>(in.next()) << 3;
            opcode = in.next();
            match += ((opcode & 0xF8u) << 8) + 0x100;
          }
          break;
        }
        default: {
          match = opcode >> 4;
          offset = opcode & 0xF;
          opcode = in.next();
          offset += ((opcode & 0xF8u) << 1) + 1;
          break;
        }
      }
      if (offset > out.size()) Bad("a back-reference before the start");
      if (match > capacity - out.size()) Bad("more bytes than the size given");
      std::size_t const from = out.size() - offset;
      for (std::size_t k = 0; k < match; ++k) out.push_back(out[from + k]);
      length = opcode & 7;
      if (length != 0 || in.done()) break;
      opcode = in.next();
      if ((opcode >> 4) == 0) break;  // a literal run of opcode + 8 bytes follows
      if ((opcode >> 4) == 0xF) opcode &= 0xF;
    }
  }
  return out;
}

namespace {

class Output {
 public:
  std::string s;
  void byte(unsigned b) { s.push_back(static_cast<char>(b)); }
  // A literal run of n >= 8 bytes: its opcode and length extension.
  void longLength(std::size_t n) {
    if (n - 8 < 0x0F) {
      byte(static_cast<unsigned>(n - 8));
      return;
    }
    byte(0x0F);
    std::size_t rest = n - 0x17;
    if (rest < 0xFF) {
      byte(static_cast<unsigned>(rest));
      return;
    }
    byte(0xFF);
    rest -= 0xFF;
    for (;;) {
      std::size_t const part = rest < 0xFFFF ? rest : 0xFFFF;
      byte(part & 0xFF), byte(part >> 8);
      rest -= part;
      if (part != 0xFFFF) break;
    }
  }
  void literalBytes(const char* p, std::size_t n) {
    std::size_t const at = s.size();
    s.resize(at + n);
    StoreLiteral(reinterpret_cast<const uint8_t*>(p), n, reinterpret_cast<uint8_t*>(s.data() + at));
  }
};

}  // namespace

std::string CompressLiteral2007(std::string_view data) {
  Output o;
  if (data.empty()) return o.s;
  if (data.size() < 8) {
    o.byte(0x20), o.byte(0), o.byte(0), o.byte(static_cast<unsigned>(data.size()));
  } else {
    o.longLength(data.size());
  }
  o.literalBytes(data.data(), data.size());
  return o.s;
}

std::string Compress2007(std::string_view data) {
  std::size_t const n = data.size();
  if (n < 16) return CompressLiteral2007(data);
  Output o;
  constexpr unsigned kHashBits = 15;
  std::vector<int64_t> last(std::size_t{1} << kHashBits, -1);
  auto hash = [&](std::size_t i) {
    uint32_t const v = static_cast<uint8_t>(data[i]) | (static_cast<uint8_t>(data[i + 1]) << 8) |
                       (static_cast<uint8_t>(data[i + 2]) << 16);
    return (v * 2654435761u) >> (32 - kHashBits);
  };
  // Matches: offset 1..0xFFFF, 3..255 bytes, each coded with the literal count after it in its
  // last byte's low bits (0 to 7; a longer run gets its own opcode).
  struct Match {
    std::size_t at, length, offset;
  };
  std::vector<Match> matches;
  {
    std::size_t i = 1;  // the stream begins with a literal run
    while (i + 3 <= n) {
      uint32_t const h = hash(i);
      int64_t const cand = last[h];
      last[h] = static_cast<int64_t>(i);
      if (cand >= 0 && i - static_cast<std::size_t>(cand) <= 0xFFFF &&
          std::memcmp(data.data() + cand, data.data() + i, 3) == 0) {
        std::size_t len = 3;
        while (len < 255 && i + len < n && data[static_cast<std::size_t>(cand) + len] == data[i + len]) ++len;
        matches.push_back({i, len, i - static_cast<std::size_t>(cand)});
        for (std::size_t k = i + 1; k < i + len && k + 3 <= n; ++k) last[hash(k)] = static_cast<int64_t>(k);
        i += len;
      } else {
        ++i;
      }
    }
  }
  if (matches.empty()) return CompressLiteral2007(data);
  // The first literal run.
  std::size_t const first = matches[0].at;
  if (first < 8) o.byte(0x20), o.byte(0), o.byte(0), o.byte(static_cast<unsigned>(first));
  else o.longLength(first);
  o.literalBytes(data.data(), first);
  for (std::size_t m = 0; m < matches.size(); ++m) {
    Match const& x = matches[m];
    std::size_t const end = x.at + x.length;
    std::size_t const next = m + 1 < matches.size() ? matches[m + 1].at : n;
    std::size_t const lit = next - end;
    unsigned const low = lit < 8 ? static_cast<unsigned>(lit) : 0;
    if (x.length <= 18 && x.offset <= 0x2000) {
      std::size_t const off = x.offset - 1;
      o.byte(0x10 | static_cast<unsigned>(x.length - 3));
      o.byte(off & 0xFF);
      o.byte(static_cast<unsigned>((off >> 5) & 0xF8) | low);
    } else {
      o.byte(0x20 | static_cast<unsigned>(x.length & 7));
      o.byte(x.offset & 0xFF), o.byte(x.offset >> 8);
      o.byte(static_cast<unsigned>(x.length & 0xF8) | low);
    }
    if (lit == 0) {
      // Nothing between two matches: the next opcode follows at once; at the end the stream stops.
      continue;
    }
    if (lit >= 8) o.longLength(lit);
    o.literalBytes(data.data() + end, lit);
  }
  return o.s;
}

}  // namespace kit::dwg
