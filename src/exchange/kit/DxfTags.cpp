#include "exchange/kit/DxfTags.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kit {

namespace {

constexpr std::string_view kSentinel("AutoCAD Binary DXF\r\n\x1a\0", 22);

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Most numbers of a drawing are a few digits with a point: read here exactly as the general parse
// reads them. A value of at most 2^53 with at most 19 digits and a power of ten up to 10^19 are
// both exact as doubles, so that their quotient, rounded once, is the correctly rounded number.
// Anything else (an exponent, more digits, other characters) is left to the general parse.
bool PlainDecimal(const char* p, const char* end, double& out) {
  static constexpr double kTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
                                     1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19};
  bool const negative = p < end && *p == '-';
  p += negative;
  uint64_t mantissa = 0;
  int digits = 0, fraction = 0;
  for (; p < end && *p >= '0' && *p <= '9'; ++p, ++digits) mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
  if (digits == 0 || digits > 19) return false;
  // The digits up to the last one of the fraction that is no zero: the same number, and for the
  // many whole numbers written with a fraction of zeros no division at all.
  uint64_t kept = mantissa;
  int keptFraction = 0;
  if (p < end && *p == '.') {
    for (++p; p < end && *p >= '0' && *p <= '9'; ++p) {
      if (digits + fraction >= 19) return false;
      unsigned const digit = static_cast<unsigned>(*p - '0');
      mantissa = mantissa * 10 + digit;
      ++fraction;
      if (digit != 0) kept = mantissa, keptFraction = fraction;
    }
  }
  if (p != end || mantissa > (uint64_t{1} << 53)) return false;
  double const v = keptFraction == 0 ? static_cast<double>(kept) : static_cast<double>(kept) / kTens[keptFraction];
  out = negative ? -v : v;
  return true;
}

#if defined(__SSE2__)
// Up to eight digits at p (k of them, 1 to 8, known to be digits), from one load of eight bytes:
// the k bytes are moved to the top, the bytes shifted in read as leading zeros.
inline uint64_t EightDigits(const char* p, unsigned k) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  v <<= 8 * (8 - k);
  v &= 0x0F0F0F0F0F0F0F0Full;
  v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FFull;
  v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFFull;
  return (v * 10000 + (v >> 32)) & 0xFFFFFFFFull;
}

inline uint64_t Digits(const char* p, unsigned k) {
  if (k == 0) return 0;
  if (k <= 8) return EightDigits(p, k);
  return EightDigits(p, k - 8) * 100000000ull + EightDigits(p + k - 8, 8);
}

// The plain decimals of PlainDecimal in at most 16 characters, read without a loop over their
// characters: which bytes are digits and where the point stands come from one 16-byte compare,
// the digits before and after the point from a few multiplications each. `p` must have 24 bytes
// that may be read. The same number as PlainDecimal's (an exact mantissa of at most 2^53 over an
// exact power of ten, one rounding), or false for it to decide.
inline bool ShortDecimal(const char* p, std::size_t n, double& out) {
  static constexpr double kTens[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8,
                                     1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16};
  static constexpr uint64_t kPowers[] = {1ull, 10ull, 100ull, 1000ull, 10000ull, 100000ull, 1000000ull,
                                         10000000ull, 100000000ull, 1000000000ull, 10000000000ull,
                                         100000000000ull, 1000000000000ull, 10000000000000ull,
                                         100000000000000ull, 1000000000000000ull, 10000000000000000ull};
  __m128i const v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  __m128i const d = _mm_sub_epi8(v, _mm_set1_epi8('0'));
  unsigned const all = (1u << n) - 1;
  auto const digits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(9)), d))) & all;
  auto const points = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('.')))) & all;
  unsigned const negative = p[0] == '-' ? 1u : 0u;
  if ((digits | points | negative) != all || (points & (points - 1)) != 0) return false;
  unsigned const point = points != 0 ? static_cast<unsigned>(__builtin_ctz(points)) : static_cast<unsigned>(n);
  unsigned const whole = point - negative;
  unsigned const fraction = points != 0 ? static_cast<unsigned>(n) - point - 1 : 0;
  if (whole == 0) return false;
  uint64_t const w = Digits(p + negative, whole);
  uint64_t const f = Digits(p + point + 1, fraction);
  uint64_t const mantissa = w * kPowers[fraction] + f;
  if (mantissa > (uint64_t{1} << 53)) return false;
  // A fraction of zeros only: the whole number, without a division.
  double const value = f == 0 ? static_cast<double>(w) : static_cast<double>(mantissa) / kTens[fraction];
  out = negative ? -value : value;
  return true;
}
#endif

}  // namespace

