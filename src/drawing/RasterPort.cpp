/*
 * Draws lines, rectangles, polygons and arcs straight into the pixels of a 32-bit image. The
 * shapes are reduced to single pixels handed to Plot, which shifts by the origin, drops what falls
 * outside and applies the pattern and mode; a thin solid copy pen takes a shorter way through
 * StampPen. Callers give coordinates before the origin shift, so loops that limit themselves to
 * the picture compare against bounds with the origin subtracted. LineTo and FrameArc work out the
 * solid-pen flag anew before they stamp.
 */
#include "drawing/RasterPort.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <unordered_set>
#include <vector>

#include "platform/graphics/Image.h"

void RasterPort::Plot(int32_t x, int32_t y, const uint8_t pat[8]) {
  if (image == nullptr) return;
  x += originH;
  y += originV;
  if (x < 0 || y < 0 || x >= image->Width() || y >= image->Height()) return;
  // Here x and y are already picture coordinates, so neighbouring shapes share one pattern grid.
  // For x = 10 and y = 3 the bit is number 7 - 2 = 5 of pat[3].
  bool const bit = (pat[y & 7] >> (7 - (x & 7))) & 1;
  uint32_t& pixel = image->Row(y)[x];
  switch (mode) {
    case kPatXor:
      // Flips the low three bytes and keeps the top one; a second pass over the pixel restores it.
      if (bit) pixel ^= 0x00FFFFFFu;
      break;
    case kPatBic:
      if (bit) pixel = back;
      break;
    default:
      pixel = bit ? fore : back;
      break;
  }
}

void RasterPort::StampPen(int32_t x, int32_t y) {
  // This branch uses image without a null test: both callers, LineTo and FrameArc, return early on
  // a null image. It also relies on them having refreshed fSolidPen.
  if (penWidth == 1 && penHeight == 1 && mode == kPatCopy && fSolidPen) {
    // The common thin solid pen: one pixel in the foreground colour.
    x += originH;
    y += originV;
    if (x >= 0 && y >= 0 && x < image->Width() && y < image->Height()) image->Row(y)[x] = fore;
    return;
  }
  for (int32_t dy = 0; dy < penHeight; ++dy) {
    for (int32_t dx = 0; dx < penWidth; ++dx) Plot(x + dx, y + dy, pattern);
  }
}

