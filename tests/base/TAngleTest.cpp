/*
 * Checks that an angle is kept in the half-open turn [bound, bound + 2 pi), whichever setter,
 * assignment or operator produced it. Comparisons read the right operand in the left one's
 * interval, while sums and differences come back in the turn from zero.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "base/TAngle.h"

namespace {
constexpr double kPi = TAngle::kPi;
constexpr double kTwoPi = TAngle::kDeuxPi;

TAngle Degrees(double d, double bound = 0.0) {
  TAngle a(0.0, bound);
  a.SetAngleDegres(d);
  return a;
}
}  // namespace

TEST(TAngle, NormalisationIntoTheInterval) {
  struct Case {
    double radians;
    double bound;
    double expected;
  };
  // Each result is the input moved by whole turns into the interval. With bound 10 the turn ends
  // near 16.28, so 100 loses 14 turns and gives about 12.04.
  const Case cases[] = {
      {7.0, 0.0, 7.0 - kTwoPi},
      {-0.5, 0.0, kTwoPi - 0.5},
      {kTwoPi, 0.0, 0.0},
      {kPi, -kPi, -kPi},  // [-pi, pi) excludes pi
      {-kPi, -kPi, -kPi},
      {0.25, 0.0, 0.25},
      {3 * kTwoPi + 1.0, 0.0, 1.0},
      {-5 * kTwoPi + 1.0, 0.0, 1.0},
      {2 * kTwoPi, 0.0, 0.0},  // exactly k turns above the bound lands on the bound
      {5 * kTwoPi, 0.0, 0.0},
      {-1e-17, 0.0, 0.0},  // rounds up to a full turn: the bound, never bound + 2 pi
      {100.0, 10.0, 100.0 - 14 * kTwoPi},
  };
  for (const Case& c : cases) {
    const TAngle a(c.radians, c.bound);
    EXPECT_NEAR(a.GetAngleRadian(), c.expected, 1e-12) << c.radians << " from " << c.bound;
    EXPECT_GE(a.GetAngleRadian(), c.bound) << c.radians;
    EXPECT_LT(a.GetAngleRadian(), c.bound + kTwoPi) << c.radians;
  }
}

TEST(TAngle, SettersKeepTheBound) {
  TAngle a(1.0, -kPi);
  // 270 degrees lies past pi, so with the bound at -pi it is held as -pi / 2. Moving the bound to
  // 0 brings it back to 3 pi / 2.
  a.SetAngleDegres(270);
  EXPECT_NEAR(a.GetAngleRadian(), -kPi / 2, 1e-15);
  a.SetAngleIntervalleMini(0.0);
  EXPECT_NEAR(a.GetAngleRadian(), 3 * kPi / 2, 1e-15);
  EXPECT_NEAR(a.GetAngleDegres(), 270.0, 1e-12);
  a.SetAngleRadian(8.0, 0.0);
  EXPECT_NEAR(a.GetAngleRadian(), 8.0 - kTwoPi, 1e-15);
  a = -1.0;
  EXPECT_NEAR(a.GetAngleRadian(), kTwoPi - 1.0, 1e-15);
  EXPECT_NEAR(Degrees(-90).GetAngleRadian(), 3 * kPi / 2, 1e-15);
}

TEST(TAngle, Slope) {
  TAngle a(0.5, 0.0);
  double out = 42.0;
  // A zero vector has no direction: the call answers false and leaves both the angle and the
  // output untouched.
  EXPECT_FALSE(a.SetAnglePente(0.0, 0.0, &out));
  EXPECT_EQ(a.GetAngleRadian(), 0.5);
  EXPECT_EQ(out, 42.0);
  // The vertical part comes first, as in atan2: (1, -1) points up and left, 135 degrees.
  EXPECT_TRUE(a.SetAnglePente(1.0, -1.0, &out));
  EXPECT_NEAR(a.GetAngleRadian(), 3 * kPi / 4, 1e-15);
  EXPECT_EQ(out, a.GetAngleRadian());
  EXPECT_TRUE(a.SetAnglePente(-1.0, 0.0, nullptr));
  EXPECT_NEAR(a.GetAngleRadian(), 3 * kPi / 2, 1e-15);
}

TEST(TAngle, ComparisonsBringTheOtherIntoThisInterval) {
  EXPECT_TRUE(Degrees(350) > Degrees(10));
  EXPECT_FALSE(Degrees(10) > Degrees(350));
  EXPECT_TRUE(Degrees(-10, -kPi) < Degrees(10, -kPi));
  // The same direction in two intervals is equal, never greater.
  const TAngle a(-kPi / 2, -kPi);
  const TAngle b(3 * kPi / 2, 0.0);
  EXPECT_FALSE(a != b);
  EXPECT_FALSE(a > b);
  EXPECT_FALSE(a < b);
  // 270 degrees seen in [-pi, pi) is -90, below 10 degrees.
  EXPECT_TRUE(Degrees(10, -kPi) > b);
  EXPECT_TRUE(Degrees(10) != Degrees(11));
}

TEST(TAngle, ArithmeticLiesInOneTurnFromZero) {
  const TAngle sum = Degrees(270) + Degrees(180);
  EXPECT_NEAR(sum.GetAngleDegres(), 90.0, 1e-12);
  EXPECT_EQ(sum.GetAngleIntervalleMini(), 0.0);
  // 10 - 20 is -10, given as 350: the operands' bound of -pi does not carry over to the result.
  const TAngle diff = Degrees(10, -kPi) - Degrees(20, -kPi);
  EXPECT_NEAR(diff.GetAngleDegres(), 350.0, 1e-12);
  EXPECT_NEAR((-Degrees(90)).GetAngleDegres(), 270.0, 1e-12);
}