ValueType TypeOfCode(int code) {
  auto in = [code](int a, int b) { return code >= a && code <= b; };
  if (in(310, 319) || code == 1004) return ValueType::kBinary;
  if (in(10, 59) || in(110, 149) || in(210, 239) || in(460, 469) || in(1010, 1059)) return ValueType::kReal;
  if (in(60, 79) || in(170, 179) || in(270, 289) || in(370, 389) || in(400, 409) || in(1060, 1070))
    return ValueType::kInt16;
  if (in(90, 99) || in(420, 459) || code == 1071) return ValueType::kInt32;
  if (in(160, 169)) return ValueType::kInt64;
  if (in(290, 299)) return ValueType::kBool;
  return ValueType::kString;
}

double DxfTag::asReal() const {
  if (typed) return std::isfinite(real) ? real : 0.0;
  double v = 0;
#if defined(__SSE2__)
  // Most numbers: a few digits with a point, nothing around them, in the file's bytes.
  if (raw.size() - 1 < 16 && room >= 24 && ShortDecimal(raw.data(), raw.size(), v)) return v;
#endif
  std::string_view const t = Trim(raw);
  const char* first = t.data();
  if (!t.empty() && *first == '+') ++first;
  if (PlainDecimal(first, t.data() + t.size(), v)) return v;
  auto const r = std::from_chars(first, t.data() + t.size(), v);
  if (r.ec != std::errc() || !std::isfinite(v)) return 0.0;
  return v;
}

int64_t DxfTag::asInt() const {
  if (typed) return integer;
  std::string_view const t = Trim(raw);
  int64_t v = 0;
  const char* first = t.data();
  if (!t.empty() && *first == '+') ++first;
  auto const r = std::from_chars(first, t.data() + t.size(), v);
  if (r.ec == std::errc() && r.ptr == t.data() + t.size()) return v;
  // Some writers put reals where integers belong.
  double const d = asReal();
  return d > -9.2e18 && d < 9.2e18 ? static_cast<int64_t>(d) : 0;
}

uint64_t DxfTag::asHandle() const {
  std::string_view const t = Trim(raw);
  if (t.empty() || t.size() > 16) return 0;
  uint64_t v = 0;
  auto const r = std::from_chars(t.data(), t.data() + t.size(), v, 16);
  return r.ec == std::errc() && r.ptr == t.data() + t.size() ? v : 0;
}

std::string_view DxfTag::trimmed() const { return Trim(raw); }

bool DxfTag::is(int c, std::string_view value) const { return code == c && Trim(raw) == value; }

DxfTagReader::DxfTagReader(std::string_view bytes) : bytes_(bytes) {
  if (bytes_.size() >= kSentinel.size() && bytes_.substr(0, kSentinel.size()) == kSentinel) {
    binary_ = true;
    pos_ = kSentinel.size();
    // The first tag is (0, "SECTION"): a one-byte code puts the text right after the zero.
    shortCodes_ = pos_ + 1 < bytes_.size() && bytes_[pos_ + 1] != '\0';
  } else if (bytes_.size() >= 3 && bytes_.substr(0, 3) == "\xEF\xBB\xBF") {
    pos_ = 3;
  }
}

namespace {

// The end of the line starting at `start` (its newline, or `size`), and whether a newline ends it.
// Most lines are a few characters: their sixteen first bytes are compared at once (the lengths of
// values vary from line to line, which a scan byte by byte guesses wrong at each end), the longer
// ones looked through by memchr.
inline std::size_t LineEnd(const char* b, std::size_t start, std::size_t size, bool& found) {
#if defined(__SSE2__)
  if (size - start >= 16) {
    __m128i const chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + start));
    auto const newlines = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('\n'))));
    if (newlines != 0) {
      found = true;
      return start + static_cast<std::size_t>(__builtin_ctz(newlines));
    }
    auto const* nl = static_cast<const char*>(std::memchr(b + start + 16, '\n', size - start - 16));
    found = nl != nullptr;
    return found ? static_cast<std::size_t>(nl - b) : size;
  }
#endif
  std::size_t end = start;
  std::size_t const near = std::min(size, start + 24);
  while (end < near && b[end] != '\n') ++end;
  found = end < near;
  if (!found && end < size) {
    auto const* nl = static_cast<const char*>(std::memchr(b + end, '\n', size - end));
    found = nl != nullptr;
    end = found ? static_cast<std::size_t>(nl - b) : size;
  }
  return end;
}

}  // namespace

bool DxfTagReader::line(std::string_view& out) {
  if (pos_ >= bytes_.size()) return false;
  std::size_t const start = pos_;
  bool found = false;
  std::size_t end = LineEnd(bytes_.data(), start, bytes_.size(), found);
  pos_ = found ? end + 1 : end;
  ++line_;
  if (end > start && bytes_[end - 1] == '\r') --end;
  out = bytes_.substr(start, end - start);
  return true;
}

