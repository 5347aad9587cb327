/*
 * Turns a character into polylines by walking its run of points in the glyph table, where a pen-up
 * marker ends a stroke, and scales table units to drawing units. Advance gives the width that
 * Character also answers, so text can be measured without drawing.
 */
#include "drawing/StrokeFont.h"

#include <array>
#include <cstdint>

namespace zun::drawing {

namespace {

struct StrokePoint {
  int8_t x;
  int8_t y;
};

struct StrokeGlyph {
  int8_t left;
  int8_t right;
  uint16_t first;
  uint16_t count;
};

constexpr StrokePoint kPenUp = {INT8_MIN, INT8_MIN};

#include "drawing/StrokeFontGlyphs.inc"

// The table's capitals are 21 units high.
constexpr double kUnit = StrokeFont::kCapitalHeight / 21.0;

StrokeGlyph const* Glyph(unsigned char c) { return c >= 32 && c <= 126 ? &kStrokeGlyphs[c - 32] : nullptr; }

bool IsPenUp(StrokePoint const& p) { return p.x == kPenUp.x && p.y == kPenUp.y; }

}  // namespace

double StrokeFont::Advance(unsigned char c) {
  StrokeGlyph const* glyph = Glyph(c);
  return glyph != nullptr ? (glyph->right - glyph->left) * kUnit : 0.0;
}

double StrokeFont::Character(unsigned char c, double pen, StrokeFn const& stroke) {
  StrokeGlyph const* glyph = Glyph(c);
  if (glyph == nullptr) return 0.0;
  std::array<XPoint2, kLongestStroke> points;
  std::size_t n = 0;
  auto flush = [&] {
    // A lone point is dropped, since the callback is promised at least two.
    if (n >= 2) stroke(points.data(), n);
    n = 0;
  };
  for (uint16_t k = 0; k < glyph->count; ++k) {
    StrokePoint const& p = kStrokePoints[glyph->first + k];
    if (IsPenUp(p)) {
      flush();
    } else if (n < points.size()) {
      // Subtracting the glyph's left side puts that side exactly at `pen`.
      points[n++] = XPoint2(pen + (p.x - glyph->left) * kUnit, p.y * kUnit);
    }
  }
  flush();
  return (glyph->right - glyph->left) * kUnit;
}

}  // namespace zun::drawing
