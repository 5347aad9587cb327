// A single-stroke Roman font (Hershey's simplex Roman), for texts drawn as lines where no system
// font can be used: in OpenGL display lists, with or without a display. Characters stand on the
// base line y = 0 with capitals 119.05 units high and are laid left to right from x = 0. Only
// the printable ASCII characters have strokes; any other character draws nothing and takes no
// room.
#pragma once

#include <cstddef>
#include <functional>

#include "geometry/XPoint2.h"

namespace zun::drawing {

class StrokeFont {
 public:
  static constexpr double kCapitalHeight = 119.05;

  // One stroke: `count` points to join in order, at least two.
  using StrokeFn = std::function<void(XPoint2 const* points, std::size_t count)>;

  // Hands the strokes of character `c`, its left side at x = `pen`, to `stroke`; answers its
  // advance (0 for a character the font lacks).
  static double Character(unsigned char c, double pen, StrokeFn const& stroke);
  // The advance of character `c` alone.
  static double Advance(unsigned char c);
};

}  // namespace zun::drawing