bool DxfTagReader::nextAscii(DxfTag& tag) {
  std::size_t const size = bytes_.size();
  const char* const b = bytes_.data();
  int code = 0;
  // Most code lines are a few digits after some spaces, ending the line: read as they are
  // scanned, the general path below takes every other form.
  std::size_t i = pos_;
  while (i < size && b[i] == ' ') ++i;
  std::size_t const first = i;
  while (i < size && i - first < 4 && b[i] >= '0' && b[i] <= '9') code = code * 10 + (b[i++] - '0');
  std::size_t end = 0;
  if (i > first && code <= 1071 && i < size) {
    if (b[i] == '\n') end = i + 1;
    else if (b[i] == '\r' && i + 1 < size && b[i + 1] == '\n') end = i + 2;
  }
  if (end != 0) {
    pos_ = end;
    ++line_;
  } else {
    for (;;) {
      std::string_view codeLine;
      if (!line(codeLine)) return false;
      // Most code lines are one to four digits, some with spaces before them: read without the
      // general number parse.
      std::size_t k = 0;
      std::size_t const n = codeLine.size();
      while (k < n && IsSpace(codeLine[k])) ++k;
      bool const negative = k < n && codeLine[k] == '-';
      k += negative;
      std::size_t const start = k;
      code = 0;
      while (k < n && codeLine[k] >= '0' && codeLine[k] <= '9') {
        code = code * 10 + (codeLine[k++] - '0');
        if (code > 1071) code = 1072;  // no group code: kept from growing
      }
      std::size_t const digits = k - start;
      while (k < n && IsSpace(codeLine[k])) ++k;
      if (digits == 0 || k != n || code > 1071 || (negative && code != 0)) {
        // Not a group code: skip the line and look for the next pair.
        damaged_ = true;
        continue;
      }
      break;
    }
  }
  // The value line, scanned here: the code line's scan has its bytes in hand.
  std::size_t const start = pos_;
  if (start >= size) {
    damaged_ = true;
    return false;
  }
  bool found = false;
  std::size_t stop = LineEnd(b, start, size, found);
  pos_ = found ? stop + 1 : stop;
  ++line_;
  if (stop > start && b[stop - 1] == '\r') --stop;
  tag.code = code;
  tag.raw = std::string_view(b + start, stop - start);
  tag.room = size - start;
  tag.typed = false;
  return true;
}

bool DxfTagReader::nextBinary(DxfTag& tag) {
  auto const* b = reinterpret_cast<const unsigned char*>(bytes_.data());
  std::size_t const size = bytes_.size();
  if (pos_ >= size) return false;
  int code = 0;
  if (shortCodes_) {
    code = b[pos_++];
    if (code == 255) {
      if (size - pos_ < 2) return damaged_ = true, false;
      code = b[pos_] | (b[pos_ + 1] << 8);
      pos_ += 2;
    }
  } else {
    if (size - pos_ < 2) return damaged_ = true, false;
    code = b[pos_] | (b[pos_ + 1] << 8);
    pos_ += 2;
  }
  tag.code = code;
  tag.typed = true;
  tag.raw = {};
  tag.room = 0;
  auto need = [&](std::size_t n) {
    if (size - pos_ < n) {
      damaged_ = true;
      return false;
    }
    return true;
  };
  switch (TypeOfCode(code)) {
    case ValueType::kBinary: {
      if (!need(1)) return false;
      std::size_t const n = b[pos_++];
      if (!need(n)) return false;
      tag.raw = bytes_.substr(pos_, n);
      tag.room = size - pos_;
      pos_ += n;
      tag.typed = false;
      return true;
    }
    case ValueType::kReal: {
      if (!need(8)) return false;
      std::memcpy(&tag.real, b + pos_, 8);  // little-endian on every target we build
      pos_ += 8;
      tag.integer = std::isfinite(tag.real) && std::fabs(tag.real) < 9e18 ? static_cast<int64_t>(tag.real) : 0;
      return true;
    }
    case ValueType::kInt16: {
      if (!need(2)) return false;
      int16_t v;
      std::memcpy(&v, b + pos_, 2);
      pos_ += 2;
      tag.integer = v;
      tag.real = v;
      return true;
    }
    case ValueType::kInt32: {
      if (!need(4)) return false;
      int32_t v;
      std::memcpy(&v, b + pos_, 4);
      pos_ += 4;
      tag.integer = v;
      tag.real = v;
      return true;
    }
    case ValueType::kInt64: {
      if (!need(8)) return false;
      int64_t v;
      std::memcpy(&v, b + pos_, 8);
      pos_ += 8;
      tag.integer = v;
      tag.real = static_cast<double>(v);
      return true;
    }
    case ValueType::kBool: {
      if (!need(1)) return false;
      tag.integer = b[pos_++];
      tag.real = static_cast<double>(tag.integer);
      return true;
    }
    case ValueType::kString: {
      auto const* z = static_cast<const char*>(std::memchr(bytes_.data() + pos_, 0, size - pos_));
      if (!z) return damaged_ = true, false;
      std::size_t const end = static_cast<std::size_t>(z - bytes_.data());
      tag.raw = bytes_.substr(pos_, end - pos_);
      tag.room = size - pos_;
      pos_ = end + 1;
      tag.typed = false;
      return true;
    }
  }
  return false;
}

}  // namespace kit
