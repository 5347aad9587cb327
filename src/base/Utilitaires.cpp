/*
 * Gathers stateless helpers for 32-bit and floating-point arithmetic, small arrays of doubles and
 * C strings. Conversions from double go through SaturateToInt32, directly or by way of arrondit,
 * so large values clamp. The array helpers work in place and return the new count, and the line
 * helpers treat a carriage return as the line break.
 */
#include "base/Utilitaires.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

#include "base/TMemo.h"

int32_t zun::SaturateToInt32(double x) {
  // NaN has to be caught first: it fails both comparisons below and would reach the cast.
  if (std::isnan(x)) return 0;
  if (x >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (x <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(x);
}

int32_t Min(int32_t a, int32_t b) { return a > b ? b : a; }
uint32_t Min(uint32_t a, uint32_t b) { return a > b ? b : a; }
int32_t Min(int32_t a, int32_t b, int32_t c) { return Min(Min(a, b), c); }
double Min(double a, double b, double c, double d) { return Min(Min(a, b), Min(c, d)); }
uint32_t Max(uint32_t a, uint32_t b) { return a > b ? a : b; }
short Max(short a, short b) { return a > b ? a : b; }
int32_t Max(int32_t a, int32_t b) { return a > b ? a : b; }
double Max(double a, double b, double c) { return Max(a, Max(b, c)); }

// The most negative value stays itself, as in two's complement arithmetic of the type's width.
short Abs(short n) { return n == std::numeric_limits<short>::min() ? n : static_cast<short>(n < 0 ? -n : n); }
int32_t Abs(int32_t n) { return n == std::numeric_limits<int32_t>::min() ? n : (n < 0 ? -n : n); }
double Abs(double x) { return x < 0.0 ? -x : x; }
short Pair(short n) { return static_cast<short>(n & 1); }

// Each product is formed in double, so it cannot overflow 32 bits; beyond 2^53 it may be rounded.
double ProduitEnCroix(int32_t a, int32_t b, int32_t c, int32_t d) {
  return static_cast<double>(a) * b - static_cast<double>(c) * d;
}

int32_t PGCD(int32_t a, int32_t b) {
  // 64-bit magnitudes: |INT32_MIN| does not fit in 32 bits.
  int64_t x = std::llabs(a);
  int64_t y = std::llabs(b);
  if (x < y) std::swap(x, y);
  // For 12 and 18: x = 18, y = 12 leaves 6, then 12 % 6 leaves 0 and the answer is 6. A zero
  // argument gives the other's magnitude, two zeros give 0.
  while (y != 0) {
    int64_t r = x % y;
    x = y;
    y = r;
  }
  // Only INT32_MIN paired with itself or with 0 yields 2^31, which is brought down to INT32_MAX.
  return x > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(x);
}

int32_t PGCD(int32_t a, int32_t b, int32_t c) { return PGCD(a, PGCD(b, c)); }

int32_t Coeff(double a, double b) {
  constexpr double kOne = 1048576000.0;
  TEST_STOP(b == 0.0);
  double r = kOne * a / b;
  if (r > 0) r += 0.5;
  if (r > kOne) return static_cast<int32_t>(kOne);
  return zun::SaturateToInt32(r);
}

int32_t arrondit(double x) { return zun::SaturateToInt32(x < 0 ? x - 0.5 : x + 0.5); }

double modulo(double a, double b) {
  // The quotient truncates, so the remainder takes the sign of a: modulo(-7, 3) has q = -2 and
  // gives -1.
  int32_t q = zun::SaturateToInt32(a / b);
  return a - q * b;
}

short convertirReelQuotientLong(double x, int32_t* num, int32_t* den) {
  int32_t s = x < 0 ? -1 : 1;
  double m = Abs(x);
  int32_t n = 0;
  int32_t d = 1;
  short result = 0;
  if (m < 1e-9) {
    n = 0;
  } else if (m < 1) {
    n = s;
    // Below 1 the fraction has numerator 1 or -1: 0.3 gives 1 / 0.3 = 3.33, rounded to 1/3. From 1
    // upwards the value is rounded to a whole number over 1.
    d = arrondit(1 / m);
  } else if (m > 999999999) {
    n = 999999999 * s;
    result = 34;
  } else {
    n = arrondit(m) * s;
  }
  if (num != nullptr) *num = n;
  if (den != nullptr) *den = d;
  return result;
}

namespace {

// One selection sort with in-place removal serves both sorts; `same` decides duplicates and may
// adjust v[i] before the removal.
template <typename Same>
int32_t SortWithoutDuplicates(int32_t count, double* v, Same same) {
  for (int32_t i = 0; i < count - 1; ++i) {
    for (int32_t j = i + 1; j < count;) {
      if (same(v[i], v[j])) {
        --count;
        // The last value fills the hole and j stays put, so the moved value is compared too.
        v[j] = v[count];
        continue;
      }
      if (v[i] > v[j]) std::swap(v[i], v[j]);
      ++j;
    }
  }
  return count < 0 ? 0 : count;
}

}  // namespace

int32_t TriSansDouble(int32_t n, double* v) {
  return SortWithoutDuplicates(n, v, [](double& a, double b) { return a == b; });
}

int32_t TriSansProche(int32_t n, double* v) {
  return SortWithoutDuplicates(n, v, [](double& a, double b) {
    if (std::nearbyint(a) != std::nearbyint(b)) return false;
    // The smaller value represents the pair: 2.4 and 1.6 both round to 2, and 1.6 is kept.
    a = Min(a, b);
    return true;
  });
}

void RemplacerCaract(char* s, char from, char to) {
  if (s == nullptr) return;
  for (; *s != '\0'; ++s) {
    if (*s == from) *s = to;
  }
}

short GetLigneStarts(const char* text, short max, short* ends) {
  if (text == nullptr) return 0;
  short found = 0;
  // "ab\rc" gives the ends 2 and 4; with a null `ends` they are only counted.
  for (int32_t i = 0; found < max; ++i) {
    if (text[i] == '\r' || text[i] == '\0') {
      if (ends != nullptr) ends[found] = static_cast<short>(i);
      ++found;
    }
    if (text[i] == '\0') break;
  }
  return found;
}

short GetNbLigne(const char* text) {
  if (text == nullptr) return 0;
  short lines = 1;
  for (; *text != '\0'; ++text) {
    if (*text == '\r') ++lines;
  }
  return lines;
}

void CompleterChaine(char* field, int32_t width, char fill) {
  if (field == nullptr || width <= 0) return;
  const auto length = static_cast<int32_t>(strnlen(field, static_cast<std::size_t>(width)));
  // Filling starts one past the terminator, so the field still reads as its text: "abc" in width 8
  // fills positions 4 to 6.
  for (int32_t i = length + 1; i <= width - 2; ++i) field[i] = fill;
  field[width - 1] = '\0';
}

std::vector<std::string> zun::SplitText(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : text) {
    if (c == separator) {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  // The last part has no separator after it; an empty text therefore gives one empty part.
  parts.push_back(part);
  return parts;
}