void RasterPort::LineTo(int32_t h, int32_t v) {
  int32_t x = penH;
  int32_t y = penV;
  // The pen moves before any early return, so a line that draws nothing still leaves the next one
  // starting at the right point.
  penH = h;
  penV = v;
  if (penWidth < 1 || penHeight < 1 || image == nullptr) return;
  // A line reaching far beyond the picture is first cut to a margin round it, so that the walk
  // stays bounded by the picture's size whatever the coordinates.
  int64_t const margin = 2 * (static_cast<int64_t>(image->Width()) + image->Height()) + 64;
  // Compares the line's extent on each axis with the margin, in 64 bits because the difference of
  // two int32_t values may not fit in 32. A 100 x 50 picture gives a margin of 2 * 150 + 64 = 364.
  auto far = [&](int64_t a, int64_t b) { return std::abs(a - b) > margin; };
  if (far(x, h) || far(y, v)) {
    double const left = -margin / 2.0 - originH;
    double const top = -margin / 2.0 - originV;
    double const right = image->Width() + margin / 2.0 - originH;
    double const bottom = image->Height() + margin / 2.0 - originV;
    double t0 = 0;
    double t1 = 1;
    double const ddx = static_cast<double>(h) - x;
    double const ddy = static_cast<double>(v) - y;
    // Parametric clipping: the line at t is inside edge i when p[i] * t <= q[i]. Negative p raises
    // the entry t0, positive p lowers the exit t1, and zero means parallel to that edge.
    double const p[4] = {-ddx, ddx, -ddy, ddy};
    double const q[4] = {x - left, right - x, y - top, bottom - y};
    for (int i = 0; i < 4; ++i) {
      if (p[i] == 0) {
        if (q[i] < 0) return;
        continue;
      }
      double const t = q[i] / p[i];
      if (p[i] < 0) {
        t0 = std::max(t0, t);
      } else {
        t1 = std::min(t1, t);
      }
    }
    if (t0 > t1) return;
    int32_t const fromX = static_cast<int32_t>(std::lround(x + t0 * ddx));
    int32_t const fromY = static_cast<int32_t>(std::lround(y + t0 * ddy));
    h = static_cast<int32_t>(std::lround(x + t1 * ddx));
    v = static_cast<int32_t>(std::lround(y + t1 * ddy));
    x = fromX;
    y = fromY;
  }
  fSolidPen = std::all_of(pattern, pattern + 8, [](uint8_t row) { return row == 0xFF; });
  // Bresenham's walk with dx positive and dy negative. From (0, 0) to (3, 1), error starts at 3 -
  // 1 = 2 and the pixels are (0, 0), (1, 0), (2, 1), (3, 1).
  int64_t const dx = std::abs(static_cast<int64_t>(h) - x);
  int64_t const dy = -std::abs(static_cast<int64_t>(v) - y);
  int const sx = x < h ? 1 : -1;
  int const sy = y < v ? 1 : -1;
  int64_t error = dx + dy;
  // In exclusive-or mode a pixel covered twice by the pen would vanish: stamp each once.
  bool const once = mode == kPatXor && (penWidth > 1 || penHeight > 1);
  std::unordered_set<uint64_t> seen;
  for (;;) {
    if (once) {
      for (int32_t py = 0; py < penHeight; ++py) {
        for (int32_t px = 0; px < penWidth; ++px) {
          // Packs y into the high half and x into the low half; going through uint32_t keeps a
          // negative x from spreading its sign bits over y.
          uint64_t const key = (static_cast<uint64_t>(static_cast<uint32_t>(y + py)) << 32) |
                               static_cast<uint32_t>(x + px);
          if (seen.insert(key).second) Plot(x + px, y + py, pattern);
        }
      }
    } else {
      StampPen(x, y);
    }
    // Tested after stamping, so a line of no length still leaves one stamp.
    if (x == h && y == v) break;
    int64_t const e2 = 2 * error;
    if (e2 >= dy) {
      error += dy;
      x += sx;
    }
    if (e2 <= dx) {
      error += dx;
      y += sy;
    }
  }
}

void RasterPort::FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom, const uint8_t pat[8]) {
  if (image == nullptr) return;
  // Clamping first keeps the loops no larger than the picture. With originH = 10 and a width of
  // 100, x is held to [-10, 90); a reversed or wholly outside rectangle runs no loop.
  left = std::max(left, -originH);
  top = std::max(top, -originV);
  right = std::min(right, image->Width() - originH);
  bottom = std::min(bottom, image->Height() - originV);
  for (int32_t y = top; y < bottom; ++y) {
    for (int32_t x = left; x < right; ++x) Plot(x, y, pat);
  }
}

void RasterPort::PaintRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  FillRect(left, top, right, bottom, pattern);
}

void RasterPort::EraseRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  static const uint8_t kSolid[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  // Plot reads the mode from the port, so the mode is borrowed for this fill and must be put back.
  short const saved = mode;
  mode = kPatBic;
  FillRect(left, top, right, bottom, kSolid);
  mode = saved;
}

