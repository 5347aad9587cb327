// Predicates on pictures for drawing tests: runs along a row, colours in a box, bounding boxes.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/graphics/Image.h"

namespace zun::test {

inline bool IsInk(uint32_t argb) { return (argb & 0x00FFFFFFu) != 0x00FFFFFFu; }

// The runs (first x, length) of pixels of row y between x0 and x1 (excluded) that match.
std::vector<std::pair<int, int>> RunsAlongRow(const zun::platform::Image& image, int y, int x0, int x1,
                                              const std::function<bool(uint32_t)>& match = IsInk);

struct Box {
  int left = 0;
  int top = 0;
  int right = -1;  // inclusive; right < left when nothing matched
  int bottom = -1;
  int count = 0;
  bool Empty() const { return count == 0; }
  int Width() const { return Empty() ? 0 : right - left + 1; }
  int Height() const { return Empty() ? 0 : bottom - top + 1; }
};

// The bounding box and count of the matching pixels in [x0, x1) x [y0, y1).
Box FindBox(const zun::platform::Image& image, int x0, int y0, int x1, int y1,
            const std::function<bool(uint32_t)>& match = IsInk);

}  // namespace zun::test
