#include "drawing/StrokeFont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using zun::drawing::StrokeFont;

struct Extent {
  int strokes = 0;
  double left = 1e9, right = -1e9, bottom = 1e9, top = -1e9;
};

Extent Measure(unsigned char c, double pen = 0.0) {
  Extent e;
  StrokeFont::Character(c, pen, [&e](XPoint2 const* points, std::size_t count) {
    ++e.strokes;
    EXPECT_GE(count, 2u);
    for (std::size_t k = 0; k < count; ++k) {
      e.left = std::min(e.left, points[k].x);
      e.right = std::max(e.right, points[k].x);
      e.bottom = std::min(e.bottom, points[k].y);
      e.top = std::max(e.top, points[k].y);
    }
  });
  return e;
}

TEST(StrokeFontTest, CapitalsStandOnTheBaseLineAndAre119UnitsHigh) {
  for (char c = 'A'; c <= 'Z'; ++c) {
    SCOPED_TRACE(std::string(1, c));
    Extent const e = Measure(static_cast<unsigned char>(c));
    EXPECT_GE(e.strokes, 1);
    EXPECT_NEAR(e.top, StrokeFont::kCapitalHeight, 1e-9);
    // Only the tail of the Q goes below the line.
    if (c != 'Q') {
      EXPECT_NEAR(e.bottom, 0.0, 1e-9);
    }
    // Inside the room the character takes.
    EXPECT_GE(e.left, 0.0);
    EXPECT_LE(e.right, StrokeFont::Advance(static_cast<unsigned char>(c)));
  }
  // Descenders go down, not up.
  for (unsigned char c : {'g', 'p', 'y'}) EXPECT_LT(Measure(c).bottom, -10.0) << c;
  EXPECT_LT(Measure('a').top, Measure('b').top);
}

TEST(StrokeFontTest, StrokesAndAdvances) {
  struct Case {
    unsigned char c;
    int strokes;
  };
  // Strokes counted on the letter shapes: H two stems and a bar, O one closed line, i a stem and
  // a dot; a space has room but no stroke; characters past ASCII have neither.
  for (Case const c : {Case{'H', 3}, Case{'A', 3}, Case{'O', 1}, Case{'i', 2}, Case{'1', 1}, Case{' ', 0},
                       Case{0xE9, 0}, Case{0x7F, 0}, Case{'\n', 0}}) {
    SCOPED_TRACE(static_cast<int>(c.c));
    EXPECT_EQ(Measure(c.c).strokes, c.strokes);
    bool const printable = c.c >= 32 && c.c < 127;
    EXPECT_EQ(StrokeFont::Advance(c.c) > 0.0, printable);
  }
  // The pen position moves the character and nothing else; the answer is the advance.
  Extent const at0 = Measure('W');
  Extent const at500 = Measure('W', 500.0);
  EXPECT_NEAR(at500.left - at0.left, 500.0, 1e-9);
  EXPECT_NEAR(at500.top, at0.top, 1e-9);
  EXPECT_EQ(StrokeFont::Character('W', 500.0, [](XPoint2 const*, std::size_t) {}), StrokeFont::Advance('W'));
  // Wide letters take more room than narrow ones.
  EXPECT_GT(StrokeFont::Advance('W'), StrokeFont::Advance('i'));
}

}  // namespace