void RasterPort::FillPoly(const int32_t* coords, int32_t n, const uint8_t fill[8]) {
  if (image == nullptr || coords == nullptr || n < 3) return;
  int32_t top = coords[1];
  int32_t bottom = coords[1];
  for (int32_t i = 1; i < n; ++i) {
    top = std::min(top, coords[2 * i + 1]);
    bottom = std::max(bottom, coords[2 * i + 1]);
  }
  top = std::max(top, -originV);
  bottom = std::min(bottom, image->Height() - 1 - originV);
  int32_t const minX = -originH;
  int32_t const maxX = image->Width() - 1 - originH;
  std::vector<double> crossings;
  for (int32_t y = top; y <= bottom; ++y) {
    // Vertices have whole coordinates, so a scan line at y + 0.5 cannot pass through one. Each
    // edge is crossed or not without ties, and horizontal edges drop out, which keeps the division
    // below from dividing by zero.
    double const cy = y + 0.5;
    crossings.clear();
    for (int32_t i = 0; i < n; ++i) {
      int32_t const j = (i + 1) % n;
      double const x0 = coords[2 * i];
      double const y0 = coords[2 * i + 1];
      double const x1 = coords[2 * j];
      double const y1 = coords[2 * j + 1];
      if ((y0 <= cy) == (y1 <= cy)) continue;
      crossings.push_back(x0 + (cy - y0) * (x1 - x0) / (y1 - y0));
    }
    std::sort(crossings.begin(), crossings.end());
    for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) {
      // Pixels whose centre lies between the two crossings.
      double const from = std::ceil(crossings[k] - 0.5);
      // The left crossing is inclusive and the right one exclusive, so polygons sharing an edge do
      // not both paint its pixels. Crossings at 2.5 and 6.0 give pixels 2 to 5.
      double const to = std::ceil(crossings[k + 1] - 0.5) - 1;
      // Limited while still a double, so the conversion to int32_t stays in range.
      int32_t const x0 = static_cast<int32_t>(std::max<double>(from, minX));
      int32_t const x1 = static_cast<int32_t>(std::min<double>(to, maxX));
      for (int32_t x = x0; x <= x1; ++x) Plot(x, y, fill);
    }
  }
}

void RasterPort::FramePoly(const int32_t* coords, int32_t n) {
  if (coords == nullptr || n < 1) return;
  MoveTo(coords[0], coords[1]);
  // With n = 1 this loop is empty and the closing line stamps the single point.
  for (int32_t i = 1; i < n; ++i) LineTo(coords[2 * i], coords[2 * i + 1]);
  LineTo(coords[0], coords[1]);
}

void RasterPort::FrameArc(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t startAngle,
                          int32_t arcAngle) {
  if (image == nullptr || right <= left || bottom <= top || arcAngle == 0) return;
  fSolidPen = std::all_of(pattern, pattern + 8, [](uint8_t row) { return row == 0xFF; });
  // The pen's rectangle stays inside the bounds.
  double const rx = (right - left - penWidth) / 2.0;
  double const ry = (bottom - top - penHeight) / 2.0;
  if (rx < 0 || ry < 0) return;
  // With left = 0, right = 11 and a pen 1 wide, rx and cx are both 5: x runs from 0 to 10, the
  // last column inside the bounds.
  double const cx = left + rx;
  double const cy = top + ry;
  double span = std::clamp(arcAngle, -360, 360);
  // A negative sweep is walked from its far end: start 90 with arc -30 becomes 60 with a span of
  // 30.
  double const first = span < 0 ? startAngle + span : startAngle;
  span = std::abs(span);
  // Fine enough that successive points touch; each pixel is stamped once.
  int32_t const steps = std::max(8, static_cast<int32_t>(std::ceil((rx + ry) * 2 * std::numbers::pi * span / 360.0 * 2)));
  int32_t lastX = INT32_MIN;
  int32_t lastY = INT32_MIN;
  for (int32_t i = 0; i <= steps; ++i) {
    double const a = (first + span * i / steps) * std::numbers::pi / 180.0;
    // Sine for x and minus cosine for y put angle 0 at the top and turn clockwise, as y grows
    // downwards.
    int32_t const x = static_cast<int32_t>(std::lround(cx + rx * std::sin(a)));
    int32_t const y = static_cast<int32_t>(std::lround(cy - ry * std::cos(a)));
    if (x == lastX && y == lastY) continue;
    StampPen(x, y);
    lastX = x;
    lastY = y;
  }
}
