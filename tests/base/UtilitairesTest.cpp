/*
 * Exercises small helpers for arithmetic, conversion, sorting and C strings, mostly at the edges
 * of their input ranges. Several tests loop over a local table and stream the input or a case
 * name, so a failure points to its row; the others call the helpers directly. The tests share
 * nothing but two constant 32-bit limits, so they can run in any order.
 */
#include "base/Utilitaires.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr int32_t kMax32 = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin32 = std::numeric_limits<int32_t>::min();

TEST(Utilitaires, DeadBandSign) {
  // The band includes its limits: 0.001 and -0.001 still give 0, while 0.0011 gives 1 and -0.0011
  // gives -1.
  struct Case {
    double x;
    short sign;
  } cases[] = {{0.001, 0}, {0.0011, 1}, {-0.001, 0}, {-0.0011, -1}, {0.0, 0}, {-0.0, 0}, {1e9, 1}, {-5, -1}};
  for (const Case& c : cases) EXPECT_EQ(Signe(c.x), c.sign) << c.x;
}

TEST(Utilitaires, IntegerArithmetic) {
  EXPECT_EQ(PGCD(12, -18), 6);
  EXPECT_EQ(PGCD(0, 7), 7);
  EXPECT_EQ(PGCD(-7, 0), 7);
  EXPECT_EQ(PGCD(0, 0), 0);
  EXPECT_EQ(PGCD(12, 18, 8), 2);
  EXPECT_EQ(PGCD(kMin32, 2), 2) << "|INT32_MIN| must not overflow";
  EXPECT_EQ(Abs(short{-5}), 5);
  // The short minimum, -32768, has no positive counterpart in a short, so it comes back unchanged
  // and still negative.
  EXPECT_EQ(Abs(std::numeric_limits<short>::min()), std::numeric_limits<short>::min());
  EXPECT_EQ(Abs(kMin32), kMin32);
  EXPECT_EQ(Pair(7), 1);
  EXPECT_EQ(Pair(-4), 0);
  // The expected value is near 2^62, so products wrapped to 32 bits would fail. Doubles there are
  // 512 apart, so the final 1 is lost in rounding.
  EXPECT_DOUBLE_EQ(ProduitEnCroix(kMax32, kMax32, 1, 1), double(kMax32) * kMax32 - 1);
  EXPECT_EQ(Min(3, 1, 2), 1);
  EXPECT_DOUBLE_EQ(Min(4.0, 3.0, 2.0, 5.0), 2.0);
  EXPECT_DOUBLE_EQ(Max(1.0, 7.0, 3.0), 7.0);
}

// Conversions of doubles to 32-bit integers: rounded or truncated as each function says, and
// saturated (never undefined) out of range or for NaN.
TEST(Utilitaires, ConversionsToIntegers) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Coeff scales a ratio by 1048576000: 1/2 gives 524288000 and -1/4 gives -262144000. The cap is
  // not symmetric: 3/2 and 1/0 stop at 1048576000, but -1/0 goes down to INT32_MIN.
  struct Case {
    const char* what;
    int32_t got, expected;
  } cases[] = {
      {"arrondit(2.5)", arrondit(2.5), 3},
      {"arrondit(-2.5)", arrondit(-2.5), -3},
      {"arrondit(2.49)", arrondit(2.49), 2},
      {"arrondit(1e12)", arrondit(1e12), kMax32},
      {"arrondit(-1e12)", arrondit(-1e12), kMin32},
      {"arrondit(nan)", arrondit(nan), 0},
      {"Coeff(1, 2)", Coeff(1, 2), 524288000},
      {"Coeff(3, 2)", Coeff(3, 2), 1048576000},
      {"Coeff(-1, 4)", Coeff(-1, 4), -262144000},
      {"Coeff(1, 0)", Coeff(1, 0), 1048576000},
      {"Coeff(-1, 0)", Coeff(-1, 0), kMin32},
      {"Coeff(0, 0)", Coeff(0, 0), 0},
      {"Coeff(-1e300, 1e-300)", Coeff(-1e300, 1e-300), kMin32},
      {"saturate(inf)", zun::SaturateToInt32(inf), kMax32},
      {"saturate(-2.9)", zun::SaturateToInt32(-2.9), -2},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;

  EXPECT_DOUBLE_EQ(modulo(7.5, 2), 1.5);
  // The quotient is truncated toward zero, so the result takes the dividend's sign: -7.5 - (-3 *
  // 2) = -1.5.
  EXPECT_DOUBLE_EQ(modulo(-7.5, 2), -1.5);
  EXPECT_DOUBLE_EQ(modulo(5, 0), 5) << "a zero divisor gives a quotient of 0, not undefined behaviour";
}

