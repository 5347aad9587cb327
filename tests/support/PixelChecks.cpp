#include "support/PixelChecks.h"

#include <algorithm>

namespace zun::test {

std::vector<std::pair<int, int>> RunsAlongRow(const zun::platform::Image& image, int y, int x0, int x1,
                                              const std::function<bool(uint32_t)>& match) {
  std::vector<std::pair<int, int>> runs;
  for (int x = x0; x < x1; ++x) {
    if (!match(image.Pixel(x, y))) continue;
    if (!runs.empty() && runs.back().first + runs.back().second == x) {
      ++runs.back().second;
    } else {
      runs.emplace_back(x, 1);
    }
  }
  return runs;
}

Box FindBox(const zun::platform::Image& image, int x0, int y0, int x1, int y1,
            const std::function<bool(uint32_t)>& match) {
  Box box;
  for (int y = std::max(y0, 0); y < std::min(y1, image.Height()); ++y) {
    for (int x = std::max(x0, 0); x < std::min(x1, image.Width()); ++x) {
      if (!match(image.Pixel(x, y))) continue;
      if (box.count == 0) {
        box.left = box.right = x;
        box.top = box.bottom = y;
      }
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
      ++box.count;
    }
  }
  return box;
}

}  // namespace zun::test