TEST(Utilitaires, ScaleToFraction) {
  // The fraction may be approximate: 0.3 gives 1/3 and -3.6 gives -4/1, both with result 0. A
  // value too large is held at 999999999 over 1, with its sign, and returns 34.
  struct Case {
    double x;
    int32_t num, den;
    short result;
  } cases[] = {
      {0.25, 1, 4, 0}, {-3.6, -4, 1, 0}, {1e10, 999999999, 1, 34}, {-1e10, -999999999, 1, 34},
      {1e-10, 0, 1, 0}, {0.3, 1, 3, 0}, {100, 100, 1, 0},
  };
  for (const Case& c : cases) {
    // Preset to a value no case expects, so an output left unwritten fails the checks.
    int32_t num = -99, den = -99;
    EXPECT_EQ(convertirReelQuotientLong(c.x, &num, &den), c.result) << c.x;
    EXPECT_EQ(num, c.num) << c.x;
    EXPECT_EQ(den, c.den) << c.x;
  }
}

TEST(Utilitaires, DuplicateFreeSorts) {
  // The near variant treats values as duplicates when they round to the same integer, and keeps
  // the smallest: 2.4, 1.9 and 2.1 all round to 2, leaving 1.9. With ties to even, 2.5 rounds to 2
  // and stays apart from 3.4.
  struct Case {
    const char* name;
    bool near;
    std::vector<double> in, out;
  } cases[] = {
      {"exact", false, {3, 1, 3, 2}, {1, 2, 3}},
      {"exact keeps close values", false, {1.2, 1.1, 1.2}, {1.1, 1.2}},
      {"near keeps the smaller", true, {3.2, 1.0, 2.9}, {1.0, 2.9}},
      {"near merges chains", true, {2.4, 1.9, 2.1}, {1.9}},
      {"near ties go to even", true, {2.5, 3.4}, {2.5, 3.4}},
      {"empty", false, {}, {}},
      {"single", true, {4}, {4}},
  };
  // Not const, because the sorts rewrite the array in place and return how many leading values
  // remain.
  for (Case& c : cases) {
    int32_t n = c.near ? TriSansProche(int32_t(c.in.size()), c.in.data())
                       : TriSansDouble(int32_t(c.in.size()), c.in.data());
    // Must stop the test on a mismatch, since the loop below indexes the expected values up to n.
    ASSERT_EQ(n, int32_t(c.out.size())) << c.name;
    for (int32_t k = 0; k < n; ++k) EXPECT_DOUBLE_EQ(c.in[k], c.out[k]) << c.name << " #" << k;
  }
}

TEST(Utilitaires, TextLines) {
  const char text[] = "ab\rc";
  short ends[10] = {};
  EXPECT_EQ(GetLigneStarts(text, 10, ends), 2);
  // The stored offsets are line ends: 2 is the carriage return, 4 the end of the text.
  EXPECT_EQ(ends[0], 2);
  EXPECT_EQ(ends[1], 4);
  short one[1] = {};
  EXPECT_EQ(GetLigneStarts(text, 1, one), 1);
  EXPECT_EQ(one[0], 2);
  EXPECT_EQ(GetLigneStarts("", 5, nullptr), 1);
  EXPECT_EQ(GetLigneStarts("a\r\r", 0, nullptr), 0);

  EXPECT_EQ(GetNbLigne(""), 1);
  // A trailing carriage return opens one more, empty line.
  EXPECT_EQ(GetNbLigne("a\rb\r"), 3);
  EXPECT_EQ(GetNbLigne(nullptr), 0);

  char s[] = "a-b-c";
  RemplacerCaract(s, '-', '+');
  EXPECT_STREQ(s, "a+b+c");
}

TEST(Utilitaires, FixedWidthFields) {
  char field[8];
  std::memcpy(field, "abc\0zzzz", 8);
  CompleterChaine(field, 8, 32);
  // The first terminator stays, padding fills the bytes after it, and the last byte is zero. A
  // string comparison would stop at offset 3 and miss the padding.
  EXPECT_EQ(std::memcmp(field, "abc\0   \0", 8), 0);

  // A field full to its width, with no terminator: cut, nothing read or written beyond it.
  char guarded[10];
  std::memset(guarded, 'x', sizeof guarded);
  CompleterChaine(guarded, 8, 0);
  EXPECT_EQ(std::memcmp(guarded, "xxxxxxx\0xx", 10), 0);

  char seven[8];
  std::memcpy(seven, "1234567", 8);
  // The terminator already sits in the last byte, so there is no room to pad and no dot may
  // appear.
  CompleterChaine(seven, 8, '.');
  EXPECT_STREQ(seven, "1234567");
}

}  // namespace
